#pragma once
// TYacc: the parser of the formula language, evaluating as it goes (each rule's meaning is
// applied where the rule completes).
//
//   input   -> expr END
//   expr    -> expr binop expr | '-' expr | '+' expr | simple
//   simple  -> NUM | IDENT | IDENT '(' args ')' | '(' expr ')'
//   args    -> (empty) | arglist
//   arglist -> expr | expr ',' arglist
//
// Unary signs bind tightest (-2^2 is 4), then ^ (right-associative), then * and /, then + and -
// (both left-associative). The token after a complete operand must be one that can follow an
// expression (an operator, ')', ',' or the end); any other token is a syntax error before
// anything pending is evaluated, so "a b" is a syntax error even when a is undefined, while
// "1/0)" fails with "Zero Divide:)".
//
// The rules do not recurse on the machine stack: every open rule is a frame on the parser's own
// stack, and a variable's value or a user function's body is read by a lexer of its own pushed
// on the same stack. The library is called from other programs' threads, whose stacks may be
// small; nesting costs heap only, and the nesting limit is the only limit.

#include "FormulaEvaluator.h"
#include "Lex.h"

#include <QVarLengthArray>

#include <optional>

class TYacc
{
public:
    explicit TYacc(TFormulaEvaluator &evaluator);

    // Parses and evaluates the whole text; throws on the first failure.
    double parse(std::string_view text, const TVariableList &variables);

private:
    // Where a finished expression's value goes: the rule that waits for it.
    enum class TResume
    {
        Sign, // '-' expr | '+' expr
        Operand, // expr { binop expr }: the left operand is complete
        RightOperand, // the right operand of op is complete
        Paren, // '(' expr ')'
        Argument, // IDENT '(' arglist ')': one argument is complete
        Text, // input -> expr END, for the formula, a variable or a function body
    };
    struct TFrame
    {
        TFrame(TResume resume = TResume::Operand, int limit = 0)
            : resume(resume)
            , limit(limit)
        {
        }
        TResume resume;
        int limit = 0;
        double value = 0;
        TBinOpr op = oprNone;
        bool negate = false;
        std::string_view name;
        int count = 0;
    };
    // One text being read: the formula itself, a variable's value or a user function's body.
    struct TText
    {
        TText()
            : TText({}, nullptr)
        {
        }
        TText(std::string_view text, const TVariableList *variables)
            : lex(text)
            , variables(variables)
        {
        }
        TLex lex;
        // The variables the text sees: its own locals, else those of the text at owner (the
        // function body it lies in; an index, as the texts move when the stack grows), else
        // the given list.
        const TVariableList *variables;
        qsizetype owner = -1;
        std::optional<TVariableList> locals; // a user function's parameters over its caller's list
        bool leavesCall = false; // a variable or function entered on the call stack
        int arguments = 0; // a function's arguments, dropped when its body ends
    };

    void beginText(std::string_view text, const TVariableList *variables);
    const TVariableList &variablesSeen() const;
    void next() { FTexts.back().lex.yylex(); }
    TLex &lex() { return FTexts.back().lex; }
    void checkFollow();
    void expect(int token);

    TFormulaEvaluator &FEval;
    // Held in place for the nesting of ordinary formulas; deeper input grows them on the heap.
    QVarLengthArray<TFrame, 32> FFrames;
    QVarLengthArray<TText, 4> FTexts;
};
