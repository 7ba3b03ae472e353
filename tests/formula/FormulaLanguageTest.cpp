// How texts are cut into tokens and parsed: number bases, the longest match with its
// priority tie-break, precedence and associativity, and where a parse fails.

#include "FormulaTestSupport.h"

namespace {

// The whole message for a parse failure: unlike "Zero Divide:" it names no token, so the rows tell
// only that parsing stopped, not where.
const std::string kSyntax = "syntax error";

// The longest match wins, and priority settles a tie. "each" ties as a name and as hex EAC with
// the suffix h, and hex wins: 14*256+10*16+12 = 3756. "010" ties between octal and decimal and is
// 8, but in "019" octal stops after "01" and decimal takes it whole. Numbers in bases 2, 8 and 16
// are signed 32-bit values, so 80000000h is -2147483648. Binary and octal drop higher bits:
// 040000000001 is 2^32+1 and gives 1.
INSTANTIATE_TEST_SUITE_P(Lexer, FormulaValue,
    ::testing::Values(ValueCase { "BinaryNumber", "101b", 5 }, ValueCase { "BinaryCommasAreIgnored", "1,0,1b", 5 },
        ValueCase { "BinaryTrailingComma", "1,B", 1 },
        ValueCase { "BinaryThirtyTwoOnesIsMinusOne", "11111111111111111111111111111111b", -1 },
        ValueCase { "BinaryHigherBitsDropped", "100000000000000000000000000000001b", 1 },
        ValueCase { "HexSuffix", "1Fh", 31 }, ValueCase { "HexSuffixOutranksIdentifier", "each", 3756 },
        ValueCase { "HexSuffixLetters", "ABh", 171 }, ValueCase { "HexSuffixOfDecimalDigits", "12h", 18 },
        ValueCase { "HexSuffixLongerThanDecimalWithExponent", "1e5h", 485 },
        ValueCase { "HexSuffixLongerThanBinary", "10bh", 267 }, ValueCase { "HexPrefix", "0x1F", 31 },
        ValueCase { "HexPrefixUpperCase", "0X7fffffff", 2147483647 },
        ValueCase { "HexTopBitIsNegative", "80000000h", -2147483648.0 },
        ValueCase { "HexAllOnesIsMinusOne", "FFFFFFFFh", -1 },
        ValueCase { "HexLeadingZerosAreNotSignificant", "000FFFFFFFFh", -1 },
        ValueCase { "OctalOutranksDecimalOnEqualLength", "010", 8 }, ValueCase { "DecimalLongerThanOctal", "019", 19 },
        ValueCase { "ZeroAloneIsDecimal", "0", 0 }, ValueCase { "ZeroEightIsDecimal", "08", 8 },
        ValueCase { "OctalHigherBitsDropped", "040000000001", 1 },
        ValueCase { "OctalAllOnesIsMinusOne", "037777777777", -1 }, ValueCase { "DecimalExponent", "1e5", 100000 },
        ValueCase { "DecimalSignedExponent", "2.5E-1", 0.25 }, ValueCase { "DecimalWithoutIntegerPart", ".5", 0.5 },
        ValueCase { "DecimalTooSmallIsZero", "1e-400", 0 }, ValueCase { "BlanksAreSkipped", "  1 +  2 ", 3 },
        ValueCase { "ConstantPi", "PI", 3.141592653589793 },
        ValueCase { "NamesIgnoreCase", "pi*2", 6.283185307179586 }),
    caseName<ValueCase>);

// Each expression against its fully bracketed twin.
class Precedence : public ::testing::TestWithParam<std::pair<const char *, const char *>>
{
};

// Both sides go through the same parser, so this proves how operators group, not that the results
// are right; WorkedValues pins some of the results.
TEST_P(Precedence, MatchesBracketedTwin)
{
    const auto &[plain, bracketed] = GetParam();
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc(plain), Quarn_WeightCalc(bracketed)) << plain << " vs " << bracketed;
}

