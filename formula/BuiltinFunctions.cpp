#include "BuiltinFunctions.h"

#include "FormulaFaults.h"
#include "Lex.h"

#include <cmath>

using FormulaFaults::checkedValue;
using FormulaFaults::FloatFault;

namespace {

void requireOne(int count)
{
    if (count != 1)
        FormulaFaults::invalidParameter();
}

void requireAtLeast(int count, int least)
{
    if (count < least)
        FormulaFaults::valueNotEnough();
}

double sumOf(const double *args, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum = checkedValue(sum + args[i]);
    return sum;
}

double fnSum(const double *args, int count) { return sumOf(args, count); }

double fnAverage(const double *args, int count)
{
    requireAtLeast(count, 1);
    return sumOf(args, count) / count;
}

// sqrt((n * sum of squares - square of the sum) / (n * (n - 1)))
double fnStdev(const double *args, int count)
{
    requireAtLeast(count, 2);
    double squares = 0;
    for (int i = 0; i < count; ++i)
        squares = checkedValue(squares + checkedValue(args[i] * args[i]));
    const double sum = sumOf(args, count);
    const double n = count;
    const double quotient = (checkedValue(n * squares) - checkedValue(sum * sum)) / (n * (n - 1));
    // Equal values can leave a rounding error just below zero: their deviation is 0, not a
    // failed square root.
    return quotient > 0 ? std::sqrt(quotient) : 0.0;
}

// The functions of one argument without a domain check of their own.
template <auto F, FloatFault WhenInfinite = FloatFault::Overflow> double unary(const double *args, int count)
{
    requireOne(count);
    return checkedValue(F(args[0]), WhenInfinite);
}

bool inUnitRange(double x) { return x >= -1 && x <= 1; }

bool notNegative(double x) { return x >= 0; }

// One argument for which InDomain holds, else "Invalid parameter:".
template <auto F, bool (*InDomain)(double)> double inDomain(const double *args, int count)
{
    requireOne(count);
    if (!InDomain(args[0]))
        FormulaFaults::invalidParameter();
    return F(args[0]);
}

// ATAN2(x, y): the angle of the point (x, y), so ATAN2(0, 1) is pi/2.
double fnAtan2(const double *args, int count)
{
    if (count != 2)
        FormulaFaults::invalidParameter();
    return std::atan2(args[1], args[0]);
}

double fnMax(const double *args, int count)
{
    requireAtLeast(count, 1);
    double value = args[0];
    for (int i = 1; i < count; ++i)
        value = args[i] > value ? args[i] : value;
    return value;
}

double fnMin(const double *args, int count)
{
    requireAtLeast(count, 1);
    double value = args[0];
    for (int i = 1; i < count; ++i)
        value = args[i] < value ? args[i] : value;
    return value;
}

// A pole of a logarithm (LOG(0)) is a division by zero; every other infinity an overflow.
const TBuiltinFunction kBuiltins[] = {
    { "SUM", fnSum },
    { "AVERAGE", fnAverage },
    { "STDEV", fnStdev },
    { "ABS", unary<[](double x) { return std::fabs(x); }> },
    { "SIN", unary<[](double x) { return std::sin(x); }> },
    { "COS", unary<[](double x) { return std::cos(x); }> },
    { "TAN", unary<[](double x) { return std::tan(x); }> },
    { "ASIN", inDomain<[](double x) { return std::asin(x); }, inUnitRange> },
    { "ACOS", inDomain<[](double x) { return std::acos(x); }, inUnitRange> },
    { "ATAN", unary<[](double x) { return std::atan(x); }> },
    { "ATAN2", fnAtan2 },
    { "EXP", unary<[](double x) { return std::exp(x); }> },
    { "MAX", fnMax },
    { "MIN", fnMin },
    { "SQRT", inDomain<[](double x) { return std::sqrt(x); }, notNegative> },
    { "LOG", unary<[](double x) { return std::log(x); }, FloatFault::DivisionByZero> },
    { "LOG10", unary<[](double x) { return std::log10(x); }, FloatFault::DivisionByZero> },
    { "SINH", unary<[](double x) { return std::sinh(x); }> },
    { "COSH", unary<[](double x) { return std::cosh(x); }> },
    { "TANH", unary<[](double x) { return std::tanh(x); }> },
};

} // namespace

const TBuiltinFunction *findBuiltin(std::string_view name)
{
    for (const TBuiltinFunction &builtin : kBuiltins) {
        if (sameName(builtin.name, name))
            return &builtin;
    }
    return nullptr;
}
