/*
 * Checks the text helpers behind the sheets: wrapping of long codes and cell text, centring,
 * number and price formats, and page counts. Each test calls its helper directly and compares the
 * returned strings, flags or counts. No fixture or state is shared, so the tests can run in any
 * order.
 */
#include "SheetLayouts.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetTexts, WrapCodeAtHyphen)
{
    const struct
    {
        // With limit 8, the first 8 characters of ABC-DE-FGHIJ are ABC-DE-F. The last hyphen among
        // them opens the next line, so the first line is ABC-DE.
        const char *name;
        int limit;
        QString text;
        QString expected;
    } rows[] = {
        { "short stays", 10, "AB-CD", "AB-CD" },
        { "exactly the limit stays", 5, "AB-CD", "AB-CD" },
        { "breaks before the last hyphen", 8, "ABC-DE-FGHIJ", "ABC-DE\n-FGHIJ" },
        { "every further line begins with a hyphen", 6, "AB-CD-EF-GH-IJ", "AB-CD\n-EF\n-GH-IJ" },
        { "a hyphen in the first place does not count", 4, "-ABCDEFG", "-ABC\nDEFG" },
        { "no hyphen breaks hard", 4, "ABCDEFGHIJ", "ABCD\nEFGH\nIJ" },
    };
    for (const auto &r : rows)
        EXPECT_EQ(WrapCodeAtHyphen(r.limit, r.text), r.expected) << r.name;

    // A real code: every line but the last within 67 characters.
    QString code = QStringLiteral("KZPLT");
    for (int i = 0; i < 30; ++i)
        code += QStringLiteral("-A%1").arg(i * 7);
    // The code is 138 characters long and has to wrap. A hyphen among the first 68 characters
    // moves to the next line and leaves at most 67; a line of 68 would mean a hard break.
    const QStringList lines = WrapCodeAtHyphen(68, code).split(u'\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), code);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 67);
        EXPECT_TRUE(lines[i + 1].startsWith(u'-'));
    }
}

TEST(SheetTexts, CenterInLineAndFormats)
{
    EXPECT_EQ(CenterInLine(QString(80, u'A')), QString(80, u'A'));
    // The 14 characters get 32 full-width spaces in front and nothing behind.
    const QString c = CenterInLine(QStringLiteral("＊＊＊＊") + QString(10, u'x'));
    EXPECT_EQ(c.size(), 32 + 14);
    EXPECT_EQ(c.left(32), QString(32, QChar(0x3000)));
    EXPECT_EQ(CenterInLine(QStringLiteral("  ")), QString());

    EXPECT_EQ(FormatHashes(1234567), QStringLiteral("1,234,567"));
    // Fractions are rounded before the commas are set; zero prints as nothing, not as "0".
    EXPECT_EQ(FormatHashes(999.5), QStringLiteral("1,000"));
    EXPECT_EQ(FormatHashes(0), QString());
}

TEST(SheetTexts, FormatPriceRange)
{
    TPriceSheetData d;
    d.ranges = { { 1, 1, 1200, 3 }, { 2, 9, 1234567, 5 }, { 0, 0, 0, 0 }, { 10, 20, 900, 7 } };
    QString q, p, s;
    // Range numbers start at 1. Equal limits print a single count, different ones a span.
    ASSERT_TRUE(FormatPriceRange(d, 1, q, p, s));
    EXPECT_EQ(q, QStringLiteral("1個"));
    EXPECT_EQ(p, QStringLiteral("1,200"));
    EXPECT_EQ(s, QStringLiteral("3日目出荷"));
    ASSERT_TRUE(FormatPriceRange(d, 2, q, p, s));
    EXPECT_EQ(q, QStringLiteral("2～9個"));
    EXPECT_EQ(p, QStringLiteral("1,234,567"));
    EXPECT_FALSE(FormatPriceRange(d, 3, q, p, s)); // empty
    EXPECT_FALSE(FormatPriceRange(d, 0, q, p, s));
    EXPECT_FALSE(FormatPriceRange(d, 8, q, p, s));
}

TEST(SheetTexts, EstimatePages)
{
    const struct
    {
        // Six lines fill a page and a part-filled page counts as one: 7 lines need 2.
        int lines, pages;
    } rows[] = { { 0, 0 }, { 1, 1 }, { 6, 1 }, { 7, 2 }, { 12, 2 }, { 13, 3 } };
    for (const auto &r : rows)
        EXPECT_EQ(EstimatePageCount(r.lines), r.pages) << r.lines;
}

TEST(SheetTexts, CellTextWrapsToTheCellWidth)
{
    const QuarnPdf::FontSpec f { QuarnPdf::Face::PMincho, 10 };
    const QStringList lines = QuarnPdf::layoutLines(QStringLiteral("部品部品部品部品部品部品部品部品\n短い"), f, 50);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.back(), QStringLiteral("短い"));
    // Joining the pieces must give back all 16 characters: wrapping drops nothing and adds
    // nothing.
    EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), QStringLiteral("部品部品部品部品部品部品部品部品"));
}

} // namespace