// A sign binds tighter than a power, so -2^2 is 4, and 2^-3^2 is 2^9 = 512. Powers group from the
// right and the other operators from the left. No name generator is given, so gtest numbers the
// rows; the text streamed on failure identifies the pair.
INSTANTIATE_TEST_SUITE_P(Grammar, Precedence,
    ::testing::Values(std::pair { "1-2-3", "(1-2)-3" }, std::pair { "8/2/2", "(8/2)/2" },
        std::pair { "2^3^2", "2^(3^2)" }, std::pair { "-2^2", "(-2)^2" }, std::pair { "2^-3^2", "2^((-3)^2)" },
        std::pair { "--3", "-(-3)" }, std::pair { "+-+3", "-3" }, std::pair { "1+2*3^2", "1+(2*(3^2))" },
        std::pair { "2*-3", "2*(-3)" }, std::pair { "-2*3+1", "((-2)*3)+1" }, std::pair { "12/3*2-1", "((12/3)*2)-1" },
        std::pair { "3-2^2*2", "3-((2^2)*2)" }, std::pair { "SUM(1,2)*MAX(3,4)^2", "(SUM(1,2))*((MAX(3,4))^2)" }));

// Literal results for groupings that would otherwise differ: 2^3^2 read from the left would be 64,
// not 512, and 1-2-3 read from the right would be 2, not -4.
TEST(Grammar, WorkedValues)
{
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("2^3^2"), 512);
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("-2^2"), 4);
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("1-2-3"), -4);
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("8/2/2"), 2);
}

// The commas in 1,0,1b belong to one binary number, 101b = 5, because that token is longer than
// the decimal 1.
TEST(Grammar, ArgumentCountFollowsTheLongestMatch)
{
    // One base-2 argument against three decimal ones.
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("AVERAGE(1,0,1b)"), 5);
    // Without the suffix the commas separate arguments again: (1+0+1)/3.
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc("AVERAGE(1,0,1)"), 2.0 / 3.0);
}

// A run of 1,1,1,... was once read again from every start while looking for a base-2 suffix,
// which made the long call take seconds.
TEST(Grammar, LongFlatInputNeedsNoDeepNesting)
{
    QByteArray sum = "1";
    QByteArray call = "SUM(1";
    // The counter starts at 1 because both texts already hold one term; 99,999 more make 100,000.
    for (int i = 1; i < 100000; ++i) {
        sum += "+1";
        call += ",1";
    }
    call += ")";
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc(sum.constData()), 100000);
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc(call.constData()), 100000);
}

// The limit has to act while the text is still being read, or these inputs would use up the
// machine stack. The exact boundary is tested in FormulaSmallStackTest.cpp.
TEST(Grammar, NestingIsLimitedWithAMessage)
{
    const std::string tooDeep = "Nesting too deep: more than 1000 levels";
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc((QByteArray(900, '(') + "2" + QByteArray(900, ')')).constData()), 2);
    // The brackets are never closed, yet the depth message is expected: the limit is reached
    // before the end of the text could give a syntax error.
    EXPECT_EQ(failureOf(QByteArray(100000, '(')), tooDeep);
    EXPECT_EQ(failureOf(QByteArray(100000, '(') + "1" + QByteArray(100000, ')')), tooDeep);
    EXPECT_EQ(failureOf(QByteArray(100000, '-') + "1"), tooDeep);
    // Because ^ groups from the right, each further power waits for the one after it and the chain
    // nests, unlike the equally long chain of + above, which evaluates.
    QByteArray powers = "2";
    for (int i = 0; i < 100000; ++i)
        powers += "^1";
    EXPECT_EQ(failureOf(powers), tooDeep);
    QByteArray calls;
    for (int i = 0; i < 100000; ++i)
        calls += "ABS(";
    EXPECT_EQ(failureOf(calls), tooDeep);
}

// Null and empty text return -1 without an exception. A text of blanks is not treated as empty: it
// is a syntax error in the Lexer table below.
TEST(Export, NullAndEmptyTextGiveMinusOne)
{
    EXPECT_EQ(Quarn_WeightCalc(nullptr), -1.0);
    EXPECT_EQ(Quarn_WeightCalc(""), -1.0);
}

