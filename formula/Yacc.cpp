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
    { 1, 1 }, { 1, 1 }, // + -
    { 2, 2 }, { 2, 2 }, // * /
    { 4, 3 }, // ^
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

TYacc::TYacc(TFormulaEvaluator &evaluator)
    : FEval(evaluator)
{
}

void TYacc::beginText(std::string_view text, const TVariableList *variables)
{
    FEval.enterLevel();
    FTexts.emplace_back(text, variables);
    FFrames.push_back({ TResume::Text });
    next();
}

const TVariableList &TYacc::variablesSeen() const
{
    const TText &text = FTexts.back();
    if (text.locals)
        return *text.locals;
    return text.owner >= 0 ? *FTexts[text.owner].locals : *text.variables;
}

// The loop runs the rules as a recursive-descent parser would, with FFrames in place of the
// machine stack: "start" begins an expr with the given limit, "done" hands the value of a
// finished rule to the frame below.
double TYacc::parse(std::string_view text, const TVariableList &variables)
{
    beginText(text, &variables);
    int limit = 0;
    double value = 0;
    bool start = true;
    for (;;) {
        if (start) {
            // expr -> ('-' | '+') expr | simple { binop expr }
            FEval.enterLevel();
            if (lex().token() == '-' || lex().token() == '+') {
                FFrames.push_back({ TResume::Sign, limit });
                FFrames.back().negate = lex().token() == '-';
                next();
                limit = UnaryPriority;
                continue;
            }
            FFrames.push_back({ TResume::Operand, limit });
            // simple -> NUM | IDENT | IDENT '(' args ')' | '(' expr ')'
            switch (lex().token()) {
            case tkNum:
                value = lex().numValue();
                next();
                checkFollow();
                start = false;
                continue;
            case tkIdent: {
                const std::string_view name = lex().identValue();
                next();
                if (lex().token() != '(') {
                    checkFollow();
                    const QByteArray &valueText = FEval.enterVariable(variablesSeen(), name);
                    const TText &outer = FTexts.back();
                    const qsizetype owner = outer.locals ? FTexts.size() - 1 : outer.owner;
                    // The value text lies in a list whose elements do not move with the texts.
                    beginText(std::string_view(valueText.constData(), size_t(valueText.size())), outer.variables);
                    FTexts.back().owner = owner;
                    FTexts.back().leavesCall = true;
                    limit = 0;
                    continue;
                }
                next();
                FFrames.push_back({ TResume::Argument });
                FFrames.back().name = name;
                if (lex().token() != ')') { // args -> arglist
                    limit = 0;
                    continue;
                }
                start = false; // args -> (empty): no argument, no value handed on
                FFrames.back().count = -1;
                continue;
            }
            case '(':
                next();
                FFrames.push_back({ TResume::Paren });
                limit = 0;
                continue;
            default:
                FormulaFaults::syntaxError();
            }
        }

        TFrame &frame = FFrames.back();
        switch (frame.resume) {
        case TResume::Sign:
            value = frame.negate ? -value : value;
            frame.resume = TResume::Operand;
            break;
        case TResume::RightOperand:
            value = FEval.binary(frame.op, frame.value, value, lex().tokenText());
            frame.resume = TResume::Operand;
            break;
        case TResume::Operand:
            break;
        case TResume::Paren:
            expect(')');
            next();
            checkFollow();
            FFrames.pop_back();
            continue;
        case TResume::Argument: {
            // arglist -> expr | expr ',' arglist; the arguments are evaluated from left to right,
            // so the first failing one decides.
            if (frame.count >= 0) {
                FEval.pushArgument(value);
                ++frame.count;
                if (lex().token() == ',') {
                    next();
                    start = true;
                    limit = 0;
                    continue;
                }
            } else {
                frame.count = 0;
            }
            expect(')');
            next();
            checkFollow();
            const std::string_view name = frame.name;
            const int count = frame.count;
            FFrames.pop_back();
            if (const TUserFunction *function = FEval.userFunction(name)) {
                TVariableList locals = FEval.enterUserFunction(*function, variablesSeen(), name, count);
                beginText(std::string_view(function->body.constData(), size_t(function->body.size())), nullptr);
                TText &body = FTexts.back();
                body.locals = std::move(locals);
                body.leavesCall = true;
                body.arguments = count;
                start = true;
                limit = 0;
                continue;
            }
            value = FEval.callBuiltin(name, count);
            continue;
        }
        case TResume::Text: {
            // input -> expr END
            expect(tkEnd);
            const TText &text = FTexts.back();
            if (text.leavesCall)
                FEval.leaveCall();
            FEval.dropArguments(text.arguments);
            FTexts.pop_back();
            FFrames.pop_back();
            FEval.leaveLevel();
            if (FFrames.empty())
                return value;
            continue;
        }
        }

        // expr -> expr binop expr, while the operator's left priority is above the limit
        const TBinOpr op = binaryOperator(lex().token());
        if (op != oprNone && kPriority[op].left > frame.limit) {
            frame.value = value;
            frame.op = op;
            frame.resume = TResume::RightOperand;
            next();
            limit = kPriority[op].right;
            start = true;
            continue;
        }
        FFrames.pop_back();
        FEval.leaveLevel();
    }
}

// The tokens that can follow an expression anywhere; a rule only completes on one of them.
void TYacc::checkFollow()
{
    switch (lex().token()) {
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

void TYacc::expect(int token)
{
    if (lex().token() != token)
        FormulaFaults::syntaxError();
}
