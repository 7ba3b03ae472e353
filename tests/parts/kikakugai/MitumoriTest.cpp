// The request record and the texts derived from it, without a window or a database.

#include "Mitumori.h"
#include "MitumoriTexts.h"

#include <CommFunction.h>
#include <QuarnError.h>
#include <TestHome.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Several codes share one wording for the user, 依頼中 for 0 to 3 for example, so only the admin
// wording can be turned back into a code. That is why the reverse lookup is checked with the admin
// column alone.
TEST(MitumoriStatus, BothWordingsOfEveryCode)
{
    struct Row
    {
        const char *code, *admin, *user;
    };
    const Row rows[] = { { "0", "未完成", "依頼中" }, { "1", "受付中", "依頼中" }, { "2", "見積中", "依頼中" },
        { "3", "再見積", "依頼中" }, { "4", "回答済", "回答済" }, { "5", "登録中", "回答済" },
        { "6", "登録済", "回答済" }, { "7", "不可", "不可" }, { "8", "破棄", "破棄" }, { "9", "取消", "取消" },
        { "A", "保存済", "回答済" }, { "B", "", "" }, { "", "", "" } };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(StatusText(QString::fromUtf8(r.code), true), QString::fromUtf8(r.admin));
        EXPECT_EQ(StatusText(QString::fromUtf8(r.code), false), QString::fromUtf8(r.user));
        // The unknown code B and the empty code both give an empty wording, which therefore has no
        // single code to return to.
        if (*r.admin) {
            EXPECT_EQ(StatusCode(QString::fromUtf8(r.admin)), QString::fromUtf8(r.code));
        }
    }
    EXPECT_EQ(StatusCode("何か"), "");
}

TEST(MitumoriIdentifiers, RequestNumberOrderCodeAndTickId)
{
    // The number is two digits of the year, two of the month, a hyphen and the counter padded to
    // four digits: January 2026 and 7 give 2601-0007. 9999 is the last counter that fits nine
    // characters.
    EXPECT_EQ(MakeUkeNo(QDate(2026, 1, 20), 7), "2601-0007");
    EXPECT_EQ(MakeUkeNo(QDate(2026, 12, 1), 9999), "2612-9999");
    // A fifth digit would be clipped to "2601-1000" in the record: another request's number.
    try {
        // A plain throw check would not show the text, so the exception is caught by hand to
        // confirm that the message names the rejected number.
        MakeUkeNo(QDate(2026, 1, 20), 10000);
        FAIL() << "a request number of 10 characters was accepted";
    } catch (const EQuarnError &e) {
        EXPECT_TRUE(e.message().contains("2601-10000")) << e.message().toStdString();
    }
    // The middle part is the catalogue code up to its first hyphen. It is followed by the
    // two-digit year and the counter padded to six digits, so 2009 and 123456 give 09123456, and
    // 2026 and 1 give 26000001.
    EXPECT_EQ(MakeT1Code("ABCD-X-1", QDate(2009, 5, 1), 123456), "T1-ABCD-09123456");
    EXPECT_EQ(MakeT1Code("SFJ10-150-M5", QDate(2026, 1, 1), 1), "T1-SFJ10-26000001");
    const QString tick = MakeTickId();
    EXPECT_EQ(tick.size(), 8);
    // The value differs from call to call, so only its form can be checked: eight uppercase
    // hexadecimal digits.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(tick).hasMatch()) << tick.toStdString();
}

TEST(MitumoriTexts, StoredLineBreaksRoundTrip)
{
    // Both CR LF and a bare LF become one character with code 1. The kind of line break is lost,
    // and every break is given back as CR LF.
    const QString stored = ToStoredText("一行目\r\n二行目\nthree");
    EXPECT_EQ(stored, QString("一行目") + QChar(1) + "二行目" + QChar(1) + "three");
    EXPECT_EQ(StoredToLines(stored), "一行目\r\n二行目\r\nthree");
    EXPECT_EQ(StoredToLine(stored), "一行目 二行目 three");
    // The round trip is checked from the stored form, because the input's bare LF would not come
    // back as it was.
    EXPECT_EQ(ToStoredText(StoredToLines(stored)), stored);
}

