#pragma once
// One-line oracles for the formula library: the value of a formula, or the message of its
// failure.

#include "QuarnWeightCalc.h"

#include <gtest/gtest.h>

#include <string>

// The failure message in UTF-8, or "(no failure)" when the formula evaluated.
inline std::string failureOf(const QByteArray &formula, const QStringList &definitions = {})
{
    try {
        if (definitions.isEmpty())
            Quarn_WeightCalc(formula.constData());
        else
            EvaluateWithDefinitions(formula, &definitions);
    } catch (const EWeightCalcError &e) {
        return e.what();
    }
    return "(no failure)";
}

struct ValueCase
{
    const char *name;
    const char *formula;
    double expected;
};

struct FailureCase
{
    const char *name;
    QByteArray formula;
    std::string message;
};

// gtest prints a row by its name, not its bytes.
inline void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.formula; }

inline void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.formula.constData(); }

// Tables of values and of failures; the tests are defined once in FormulaTestSupport.cpp and
// each file instantiates its own rows.
class FormulaValue : public ::testing::TestWithParam<ValueCase>
{
};

class FormulaFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Row names for the parameterised tables: the case's own name.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }
