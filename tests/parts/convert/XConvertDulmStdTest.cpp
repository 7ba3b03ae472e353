/*
 * Checks the conversion between Dulm codes and standard codes, whose answers are small XML texts.
 * ConverDulmToStd() and ConverStdToDulm() parse the code, look up a row of the conversion table,
 * judge the parameters and leave the answer in Response(). In these cases status 0 or 2 comes with
 * a code, 1 means that no conversion applies, and -1 is a refusal with its reason. The judgement
 * itself, JudgeDulmParams(), is also tested alone, since it needs nothing but the product kind, a
 * rule code and the parameters.
 */
#include "XConvertDulmStd.h"
#include "CalcFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response>");

// Builds the complete expected answer; elements without content are still present. All four texts
// go into one arg() call, so a percent sign and digit inside a value is not taken for a further
// placeholder. Nothing is escaped here, so callers pass text that is already escaped.
QString toStdAnswer(const char *status, const char *message, const char *code = "", const char *code2 = "")
{
    return kHead
        + QStringLiteral("<fname>VASK_ConvDulmToStd</fname><status>%1</status><message>%2</message>"
                         "<dulmcode>%3</dulmcode><dulmcode2>%4</dulmcode2></response>")
              .arg(QString::fromUtf8(status), QString::fromUtf8(message), QString::fromUtf8(code),
                  QString::fromUtf8(code2));
}

// The other direction has its own function name and no second code element.
QString toDulmAnswer(const char *status, const char *message, const char *code = "")
{
    return kHead
        + QStringLiteral("<fname>VASK_ConvStdToDulm</fname><status>%1</status><message>%2</message>"
                         "<dulmcode>%3</dulmcode></response>")
              .arg(QString::fromUtf8(status), QString::fromUtf8(message), QString::fromUtf8(code));
}

using DulmConvert = CalcFixture;

TEST_F(DulmConvert, DulmToStandardAnswers)
{
    struct Case
    {
        const char *code;
        QString answer;
    };
    // Small changes show where the judgement turns. E0 is accepted and left out of the answer, E5
    // is not accepted. V80 passes, while V81 and the unreadable V8X do not. M3 with MA3 passes, M3
    // with MA4 does not. For the formula A-B, 10-20 is negative and refused, and a missing B is
    // refused with a different message. An added "@" in the answer marks a parameter that the
    // table holds as fixed.
    const Case cases[] = {
        // sensor, judgement 1: fixed parameters marked; the product's additional machining is limited
        { "DULM-SBR-SS400-@A10-B20-T5-[1,センサ]", toStdAnswer("2", "", "DULM-SBR-SS400-@A10-@B20-T5-[1,センサ]") },
        { "DULM-SBR-SS400-A10-B20-E0-[1]", toStdAnswer("2", "", "DULM-SBR-SS400-@A10-@B20-[1]") },
        { "DULM-SBR-SS400-A10-B20-E5-[1]", toStdAnswer("1", "") },
        // motor, judgement 3, with a base-hole operand that the code lacks
        { "DULM-MBR-SS400-A100-W60-X10-V80-L30-[2]",
            toStdAnswer("0", "", "DULM-MBR-SS400-@A100-@W60-X10-V80-L30-G80-[2]") },
        { "DULM-MBR-SS400-A100-W60-X10-V81-L30-[2]", toStdAnswer("1", "") },
        { "DULM-MBR-SS400-A100-W60-X10-V8X-L30-[2]", toStdAnswer("1", "") },
        // without the judgement parameter the base holes make the second code
        { "DULM-MBN-SS400-A100-W60-[2]",
            toStdAnswer("0", "", "DULM-MBN-SS400-@A100-W60-G160-[2]", "DULM-MBN-SS400-@A100-W60-G160-P0-Q0-[2]") },
        // the table's added parameters; the mirror code chooses the row and is not written back
        { "DULM-CBT-SS400-A10-B20-[3]", toStdAnswer("0", "", "DULM-CBT-SS400-@A10-B20-(K,1)-(M,2)-[3]") },
        { "DULM-SBR-SS400-A10-B20-M3-MA3-[1]-{M}", toStdAnswer("2", "", "DULM-SBR-SS400-@A10-@B20-[1]") },
        { "DULM-SBR-SS400-A10-B20-M3-MA4-[1]-{M}", toStdAnswer("1", "") },
        // no row: unknown type, unknown mirror code, unknown product kind
        { "DULM-XBR-SS400-A10-[1]", toStdAnswer("1", "") },
        { "DULM-SBR-SS400-A10-[1]-{Q}", toStdAnswer("1", "") },
        { "DULM-SBR-SS400-A10-[7]", toStdAnswer("1", "") },
        // refusals
        { "", toStdAnswer("-1", "DULMコードが空です") },
        { "MIRV-SBR-SS400-A10-[1]", toStdAnswer("-1", "DULM-で始まるコードが必要です") },
        { "DULM-SBR-SS400-A10-B20", toStdAnswer("-1", "設計対象商品情報が欠落しています") },
        { "DULM-SBR-SS400-A10]-[1", toStdAnswer("-1", "設計対象商品情報が欠落しています") },
        { "DULM-SBR-SS400-A10--B2-[1]", toStdAnswer("-1", "パラメータが空です。カタログコードを確認してください。") },
        { "DULM-MBM-SS400-A10-B20-[2]", toStdAnswer("-1", "置換の計算式の結果がマイナスで不正です（A-B）") },
        { "DULM-MBM-SS400-A10-[2]", toStdAnswer("-1", "置換の計算式に必要なパラメータがありません（B）") },
    };
    TXConvertDulmStd convert;
    for (const Case &c : cases) {
        // The return value is 1 for refusals too, so a caller has to read the status in the
        // answer.
        EXPECT_EQ(convert.ConverDulmToStd(QString::fromUtf8(c.code)), 1);
        EXPECT_EQ(convert.Response().toStdString(), c.answer.toStdString()) << c.code;
        // Taken from the expected answer: ResMes() is filled for status -1 only. Status 1 is a
        // regular outcome and leaves it empty.
        const bool failed = c.answer.contains("<status>-1</status>");
        EXPECT_EQ(!convert.ResMes().isEmpty(), failed) << c.code;
    }
}

