/*
 * Checks the path from an option formula to a number: SubstituteNames() puts values in place of
 * names, and EvaluateOptionFormula() works out the result or gives nothing. The last test covers
 * the helpers around it, which cut formulas into operands, cut option lists into sources and
 * targets, and write numbers as text.
 */
#include "OptionFormula.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionFormula, SubstitutesWholeNamesOnly)
{
    const TNameValues values { { "A", "10" }, { "AB", "3" }, { "B", "-2" }, { "F", "7" }, { "H", "1.50" } };
    struct Case
    {
        const char *formula;
        const char *substituted;
    };
    const Case cases[] = {
        { "A+AB", "10+3" }, { "AB*A-BA", "3*10-BA" }, // BA is no name: left for the library to refuse
        { "A+B", "10+(-2)" }, // a negative value stays one operand
        { "1Fh+F+101b", "1Fh+7+101b" }, // letters inside numbers are no names
        { "ROUND(H*2)", "ROUND(1.5*2)" }, // function names stay, values in shortest form
        { "a+A", "a+10" }, // names compare as written
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituteNames(c.formula, values).value_or("<none>").toStdString(), c.substituted) << c.formula;
    // One value that is not a number spoils the whole substitution, even though A could be
    // replaced.
    EXPECT_FALSE(SubstituteNames("A+X", { { "A", "1" }, { "X", "#" } }));
    EXPECT_FALSE(SubstituteNames("A+X", { { "A", "1" }, { "X", "1Y" } }));
}

TEST(OptionFormula, EvaluatesThroughTheFormulaLibrary)
{
    const TNameValues values { { "A", "100" }, { "X", "10" }, { "W", "60" } };
    EXPECT_EQ(EvaluateOptionFormula("A-2*X", values), 80.0);
    EXPECT_EQ(EvaluateOptionFormula("W/8", values), 7.5);
    EXPECT_FALSE(EvaluateOptionFormula("A+Q", values)); // unknown name
    EXPECT_FALSE(EvaluateOptionFormula("A/(X-10)", values)); // division by zero
    EXPECT_FALSE(EvaluateOptionFormula("A+", values));
}

TEST(OptionFormula, ListsOperandsAndDecimals)
{
    // The flag decides whether brackets are stripped from an operand, "(X" or "X"; blanks go
    // either way.
    EXPECT_EQ(FormulaOperands(" A - 2*(X + P) ", false), QStringList({ "A", "2", "(X", "P)" }));
    EXPECT_EQ(FormulaOperands(" A - 2*(X + P) ", true), QStringList({ "A", "2", "X", "P" }));
    // The empty piece between the two bars is skipped, so five pieces give four items.
    const QList<TOptionItem> items = SplitOptionList(" A,A | B,B;BB ||A+B,L|C ");
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].Source, "B");
    EXPECT_EQ(items[1].Targets, QStringList({ "B", "BB" }));
    EXPECT_EQ(items[2].Source, "A+B");
    EXPECT_TRUE(items[3].Targets.isEmpty());
    EXPECT_EQ(ShortestDecimal(150), "150");
    // The text must read back as the same double, and this sum is not the double 0.3.
    EXPECT_EQ(ShortestDecimal(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ShortestDecimal(2.5e20), "250000000000000000000");
    EXPECT_EQ(ShortestDecimal(-0.0), "0");
}

} // namespace