// Catching the base class first and then casting checks that the library and its caller agree on
// the exception's run-time type; a mismatch across the library boundary would make the cast return
// null.
TEST(Export, FailureCrossesTheLibraryAsItsOwnType)
{
    try {
        Quarn_WeightCalc("1/0+2");
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        // ASSERT, not EXPECT, because the static_cast below is valid only for this type.
        ASSERT_NE(dynamic_cast<const EWeightCalcError *>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Zero Divide:+");
        EXPECT_EQ(static_cast<const EWeightCalcError &>(e).message(), QStringLiteral("Zero Divide:+"));
    }
}

// Many rows fail because the text splits into two operands in a row: 0x1Fh is 0x1F and the name h,
// 1.5.3 is 1.5 and .3. Blanks are skipped, but tabs and line breaks are not. E5 matches as a
// number without digits before the exponent and then fails conversion, while in e5x the longer
// name wins. Nine significant hex digits are refused, not cut as binary and octal are.
INSTANTIATE_TEST_SUITE_P(Lexer, FormulaFailure,
    ::testing::Values(FailureCase { "HexPrefixThenIdentifier", "0x1Fh", kSyntax },
        FailureCase { "PointWithoutDigits", "1.", kSyntax }, FailureCase { "TwoNumbers", "1.5.3", kSyntax },
        FailureCase { "NumberThenExponentLetter", "1e", kSyntax },
        FailureCase { "NumberThenBinarySuffix", "2b", kSyntax }, FailureCase { "Tab", "1\t+2", kSyntax },
        FailureCase { "LineBreak", "1\r\n+2", kSyntax }, FailureCase { "TrailingLineBreak", "1+2\n", kSyntax },
        FailureCase { "DoubleByteCharacter", "1+\x82\xa0", kSyntax }, FailureCase { "Blanks", "   ", kSyntax },
        FailureCase { "UnderscoreStart", "_a", kSyntax },
        FailureCase { "ExponentWithoutMantissa", "E5", "'E5' is not a valid floating point value" },
        FailureCase { "LowerExponentWithoutMantissa", "e12", "'e12' is not a valid floating point value" },
        FailureCase { "SignedExponentWithoutMantissa", "E+5", "'E+5' is not a valid floating point value" },
        FailureCase { "LetterEAloneIsIdentifier", "E", "Undefined Ident:E" },
        FailureCase { "ExponentLikeIdentifier", "e5x", "Undefined Ident:e5x" },
        FailureCase { "HLetterIsNoHexDigit", "Hh", "Undefined Ident:Hh" },
        FailureCase { "NineHexDigits", "123456789h", "'123456789h' is not a valid integer value" },
        FailureCase { "NineHexDigitsPrefix", "0x123456789", "'0x123456789' is not a valid integer value" },
        FailureCase { "DecimalOutOfRange", "1e400", "Floating point overflow" }),
    caseName<FailureCase>);

// Where the first failure is met: a token that cannot follow an operand fails before anything
// pending is evaluated; a token that can follow one lets the pending rules complete first.
INSTANTIATE_TEST_SUITE_P(Grammar, FormulaFailure,
    ::testing::Values(FailureCase { "CallResultCalled", "g(1)(2)", kSyntax },
        FailureCase { "TwoNames", "a b", kSyntax }, FailureCase { "CommaOutsideCall", "1,2", kSyntax },
        FailureCase { "UnclosedBracket", "(1+2", kSyntax }, FailureCase { "ExtraClosingBracket", "1+2)", kSyntax },
        FailureCase { "EmptyBrackets", "()", kSyntax }, FailureCase { "MissingOperand", "1+*2", kSyntax },
        FailureCase { "MissingArgument", "SUM(1,)", kSyntax }, FailureCase { "UnclosedCall", "SUM(1,2", kSyntax },
        FailureCase { "CallWithoutArguments", "f()", "Invalid function:f" },
        FailureCase { "NumberAfterDivisionByZero", "1/0 5", kSyntax },
        FailureCase { "BracketAfterDivisionByZero", "1/0)", "Zero Divide:)" },
        FailureCase { "UndefinedBeforeComma", "x,1", "Undefined Ident:x" },
        FailureCase { "CallBeforeExtraBracket", "SQRT(-1))", "Invalid parameter:" },
        FailureCase { "ConversionOfTheLookaheadFirst", "x E5", "'E5' is not a valid floating point value" },
        FailureCase { "ConversionBeforeCall", "SQRT(-1)E5", "'E5' is not a valid floating point value" },
        FailureCase { "PooledNameInMessage", "sum(1)+SUM", "Undefined Ident:sum" }),
    caseName<FailureCase>);

} // namespace
