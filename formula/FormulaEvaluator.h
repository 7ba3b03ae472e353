#pragma once
// The meaning of the grammar rules: arithmetic with its floating-point checks, variables
// evaluated as nested formulas, and calls of user functions and built-ins.
//
// One TFormulaEvaluator serves the parser of one top-level evaluation. A variable's value and a
// user function's body are read by lexers of their own on the parser's stack, sharing the call
// stack (which finds circulations), the argument stack and the nesting depth.

#include "FormulaLists.h"

#include <QVarLengthArray>

#include <string_view>

// Binary operators. ORDER BINOPR (the parser's priority table follows it)
enum TBinOpr
{
    oprAdd,
    oprSub,
    oprMul,
    oprDiv,
    oprPow,
    oprNone
};

struct TEvaluationState
{
    // Deeper input fails with a message instead of exhausting memory. Real formulas nest a
    // handful of levels; each bracket, sign, operand of ^ and nested evaluation is one.
    static constexpr int MaxNesting = 1000;

    TCallStack callStack;
    QVarLengthArray<double, 32> arguments;
    int depth = 0;
};

class TFormulaEvaluator
{
public:
    TFormulaEvaluator(const TFunctionList &functions, TEvaluationState &state);

    // One more level of nesting; deeper input than the limit fails with a message.
    void enterLevel();
    void leaveLevel() { --FState.depth; }

    // left op right; a zero divisor fails with "Zero Divide:" and the last token read.
    double binary(TBinOpr op, double left, double right, std::string_view lastTokenText);
    // The value text of a variable, which is then on the call stack until leaveCall.
    const QByteArray &enterVariable(const TVariableList &variables, std::string_view name);
    void pushArgument(double value) { FState.arguments.append(value); }
    const TUserFunction *userFunction(std::string_view name) const { return FFunctions.find(name); }
    // The variables a user function's body sees: its parameters, set from the top count
    // arguments, over the caller's variables. The function is then on the call stack until
    // leaveCall, and its arguments stay on the argument stack until dropArguments.
    TVariableList enterUserFunction(
        const TUserFunction &function, const TVariableList &variables, std::string_view name, int count);
    // Calls the built-in name with the top count arguments and takes them off the argument stack.
    double callBuiltin(std::string_view name, int count);
    void leaveCall() { FState.callStack.pop(); }
    void dropArguments(int count) { FState.arguments.resize(FState.arguments.size() - count); }

private:
    const TFunctionList &FFunctions;
    TEvaluationState &FState;
};

// base ^ exponent: repeated squaring for whole exponents, exp(e * ln b) otherwise.
double power(double base, double exponent);

double EvaluateFormula(
    std::string_view text, const TVariableList &variables, const TFunctionList &functions, TEvaluationState &state);