TEST_F(DulmConvert, RecordOfAParsedCode)
{
    TXConvertDulmStd convert;
    // The code has one parameter of each sort: "@" marks A as fixed, "$" puts T into
    // HanKoteiParms, and B has no mark and is in neither list. Sinacd keeps all three without
    // marks and drops the round and square brackets, and ParamCount counts just these three. The
    // round brackets are collected as "-HOLE=5|-PIN=2".
    convert.ConverDulmToStd("DULM-SBR-SS400-@A10-$T5-B20-(HOLE,5)-(PIN,2)-[1,センサ,x]");
    const TDulmCodeRec &r = convert.Record();
    EXPECT_EQ(r.Kind, "0");
    EXPECT_EQ(r.CatalogCode, "SBR-SS400-@A10-$T5-B20-(HOLE,5)-(PIN,2)-[1,センサ,x]");
    EXPECT_EQ(r.Sinacd, "SBR-SS400-A10-T5-B20");
    EXPECT_EQ(r.KoteiParms, "A");
    EXPECT_EQ(r.HanKoteiParms, "T");
    EXPECT_EQ(r.TuizuiParams, "-HOLE=5|-PIN=2");
    EXPECT_EQ(r.PartsInfoDB, "1,センサ,x");
    EXPECT_EQ(r.ParamCount, 3);
    EXPECT_EQ(r.StdMirvCD, "SBR");
    // This value and the replacement list below do not occur in the code; they belong to the row
    // chosen for it.
    EXPECT_EQ(r.HanteiStr, "E");
    EXPECT_EQ(r.HanKoteiParamsDB, "T");
    EXPECT_EQ(r.Okikae_to_Std, "A,A|B,B|T,T");
}

