// The FAX order sheet: its page model (pages, customer boxes, code font sizes, quantities, the
// version label) and the PDF it writes, read back with qpdf, pdffonts and pdftotext.

#include "OrderRepSheet.h"

#include "PdfTools.h"
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// Part i can be recognised by its values: order number PO-i, code SFJ10-(100+i)-M5, quantity
// i*1000+345, and "B" on odd parts only. Part 11 is therefore PO-11, SFJ10-111-M5, 11,345 and "B".
TOrderRepData sheetOf(int parts)
{
    TOrderRepData d;
    d.MC = QStringLiteral("T5");
    d.TokuCD = QStringLiteral("100001");
    d.TokuNM = QStringLiteral("株式会社見本機械");
    d.Tel = QStringLiteral("03-1111-2222");
    d.Fax = QStringLiteral("03-1111-2223");
    d.BushoNM = QStringLiteral("資材部");
    d.TantouNM = QStringLiteral("見本 太郎");
    d.SysVer = 1520;
    for (int i = 1; i <= parts; ++i)
        d.Parts << TOrderRepLine { QStringLiteral("PO-%1").arg(i), QStringLiteral("SFJ10-%1-M5").arg(100 + i),
            i * 1000 + 345, i % 2 ? QStringLiteral("B") : QString() };
    return d;
}

