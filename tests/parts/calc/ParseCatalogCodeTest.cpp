/*
 * Checks how a catalogue code is split into lettered parameters, for both code kinds. A table of
 * cases runs through one parameterised test, which turns the parsed record into a single string so
 * that a case can state its whole result in one line. A separate test looks at the record fields
 * that this string leaves out.
 */
#include "Quarn_CalcMan.h"

#include <gtest/gtest.h>

namespace {

// Parameters as "LETTERS=value" joined by "|".
std::string describe(const TCataLogCodeRec &rec)
{
    // Each parameter also starts with its Index, as in "1:ABC= |2:SS=10". A part without a value
    // shows a blank behind the equals sign.
    QStringList out;
    for (const TParam &p : rec.Params)
        out.append(QStringLiteral("%1:%2=%3").arg(p.Index).arg(p.ParamStr, p.ParamVal));
    return out.join('|').toStdString();
}

// The message is compared for successful cases too, since a code can parse and still bring a
// warning, such as X1Y with the value 1Y. params counts only when ok is true.
struct ParseCase
{
    const char *name;
    const char *code;
    TCodeKind kind;
    bool ok;
    const char *message;
    const char *params;
};

class ParseCatalogCodeCases : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseCatalogCodeCases, SplitsTheCode)
{
    const ParseCase &c = GetParam();
    TCataLogCodeRec rec;
    // Both start with old content to prove that the call overwrites them: the message must be
    // replaced even when there is nothing to report.
    rec.WK = QStringLiteral("stale");
    QString message = QStringLiteral("stale");
    EXPECT_EQ(ParseCatalogCode(QString::fromUtf8(c.code), rec, c.kind, message), c.ok);
    EXPECT_EQ(message.toStdString(), c.message);
    if (c.ok) {
        EXPECT_EQ(describe(rec), c.params);
        EXPECT_EQ(rec.ParamCount, rec.Params.size());
        EXPECT_EQ(rec.Kind, c.kind);
        EXPECT_TRUE(rec.WK.isEmpty()); // the record is cleared first
    }
}

const char *kEmptyPart = "パラメータが空です。カタログコードを確認してください。";

// Letters up to the first digit form the name and the rest the value. Each is cut to 15
// characters, so 17 letters lose their last two. The case names become test names, so they must be
// unique and free of blanks and hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, ParseCatalogCodeCases,
    ::testing::Values(ParseCase { "LowerCaseCode", "abc-ss10-l200", tkQuarn, true, "", "1:ABC= |2:SS=10|3:L=200" },
        ParseCase { "PartWithoutValue", "ABC-SS-L200", tkQuarn, true, "", "1:ABC= |2:SS= |3:L=200" },
        ParseCase {
            "ValueNotANumberStillParses", "ABC-X1Y-L200", tkQuarn, true, "数値が不正です", "1:ABC= |2:X=1Y|3:L=200" },
        ParseCase { "EmptyPartBetweenHyphens", "ABC--L200", tkQuarn, false, kEmptyPart, "" },
        ParseCase { "EmptyCode", "", tkQuarn, false, "", "" },
        ParseCase { "DecimalValue", "PLA-SS400-T1.5", tkQuarn, true, "", "1:PLA= |2:SS=400|3:T=1.5" },
        ParseCase { "StandardCodeThickness", "QZPA6-A100", tkStd, true, "", "1:QZPA=6|2:A=100" },
        ParseCase {
            "StandardCodeWithoutThickness", "QZPA-A100", tkStd, true, "板厚の指定がありません", "1:QZPA= |2:A=100" },
        ParseCase { "LettersAndValuesClippedTo15", "ABCDEFGHIJKLMNOPQ-L12345678901234567", tkQuarn, true, "",
            "1:ABCDEFGHIJKLMNO= |2:L=123456789012345" },
        ParseCase { "BlankSeparatesLikeAHyphen", "PLA SS400", tkQuarn, true, "", "1:PLA= |2:SS=400" }),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(ParseCatalogCode, RecordFields)
{
    TCataLogCodeRec rec;
    QString message;
    ASSERT_TRUE(ParseCatalogCode("qzpa6-ss-a100", rec, tkStd, message));
    EXPECT_EQ(rec.CatalogCode, QStringLiteral("QZPA6-SS-A100"));
    EXPECT_EQ(rec.TypeCode, QStringLiteral("QZPA"));
    EXPECT_EQ(rec.T_Val, QStringLiteral("6"));
    // Parses into the same record again, so the thickness 6 of the first call must be gone.
    ASSERT_TRUE(ParseCatalogCode("qzpa6-ss-a100", rec, tkQuarn, message));
    EXPECT_TRUE(rec.T_Val.isEmpty()); // thickness only for standard codes
}

} // namespace
