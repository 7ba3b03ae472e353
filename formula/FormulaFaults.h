#pragma once
// The library's failure messages, in one place, and the floating-point checks.
//
// The platform the formulas were written for stops on an invalid operation, a division by
// zero and an overflow; Linux returns NaN or infinity instead. Every value the evaluator
// makes passes checkedValue(), so such a value ends the evaluation with the matching fault
// instead of reaching the caller as a number.

#include <QString>

#include <cmath>
#include <string_view>

namespace FormulaFaults {

enum class FloatFault
{
    InvalidOperation,
    DivisionByZero,
    Overflow
};

[[noreturn]] void fail(const QString &message);
[[noreturn]] void syntaxError();
[[noreturn]] void zeroDivide(std::string_view lastTokenText);
[[noreturn]] void undefinedIdent(std::string_view name);
[[noreturn]] void circulation();
[[noreturn]] void invalidFunction(std::string_view name);
[[noreturn]] void invalidParameter();
[[noreturn]] void valueNotEnough();
[[noreturn]] void invalidIdentDefinition(const QString &line);
[[noreturn]] void invalidFunctionDefinition(const QString &line);
[[noreturn]] void notAFloat(std::string_view tokenText);
[[noreturn]] void notAnInteger(std::string_view tokenText);
[[noreturn]] void nestingTooDeep(int limit);
[[noreturn]] void floatingPoint(FloatFault fault);

// NaN is an invalid operation; an infinity is whenInfinite (an overflow, or for a pole such
// as LOG(0) a division by zero). The operands are always finite, so a NaN or an infinity
// here is made by the operation that produced value.
inline double checkedValue(double value, FloatFault whenInfinite = FloatFault::Overflow)
{
    if (std::isfinite(value)) [[likely]]
        return value;
    floatingPoint(std::isnan(value) ? FloatFault::InvalidOperation : whenInfinite);
}

} // namespace FormulaFaults