TEST_F(DulmConvert, StandardToDulmAnswers)
{
    struct Case
    {
        const char *std;
        const char *dulm;
        int result;
        QString answer;
    };
    // Values come from the standard code and marks from the Dulm code: A12 with "@A10" gives
    // "@A12". The round, square and curly brackets are also taken from the Dulm code, so (K,1) and
    // {M} of the standard code vanish. B5, which the Dulm code lacks, is added without a mark. X3
    // stays although the standard code lacks it, because it is marked. E5 in the Dulm code blocks
    // the conversion even though the standard code has no E.
    const Case cases[] = {
        // marks come back from the Dulm code, the added parameters in their own form
        { "SBR-SS400-A12-B20-T5", "DULM-SBR-SS400-@A10-B20-$T5-(HOLE,5)-[1,センサ]", 1,
            toDulmAnswer("0", "", "DULM-SBR-SS400-@A12-B20-$T5-(HOLE,5)-[1,センサ]") },
        // a standard code written as a Dulm code loses its marks and special parts
        { "DULM-SBR-SS400-@A12-$B20-T5-[1,センサ]-(K,1)-{M}", "DULM-SBR-SS400-@A10-B20-$T5-(HOLE,5)-[1,センサ]", 1,
            toDulmAnswer("0", "", "DULM-SBR-SS400-@A12-B20-$T5-(HOLE,5)-[1,センサ]") },
        // marked parameters the standard code lacks are kept; the mirror code is written back
        { "SBR-SS400-A15-B5", "DULM-SBR-SS400-@A10-$X3-[1]-{L}", 1,
            toDulmAnswer("0", "", "DULM-SBR-SS400-@A15-B5-$X3-[1]-{L}") },
        // the judgement is made on the Dulm code
        { "SBR-SS400-A12-B20-T5", "DULM-SBR-SS400-A10-E5-[1]", 0, toDulmAnswer("1", "") },
        { "SBR-SS400-A12", "DULM-XBR-SS400-A10-[1]", 0, toDulmAnswer("1", "") },
        // a standard code of type and material only: no conversion, with the reason
        { "SBR-SS400", "DULM-SBR-SS400-A10-[1]", 0,
            toDulmAnswer("1", "変換するパラメータがありません。カタログコードを確認してください。") },
        { "SBR-SS400-A1--B2", "DULM-SBR-SS400-A10-[1]", 0,
            toDulmAnswer("-1", "パラメータが空です。カタログコードを確認してください。") },
        { "", "DULM-SBR-SS400-A10-[1]", 0, toDulmAnswer("-1", "カタログコードが空です") },
        { "SBR-SS400-A1", "", 0, toDulmAnswer("-1", "DULM内部コードが空です") },
        { "SBR-SS400-A1", "SBR-SS400-A10-[1]", 0, toDulmAnswer("-1", "DULM-で始まるコードが必要です") },
        { "SBR-SS400-A1", "DULM-SBR-SS400-A10", 0, toDulmAnswer("-1", "設計対象商品情報が欠落しています") },
    };
    TXConvertDulmStd convert;
    for (const Case &c : cases) {
        // Unlike the other direction, the return value is 1 only if a code was made. One converter
        // serves all cases, so a message or code left over from the case before would show in the
        // answer.
        EXPECT_EQ(convert.ConverStdToDulm(QString::fromUtf8(c.std), QString::fromUtf8(c.dulm)), c.result) << c.std;
        EXPECT_EQ(convert.Response().toStdString(), c.answer.toStdString()) << c.std;
    }
}

TEST_F(DulmConvert, AnswersAreEscapedAndTheTableMustExist)
{
    TXConvertDulmStd convert;
    // The bracket text holds the five characters that XML reserves. It is copied into the answer,
    // where each of them must appear as an entity.
    convert.ConverDulmToStd("DULM-SBR-SS400-A10-B20-[1,<&'\">]");
    EXPECT_EQ(convert.Response(), toStdAnswer("2", "", "DULM-SBR-SS400-@A10-@B20-[1,&lt;&amp;&apos;&quot;&gt;]"));
    // The converter has already used the table once, so the error also shows that the file is
    // looked for at each conversion and not just at the first.
    ASSERT_TRUE(QFile::remove(quarndb() + "XCONV_DULM_STD_DATA.ini"));
    EXPECT_EQ(convert.ConverDulmToStd("DULM-SBR-SS400-A10-[1]"), 1);
    EXPECT_EQ(convert.Response(), toStdAnswer("-1", "INIファイルがありません"));
    EXPECT_EQ(convert.ConverStdToDulm("SBR-SS400-A1", "DULM-SBR-SS400-A10-[1]"), 0);
    EXPECT_EQ(convert.Response(), toDulmAnswer("-1", "INIファイルがありません"));
}

