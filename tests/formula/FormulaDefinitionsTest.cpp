// Variables and user functions given as definition lines: nested evaluation, the call stack's
// circulation check, and malformed definitions.

#include "FormulaTestSupport.h"

namespace {

// One table row: the definition lines are handed over with the formula, and message decides which
// of the two outcomes is expected. Rows that expect a failure carry 0 in value, which the test
// does not read.
struct DefinitionCase
{
    const char *name;
    QStringList definitions;
    QByteArray formula;
    double value; // when message is empty
    std::string message;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as DefinitionCase.
void PrintTo(const DefinitionCase &c, std::ostream *os) { *os << c.formula.constData(); }

class Definitions : public ::testing::TestWithParam<DefinitionCase>
{
};

TEST_P(Definitions, Evaluate)
{
    const DefinitionCase &c = GetParam();
    // The value branch calls the library directly, so an unexpected exception fails the test by
    // itself; the message branch goes through failureOf, which turns the exception into its text,
    // or into "(no failure)" when the formula evaluated.
    if (c.message.empty())
        EXPECT_DOUBLE_EQ(EvaluateWithDefinitions(c.formula, &c.definitions), c.value) << c.formula.constData();
    else
        EXPECT_EQ(failureOf(c.formula, c.definitions), c.message) << c.formula.constData();
}

// Values are formulas evaluated on use: x=y+1 with y=2^3 gives 8+1 = 9. The first line for a name
// counts even when its value is empty, so "x=" hides the later "x=3". Circulation means meeting a
// name while it is still being evaluated: a=b*b, b=3 reads b three times in a+b and gives 9+3 =
// 12, but b=A leads back to the open a, since case is ignored.
INSTANTIATE_TEST_SUITE_P(Variables, Definitions,
    ::testing::Values(DefinitionCase { "Value", { "x=2" }, "x*3", 6, {} },
        DefinitionCase { "ValueIsAFormula", { "x=y+1", "y=2^3" }, "x", 9, {} },
        DefinitionCase { "NameIgnoresCase", { "Width=2" }, "WIDTH", 2, {} },
        DefinitionCase { "FirstEntryCounts", { "x=1", "x=2" }, "x", 1, {} },
        DefinitionCase { "EmptyValueIsMissing", { "x=", "x=3" }, "x", 0, "Undefined Ident:x" },
        DefinitionCase { "LineWithoutValueIsMissing", { "x" }, "x", 0, "Undefined Ident:x" },
        DefinitionCase { "ConstantComesFirst", { "PI=3" }, "PI", 3.141592653589793, {} },
        DefinitionCase { "UsedTwiceIsNoCirculation", { "a=b*b", "b=3" }, "a+b", 12, {} },
        DefinitionCase { "SelfReference", { "x=x+1" }, "x", 0, "Circulation:" },
        DefinitionCase { "MutualReference", { "a=b", "b=A" }, "a", 0, "Circulation:" },
        DefinitionCase { "FailureInsideTheValue", { "x=1/0" }, "x+1", 0, "Zero Divide:" },
        DefinitionCase { "ZeroDivisorFromAVariable", { "x=0" }, "1/x+1", 0, "Zero Divide:+" },
        DefinitionCase { "SyntaxErrorInsideTheValue", { "x=1+" }, "x", 0, "syntax error" }),
    caseName<DefinitionCase>);

// Arguments are passed as text of fifteen digits: 1/3 arrives as 0.333333333333333, and times 3
// that is 0.999999999999999, far enough from 1 for EXPECT_DOUBLE_EQ to tell them apart. SUM(5,3)
// giving 2 instead of 8 shows a user function winning over a built-in, the reverse of the constant
// PI in the table above. The malformed lines are paired with the formula "1", which uses no
// definition, so they must be rejected even when nothing refers to them.
INSTANTIATE_TEST_SUITE_P(UserFunctions, Definitions,
    ::testing::Values(DefinitionCase { "Call", { "f(a,b)=a*b" }, "f(2,3)", 6, {} },
        DefinitionCase { "ArgumentsInWrittenOrder", { "f(a,b)=a-b" }, "f(10,3)", 7, {} },
        DefinitionCase { "BlanksOnTheLeftRemoved", { " f ( a , b ) =a-b" }, "F(10,3)", 7, {} },
        DefinitionCase { "NoParameters", { "f()=7" }, "f()+1", 8, {} },
        DefinitionCase { "TakesABuiltinsName", { "SUM(a,b)=a-b" }, "SUM(5,3)", 2, {} },
        DefinitionCase { "ParameterHidesVariableInside", { "x=10", "f(x)=x*2" }, "f(3)+x", 16, {} },
        DefinitionCase { "BodySeesVariables", { "k=100", "f(a)=a+k" }, "f(1)", 101, {} },
        DefinitionCase { "ArgumentPassesWithFifteenDigits", { "f(a)=a*3" }, "f(1/3)", 0.999999999999999, {} },
        DefinitionCase { "CallsAnother", { "sq(a)=a*a", "f(a)=sq(a)+1" }, "f(3)", 10, {} },
        DefinitionCase { "SameFunctionInArguments", { "sq(a)=a*a" }, "sq(sq(2))", 16, {} },
        DefinitionCase { "WrongArgumentCount", { "f(a)=a" }, "f(1,2)", 0, "Invalid parameter:" },
        DefinitionCase { "Recursion", { "f(a)=f(a)" }, "f(1)", 0, "Circulation:" },
        DefinitionCase { "MutualRecursion", { "f(a)=g(a)", "g(a)=F(a)" }, "f(1)", 0, "Circulation:" },
        DefinitionCase { "CloseWithoutOpen", { "fa)=1" }, "1", 0, "Invalid Ident:fa)=1" },
        DefinitionCase { "CloseBeforeOpen", { "f)a(=1" }, "1", 0, "Invalid Ident:f)a(=1" },
        DefinitionCase { "OpenWithoutClose", { "f(a=1" }, "1", 0, "Invalid Ident:f(a=1" },
        DefinitionCase { "TwoPairs", { "f(a)(b)=1" }, "1", 0, "Invalid Function:f(a)(b)=1" },
        DefinitionCase { "NonAsciiLineInMessage", { "関数)=1" }, "1", 0, "Invalid Ident:関数)=1" }),
    caseName<DefinitionCase>);

// The tables compare what(), which is UTF-8; this compares the QString from message(), so a wrong
// conversion on either path shows.
TEST(Definitions, MessageKeepsNonAsciiText)
{
    const QStringList definitions { QStringLiteral("重量)=1") };
    try {
        EvaluateWithDefinitions("1", &definitions);
        FAIL() << "no exception";
    } catch (const EWeightCalcError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid Ident:重量)=1"));
    }
}

// No name repeats in the chain, so the depth limit has to stop it, not the circulation check.
// Starting at v4800 leaves 201 variables, well inside the limit, although the same 5001
// definitions are supplied.
TEST(Definitions, LongChainOfVariablesIsLimited)
{
    QStringList chain;
    for (int i = 0; i < 5000; ++i)
        chain << QStringLiteral("v%1=v%2").arg(i).arg(i + 1);
    chain << QStringLiteral("v5000=1");
    EXPECT_EQ(failureOf("v0", chain), "Nesting too deep: more than 1000 levels");
    EXPECT_DOUBLE_EQ(EvaluateWithDefinitions("v4800", &chain), 1);
}

} // namespace
