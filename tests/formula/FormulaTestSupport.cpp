/*
 * Runs the shared value and failure tables, comparing results in one body and messages in the
 * other.
 */
#include "FormulaTestSupport.h"

TEST_P(FormulaValue, Evaluates)
{
    EXPECT_DOUBLE_EQ(Quarn_WeightCalc(GetParam().formula), GetParam().expected) << GetParam().formula;
}

TEST_P(FormulaFailure, Message)
{
    EXPECT_EQ(failureOf(GetParam().formula), GetParam().message) << GetParam().formula.constData();
}