TEST(MitumoriTexts, LabelsShipDaysAndDates)
{
    // The status wording is added in brackets only where there is one: a new request with an empty
    // status shows its label alone. The flag picks the admin or user wording, and emRoy gives no
    // label even with a valid status.
    EXPECT_EQ(FormatStatusLabel(emNew, "", false), "新規依頼");
    EXPECT_EQ(FormatStatusLabel(emAns, "6", true), "見積回答(登録済)");
    EXPECT_EQ(FormatStatusLabel(emChg, "3", false), "条件変更(依頼中)");
    EXPECT_EQ(FormatStatusLabel(emRoy, "4", true), "");
    // An empty day and 20000101 both mean that no ship date was fixed, so the text falls back to
    // the count of working days. Any real date wins over the count.
    EXPECT_EQ(FormatShipDay("", 10), "実働10日目出荷");
    EXPECT_EQ(FormatShipDay("20000101", 3), "実働3日目出荷");
    EXPECT_EQ(FormatShipDay("20260210", 3), "20260210 出荷日指定");
    // The first of January 2000 stands for no answer day and is shown as nothing. Midnight and
    // noon are read as the morning and afternoon half of the day; another time, such as 09:30, is
    // shown as it stands.
    EXPECT_EQ(FormatAnsDayForList("2000/01/01 00:00"), "");
    EXPECT_EQ(FormatAnsDayForList("2026/01/16 00:00"), "2026/01/16 AM");
    EXPECT_EQ(FormatAnsDayForList("2026/01/16 12:00"), "2026/01/16 PM");
    EXPECT_EQ(FormatAnsDayForList("2026/01/16 09:30"), "2026/01/16 09:30");
    EXPECT_EQ(FormatRangeNumber(0), "");
    EXPECT_EQ(FormatRangeNumber(-3), "");
    EXPECT_EQ(FormatRangeNumber(12), "12");
    // A range whose ends are equal is shown as one number and a 0 to 0 range is skipped, so five
    // slots shrink to three entries here. Empty strings count as unused just like zeros.
    EXPECT_EQ(FormatQuantityColumn({ "1", "2", "10", "0", "0" }, { "1", "9", "49", "0", "0" }), "1, 2～9, 10～49");
    EXPECT_EQ(FormatQuantityColumn({ "1", "", "", "", "" }, { "10", "", "", "", "" }), "1～10");
    // The sheet groups thousands and puts blanks around the wave dash, unlike the list column. An
    // upper end of 0 marks the range as unused, so 5 to 0 prints nothing.
    EXPECT_EQ(FormatSheetQuantity(70000, 100000), "70,000 ～ 100,000");
    EXPECT_EQ(FormatSheetQuantity(1, 1), "1");
    EXPECT_EQ(FormatSheetQuantity(5, 0), "");
}

TEST(MitumoriTexts, ValidityFromTheRangesElseTheSetting)
{
    TQuarnMitumori m;
    // A fresh record has no used range, so the default text passed in is returned.
    EXPECT_EQ(AnswerValidityText(m, DefaultValidityText), "2015年3月31日");
    // A range counts once its Max is above zero. The first two share 31 March, which is named only
    // once, so three used ranges give two dates.
    m.Range[0].Max = 9;
    m.Range[0].LimitDay = QString("20260331");
    m.Range[1].Max = 49;
    m.Range[1].LimitDay = QString("20260331");
    m.Range[2].Max = 99;
    m.Range[2].LimitDay = QString("20260430");
    m.Range[3].LimitDay = QString("20990101"); // an unused range does not count
    EXPECT_EQ(AnswerValidityText(m, DefaultValidityText), "2026年3月31日、2026年4月30日");
}

