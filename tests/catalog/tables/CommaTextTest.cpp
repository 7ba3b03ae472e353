/*
 * Fixes the rules for comma text. SplitCommaText reads quotes and separates at blanks as well as
 * commas, JoinQuotedFields quotes every field so that splitting gives the same list back, and
 * CutAtCommas cuts at the first commas and leaves quotes as they are.
 */
#include "CommaText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *name;
    const char *text;
    QStringList fields;
};

class CommaTextSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CommaTextSplit, SplitsAsAStringListReadsItsCommaText)
{
    EXPECT_EQ(SplitCommaText(QString::fromUtf8(GetParam().text)), GetParam().fields);
}

// An empty text has no fields, yet a comma at the end adds an empty one. Only the ASCII blank
// separates; the full-width blank stays in its field.
INSTANTIATE_TEST_SUITE_P(Cases, CommaTextSplit,
    ::testing::Values(SplitCase { "Plain", "a,b,c", { "a", "b", "c" } },
        SplitCase { "EmptyFieldsCount", "a,,b,", { "a", "", "b", "" } },
        SplitCase { "LeadingComma", ",a", { "", "a" } }, SplitCase { "Empty", "", {} },
        SplitCase { "BlankOutsideQuotesSeparates", "a b, c", { "a", "b", "c" } },
        SplitCase { "QuotedKeepsCommaAndBlank", "\"x, y\",z", { "x, y", "z" } },
        SplitCase { "DoubledQuoteInsideQuotes", "\"say \"\"hi\"\"\",1", { "say \"hi\"", "1" } },
        SplitCase { "TextAfterClosingQuoteIsNextField", "\"ab\"cd,e", { "ab", "cd", "e" } },
        SplitCase { "UnclosedQuoteRunsToEnd", "\"ab,c", { "ab,c" } },
        SplitCase { "JapaneseAndFullWidthBlankStayInField", "平板　プレート,鉄", { "平板　プレート", "鉄" } },
        SplitCase { "QuotedEmpty", "\"\",\"\"", { "", "" } }),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST(CommaText, JoinQuotedFieldsReadsBackTheSameFields)
{
    const QStringList fields { "a", "", "x, \"y\"", "平板 プレート" };
    const QString joined = JoinQuotedFields(fields);
    EXPECT_EQ(joined, QStringLiteral("\"a\",\"\",\"x, \"\"y\"\"\",\"平板 プレート\""));
    EXPECT_EQ(SplitCommaText(joined), fields);
}

TEST(CommaText, CutAtCommasKeepsQuotesAndTheRest)
{
    // Three cuts give at most four parts, so "x,y" stays whole. With fewer commas the list is
    // shorter and is not padded.
    EXPECT_EQ(CutAtCommas("101,P\\PLA,\"平板\",x,y", 3), (QStringList { "101", "P\\PLA", "\"平板\"", "x,y" }));
    EXPECT_EQ(CutAtCommas("101,P", 3), (QStringList { "101", "P" }));
}

} // namespace
