#pragma once
// The meaning of the grammar rules: arithmetic with its floating-point checks, variables
// evaluated as nested formulas, and calls of user functions and built-ins.
//
// One TFormulaEvaluator is bound to each parser. A variable's value and a user function's body
// are evaluated by EvaluateFormula with a lexer and parser of their own, sharing the call stack
// (which finds circulations), the argument stack and the nesting depth of the top-level
// evaluation.

#include "FormulaLists.h"

#include <QVarLengthArray>

#include <string_view>

// Binary operators. ORDER BINOPR (the parser's priority table follows it)
enum TBinOpr { oprAdd, oprSub, oprMul, oprDiv, oprPow, oprNone };

struct TEvaluationState
{
    // Deeper input fails with a message instead of exhausting the stack. Real formulas nest a
    // handful of levels; each bracket, sign, operand of ^ and nested evaluation is one.
    static constexpr int MaxNesting = 1000;

    TCallStack callStack;
    QVarLengthArray<double, 32> arguments;
    int depth = 0;
};

// Counts one level of nesting for as long as it lives.
class TNestingLevel
{
public:
    explicit TNestingLevel(TEvaluationState &state);
    ~TNestingLevel() { --FState.depth; }
    TNestingLevel(const TNestingLevel &) = delete;
    TNestingLevel &operator=(const TNestingLevel &) = delete;

private:
    TEvaluationState &FState;
};

class TFormulaEvaluator
{
public:
    TFormulaEvaluator(const TVariableList &variables, const TFunctionList &functions,
                      TEvaluationState &state);

    TEvaluationState &state() { return FState; }

    // left op right; a zero divisor fails with "Zero Divide:" and the last token read.
    double binary(TBinOpr op, double left, double right, std::string_view lastTokenText);
    double identValue(std::string_view name);
    void pushArgument(double value) { FState.arguments.append(value); }
    // Calls name with the top count arguments and takes them off the argument stack.
    double callFunction(std::string_view name, int count);

private:
    double callUserFunction(const TUserFunction &function, std::string_view name, int count);

    const TVariableList &FVariables;
    const TFunctionList &FFunctions;
    TEvaluationState &FState;
};

// base ^ exponent: repeated squaring for whole exponents, exp(e * ln b) otherwise.
double power(double base, double exponent);

double EvaluateFormula(std::string_view text, const TVariableList &variables,
                       const TFunctionList &functions, TEvaluationState &state);
