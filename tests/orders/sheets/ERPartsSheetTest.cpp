// The special-order estimate sheet: its row texts, and the written PDF checked with qpdf,
// pdffonts and pdftotext.

#include "ERPartsSheet.h"
#include "PdfTools.h"
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// An answer with three used ranges, an empty Range[3] and a filled Range[4], so that a sheet which
// merely skipped the gap would be caught.
TQuarnMitumori answered()
{
    TQuarnMitumori m;
    m.SinaCD = QStringLiteral("T1-SFJ16-26000002");
    m.Range[0] = { 1, 1, 8800, 5900, 10, {}, {}, QStringLiteral("初回品") };
    m.Range[1] = { 2, 9, 6200, 4100, 12, QStringLiteral("20260320"), {}, {} };
    m.Range[2] = { 70000, 100000, 980, 650, 30, QStringLiteral("20000101"), {}, {} };
    m.Range[4] = { 5, 6, 1, 1, 1, {}, {}, {} }; // after an unused range: not printed
    // Character 1 separates the lines of the memo; the PDF test checks that it becomes a line
    // break.
    m.KRV_MEMO = QStringLiteral("寸法公差は図面指示による。") + QChar(1) + QStringLiteral("納期は受注後に確定します。");
    return m;
}

} // namespace

// Sheet rows count from 1 and Range from 0. A range whose two quantities are equal prints a single
// number, as in row 1; otherwise both ends are printed.
TEST(ERPartsSheet, RowsStopAtTheFirstUnusedRange)
{
    const TQuarnMitumori m = answered();
    const TERSheetRow r1 = ERSheetRow(m, 1), r2 = ERSheetRow(m, 2), r3 = ERSheetRow(m, 3);
    EXPECT_EQ(r1.quantity, "1");
    EXPECT_EQ(r1.price, "8,800");
    EXPECT_EQ(r1.delivery, "実働10日目出荷");
    EXPECT_EQ(r1.remark, "初回品");
    EXPECT_EQ(r2.quantity, "2 ～ 9");
    EXPECT_EQ(r2.remark, "－");
    // A fixed ship date is printed as the answer page shows it; 2000/01/01 is no date.
    EXPECT_EQ(r2.delivery, "20260320 出荷日指定");
    EXPECT_EQ(r3.quantity, "70,000 ～ 100,000");
    EXPECT_EQ(r3.delivery, "実働30日目出荷");
    // Row 4 is the unused Range[3]. Row 5 must be dashes as well, although Range[4] holds values,
    // because the first gap ends the list.
    for (int n : { 4, 5 }) {
        const TERSheetRow r = ERSheetRow(m, n);
        EXPECT_EQ(r.quantity + r.price + r.delivery + r.remark, "－－－－") << n;
    }
    // Range 1 is always filled, even when empty.
    const TERSheetRow empty = ERSheetRow(TQuarnMitumori {}, 1);
    EXPECT_EQ(empty.quantity, "");
    EXPECT_EQ(empty.price, "0");
}

class ERPartsSheetPdf : public TempDirTest
{
};

TEST_F(ERPartsSheetPdf, PdfIsSoundAndShowsTheTexts)
{
    TERSheetData d;
    d.user = { QStringLiteral("100001"), QStringLiteral("株式会社見本機械"), QStringLiteral("設計部"),
        QStringLiteral("見本 太郎"), QStringLiteral("03-1234-5678"), QStringLiteral("03-1234-5679") };
    d.request = answered();
    d.Youkokigen = QStringLiteral("2026年4月30日");
    // Printed as a version with three decimals cut to two: 1520 appears as "Ver1.52".
    d.SysVer = 1520;
    d.printed = QDateTime(QDate(2026, 1, 20), QTime(10, 30));
    const QString pdf = tempPath(QStringLiteral("er.pdf"));
    QString error;
    // The later checks read the written file, so a failed write ends the test here and shows the
    // error text.
    ASSERT_TRUE(WriteERPartsSheet(d, pdf, &error)) << error.toStdString();
    expectSoundPdf(pdf);
    const QString text = pageText(pdf, 1);
    for (const char *expected :
        { "Quarn特注登録部品 お見積書", "■見積有効期限：2026年4月30日", "■表示価格に消費税は含まれておりません。",
            "Korvel発注型式：T1-SFJ16-26000002", "■数量レンジ別単価 及び 実働出荷日", "数 量", "単 価", "実働納期",
            "備 考", "70,000 ～ 100,000", "見本 太郎 様", "株式会社見本機械", "TEL 03-1234-5678 FAX 03-1234-5679",
            "■特記事項", "寸法公差は図面指示による。", "納期は受注後に確定します。", "印刷日：2026/01/20 10:30",
            "Quarn Ver1.52", "実働30日目出荷" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The two memo lines are two lines.
    EXPECT_FALSE(text.contains(QStringLiteral("による。納期")));
}
