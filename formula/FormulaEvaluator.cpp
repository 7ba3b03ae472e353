#include "FormulaEvaluator.h"

#include "BuiltinFunctions.h"
#include "FormulaFaults.h"
#include "Lex.h"
#include "Yacc.h"

#include <cmath>
#include <limits>

using FormulaFaults::checkedValue;
using FormulaFaults::FloatFault;

namespace {

// The double of an extended-precision result, which may lie outside the range of a double.
double roundedToDouble(long double value)
{
    if (std::isnan(value))
        FormulaFaults::floatingPoint(FloatFault::InvalidOperation);
    if (std::fabs(value) > std::numeric_limits<double>::max())
        FormulaFaults::floatingPoint(FloatFault::Overflow);
    return double(value);
}

} // namespace

void TFormulaEvaluator::enterLevel()
{
    if (FState.depth >= TEvaluationState::MaxNesting)
        FormulaFaults::nestingTooDeep(TEvaluationState::MaxNesting);
    ++FState.depth;
}

// Whole exponents up to 2147483647 in magnitude: repeated squaring (b^0 is 1, also for 0), a
// negative exponent giving 1 over the product. Otherwise 0 for a zero base, else exp(e * ln b),
// which fails for a negative base. Extended precision keeps intermediates such as 10^400 of
// 10^-400 in range, as the formulas were always computed.
double power(double base, double exponent)
{
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0) {
        unsigned long n = static_cast<unsigned long>(std::fabs(exponent));
        long double product = 1;
        long double square = base;
        while (n != 0) {
            if (n & 1)
                product *= square;
            n >>= 1;
            if (n != 0)
                square *= square;
        }
        if (exponent < 0) {
            if (product == 0)
                FormulaFaults::floatingPoint(FloatFault::DivisionByZero);
            product = 1 / product;
        }
        return roundedToDouble(product);
    }
    if (base == 0)
        return 0;
    if (base < 0)
        FormulaFaults::floatingPoint(FloatFault::InvalidOperation);
    return roundedToDouble(std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base))));
}

TFormulaEvaluator::TFormulaEvaluator(const TFunctionList &functions, TEvaluationState &state)
    : FFunctions(functions)
    , FState(state)
{
}

double TFormulaEvaluator::binary(TBinOpr op, double left, double right, std::string_view lastTokenText)
{
    switch (op) {
    case oprAdd:
        return checkedValue(left + right);
    case oprSub:
        return checkedValue(left - right);
    case oprMul:
        return checkedValue(left * right);
    case oprDiv:
        if (right == 0)
            FormulaFaults::zeroDivide(lastTokenText);
        return checkedValue(left / right);
    case oprPow:
    case oprNone:
        break;
    }
    return power(left, right);
}

const QByteArray &TFormulaEvaluator::enterVariable(const TVariableList &variables, std::string_view name)
{
    const QByteArray *value = variables.find(name);
    if (!value)
        FormulaFaults::undefinedIdent(name);
    if (FState.callStack.contains(name, false))
        FormulaFaults::circulation();
    FState.callStack.push(name, false);
    return *value;
}

double TFormulaEvaluator::callBuiltin(std::string_view name, int count)
{
    const TBuiltinFunction *builtin = findBuiltin(name);
    if (!builtin)
        FormulaFaults::invalidFunction(name);
    const double result = builtin->routine(FState.arguments.constData() + FState.arguments.size() - count, count);
    dropArguments(count);
    return result;
}

// The parameters become variables of a copy of the current list, written with up to 15
// significant digits; a parameter hides a variable of the same name.
TVariableList TFormulaEvaluator::enterUserFunction(
    const TUserFunction &function, const TVariableList &variables, std::string_view name, int count)
{
    if (FState.callStack.contains(name, true))
        FormulaFaults::circulation();
    if (function.parameters.size() != count)
        FormulaFaults::invalidParameter();
    TVariableList locals = variables;
    const double *args = FState.arguments.constData() + FState.arguments.size() - count;
    for (int k = 0; k < count; ++k)
        locals.setValue(function.parameters.at(k), QByteArray::number(args[k], 'g', 15));
    FState.callStack.push(name, true);
    return locals;
}

double EvaluateFormula(
    std::string_view text, const TVariableList &variables, const TFunctionList &functions, TEvaluationState &state)
{
    TFormulaEvaluator evaluator(functions, state);
    TYacc yacc(evaluator);
    return yacc.parse(text, variables);
}
