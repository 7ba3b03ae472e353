/*
 * Feeds comma-separated stock answers to MakeStockInfo and checks the text, the quantity list and
 * the preselected entry it leaves in TStockInfo. A table covers answers that offer one stock kind,
 * each row pairing an answer with the lines and prices expected from it. The second test passes
 * the same TStockInfo to an answer without stock, one with two kinds and one that cannot be read,
 * so each call has to replace what the previous one left.
 */
#include "StockText.h"

#include <gtest/gtest.h>

TEST(StockText, OneStockKindGivesItsLinesAndQuantityPrices)
{
    struct Case
    {
        const char *answer;
        const char *kindLine;
        const char *priceLine;
        const char *note;
        int count;
        const char *third;
        const char *fourth;
    };
    const Case cases[] = {
        // kind A; item 2 differs from item 3: quantities 1 to item 3
        { "0,5,10,0,0,0,0,0,3,500", "　Aストーク（実働 3日目出荷）", "　ストーク定価：500円/1本",
            "　11本以上は出荷日価格共にお見積", 10, "  3本 →  450円", "  4本 →  337円" },
        // item 2 equal to item 3: one quantity less
        { "0,10,10,0,0,0,0,0,3,500", "　Aストーク（実働 3日目出荷）", "　ストーク定価：500円/1本",
            "　11本以上は出荷日価格共にお見積", 9, "  3本 →  450円", "  4本 →  337円" },
        // kind B, marker 99 takes item 2 for the note; items 9 and 10 missing
        { "0,7,20,99,2,0,1000,0", "　Bストーク（実働 2日目出荷）", "　ストーク定価：1000円/1本",
            "　7本以上は出荷日価格共にお見積", 20, "  3本 →  900円", "  4本 →  675円" },
        // kind C
        { "0,1,4,0,0,5,0,90", "　Cストーク（実働 5日目出荷）", "　ストーク定価：90円/1本",
            "　5本以上は出荷日価格共にお見積", 4, "  3本 →   81円", "  4本 →   60円" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        TStockInfo info;
        ASSERT_TRUE(MakeStockInfo(QString::fromUtf8(c.answer), info));
        const QStringList lines = info.text.split(u'\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("■ストーク"));
        EXPECT_EQ(lines[1], QString::fromUtf8(c.kindLine));
        EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(c.priceLine)));
        EXPECT_TRUE(
            lines[2].endsWith(QStringLiteral("（同一サイズ3本以上のストーク単価 = ストーク定価ｘ0.9ｘ3÷本数）")));
        EXPECT_EQ(lines[3], QString::fromUtf8(c.note));
        ASSERT_TRUE(info.setCombo);
        ASSERT_EQ(info.comboItems.size(), c.count);
        EXPECT_TRUE(info.comboItems[0].endsWith(QStringLiteral("円")));
        EXPECT_EQ(info.comboItems[0].left(4), QStringLiteral("  1本"));
        EXPECT_EQ(info.comboItems[2], QString::fromUtf8(c.third));
        // From three pieces on the unit price is price x 0.9 x 3 / count, cut to whole yen: 500 x
        // 0.9 x 3 / 4 = 337.5 gives 337, and 90 x 0.9 x 3 / 4 = 60.75 gives 60.
        EXPECT_EQ(info.comboItems[3], QString::fromUtf8(c.fourth));
        // The index counts from 0, so 2 preselects three pieces.
        EXPECT_EQ(info.comboIndex, 2);
    }
}

TEST(StockText, NoStockSeveralKindsAndBadAnswers)
{
    TStockInfo info;
    ASSERT_TRUE(MakeStockInfo(QStringLiteral("0,5,10,0,0,0,0,0,0,0"), info));
    EXPECT_EQ(info.text, QStringLiteral("■ストーク\n　ストーク無し\n　11本以上は出荷日価格共にお見積"));
    EXPECT_EQ(info.comboItems, QStringList { QStringLiteral("ストーク無し") });
    EXPECT_EQ(info.comboIndex, 0);

    // Kinds B and C both have days and a price here, so the text stops at the heading and no
    // quantity list is offered.
    ASSERT_TRUE(MakeStockInfo(QStringLiteral("0,5,10,0,2,3,100,200,0,0"), info));
    EXPECT_EQ(info.text, QStringLiteral("■ストーク"));
    EXPECT_FALSE(info.setCombo);

    QString error;
    EXPECT_FALSE(MakeStockInfo(QStringLiteral("0,5,abc,0"), info, &error));
    // The heading left by the call before must be gone after a failure.
    EXPECT_TRUE(info.text.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("abc")));
}
