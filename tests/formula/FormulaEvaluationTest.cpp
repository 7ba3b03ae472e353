// The meaning of the operators and built-ins, their checks and messages, and the
// floating-point faults that Linux does not trap by itself.

#include "FormulaTestSupport.h"

#include <cmath>

namespace {

// Built-ins with a fixed argument count give this for a wrong count, and ASIN, ACOS and SQRT also
// give it for a value outside their domain.
const std::string kInvalidParameter = "Invalid parameter:";
// Given by the functions that take a list: AVERAGE, MAX and MIN need one value and STDEV needs
// two, while SUM() accepts none and returns 0. The rows compare whole strings, so this text must
// match the library's letter for letter.
const std::string kNotEnough = "Value not enouth:";
// Expected where the C library's result would be NaN: a negative base with a fractional exponent,
// or the logarithm of a negative number.
const std::string kInvalidOperation = "Invalid floating point operation";
// Expected for LOG(0), LOG10(0) and 0^-1, where the exact result is infinite. The / operator
// reports a zero divisor with its own text, "Zero Divide:" and a token.
const std::string kDivisionByZero = "Floating point division by zero";
// Expected when finite operands lead to a result beyond the range of a double, about 1.8e308,
// including a sum built up inside AVERAGE or STDEV.
const std::string kOverflow = "Floating point overflow";
const double kPi = 3.141592653589793;

// STDEV divides by n-1: the eight values have mean 5 and squared deviations adding up to 32, and
// the root of 32/7 is 2.138. ATAN2 takes x before y, the opposite of std::atan2, so ATAN2(0,1) is
// the point x=0, y=1 and gives pi/2. LOG is the natural logarithm. Row names become part of the
// gtest test name, so they must be unique within a table and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Builtins, FormulaValue,
    ::testing::Values(ValueCase { "Sum", "SUM(1,2,3)", 6 }, ValueCase { "SumLowerCase", "sum(1,2,3)", 6 },
        ValueCase { "SumOfNone", "SUM()", 0 }, ValueCase { "Average", "AVERAGE(1,2,3,4)", 2.5 },
        ValueCase { "Stdev", "STDEV(2,4,4,4,5,5,7,9)", 2.138089935299395 },
        // Rounding left the quotient of equal values just below zero, and the square root failed.
        ValueCase { "StdevOfEqualValuesIsZero", "STDEV(1.3,1.3,1.3)", 0 }, ValueCase { "Abs", "ABS(-3)", 3 },
        ValueCase { "Sin", "SIN(1)", std::sin(1.0) }, ValueCase { "Cos", "COS(1)", std::cos(1.0) },
        ValueCase { "Tan", "TAN(1)", std::tan(1.0) }, ValueCase { "Asin", "ASIN(1)", kPi / 2 },
        ValueCase { "Acos", "ACOS(-1)", kPi }, ValueCase { "Atan", "ATAN(1)", kPi / 4 },
        ValueCase { "Atan2OfPointOnYAxis", "ATAN2(0,1)", kPi / 2 },
        ValueCase { "Atan2OfPointOnXAxis", "ATAN2(1,0)", 0 },
        ValueCase { "Atan2SecondQuadrant", "ATAN2(-1,1)", 3 * kPi / 4 }, ValueCase { "Exp", "EXP(1)", std::exp(1.0) },
        ValueCase { "Max", "MAX(3,7,5)", 7 }, ValueCase { "Min", "MIN(3,-7,5)", -7 },
        ValueCase { "Sqrt", "SQRT(16)", 4 }, ValueCase { "Log", "LOG(10)", std::log(10.0) },
        ValueCase { "Log10", "LOG10(1000)", 3 }, ValueCase { "Sinh", "SINH(1)", std::sinh(1.0) },
        ValueCase { "Cosh", "COSH(1)", std::cosh(1.0) }, ValueCase { "Tanh", "TANH(1)", std::tanh(1.0) },
        ValueCase { "NestedCalls", "MAX(ABS(-2),SQRT(9),MIN(1,2))", 3 }),
    caseName<ValueCase>);

