/*
 * Runs catalogue codes through two converters and compares the new code and the message with fixed
 * tables of cases. TQuarnConvert takes one code at a time, while TQuarnConvertEx works through a
 * list and writes code, message and status back into each entry. RuleKeyApplies(), which tells
 * whether a rule key fits a parsed code, is tested on its own in both of its forms. The tests that
 * change the data tables do so before they create a converter.
 */
#include "QuarnConvert.h"
#include "CalcFixture.h"

#include <gtest/gtest.h>

namespace {

// This text and kShortCode differ only in the last sentence: here at least the first five
// characters are asked for, there the complete ordering code. TQuarnConvert is expected to give
// this one, TQuarnConvertEx the other.
const char *kNoPattern
    = "型式変換ツールは 2009年度版カタログ掲載　板金/プレート加工品（QZ□□□/QJ□□□ のみ）が対象です。\r\n"
      "また、現型式は先頭５文字以上を入力してください。";
const char *kShortCode
    = "型式変換ツールは 2009年度版カタログ掲載　板金/プレート加工品（QZ□□□/QJ□□□ のみ）が対象です。\r\n"
      "また、現型式は発注型式を入力してください。";

// Kept as a std::string at namespace scope, so that the c_str() pointer stored in a case stays
// valid while the case is used.
const std::string kNoPatternFound = std::string("置換データの取得エラー：\r\n") + kNoPattern;

struct Case
{
    const char *code;
    const char *result;
    const char *message;
};

class QuarnConvert : public CalcFixture
{
protected:
    // A case with an empty result stands for a refused code: Execute() must then return false, and
    // ResultCD() must be empty. For a converted code the expected message is empty.
    static void expect(TQuarnConvert &convert, const Case &c)
    {
        convert.setStdSinaCD(QString::fromUtf8(c.code));
        EXPECT_EQ(convert.Execute(), *c.result != 0) << c.code;
        EXPECT_EQ(convert.ResultCD().toStdString(), c.result) << c.code;
        EXPECT_EQ(convert.ResultMes().toStdString(), c.message) << c.code;
    }
};

TEST_F(QuarnConvert, PatternFormsOfTheSampleTable)
{
    const Case cases[] = {
        // single-part key; ".0" because the product type wants a whole thickness
        { "qzpa6-ss-a100-b50", "PLA-SS400-T6.0-A100-B50", "" },
        // several parts: the first followed by "-", the others between hyphens
        { "QZPH3-AL-A100-B50-D8", "PLH-A5052-T3.0-A100-B50-D8", "" },
        // an inner part without reference; a paired part stays as it is
        { "QZPB6-SS-A100-B50", "PLB-SS400-N1-T6.0-A100-B50", "" },
        { "QZPC6-SS-A100-B50", "PLC-SS400-(R)-T6-A100-B50", "" },
        // a reference with an inner part
        { "QJLA2-SS-A50-B40", "MIRV-BRL100-W30-STD-T2-A50-B40-{SS400}", "" },
        // without thickness "-T" stays alone
        { "QZPA-SS-A100-B50", "PLA-SS400-T-A100-B50", "" },
        { "QJLA-SS-A50-B40", "MIRV-BRL100-W30-STD-T-A50-B40-{SS400}", "" },
        // a reference alone stands for the product code body
        { "QJLD5-D20-L100", "MIRV-SFA200-STD-T5-D20-L100-{S45C}", "" },
        // formula sources; an operand the code lacks leaves the target without value
        { "QJLA3-SS-A50-B40", "PLL-SS400-T3.0-A50-B40-L90", "" },
        { "QJSA5-D20-L100", "SFA-S45C-T5-D20-L100-M60", "" },
        { "QJSA5-L100", "SFA-S45C-T5-L100-M", "" },
        // a reference without product code form (the row holds a full-width blank)
        { "QJLC6-A10", "", "MirvCode：PLA-A5052 のデータが見つかりませんでした。" },
        // no applying key: "QZPH_SS" wants "QZPH-"
        { "QZPH3-SS-A100", "", kNoPatternFound.c_str() },
        { "ABC--L200", "", "カタログコードのパースエラー：\r\nパラメータが空です。カタログコードを確認してください。" },
    };
    TQuarnConvert convert;
    for (const Case &c : cases)
        expect(convert, c);
}

TEST_F(QuarnConvert, UnbalancedBracketsAndSeriesOption)
{
    // Each row but the last has one half of a bracket pair, in varying places. QXF is complete and
    // shows that an ordinary row added in this way converts.
    addRows("STD_TO_QUARN_DATA.ini",
        { { "DATA", "QXA", "{BRL-SS400[A,A]" }, { "DATA", "QXB", "PLA-SS400>[A,A]" },
            { "DATA", "QXC", "PLA-SS400(R[A,A]" }, { "DATA", "QXD", "PLA-SS400[A,A" },
            { "DATA", "QXE", "PLA}-SS400[A,A]" }, { "DATA", "QXF", "PLN-NT[A,A]" } });
    const Case cases[] = {
        { "QXA6-A10", "", "{}記号が片側しかありません" },
        { "QXE6-A10", "", "{}記号が片側しかありません" },
        { "QXB6-A10", "", "<>記号が片側しかありません" },
        { "QXC6-A10", "", "()記号が片側しかありません" },
        { "QXD6-A10", "", "[]記号が片側しかありません" },
        { "QXF6-A10", "PLN-NT-T6-A10", "" },
    };
    TQuarnConvert convert;
    for (const Case &c : cases)
        expect(convert, c);
    // Set on a converter that has already run, so the options must take effect at the next
    // Execute(). The same code then gets its thickness twice: "NT" becomes "NT6" and "T6" still
    // follows.
    convert.SeriesPrefix = "PLN";
    convert.SeriesToken = "NT";
    expect(convert, { "QXF6-A10", "PLN-NT6-T6-A10", "" });
}

TEST_F(QuarnConvert, RuleKeysOfBothForms)
{
    TCataLogCodeRec code;
    QString message;
    // All keys below are held against this one code, so there is no point in going on if it does
    // not parse.
    ASSERT_TRUE(ParseCatalogCode("QZPA6-SS-A100-B50", code, tkStd, message));
    struct KeyCase
    {
        const char *key;
        bool single, list;
    };
    // A key without the thickness, such as "QZPA_SS", applies in the list form only, while
    // "QZPA6_SS" applies in both. The parts after the type may come in another order than in the
    // code, as "QZPA6_A100_SS" shows, and upper or lower case makes no difference. The type must
    // match as a whole: "QZP" is not enough for QZPA.
    const KeyCase cases[] = {
        { "QZPA", true, true },
        { "QZP", false, false },
        { "QZPA6_SS", true, true },
        { "QZPA_SS", false, true },
        { "QZPA_B50", false, true },
        { "QZPA6_A100_SS", true, true },
        { "QZPA_SU", false, false },
        { "qzpa6_ss", true, true },
        { "QZPB_SS", false, false },
    };
    for (const KeyCase &c : cases) {
        EXPECT_EQ(RuleKeyApplies(c.key, code, false), c.single) << c.key;
        EXPECT_EQ(RuleKeyApplies(c.key, code, true), c.list) << c.key;
    }
}

class QuarnConvertEx : public CalcFixture
{
protected:
    // Converts the codes in one list and checks each entry.
    static void expectAll(const QList<Case> &cases)
    {
        // All cases go into one list and are converted by a single ExecuteEx(), so a result
        // carried over from one entry to the next would show up. The list must not be empty,
        // because last() is used below.
        TQuarnConvertEx convert(false);
        int seq = 0;
        for (const Case &c : cases) {
            TConvList entry;
            entry.seq = QString::number(++seq);
            entry.StdCode = QString::fromUtf8(c.code);
            // Left-over values that the run must replace, also for a refused code, where Sinacd
            // has to end up empty.
            entry.status = "stale";
            entry.Sinacd = "stale";
            convert.Add(entry);
        }
        // The return value, ResultCD() and ResultMes() reflect the last entry alone. Errors of
        // earlier entries are found only in their own status and message.
        EXPECT_EQ(convert.ExecuteEx(), *cases.last().message == 0);
        // Stops here on a wrong size, since the loop below reads both lists by the same index.
        ASSERT_EQ(convert.List().size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const TConvList &e = convert.List()[i];
            const Case &c = cases[i];
            EXPECT_EQ(e.Sinacd.toStdString(), c.result) << c.code;
            EXPECT_EQ(e.Msg.toStdString(), c.message) << c.code;
            EXPECT_EQ(e.status.toStdString(), *c.message ? "-1" : "0") << c.code;
        }
        EXPECT_EQ(convert.ResultCD().toStdString(), cases.last().result);
        EXPECT_EQ(convert.ResultMes().toStdString(), cases.last().message);
    }
};

TEST_F(QuarnConvertEx, ThicknessTypesAndParameterTail)
{
    expectAll({
        // thickness type 2: N5 before T, thickness 2.0
        { "QZPA2-SS-A100-B50", "PLA-SS400-T2.0-A100-B50-N5", "" },
        // names neither in the options nor in the key, and values without name, go behind
        { "QZPA2-SS-A100-B50-X7-77", "PLA-SS400-T2.0-A100-B50-N5-X7-77", "" },
        { "QZPA9-SS-A100-B50", "", "板厚の指定がありません" },
        { "QZPH1-SS-A100-B50-D20", "PLH-SS400-T1.0-A100-B50-D20-E80-N5", "" },
        // ":T" takes the thickness
        { "QJPT12-A1000", "PLT12-SS400-T12-A1000", "" },
    });
}

TEST_F(QuarnConvertEx, LengthRequiredParametersAndFormulas)
{
    // Required parameters and formula operands are separate checks. "[D,DD]" is met by either
    // name, so with DD4 only A is reported missing. DD20 together with A100 passes that check but
    // still fails, because the formula A-D needs D itself. With A10 and D20 the formula gives -10,
    // and a result of zero or less is refused. An operand such as 1Y, which cannot be evaluated,
    // is no error: E is written without a value.
    expectAll({
        { "QJPL1-A1000", "", kShortCode }, // 11 characters
        { "QJPL12-A1000", "PLA-SS400-T12.0-A1000", "" }, // 12 characters
        { "QJXX12-A1000", "", kShortCode }, // no [PARAM_DATA] key
        { "QZPH1-SS-B50", "", "必須パラメータがありません（A，[D，DD]）\r\n現型式は発注型式を入力してください。" },
        { "QZPH1-SS-B50-DD4", "", "必須パラメータがありません（A）\r\n現型式は発注型式を入力してください。" },
        { "QZPH1-SS-A100-B50-DD20", "", "標準型式に置換の計算式に必要なパラメータがありません（D）" },
        { "QZPH1-SS-A10-B50-D20", "", "標準型式に置換の計算式の結果が０以下で不正です（A-D）" },
        { "QZPH1-SS-A1Y-B50-D20", "PLH-SS400-T1.0-A1Y-B50-D20-E-N5", "" }, // evaluation fails: no value
        { "QZPA1-SS-A100--B5", "",
            "カタログコードのパースエラー：\r\nパラメータが空です。カタログコードを確認してください。" },
    });
}

TEST_F(QuarnConvertEx, ChangesAndExclusions)
{
    // The brackets hold the exclusion that applied. QZPA is excluded here together with SUS, while
    // QZPA2-SS converts in the tests above.
    const char *excluded = "誠に申し訳ございませんが置換え型式がありません。（QZPA,-SUS）\r\n"
                           "あいにくプライスダウン・納期短縮には対応しておりませんが、継続供給しておりますのでそのまま"
                           "の型式でご注文ください。";
    expectAll({
        { "qzpb10-ss-a100-b50", "PLA-SS400-T10-A100-B50", "" },
        { "QZPB12-SS-A100-B50", "", "板厚12は受注を終了しました" },
        { "QJSF-D20-L100", "SFA-S45C-D20-L100", "" },
        // a type with replacements but no line for the code takes its pattern
        { "QZPB6-SS-A100-B50", "PLA-SS400-T6.0-A100-B50", "" },
        { "QZPA2-SUS-A100-B50", "", excluded },
        { "QJSK-D20-L100", "",
            "誠に申し訳ございませんが置換え型式がありません。（QJSK）\r\n"
            "あいにくプライスダウン・納期短縮には対応しておりませんが、継続供給しておりますのでそのままの型式でご注文く"
            "ださい。" },
        // the last entry decides the answer of the whole list
        { "QJPL12-A1000", "PLA-SS400-T12.0-A1000", "" },
    });
}

TEST_F(QuarnConvertEx, OptionRanges)
{
    // The limits of AC depend on B: AC7 is refused at B10 but accepted at B30, where it gives
    // AC10. The entered number is kept under ACC, and AC takes the value of the range. BC needs no
    // B: 15 falls into a range and gives BC2, while 40 and 1.5 fall into none.
    expectAll({
        { "QJSG5-D20-L100-B10-AC3", "SFG-S45C-T5-D20-L100-B10-ACC3-AC05", "" },
        { "QJSG5-D20-L100-B30-AC7", "SFG-S45C-T5-D20-L100-B30-ACC7-AC10", "" },
        { "QJSG5-D20-L100-B20-AC5", "SFG-S45C-T5-D20-L100-B20-ACC5-AC05", "" }, // both ends count
        { "QJSG5-D20-L100-B10-AC7", "", "ACの値が範囲外です" },
        { "QJSG5-D20-L100-B60-AC1", "", "ACの値が範囲外です" },
        { "QJSG5-D20-L100-AC1", "", "ACの値が範囲外です" }, // no B
        { "QJSG5-D20-L100-BC15", "SFG-S45C-T5-D20-L100-BCC15-BC2", "" },
        { "QJSG5-D20-L100-BC40", "", "BCの値が範囲外です" },
        { "QJSG5-D20-L100-BC1.5", "", "BCの値が範囲外です" },
    });
}

TEST_F(QuarnConvertEx, MissingTableAndListReuse)
{
    // Without this table a code that converts in the tests above is refused with the ordinary
    // kShortCode text, not with a message about the file.
    QFile::remove(quarndb() + "CNV_TO_10STD_DATA.ini");
    TQuarnConvertEx convert;
    EXPECT_TRUE(convert.DispMesFlg);
    TConvList entry;
    entry.StdCode = "QZPA2-SS-A100-B50";
    convert.Add(entry);
    EXPECT_FALSE(convert.ExecuteEx());
    EXPECT_EQ(convert.List()[0].status, "-1");
    EXPECT_EQ(convert.ResultMes().toStdString(), kShortCode);
    convert.ListClear();
    EXPECT_TRUE(convert.List().isEmpty());
}

} // namespace