// A plain TEST without the fixture, because the judgement reads no table.
TEST(DulmJudgement, RulesByProductKind)
{
    struct Case
    {
        const char *kind;
        // The value 0 stands for a row without any rule code and must be judged false; it is not
        // the same as the character '0'.
        char code;
        const char *params; // "A=1|B=#"
        bool result;
    };
    // Values that rule 1 of kind 2 and rule 3 of kind 5 accept. Other rows change one value at a
    // time, for example V=80.5 or V=79, to show that it is refused.
    const char *vOk = "A=100|X=10|V=80|W=60|L=30";
    // Order and duplicates matter. With E=0 and E=5 the first counts, and under rule 2 of kind 2
    // E=0 passes in front of Z=1 but not behind it. Rule 2 of kind 1 compares N with NA: 3 and 4
    // fail even if M and MA agree, but if NA is absent, M and MA decide. Rule 3 of kind 1 wants L
    // to be at least X: 10 and 10 pass, 9 and 10 fail. Values that are not numbers fail, such as
    // "#" or the letter O in "3O".
    const Case cases[] = {
        { "1", '0', "", true },
        { "2", '0', "Z=1", true },
        { "5", '0', "", true },
        { "6", '0', "", false },
        { "1", '7', "", false },
        { "1", 0, "", false },
        // sensor
        { "1", '1', "", true },
        { "1", '1', "E=0", true },
        { "1", '1', "E=5", false },
        { "1", '1', "E=#", false },
        { "1", '1', "E=0|E=5", true },
        { "1", '2', "N=3|NA=3", true },
        { "1", '2', "N=3|NA=4|M=1|MA=1", false },
        { "1", '2', "N=3|M=2|MA=2", true },
        { "1", '2', "M=2", false },
        { "1", '2', "", false },
        { "1", '3', "L=10|X=10", true },
        { "1", '3', "L=9|X=10", false },
        { "1", '3', "L=#|X=1", false },
        { "1", '4', "", false },
        { "1", '5', "", false },
        { "1", '6', "", false },
        // motor
        { "2", '1', vOk, true },
        { "2", '1', "A=100|X=10|V=80|W=60|L=30|E=1", false },
        { "2", '1', "A=100|X=10|V=80.5|W=60|L=30", false },
        { "2", '2', "E=0|Z=1", true },
        { "2", '2', "Z=1|E=0", false },
        { "2", '2', "Z=1", true },
        { "2", '2', "E=2", false },
        { "2", '3', "A=100|X=10|V=80|W=61|L=30.5", true },
        { "2", '3', "A=100|X=10|V=80|W=60|L=3O", false },
        { "2", '3', "A=100|V=80|W=60|L=30", false },
        { "2", '4', "A=1", true },
        { "2", '4', "Z=#", false },
        { "2", '5', "L=5|X=5", true },
        { "2", '5', "L=5|X=5|Z=1", false },
        { "2", '6', "E=0|Z=1|L=5|X=4", true },
        { "2", '6', "Z=1|E=0|L=5|X=4", false },
        { "2", '6', "L=3|X=4", false },
        // cylinders
        { "3", '1', "E=0", true },
        { "4", '1', "E=3", false },
        { "4", '2', "N=1|NA=1", true },
        { "5", '3', vOk, true },
        { "3", '3', "A=100|X=10|V=79|W=60|L=30", false },
        { "3", '4', "Z=1", false },
        { "3", '4', "", true },
        { "4", '5', "L=5|X=6", false },
        { "4", '5', "L=6|X=6|Z=1", true },
        { "5", '6', "L=6|X=5", true },
        { "5", '6', "L=6|X=5|Z=2", false },
    };
    for (const Case &c : cases) {
        TNameValues names;
        // Skipping empty parts turns "" into no parameters at all instead of one without a name.
        // The list keeps order and duplicates, which some rows depend on.
        for (const QString &p : QString::fromLatin1(c.params).split('|', Qt::SkipEmptyParts))
            names.append({ p.section('=', 0, 0), p.section('=', 1) });
        // A rule code of 0 is printed as "-", so that no null character gets into the failure
        // text.
        EXPECT_EQ(JudgeDulmParams(c.kind, QChar(c.code), names), c.result)
            << "kind " << c.kind << " code " << (c.code ? c.code : '-') << " " << c.params;
    }
}

} // namespace