// 2147483647 is the largest signed 32-bit integer, and the rows on both sides of it must agree.
// 10^-400 gives 0 although 10^400 by itself is an overflow, so an intermediate power out of range
// must not stop the formula. A zero base depends on the kind of exponent: 0^-0.5 gives 0, while
// 0^-1 fails with a division by zero in the FloatingPoint table.
INSTANTIATE_TEST_SUITE_P(Power, FormulaValue,
    ::testing::Values(ValueCase { "WholeExponent", "2^10", 1024 }, ValueCase { "NegativeExponent", "2^-1", 0.5 },
        ValueCase { "ZeroToTheZero", "0^0", 1 }, ValueCase { "NegativeBaseWholeExponent", "(-2)^3", -8 },
        ValueCase { "FractionalExponent", "16^0.5", 4 }, ValueCase { "ZeroBaseFractionalExponent", "0^0.5", 0 },
        ValueCase { "ZeroBaseNegativeFractionalExponent", "0^-0.5", 0 },
        ValueCase { "LargestWholeExponent", "1^2147483647", 1 },
        ValueCase { "BeyondWholeExponentRange", "1^2147483648", 1 },
        ValueCase { "IntermediateBeyondDoubleRange", "10^-400", 0 }),
    caseName<ValueCase>);

// MixedBases adds the same digits read in different bases: 10b is 2, and 0Ah, 0x0A, 012 and 10 are
// 10 apiece, together 42. In the first row (25/2)^2 is 12.5 squared, the 156.25 of the expected
// value. The product -0*5 is a negative zero, which EXPECT_DOUBLE_EQ takes as equal to 0.
INSTANTIATE_TEST_SUITE_P(Arithmetic, FormulaValue,
    ::testing::Values(ValueCase { "WeightOfARoundBar", "(25/2)^2*PI*100*7.85/1000", 156.25 * kPi * 100 * 7.85 / 1000 },
        ValueCase { "MixedBases", "10b+0Ah+0x0A+012+10", 42 }, ValueCase { "DivisionByNonZero", "7/2", 3.5 },
        ValueCase { "NegativeZeroIsNotAFault", "-0*5", 0 }),
    caseName<ValueCase>);

// A good row of every built-in is above; here each one's wrong argument counts and domains.
INSTANTIATE_TEST_SUITE_P(Builtins, FormulaFailure,
    ::testing::Values(FailureCase { "AverageOfNone", "AVERAGE()", kNotEnough },
        FailureCase { "StdevOfOne", "STDEV(1)", kNotEnough }, FailureCase { "MaxOfNone", "MAX()", kNotEnough },
        FailureCase { "MinOfNone", "MIN()", kNotEnough }, FailureCase { "AbsOfNone", "ABS()", kInvalidParameter },
        FailureCase { "AbsOfTwo", "ABS(1,2)", kInvalidParameter },
        FailureCase { "SinOfTwo", "SIN(1,2)", kInvalidParameter },
        FailureCase { "CosOfNone", "COS()", kInvalidParameter },
        FailureCase { "TanOfTwo", "TAN(1,2)", kInvalidParameter },
        FailureCase { "AsinOutsideDomain", "ASIN(2)", kInvalidParameter },
        FailureCase { "AsinOfTwo", "ASIN(0,0)", kInvalidParameter },
        FailureCase { "AcosOutsideDomain", "ACOS(-1.5)", kInvalidParameter },
        FailureCase { "AcosOfNone", "ACOS()", kInvalidParameter },
        FailureCase { "AtanOfTwo", "ATAN(1,2)", kInvalidParameter },
        FailureCase { "Atan2OfOne", "ATAN2(1)", kInvalidParameter },
        FailureCase { "Atan2OfThree", "ATAN2(1,2,3)", kInvalidParameter },
        FailureCase { "ExpOfNone", "EXP()", kInvalidParameter },
        FailureCase { "SqrtOfNegative", "SQRT(-1)", kInvalidParameter },
        FailureCase { "SqrtOfTwo", "SQRT(1,2)", kInvalidParameter },
        FailureCase { "LogOfTwo", "LOG(1,2)", kInvalidParameter },
        FailureCase { "Log10OfNone", "LOG10()", kInvalidParameter },
        FailureCase { "SinhOfTwo", "SINH(1,2)", kInvalidParameter },
        FailureCase { "CoshOfNone", "COSH()", kInvalidParameter },
        FailureCase { "TanhOfTwo", "TANH(1,2)", kInvalidParameter },
        FailureCase { "UnknownFunction", "FOO(1)", "Invalid function:FOO" },
        FailureCase { "ConstantCalled", "PI()", "Invalid function:PI" },
        FailureCase { "UndefinedVariable", "x+1", "Undefined Ident:x" },
        FailureCase { "FirstFailingArgumentFromTheLeft", "SUM(1/0,x)", "Zero Divide:," },
        FailureCase { "ArgumentFailsBeforeTheCall", "FOO(x)", "Undefined Ident:x" }),
    caseName<FailureCase>);