TEST(MitumoriTexts, ClipsBytesWithoutSplittingACharacter)
{
    struct Case
    {
        QString text;
        int bytes;
        QString expected;
    };
    const QString kanji = QString(90, QChar(u'規')); // two bytes each
    // The limit counts CP932 bytes, not characters. T1- and 62 kanji take 3 + 124 = 127 of 128
    // bytes, and one more kanji would need 129, so the last byte stays unused. X and 80 kanji
    // likewise stop at 161 of 162.
    const Case cases[] = {
        { kanji, 80, QString(40, QChar(u'規')) },
        { QString("A") + kanji, 80, QString("A") + QString(39, QChar(u'規')) }, // 79 bytes, the next would split
        { QString(200, QChar('x')), 128, QString(128, QChar('x')) },
        { QString("T1-") + kanji, 128, QString("T1-") + QString(62, QChar(u'規')) },
        { QString("X") + QString(81, QChar(u'規')), 162, QString("X") + QString(80, QChar(u'規')) },
        { QString("short"), 162, QString("short") },
    };
    for (const Case &c : cases) {
        const QString clipped = ClipCp932(c.text, c.bytes);
        EXPECT_EQ(clipped, c.expected) << c.bytes;
    }
}

TEST(MitumoriRules, ButtonsOfEveryStatus)
{
    struct Row
    {
        const char *status;
        TERButtonRules rules;
    };
    // preview, change, cancel, answer, save, replace
    const Row rows[] = {
        { "1", { true, true, true, false, false, false } },
        { "2", { true, true, true, false, false, false } },
        { "3", { true, true, true, false, false, false } },
        { "4", { true, true, false, true, false, true } },
        { "5", { true, true, false, true, false, true } },
        { "6", { true, true, false, true, true, true } },
        { "7", { true, false, false, true, false, false } },
        { "8", { true, true, false, true, false, false } },
        { "9", { true, true, false, false, false, false } },
        { "A", { true, true, false, false, true, true } },
    };
    // The flags are filled by position, so a new member in TERButtonRules has to be added at the
    // same place in each row above.
    for (const Row &r : rows)
        EXPECT_EQ(ButtonRulesFor(QString::fromLatin1(r.status), true), r.rules) << r.status;
    // Status 6 allows everything but cancel when the second argument is true. With false the same
    // status must give the default rules, which shows that the argument overrides the status.
    EXPECT_EQ(ButtonRulesFor("6", false), TERButtonRules {});
}

TEST(MitumoriRules, DiscardReasons)
{
    QString warning;
    // Reasons 1 and 2 have fixed texts and ignore the comment, as the x in the second call shows.
    // Reason 3 uses the comment itself, with the blanks around it trimmed.
    EXPECT_EQ(DiscardReason(1, "", &warning), "値段が高い");
    EXPECT_EQ(DiscardReason(2, "x", &warning), "納期が長い");
    EXPECT_EQ(DiscardReason(3, "  他社に決定  ", &warning), "他社に決定");
    // Nothing, blanks only and the untouched placeholder all count as no comment. The result is
    // then empty and the warning says why.
    for (const QString &comment : { QString(), QString("   "), CommentPlaceholder }) {
        warning.clear();
        EXPECT_EQ(DiscardReason(3, comment, &warning), "");
        EXPECT_EQ(warning, "理由が「その他」の場合は、コメントを入力してください");
    }
    // Clearing first makes sure that the text compared below was set by this call and not left
    // over from the loop.
    warning.clear();
    EXPECT_EQ(DiscardReason(0, "x", &warning), "");
    EXPECT_EQ(warning, "理由を選択又は入力してください");
}

