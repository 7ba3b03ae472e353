// The price texts of the price calculation window: statements, material substitution, the
// 'INI' lines and 'TXT' blocks, the caption, and a run against the sample database.

#include "PriceCalc.h"

#include "RemoteDbTest.h"

#include <gtest/gtest.h>

namespace {

// The last argument chooses the answer format: true asks for 'INI', false for 'TXT'.
TEST(PriceCalcText, StatementsQuoteTheCodes)
{
    EXPECT_EQ(PriceCalcSQL(QStringLiteral("SFS-S45C-D20"), QStringLiteral("SFS-S45C-D20"), true),
        QStringLiteral(
            "select quarn_calcprice_pkg.quarnpcalc('SFS-S45C-D20', 'SFS-S45C-D20', 0, 'INI') Result From dual"));
    // The apostrophe in A'B is doubled to A''B, or it would end the SQL literal early.
    EXPECT_EQ(PriceCalcSQL(QStringLiteral("A'B"), QStringLiteral("C"), false),
        QStringLiteral("select quarn_calcprice_pkg.quarnpcalc('A''B', 'C', 0, 'TXT') Result From dual"));
}

TEST(PriceCalcText, TheMaterialFieldIsReplacedNotTheFirstTextThatContainsIt)
{
    // The result can depend on both codes: J8-SFJ-26000001 has no material field to replace, so
    // the changed catalogue code SFJ10-SUS304-M5 takes its place, while W9-SFS-S45C-D20-TPA5 keeps
    // its W9 head and TPA5 tail.
    const struct
    {
        const char *name, *sinacd, *catalog, *material, *toSinacd, *toCatalog;
    } cases[] = {
        { "plain code", "SFS-S45C-D20-L200", "SFS-S45C-D20-L200", "SUS304", "SFS-SUS304-D20-L200",
            "SFS-SUS304-D20-L200" },
        // The type "SSS" holds the material "SS": only the field changes.
        { "type holding the material", "SSS-SS-D20", "SSS-SS-D20", "A5052", "SSS-A5052-D20", "SSS-A5052-D20" },
        { "short code takes the catalogue code", "J8-SFJ-26000001", "SFJ10-S45C-M5", "SUS304", "SFJ10-SUS304-M5",
            "SFJ10-SUS304-M5" },
        { "additional machining keeps its head", "W9-SFS-S45C-D20-TPA5", "SFS-S45C-D20", "SUS304",
            "W9-SFS-SUS304-D20-TPA5", "SFS-SUS304-D20" },
    };
    for (const auto &c : cases) {
        const TPriceCalcCodes codes = SubstituteMaterial(
            QString::fromUtf8(c.sinacd), QString::fromUtf8(c.catalog), QString::fromUtf8(c.material));
        EXPECT_EQ(codes.sinacd, QString::fromUtf8(c.toSinacd)) << c.name;
        EXPECT_EQ(codes.catalogcode, QString::fromUtf8(c.toCatalog)) << c.name;
    }
    EXPECT_EQ(PriceCalcMaterialPart(QStringLiteral("SFS-S45C-D20")), QStringLiteral("S45C"));
}

TEST(PriceCalcText, IniLinesShowThePriceOrTheAnswerWhenThereIsNone)
{
    bool ok = false;
    // The material is padded to 10 columns and the price is right-aligned in the next 7: S45C gets
    // 6 blanks and 12,345円 one more, 7 in all.
    EXPECT_EQ(PriceCalcIniLine(QStringLiteral("S45C"),
                  QStringLiteral("SINANM=x\r\nR1_MIN=1\r\nR1_URI=12345\r\nR1_NOUKI=3\r\n"), &ok),
        QStringLiteral("S45C") + QString(7, u' ') + QStringLiteral("12,345円  実3日目出荷"));
    EXPECT_TRUE(ok);
    // Without a price the whole answer follows the padded material name. Its closing line break is
    // dropped, but a break inside the answer stays, as the next case shows.
    EXPECT_EQ(PriceCalcIniLine(QStringLiteral("SUS304"), QStringLiteral("ERROR=価格の登録がない型式です\r\n"), &ok),
        QStringLiteral("SUS304    エラー：ERROR=価格の登録がない型式です"));
    EXPECT_FALSE(ok);
    // A price that is no number is an error, never a price of 0.
    EXPECT_EQ(PriceCalcIniLine(QStringLiteral("MC"), QStringLiteral("R1_URI=abc\r\nR1_NOUKI=3"), &ok),
        QStringLiteral("MC        エラー：R1_URI=abc\r\nR1_NOUKI=3"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(PriceCalcIniHeader(),
        QStringLiteral("■材質別") + QString(10, u' ') + QStringLiteral("1個単価  納期\r\n") + QString(32, u'-'));
}

TEST(PriceCalcText, TxtAnswersAndTheCaption)
{
    bool ok = false;
    EXPECT_EQ(PriceCalcTxtBlock(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("作成日時：x"), &ok),
        QStringLiteral("作成日時：x"));
    EXPECT_TRUE(ok);
    const QString rule = QStringLiteral("■") + QString(110, u'=');
    // An error answer is framed by two rules and given both codes, so the reader can tell which
    // item failed.
    EXPECT_EQ(PriceCalcTxtBlock(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("価格計算エラー：x"), &ok),
        rule + QStringLiteral("\r\n　発注型式：A\r\n内部コード：B\r\n価格計算エラー：x\r\n") + rule
            + QStringLiteral("\r\n"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(PriceCalcCaption({}, 1.5), QStringLiteral("価格計算結果（規格未チェック）"));
    // The counts are total, OK and NG in that order; without them, as above, the time is left out
    // too. Seconds get thousands separators and three decimals, so 1234.5 shows as 1,234.500.
    EXPECT_EQ(PriceCalcCaption({ 3, 2, 1 }, 1234.5),
        QStringLiteral("価格計算結果（規格未チェック）：全3件（OK=2件　NG=1件） 処理時間＝1,234.500秒"));
}

TEST(PriceCalcRun, SinglePricesWithoutAListCalculateNothingAndAStopKeepsTheLinesSoFar)
{
    int asked = 0;
    TPriceCalcRun run;
    run.Sinacd = run.Catalogcode = QStringLiteral("SFS-S45C-D20");
    // Single-price mode works from MateList alone, so nothing is asked until a list is set, even
    // though the codes are filled in.
    run.CalcNum1 = true;
    run.Query = [&](const QString &) {
        ++asked;
        return QStringLiteral("R1_URI=100\r\nR1_NOUKI=3");
    };
    run.Run();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(run.Counts().total, 0);

    run.MateList = QStringList { QStringLiteral("S45C"), QStringLiteral("SUS304"), QStringLiteral("SS400") };
    // Turns true after the second query, so SS400 is not asked for. The total stays 3 because it
    // counts the listed materials, not the queries made.
    run.Stopped = [&] { return asked == 2; };
    run.Run();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(run.Counts().total, 3);
    EXPECT_EQ(run.Counts().ok, 2);
    // Four parts also show that the text has no closing line break, which would add an empty fifth
    // part.
    EXPECT_EQ(run.Text().split(QStringLiteral("\r\n")).size(), 4); // header, rule, two lines
}

class PriceCalcDbTest : public RemoteDbTest
{
};

TEST_F(PriceCalcDbTest, EveryMaterialOfTheCodeIsPricedByTheSampleDatabase)
{
    TPriceCalcRun run;
    run.Sinacd = run.Catalogcode = QStringLiteral("SFS-S45C-D20-L200");
    run.MateList = QStringList { QStringLiteral("S45C"), QStringLiteral("SUS304") };
    run.CalcNum1 = true;
    run.Run();
    EXPECT_EQ(run.Counts().ok, 2) << run.Text().toStdString();
    EXPECT_TRUE(
        run.Text().contains(QStringLiteral("SUS304") + QString(6, u' ') + QStringLiteral("1,200円  実3日目出荷")))
        << run.Text().toStdString();

    // The full texts: the code itself first, then each other material once.
    run.CalcNum1 = false;
    // Running the same object again starts its counts and text afresh. S45C is the code's own
    // material, so the two listed materials give two texts, not three.
    run.Run();
    EXPECT_EQ(run.Counts().total, 2);
    EXPECT_EQ(run.Counts().ok, 2);
    EXPECT_EQ(run.Text().count(QStringLiteral("作成日時")), 2);
    EXPECT_TRUE(run.Text().contains(QStringLiteral("発注型式：SFS-SUS304-D20-L200")));

    run.Sinacd = run.Catalogcode = QStringLiteral("XYZ-S45C-1");
    // With no list the full-text mode still prices the code itself, unlike single-price mode, and
    // the unknown type gives one NG.
    run.MateList.reset();
    run.Run();
    EXPECT_EQ(run.Counts().ng, 1);
    EXPECT_TRUE(run.Text().contains(QStringLiteral("　発注型式：XYZ-S45C-1"))) << run.Text().toStdString();
}

} // namespace