// The page count is the number of parts divided by ten and rounded up, but at least 1, so an order
// without parts still gives a sheet.
TEST(OrderRepModel, TenPartsFillOnePageAndTheEleventhStartsTheSecond)
{
    EXPECT_EQ(OrderRepPageCount(0), 1);
    EXPECT_EQ(OrderRepPageCount(10), 1);
    EXPECT_EQ(OrderRepPageCount(11), 2);
    EXPECT_EQ(OrderRepPageCount(20), 2);

    const QList<TOrderRepPage> ten = BuildOrderRepPages(sheetOf(10));
    ASSERT_EQ(ten.size(), 1);
    // Label numbers run from 1 to 10 on a page and start again on the next, so part 10 is in slot
    // 10 here and part 11 is in slot 1 of the second page.
    EXPECT_EQ(ten[0].label(QStringLiteral("qrlSinacd10")), QStringLiteral("SFJ10-110-M5"));

    const QList<TOrderRepPage> eleven = BuildOrderRepPages(sheetOf(11));
    ASSERT_EQ(eleven.size(), 2);
    EXPECT_EQ(eleven[1].label(QStringLiteral("qrlChuNo1")), QStringLiteral("PO-11"));
    EXPECT_EQ(eleven[1].label(QStringLiteral("qrlSinacd1")), QStringLiteral("SFJ10-111-M5"));
    EXPECT_EQ(eleven[1].label(QStringLiteral("qrlStok1")), QStringLiteral("B"));
    // The unused slots of the last page must be empty, not carry over the codes of the page
    // before.
    for (int n = 2; n <= 10; ++n)
        EXPECT_TRUE(eleven[1].label(QStringLiteral("qrlSinacd%1").arg(n)).isEmpty()) << n;
    // The customer block and the version stand on every page; ship dates stay blank.
    EXPECT_EQ(eleven[1].label(QStringLiteral("qrlCompany")), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(eleven[1].label(QStringLiteral("qrlVersion")), QStringLiteral("1.52"));
    EXPECT_TRUE(eleven[0].label(QStringLiteral("qrlMon1")).isEmpty());
    EXPECT_TRUE(eleven[0].label(QStringLiteral("qrlDay1")).isEmpty());
}

// The two characters of MC and the six of TokuCD go one to a box. The test changes the same data
// step by step, so the later blocks still have the shortened code.
TEST(OrderRepModel, CustomerBoxesTakeOnlyAFullCodeAndVanishWhenSwitchedOff)
{
    TOrderRepData d = sheetOf(1);
    TOrderRepPage page = BuildOrderRepPages(d).first();
    EXPECT_EQ(page.label(QStringLiteral("qrlMC1")), QStringLiteral("T"));
    EXPECT_EQ(page.label(QStringLiteral("qrlMC2")), QStringLiteral("5"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(page.label(QStringLiteral("qrlTokuCD%1").arg(i)), QString(d.TokuCD[i - 1])) << i;

    // Five characters for six boxes: the boxes stay blank instead of showing a code that is
    // shifted or incomplete, while the other customer fields are still filled.
    d.TokuCD = QStringLiteral("10000");
    page = BuildOrderRepPages(d).first();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(page.label(QStringLiteral("qrlTokuCD%1").arg(i)).isEmpty()) << i;
    EXPECT_EQ(page.label(QStringLiteral("qrlTantou")), QStringLiteral("見本 太郎"));

    // Switching the customer block off must leave the parts alone, which the last check of this
    // test confirms.
    d.PrintTokuInfo = false;
    page = BuildOrderRepPages(d).first();
    for (const char *name : { "qrlMC1", "qrlCompany", "qrlTel", "qrlFax", "qrlBusho", "qrlTantou" })
        EXPECT_TRUE(page.label(QLatin1String(name)).isEmpty()) << name;
    EXPECT_EQ(page.label(QStringLiteral("qrlSinacd1")), QStringLiteral("SFJ10-101-M5"));
}

// Long codes get a smaller font so that they fit their column, and over-long order numbers are cut
// instead.
TEST(OrderRepModel, CodeFontSizeByLengthQuantityWithSeparatorsOrderNumberCut)
{
    const struct
    {
        // The lengths sit on both sides of the two steps: up to 55 characters the size is 12, from
        // 56 to 65 it is 10, and at 66 it is 9.
        int length;
        double size;
    } sizes[] = { { 55, 12 }, { 56, 10 }, { 65, 10 }, { 66, 9 } };
    for (const auto &c : sizes)
        EXPECT_EQ(OrderRepSinacdFontSize(QString(c.length, u'A')), c.size) << c.length;
    EXPECT_EQ(OrderRepQuantityText(12345), QStringLiteral("12,345"));
    EXPECT_EQ(OrderRepQuantityText(0), QStringLiteral("0"));

    TOrderRepData d;
    // Sixty characters in both fields show the different treatment: the order number is cut to 55,
    // while the code gets size 10, as any length from 56 to 65 does in the table above.
    d.Parts << TOrderRepLine { QString(60, u'9'), QString(60, u'C'), 12345, {} };
    const TOrderRepPage page = BuildOrderRepPages(d).first();
    EXPECT_EQ(page.label(QStringLiteral("qrlChuNo1")), QString(55, u'9'));
    // sinacdSize counts from 0, so entry 0 belongs to the label qrlSinacd1.
    EXPECT_EQ(page.sinacdSize[0], 10);
    EXPECT_EQ(page.label(QStringLiteral("qrlSuryo1")), QStringLiteral("12,345"));
}

class OrderRepPdfTest : public TempDirTest
{
};

// Eleven parts are the smallest order that needs two pages, so one document covers both a full
// page and a page with a single line.
TEST_F(OrderRepPdfTest, ElevenLinesMakeTwoSoundPagesWithEveryFixedTextAndEachCodeOnItsPage)
{
    const QString pdf = tempPath(QStringLiteral("fax.pdf"));
    QString error;
    // The number given here must come back in the line for the order FAX on both pages.
    ASSERT_TRUE(BuildOrderRepDocument(sheetOf(11), QStringLiteral("0120-999-888")).write(pdf, &error))
        << error.toStdString();
    expectSoundPdf(pdf);
    // The line break in the pattern ends the number, so a count such as 20 would not match.
    EXPECT_TRUE(
        tool(QStringLiteral("pdfinfo"), { pdf }).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // The layout spaces the texts its own way: compare without blanks.
    const auto squeezed = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    // The expected texts are squeezed in the same way before the search; removing blanks on one
    // side alone would make texts such as "送 信 日" impossible to find.
    const QString first = squeezed(pageText(pdf, 1)), second = squeezed(pageText(pdf, 2));
    for (const QString &page : { first, second })
        for (const char *t : { "【 発 注 書 】", "株式会社Korvel 行",
                 "※複数回送信されますとご注文が重複してしまう恐れがございます。ご注意下さい。", "送信枚数", "送 信 日",
                 "年 月 日", "MC", "お客様コードNo.", "直送先コードNo.", "会 社 名", "ご 発 注", "ご 購 入", "部 課 名",
                 "お名前", "ＴＥＬ", "ＦＡＸ", "直送先会社名", "直送先住所", "ご購入部課名", "〒", "ストーク", "数量",
                 "出荷日", "備 考", "Korvel実動3日目", "Korvel実動5日目", "一括出荷",
                 "■一括出荷日をご希望の場合は○でお囲み下さい。", "○でお囲みいただければ出荷日のご記入は不要です。",
                 "上記以外の出荷日をご希望の場合は出荷日欄にご記入下さい。", "■ＦＡＸによる出荷日回答→", "要",
                 "★★ご注文専用ＦＡＸ：0120-999-888",
                 "※クレジットカード・代金引換ご利用のお客様は、ＦＡＸでのご注文はお受けいたしかねます。",
                 "QuarnVer.1.52", "株式会社見本機械", "資材部", "03-1111-2222" })
            EXPECT_TRUE(page.contains(squeezed(normalized(QString::fromUtf8(t))))) << t << "\n" << page.toStdString();
    // The first ten codes must be on the first page and absent from the second, which also catches
    // a page that is drawn twice.
    for (int i = 1; i <= 10; ++i) {
        const QString code = QStringLiteral("SFJ10-%1-M5").arg(100 + i);
        EXPECT_TRUE(first.contains(code)) << i;
        EXPECT_FALSE(second.contains(code)) << i;
    }
    EXPECT_TRUE(second.contains(QStringLiteral("SFJ10-111-M5")));
    // The last quantity of the first page and the one on the second. A shorter one such as 1,345
    // would also be found inside 11,345 and prove nothing there.
    EXPECT_TRUE(first.contains(QStringLiteral("10,345")));
    EXPECT_TRUE(second.contains(QStringLiteral("11,345")));
}

} // namespace