TEST(MitumoriRules, ColumnLayoutRoundTripAndDamagedValues)
{
    const QList<int> widths { 20, 65, 200, 150 };
    // Each pair is a column index and its width, and the pairs stand in display order. The widths
    // are stored by column index instead: 2,210 comes first in the text, yet 210 lands at position
    // 2 of the widths.
    TColumnLayout l = ParseColumnLayout("2,210;0,20;3,90;1,70", widths);
    EXPECT_EQ(l.order, (QList<int> { 2, 0, 3, 1 }));
    EXPECT_EQ(l.widths, (QList<int> { 20, 70, 210, 90 }));
    EXPECT_EQ(FormatColumnLayout(l), "2,210;0,20;3,90;1,70");
    // A width that is not a number becomes 50 and the rest of the layout is kept. The 65 from the
    // default list is not used for it.
    EXPECT_EQ(ParseColumnLayout("1,x;0,20;2,5;3,5", widths).widths.at(1), 50);
    const TColumnLayout def = ParseColumnLayout("", widths);
    EXPECT_EQ(def.order, (QList<int> { 0, 1, 2, 3 }));
    // In turn: a column named twice, an index beyond the last column, too few pairs, an index that
    // is not a number, a negative index, and too many pairs. The order must name each column
    // exactly once, so one bad index discards the whole text, widths included.
    for (const char *damaged : { "0,1;0,1;2,1;3,1", "0,1;1,1;2,1;9,1", "0,1;1,1", "a,1;1,1;2,1;3,1", "0,1;1,1;2,1;-1,1",
             "0,1;1,1;2,1;3,1;1,1" }) {
        const TColumnLayout d = ParseColumnLayout(QString::fromLatin1(damaged), widths);
        EXPECT_EQ(d.order, def.order) << damaged;
        EXPECT_EQ(d.widths, widths) << damaged;
    }
}

class MitumoriFiles : public TempDirTest
{
};

