/*
 * Checks the weight calculation from a catalogue code down to whole grams. A code is parsed, its
 * type gives a weight class, its material a gravity, and the formula of the class is filled in and
 * evaluated; bearings take their weight from a table instead. A step that fails ends the
 * calculation with 0 and a message that begins with the name of the step. The tests run on the
 * sample tables, to which the fixture and one test add rows of their own.
 */
#include "CalcFixture.h"
#include "Quarn_CalcMan.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class WeightCalc : public CalcFixture
{
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        // Edge rows beside the sample catalogue: a formula that passes the value of the third
        // parameter through, a broken formula, a class without formula, a material with a
        // gravity for one group only.
        addRows("QUARN_CALC_DATA.ini",
            { { "TYPES", "RND", "900,0" }, { "TYPES", "BAD", "901,0" }, { "TYPES", "NOF", "999,0" },
                { "CALC_FORM", "900", "#3" }, { "CALC_FORM", "901", "#3+" }, { "MATE_DUP", "ZN1", "7.1," } });
    }
};

TEST_F(WeightCalc, SampleCodes)
{
    struct Case
    {
        const char *code;
        int grams;
        const char *siki;
    };
    // siki is the formula after the values have been filled in. For the first code,
    // 10*100*50*7.85/1000 is 392.5; adding 0.5 gives 393. The second code is in lower case and
    // must work just the same.
    const Case cases[] = {
        { "PLA-SS400-T10-A100-B50", 393, "10*100*50*7.85/1000" }, // 392.5 + 0.5
        { "spg-s45c-m2-z30-b20", 444, "PI*(2*30/2)^2*20*7.85/1000*12.5/12.5" }, // gear value of "2"
        { "SPG-S45C-M3-Z20-B10", 235, "PI*(3*20/2)^2*10*7.85/1000*13.2/12.5" },
        { "SFS-S45C-D20-L200-E12-F30", 446, "(PI*(20/2)^2*(200-30)+PI*(12/2)^2*30)*7.85/1000" },
    };
    for (const Case &c : cases) {
        TQuarnWtCalc calc;
        EXPECT_EQ(calc.Execute(c.code), c.grams) << c.code << " " << calc.ResultMes().toStdString();
        EXPECT_EQ(calc.Siki().toStdString(), c.siki);
        EXPECT_TRUE(calc.ResultMes().isEmpty());
    }
}

TEST_F(WeightCalc, GravityByMaterialGroupAndBearings)
{
    // The same material can have two gravities, and the type decides which one counts: SUS304 is
    // 7.93 in group RE but 8.00 in group AL. WK holds the gravity that was used, as text.
    TQuarnWtCalc calc;
    EXPECT_GT(calc.Execute("SPC-SUS304-D20-L10-V8"), 0);
    EXPECT_EQ(calc.QuarnCode().MateGroup, QStringLiteral("RE"));
    EXPECT_EQ(calc.QuarnCode().WK, QStringLiteral("7.93"));
    EXPECT_GT(calc.Execute("PLA-SUS304-T1-A10-B10"), 0);
    EXPECT_EQ(calc.QuarnCode().MateGroup, QStringLiteral("AL"));
    EXPECT_EQ(calc.QuarnCode().WK, QStringLiteral("8.00"));
    EXPECT_GT(calc.Execute("SPC-MC-D20-L10-V8"), 0); // letters only: the material is "MC"
    EXPECT_EQ(calc.QuarnCode().WK, QStringLiteral("1.16"));
    // Bearings take the table weight + 0.5, ties to even: 106 stays 106, 12 stays 12.
    EXPECT_EQ(calc.Execute("BRG-SUJ2-B6204"), 106);
    EXPECT_TRUE(calc.QuarnCode().isBearing);
    EXPECT_EQ(calc.Execute("BRG-SUJ2-B608"), 12);
}

TEST_F(WeightCalc, RoundingAndRange)
{
    // 0.5 is added, then the sum is rounded with ties to even: 10.0 becomes 10.5 and gives 10,
    // while 11.0 becomes 11.5 and gives 12. Results from 1 to 99999 are accepted. 99999.0 becomes
    // 99999.5 and rounds to 100000, which is refused; 0 becomes 0.5 and rounds to 0, refused as
    // well.
    const QList<QPair<const char *, int>> cases = { { "10.0", 10 }, { "11.0", 12 }, { "10.2", 11 }, { "0.3", 1 },
        { "99998.9", 99999 }, { "70000", 70000 }, { "99999.0", 0 }, { "0", 0 } };
    for (const auto &[value, grams] : cases) {
        TQuarnWtCalc calc;
        EXPECT_EQ(calc.Execute(QStringLiteral("RND-SS400-V") + value), grams) << value;
    }
    TQuarnWtCalc calc;
    calc.Execute("RND-SS400-V99999.0");
    EXPECT_EQ(calc.ResultMes().toStdString(), "重量計算エラー：計算結果が不正です：100000");
    calc.Execute("RND-SS400-V0");
    EXPECT_EQ(calc.ResultMes().toStdString(), "重量計算エラー：計算結果が不正です：0");
}

