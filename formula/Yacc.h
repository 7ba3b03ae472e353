#pragma once
// TYacc: the parser of the formula language, one function per grammar rule, evaluating as it
// goes (each rule's meaning is applied where the rule completes).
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

#include "FormulaEvaluator.h"
#include "Lex.h"

class TYacc
{
public:
    TYacc(TLex &lex, TFormulaEvaluator &evaluator);

    // Parses and evaluates the whole text; throws on the first failure.
    double parse();

private:
    double subexpr(int limit);
    double simpleExpr();
    int args();
    void next() { FLex.yylex(); }
    void checkFollow() const;
    void expect(int token) const;

    TLex &FLex;
    TFormulaEvaluator &FEval;
};