TEST_F(MitumoriFiles, DefaultRangesFromTheSlideTable)
{
    QDir().mkpath(tempPath("prog/quarndb"));
    QFile f(tempPath("prog/quarndb/PARTS_SLIDE_DATA.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The numbers are the starts of the ranges, and each range ends one below the next start:
    // 1,2,10,20,50 gives 1 to 1, 2 to 9, 10 to 19 and 20 to 49.
    f.write(
        "[DATA]\r\nRD-SC=1,2,10,20,50\r\nRD-SD=1,2,10,10,50\r\nRD-SE=1,2,5,10,30,,,,S01\r\nRD-BAD=1,x,10,20,50\r\n");
    f.close();
    // The loader takes its key from the catalogue code in the record, so the code must be set
    // before the call. RD-SC-D33-L50 finds the entry RD-SC.
    auto load = [&](const char *code, TQuarnMitumori &m) {
        m.CatalogCode = QString::fromLatin1(code);
        return LoadDefaultRanges(tempPath("prog"), m);
    };
    TQuarnMitumori m;
    ASSERT_TRUE(load("RD-SC-D33-L50", m));
    EXPECT_EQ(m.DefRangeCnt, 4);
    const int four[4][2] = { { 1, 1 }, { 2, 9 }, { 10, 19 }, { 20, 49 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.Range[size_t(i)].Min, four[i][0]);
        EXPECT_EQ(m.Range[size_t(i)].Max, four[i][1]);
    }
    // The start 10 stands twice in this entry, so the range between the two is dropped. Three
    // ranges remain, the last running from 10 to 49, and the fourth slot keeps a Max of 0.
    TQuarnMitumori three;
    ASSERT_TRUE(load("RD-SD-1", three));
    EXPECT_EQ(three.DefRangeCnt, 3);
    EXPECT_EQ(three.Range[2].Min, 10);
    EXPECT_EQ(three.Range[2].Max, 49);
    EXPECT_EQ(three.Range[3].Max, 0);
    // The ninth value of the line is the supplier code; the empty places before it have to be kept
    // so that it stays ninth.
    TQuarnMitumori nine;
    ASSERT_TRUE(load("RD-SE-1", nine));
    EXPECT_EQ(nine.SiireCD.toString(), "S01");
    TQuarnMitumori none;
    // A code without an entry is an ordinary result, reported as false. An entry with a broken
    // number raises an error instead, so the two cases cannot be confused.
    EXPECT_FALSE(load("ZZ-QQ-1", none));
    TQuarnMitumori bad;
    EXPECT_THROW(load("RD-BAD-1", bad), EQuarnError);
}

TEST_F(MitumoriFiles, TemporaryDrawingNamesNeverCollide)
{
    const QDateTime at(QDate(2026, 1, 20), QTime(10, 30, 5));
    // Only a name is returned and no file is created, so the name is not taken until the caller
    // opens it. The kind decides the extension: 2 gives pdf and 4 gives tif.
    const QString first = MakeTempDrawingName(tempPath(), "2", at);
    EXPECT_EQ(QFileInfo(first).fileName(), "TMP_260120103005.pdf");
    EXPECT_EQ(QFileInfo(MakeTempDrawingName(tempPath(), "4", at)).fileName(), "TMP_260120103005.tif");
    QFile(first).open(QIODevice::WriteOnly); // a drawing of the same second, still open
    const QString second = MakeTempDrawingName(tempPath(), "2", at);
    EXPECT_EQ(QFileInfo(second).fileName(), "TMP_260120103005_2.pdf");
    QFile(second).open(QIODevice::WriteOnly);
    // With the plain name and _2 both on disk, the count moves on to the next free number.
    EXPECT_EQ(QFileInfo(MakeTempDrawingName(tempPath(), "2", at)).fileName(), "TMP_260120103005_3.pdf");
}

TEST(MitumoriRecord, LoadsARowAndClipsLongTexts)
{
    // The product code has 3 + 80 = 83 characters and is clipped to 74 below. An empty range count
    // is read as 1 and an empty range start as 0.
    QHash<QString, QString> row { { "UKE_NO", "2601-0002" }, { "VER", "2" }, { "STATUS", "6" }, { "MUKOU", "0" },
        { "IRAI_DAY", "2026/01/10 09:15" }, { "ANS_DAY", "" }, { "NOUKI", "2026/02/01" },
        { "SINACD", QString("T1-") + QString(80, QChar('X')) }, { "DEF_RANGE_CNT", "" }, { "R1_MIN", "1" },
        { "R1_MAX", "9" }, { "R1_URI", "4200" }, { "R2_MIN", "" }, { "FAXFLG", "0" } };
    // The record asks for its columns through a function, so a hash can stand in for a result set.
    // Columns not listed above come back as empty strings.
    const TQuarnMitumori m = LoadRequest([&](const QString &c) { return row.value(c); });
    EXPECT_EQ(m.UKE_NO.toString(), "2601-0002");
    EXPECT_EQ(m.Ver, 2);
    EXPECT_EQ(m.status(), "6");
    EXPECT_EQ(m.Irai_day, QDateTime(QDate(2026, 1, 10), QTime(9, 15)));
    EXPECT_FALSE(m.Ans_day.isValid()); // not answered yet: no date, no failure
    EXPECT_EQ(m.Nouki, QDate(2026, 2, 1));
    EXPECT_EQ(m.SinaCD.toString().size(), 74);
    EXPECT_EQ(m.DefRangeCnt, 1);
    EXPECT_EQ(m.Range[0].Tanka, 4200);
    EXPECT_EQ(m.Range[1].Min, 0);
    EXPECT_EQ(m.OnORFAX, u'0');
    // An empty date is accepted, but a text that is no date is an error and does not quietly
    // become an invalid date.
    row["IRAI_DAY"] = "yesterday";
    EXPECT_THROW(LoadRequest([&](const QString &c) { return row.value(c); }), EQuarnError);
}

TEST(MitumoriRecord, RowTextsOfTheList)
{
    // A version of 0 is shown as empty, the stored line break in BIKOU becomes a blank, and a
    // third range starting at 0 is left out of the quantity text.
    QHash<QString, QString> row { { "STATUS", "4" }, { "ANS_DAY", "2000/01/01 00:00" }, { "VER", "0" },
        { "BIKOU", QString("a") + QChar(1) + "b" }, { "R1_MIN", "1" }, { "R1_MAX", "1" }, { "R2_MIN", "2" },
        { "R2_MAX", "9" }, { "R3_MIN", "0" }, { "UKE_NO", "2601-0001" }, { "SEQ", "3" },
        { "EMAIL2", "x@example.com" } };
    const QStringList s = ListRowTexts([&](const QString &c) { return row.value(c); }, true);
    // The check is fatal because the positions below are read without a bounds check of their own.
    ASSERT_EQ(s.size(), 37);
    EXPECT_EQ(s[ERRow::StatusText], "回答済");
    EXPECT_EQ(s[ERRow::AnsDay], "");
    EXPECT_EQ(s[ERRow::Ver], "");
    EXPECT_EQ(s[ERRow::Bikou], "a b");
    EXPECT_EQ(s[ERRow::Quantity], "1, 2～9");
    EXPECT_EQ(s[ERRow::UkeNo], "2601-0001");
    EXPECT_EQ(s[ERRow::Seq], "3");
    EXPECT_EQ(s[ERRow::EMail2], "x@example.com");
    EXPECT_EQ(s[ERRow::Status], "4");
    EXPECT_EQ(s[27], "");
}

TEST(MitumoriRecord, PartRecordOfAnAnswer)
{
    TQuarnMitumori m;
    m.SinaCD = QString("T1-ABCD-09123456");
    m.ERKanri_Key = QString("K26010001");
    m.CatalogCode = QString("ABCD-1-2");
    m.SiireCD = QString("1101");
    // The values are given by position; the 4200 is the unit price that appears as Uri in the part
    // record. The range has no supplier of its own, so the part's price range takes the one of the
    // request.
    m.Range[0] = { 1, 9, 4200, 2800, 7, {}, {}, QString("備考") };
    const QByteArray pdf("%PDF-1.4 tiny");
    const TVaskParts p
        = BuildPartsRecord(m, "/tmp/TMP_x.pdf", pdf, 1520, QDateTime(QDate(2026, 1, 20), QTime(10, 30, 5)));
    EXPECT_EQ(p.MirvCode.toString(), "ABCD");
    EXPECT_EQ(p.SinaCD.toString(), "T1-ABCD-09123456");
    EXPECT_EQ(p.ERNO.toString(), "K26010001");
    EXPECT_EQ(p.Kind, u'4');
    EXPECT_EQ(p.DrawKind, u'3');
    EXPECT_EQ(p.SaveDate.toString(), "260120103005");
    EXPECT_EQ(p.PriceRange[0].Uri, 4200);
    EXPECT_EQ(p.PriceRange[0].Siirecd.toString(), "1101");
    EXPECT_EQ(p.PriceRange[0].NounyuKbn, u'0');
    EXPECT_EQ(p.DataSize, pdf.size());
    // The drawing kind follows the file extension, 3 for pdf and 4 for tif. Empty data and an
    // invalid time do not stop the record from being built.
    EXPECT_EQ(BuildPartsRecord(m, "/tmp/TMP_x.tif", {}, 0, {}).DrawKind, u'4');
    // The saved part gives the request back for its estimate sheet.
    const TQuarnMitumori back = MitumoriOfPart(p);
    EXPECT_EQ(back.SinaCD.toString(), "T1-ABCD-09123456");
    EXPECT_EQ(back.Range[0].Tanka, 4200);
    EXPECT_EQ(back.Range[0].Bikou.toString(), "備考");
    EXPECT_EQ(back.SiireCD.toString(), "1101");
}