TEST_F(WeightCalc, EachFailingStepSaysWhere)
{
    // The cases follow the order of the steps: parsing, weight class, gravity, formula. The quotes
    // in the sixth code keep the blank inside its part, where it would otherwise separate like a
    // hyphen. In the last one T has no value, so a blank takes its place in the formula and
    // evaluation fails.
    const QList<QPair<const char *, const char *>> cases = {
        { "ABC--L200", "カタログコードのパースエラー：パラメータが空です。カタログコードを確認してください。" },
        { "ZZZ-SS400-T1", "重量係数取得エラー：Mirvコードの重量区分データがありません" },
        { "PLW-SS400-T1", "重量係数取得エラー：Mirvコードの重量区分値がありません" },
        { "123-SS400-T1", "重量係数取得エラー：Mirvコードが空です" },
        { "PLA-SS400", "比重取得エラー：パラメータの数不足しています：2" },
        { "PLA-\" \"-T1", "比重取得エラー：材質コードが空です" },
        { "PLA-XX9-T1", "比重取得エラー：比重のデータがありません：XX9" },
        { "PLA-ZN1-T1", "比重取得エラー：比重のデータがありません：ZN1" }, // no gravity for group AL
        { "NOF-SS400-T1", "重量計算エラー：計算式が見つかりませんでした：999" },
        { "BAD-SS400-T1", "重量計算エラー：計算式実行でエラー：1+" },
        { "BRG-SUJ2-B9999", "重量計算エラー：ベアリング重量が不正です：" },
        { "PLA-SS400-T-A100-B50", "重量計算エラー：計算式実行でエラー： *100*50*7.85/1000" },
    };
    for (const auto &[code, message] : cases) {
        TQuarnWtCalc calc;
        EXPECT_EQ(calc.Execute(QString::fromUtf8(code)), 0) << code;
        EXPECT_EQ(calc.ResultMes().toStdString(), message) << code;
    }
    // One object is used for several codes, so each call must clear what the last one left. An
    // empty code gives 0 without any message.
    TQuarnWtCalc calc;
    EXPECT_GT(calc.Execute("PLA-SS400-T10-A100-B50"), 0);
    EXPECT_EQ(calc.Execute("PLA-SS400"), 0);
    EXPECT_TRUE(calc.Siki().isEmpty()); // nothing of the earlier code is left
    EXPECT_EQ(calc.Execute(""), 0);
    EXPECT_TRUE(calc.ResultMes().isEmpty());
}

TEST_F(WeightCalc, ClassWithoutGearValue)
{
    // Class 103 keeps a "g" of its formula; any other class gets the gear value of the
    // third parameter (12.5 when it has none).
    addRows("QUARN_CALC_DATA.ini",
        { { "TYPES", "GA", "103,0" }, { "TYPES", "GB", "904,0" }, { "CALC_FORM", "103", "#3*g" },
            { "CALC_FORM", "904", "#3*g" } });
    // SikiForm is the formula as stored and Siki the one with values. For class 904, 2*12.5 is 25,
    // and 25.5 rounds to 26; for class 103 the g stays in and cannot be evaluated.
    TQuarnWtCalc calc;
    EXPECT_EQ(calc.Execute("GA-SS400-T2"), 0);
    EXPECT_EQ(calc.ResultMes().toStdString(), "重量計算エラー：計算式実行でエラー：2*g");
    EXPECT_EQ(calc.SikiForm(), QStringLiteral("#3*g"));
    EXPECT_EQ(calc.Execute("GB-SS400-T2"), 26); // 25 + 0.5, ties to even
    EXPECT_EQ(calc.Siki(), QStringLiteral("2*12.5"));
}

TEST_F(WeightCalc, MissingTableIsAMissingWeightClass)
{
    // Without the file no class can be looked up, so the message is the same as for an unknown
    // type; there is no separate one for a missing file.
    QFile::remove(quarndb() + "QUARN_CALC_DATA.ini");
    TQuarnWtCalc calc;
    EXPECT_EQ(calc.Execute("PLA-SS400-T10-A100-B50"), 0);
    EXPECT_EQ(calc.ResultMes(), QStringLiteral("重量係数取得エラー：Mirvコードの重量区分データがありません"));
}

TEST_F(WeightCalc, CalcWeightByCode)
{
    // The message is written only when there is an error to report. Success and an empty code
    // leave the caller's text alone, so a caller should clear it before the call.
    QString message = QStringLiteral("untouched");
    EXPECT_EQ(CalcWeightByCode("", message), 0);
    EXPECT_EQ(message, QStringLiteral("untouched"));
    EXPECT_EQ(CalcWeightByCode("PLA-SS400-T10-A100-B50", message), 393);
    EXPECT_EQ(message, QStringLiteral("untouched"));
    EXPECT_EQ(CalcWeightByCode("RND-SS400-V70000", message), 70000); // above 16 bits, not wrapped
    EXPECT_EQ(CalcWeightByCode("PLA-SS400", message), 0);
    EXPECT_EQ(message, QStringLiteral("比重取得エラー：パラメータの数不足しています：2"));
}

// Every part shape of the sample names an example code; each standard one weighs something.
TEST_F(WeightCalc, EverySampleShapeExampleHasAWeight)
{
    QDirIterator it(
        QStringLiteral(QUARN_SAMPLE_DIR "/select-parts"), { "parts_*.xml" }, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Takes the first example attribute of each file; a file without one fails the test.
        const QString example = QRegularExpression(QStringLiteral("example=\"([^\"]+)\""))
                                    .match(QString::fromUtf8(f.readAll()))
                                    .captured(1);
        ASSERT_FALSE(example.isEmpty()) << f.fileName().toStdString();
        if (example.startsWith(QLatin1String("DULM-")))
            continue;
        QString message;
        EXPECT_GT(CalcWeightByCode(example, message), 0) << example.toStdString() << " " << message.toStdString();
        ++checked;
    }
    // Guards against an empty or misplaced sample folder, where the loop would check nothing and
    // the test would still pass.
    EXPECT_GE(checked, 10);
}

} // namespace