// The text after the colon is the token that follows the complete divisor, and it is empty at the
// end of the formula. In 1/(2-2)*3 the closing bracket still belongs to the divisor, so the
// message names "*"; in (1/0) the bracket comes after the divisor and is named itself. A negative
// zero and the 0 returned by SUM() count as zero divisors too.
INSTANTIATE_TEST_SUITE_P(ZeroDivide, FormulaFailure,
    ::testing::Values(FailureCase { "AtTheEnd", "1/0", "Zero Divide:" },
        FailureCase { "BeforeAnOperator", "1/0+2", "Zero Divide:+" },
        FailureCase { "InsideBrackets", "(1/0)", "Zero Divide:)" },
        FailureCase { "BracketedDivisor", "1/(2-2)*3", "Zero Divide:*" },
        FailureCase { "NegativeZero", "1/-0", "Zero Divide:" }, FailureCase { "ByACall", "5/SUM()", "Zero Divide:" }),
    caseName<FailureCase>);

// Linux returns NaN or infinity where the formulas always stopped; they stop here too.
INSTANTIATE_TEST_SUITE_P(FloatingPoint, FormulaFailure,
    ::testing::Values(FailureCase { "RootOfNegativeBase", "(-8)^(1/3)", kInvalidOperation },
        FailureCase { "ZeroToANegativePower", "0^-1", kDivisionByZero },
        FailureCase { "PowerOverflow", "10^400", kOverflow },
        FailureCase { "FractionalPowerOverflow", "10^400.5", kOverflow },
        FailureCase { "ProductOverflow", "1e308*10", kOverflow },
        FailureCase { "SumOverflow", "1e308+1e308", kOverflow },
        FailureCase { "DifferenceOverflow", "-1e308-1e308", kOverflow },
        FailureCase { "QuotientOverflow", "1e308/0.1", kOverflow },
        FailureCase { "ExpOverflow", "EXP(1000)", kOverflow }, FailureCase { "SinhOverflow", "SINH(1000)", kOverflow },
        FailureCase { "CoshOverflow", "COSH(-1000)", kOverflow },
        FailureCase { "BuiltinSumOverflow", "SUM(1e308,1e308)", kOverflow },
        FailureCase { "AverageOverflow", "AVERAGE(1e308,1e308)", kOverflow },
        FailureCase { "StdevOverflow", "STDEV(1e200,1e200)", kOverflow },
        FailureCase { "LogOfZero", "LOG(0)", kDivisionByZero },
        FailureCase { "Log10OfZero", "LOG10(0)", kDivisionByZero },
        FailureCase { "LogOfNegative", "LOG(-1)", kInvalidOperation },
        FailureCase { "Log10OfNegative", "LOG10(-1)", kInvalidOperation }),
    caseName<FailureCase>);

} // namespace
