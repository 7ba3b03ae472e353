#include "Yacc.h"

#include "FormulaFaults.h"

namespace {

// Left and right priority of each binary operator. ORDER BINOPR
// An operator continues an expression while its left priority is above the limit; its right
// operand is read with the right priority as the limit, so equal priorities associate to the
// left and ^ (left above right) to the right.
const struct
{
    int left;
    int right;
} kPriority[] = {
    {1, 1}, {1, 1}, // + -
    {2, 2}, {2, 2}, // * /
    {4, 3},         // ^
};

// Above every left priority: the operand of a sign takes no binary operator.
constexpr int UnaryPriority = 5;

TBinOpr binaryOperator(int token)
{
    switch (token) {
    case '+':
        return oprAdd;
    case '-':
        return oprSub;
    case '*':
        return oprMul;
    case '/':
        return oprDiv;
    case '^':
        return oprPow;
    default:
        return oprNone;
    }
}

} // namespace

TYacc::TYacc(TLex &lex, TFormulaEvaluator &evaluator)
    : FLex(lex)
    , FEval(evaluator)
{
}

// input -> expr END
double TYacc::parse()
{
    next();
    const double value = subexpr(0);
    expect(tkEnd);
    return value;
}

// expr -> ('-' | '+') expr | simple { binop expr }, binop while its left priority > limit
double TYacc::subexpr(int limit)
{
    TNestingLevel level(FEval.state());
    double value;
    if (FLex.token() == '-' || FLex.token() == '+') {
        const bool negate = FLex.token() == '-';
        next();
        value = subexpr(UnaryPriority);
        if (negate)
            value = -value;
    } else {
        value = simpleExpr();
    }
    for (TBinOpr op = binaryOperator(FLex.token()); op != oprNone && kPriority[op].left > limit;
         op = binaryOperator(FLex.token())) {
        next();
        const double right = subexpr(kPriority[op].right);
        value = FEval.binary(op, value, right, FLex.tokenText());
    }
    return value;
}

// simple -> NUM | IDENT | IDENT '(' args ')' | '(' expr ')'
double TYacc::simpleExpr()
{
    switch (FLex.token()) {
    case tkNum: {
        const double value = FLex.numValue();
        next();
        checkFollow();
        return value;
    }
    case tkIdent: {
        const std::string_view name = FLex.identValue();
        next();
        if (FLex.token() != '(') {
            checkFollow();
            return FEval.identValue(name);
        }
        next();
        const int count = args();
        expect(')');
        next();
        checkFollow();
        return FEval.callFunction(name, count);
    }
    case '(': {
        next();
        const double value = subexpr(0);
        expect(')');
        next();
        checkFollow();
        return value;
    }
    default:
        FormulaFaults::syntaxError();
    }
}

// args -> (empty) | arglist;  arglist -> expr | expr ',' arglist
// The arguments are evaluated from left to right, so the first failing one decides.
int TYacc::args()
{
    if (FLex.token() == ')')
        return 0;
    int count = 0;
    for (;;) {
        FEval.pushArgument(subexpr(0));
        ++count;
        if (FLex.token() != ',')
            return count;
        next();
    }
}

// The tokens that can follow an expression anywhere; a rule only completes on one of them.
void TYacc::checkFollow() const
{
    switch (FLex.token()) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case ')':
    case ',':
    case tkEnd:
        return;
    default:
        FormulaFaults::syntaxError();
    }
}

void TYacc::expect(int token) const
{
    if (FLex.token() != token)
        FormulaFaults::syntaxError();
}
