// The title-block text of a part: nine fields joined with the character 1.

#include <gtest/gtest.h>

#include "PartsTransfer.h"

namespace {

// Checks PartsInfoToText and TextToPartsInfo against each other and against one fixed text, then
// feeds the parser short and oversized texts. Fields are found by position alone, so the order of
// the nine is part of the format.
TEST(PartsTransfer, TitleBlockTextRoundTrips)
{
    TVaskParts p;
    p.UserSinaNm = QStringLiteral("部品名");
    p.UserSinacd = QStringLiteral("DWG-1");
    p.Shamei = QStringLiteral("株式会社");
    p.Seizu = QStringLiteral("製図");
    p.Sekkei = QStringLiteral("設計");
    p.Kenzu = QStringLiteral("検図");
    p.Suryo = 12;
    p.Buban = QStringLiteral("A1");
    p.ZuBikou = QStringLiteral("備考");
    p.SinaCD = QStringLiteral("untouched");
    const QString text = PartsInfoToText(p);
    // An octal escape takes up to three digits. The separator before 12 is written \001, because
    // \112 would be the letter J.
    EXPECT_EQ(text, QStringLiteral("部品名\1DWG-1\1株式会社\1製図\1設計\1検図\00112\1A1\1備考"));

    TVaskParts back;
    back.SinaCD = QStringLiteral("kept");
    EXPECT_TRUE(TextToPartsInfo(text, back));
    // SinaCD is not among the nine fields, so it is made equal before whole records are compared.
    back.SinaCD = p.SinaCD;
    EXPECT_TRUE(back == p);
}

TEST(PartsTransfer, ShortOrBadTextsFillWhatTheyCan)
{
    struct Row
    {
        const char *name;
        QString text;
        QString buban;
        int suryo;
        QString seizu;
    };
    const std::vector<Row> rows = {
        { "MissingFieldsEmpty", QStringLiteral("名\1番"), {}, 0, {} },
        { "QuantityNotANumber", QStringLiteral("\1\1\1\1\1\1abc\1B"), QStringLiteral("B"), 0, {} },
        { "QuantityTooLarge", QStringLiteral("\1\1\1\1\1\001100000\1B"), QStringLiteral("B"), 65535, {} },
        { "TextsClipped", QStringLiteral("\1\1\1あいうえおかきくけこさ\1\1\0011\1ABCDEFG"), QStringLiteral("ABCDE"), 1,
            QStringLiteral("あいうえおかきくけこ") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TVaskParts p;
        // The old value shows that a missing field is emptied, not left alone.
        p.Buban = QStringLiteral("old");
        EXPECT_TRUE(TextToPartsInfo(row.text, p));
        EXPECT_EQ(p.Buban.toString(), row.buban);
        EXPECT_EQ(p.Suryo, row.suryo);
        EXPECT_EQ(p.Seizu.toString(), row.seizu);
    }
}

} // namespace
