/*
 * Prints price sheets and estimates to real PDF files and reads their text back page by page. The
 * fixture replaces the clock, the random number, the file opener and the error display, so file
 * names can be predicted and every opened path or shown error lands in a list. A test fills part
 * or order records, calls Lumisk or a library call, then checks those lists and the page text.
 * Reading back needs the command line tools that PdfTools starts.
 */
#include "LumiskCalls.h"
#include "Quarn_Lumisk.h"

#include "PdfTools.h"
#include "QuarnPaths.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class SheetPdfTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The file name carries the time and the random number. Both are fixed here so that a test
        // can spell out the whole path.
        QuarnSheets::now = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 20, 30)); };
        QuarnSheets::randomNumber = [] { return 7; };
        // Records the path and reports success, so no viewer starts during the tests. This hook
        // and showError write to the lists of the running fixture, which is why they are set again
        // for each test.
        QuarnSheets::openFile = [this](const QString &path) {
            opened << path;
            return true;
        };
        QuarnSheets::showError = [this](const QString &text) { errors << text; };
    }
    QStringList opened, errors;
};

TEST_F(SheetPdfTest, PriceSheetPrintsTheRangesCodeAndVersion)
{
    TVaskParts p;
    p.CatalogCD = QStringLiteral("KZPLT-A10-B20");
    // Builds a code of 94 characters, so the sheet has to cope with one far longer than an
    // everyday code.
    QString code = QStringLiteral("KZPLT");
    for (int i = 0; i < 20; ++i)
        code += QStringLiteral("-X%1").arg(i * 11);
    p.SinaCD = code;
    p.PriceRange[0].NUMMIN = 1;
    p.PriceRange[0].NUMMAX = 1;
    p.PriceRange[0].Uri = 1234567;
    p.PriceRange[0].Nouki = 3;
    p.PriceRange[1].NUMMIN = 2;
    p.PriceRange[1].NUMMAX = 9;
    p.PriceRange[1].Uri = 980;
    p.PriceRange[1].Nouki = 5;
    // The version is passed as a whole number of thousandths: 5031 prints as Ver5.031.
    TKakakuPDF sheet(p, 5031);
    sheet.PriceBikou = QStringLiteral("材料費を含みます。\r\n二行目の備考");
    sheet.Lumisk();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // The name is made of the catalogue code up to its first hyphen, the time as yyMMddhhmmss and
    // the random number: KZPLT, 261219102030 and 7.
    EXPECT_EQ(sheet.FilePath(),
        QuarnPaths::userSubfolder(QStringLiteral("pdfs")) + QStringLiteral("KZPLT_261219102030_7.pdf"));
    ASSERT_EQ(opened, QStringList { sheet.FilePath() });

    const QString text = pageText(sheet.FilePath(), 1);
    for (const char *t : { "発行日：2026年12月19日", "価格計算書", "表示価格に消費税は含まれておりません。",
             "Korvel発注型式：", "単価及び実動出荷日：", "数　量", "1個", "1,234,567", "3日目出荷", "2～9個", "980",
             "材料費を含みます。", "二行目の備考", "Quarn Ver5.031" })
        EXPECT_TRUE(text.contains(normalized(QString::fromUtf8(t)))) << t << "\n" << text.toStdString();
    // The ranges must appear in the order of PriceRange, smallest quantity first.
    EXPECT_LT(text.indexOf(QStringLiteral("1個")), text.indexOf(QStringLiteral("2～9個")));
    expectSoundPdf(sheet.FilePath());
}

TEST_F(SheetPdfTest, PriceSheetThatCannotBeWrittenIsReported)
{
    TVaskParts p;
    // The slashes end up in the file path and name folders that do not exist, so the write has to
    // fail. Exactly one error is shown and nothing is opened.
    p.CatalogCD = QStringLiteral("NO/SUCH/FOLDER/X");
    TKakakuPDF sheet(p);
    sheet.Lumisk();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("PDFファイルが見つかりません。")));
}

// Makes an order with a single part, so a list of n orders prints n estimate lines. All of them
// share one estimate number, while the order number, name and code carry i to tell the lines
// apart. A yen of 0 stands for a part without a price.
TOrderFILE order(int i, qint64 yen, int suryo)
{
    TOrderFILE o;
    o.UserInfo.Company = QStringLiteral("株式会社テスト機械");
    o.UserInfo.Chubuka = QStringLiteral("設計部");
    o.UserInfo.ChuName = QStringLiteral("山田");
    o.UserInfo.Tel1 = QStringLiteral("03-1111-2222");
    o.UserInfo.Fax1 = QStringLiteral("03-1111-3333");
    TOderParts p;
    p.ERNO = QStringLiteral("CPM26-000123");
    p.ChuNO = QStringLiteral("ORD-%1").arg(i);
    p.SinaNm = QStringLiteral("プレート%1").arg(i);
    p.SinaCD = QStringLiteral("KZPLT-A%1").arg(i);
    p.Urine = Currency::fromYen(yen);
    p.Suryo = suryo;
    p.Stoke = u'S';
    p.Nouki = 4;
    p.PriceBikou = QStringLiteral("要見積");
    o.PartsRec << p;
    return o;
}

TEST_F(SheetPdfTest, SevenLinesMakeTwoPagesWithTheGrandTotalOnBoth)
{
    TOrderFILERec list;
    // Seven lines are one more than a page of six holds, so the last one goes to page 2 alone.
    for (int i = 1; i <= 7; ++i)
        list << order(i, i == 3 ? 0 : 1000, 2); // line 3 has no price
    TMitumoriPDF estimate(&list, 5031);
    estimate.Mitumori_Mes = QStringLiteral("見積のお知らせ");
    estimate.Lumisk();
    ASSERT_EQ(opened, QStringList { estimate.FilePath() });
    // An estimate file is named after the estimate number and the random number, without the time
    // that a price sheet has.
    EXPECT_TRUE(estimate.FilePath().endsWith(QStringLiteral("/CPM26-000123_7.pdf")));

    const QString page1 = pageText(estimate.FilePath(), 1);
    const QString page2 = pageText(estimate.FilePath(), 2);
    // The heading, message, version and grand total are repeated on both pages; the total covers
    // the whole list, not the page.
    for (const QString &page : { page1, page2 }) {
        EXPECT_TRUE(page.contains(QStringLiteral("¥12,000"))) << page.toStdString(); // 6 priced lines x 2 x 1000
        EXPECT_TRUE(page.contains(QStringLiteral("見積No：CPM26-000123")));
        EXPECT_TRUE(page.contains(QStringLiteral("「Quarn」概算見積書")));
        EXPECT_TRUE(page.contains(QStringLiteral("見積のお知らせ")));
        EXPECT_TRUE(page.contains(QStringLiteral("Quarn V5.031")));
        // The yen sign must come out as ¥, never as the backslash that shares its code in Japanese
        // eight-bit text.
        EXPECT_FALSE(page.contains(u'\\'));
    }
    EXPECT_TRUE(page1.contains(QStringLiteral("1／2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("2／2")));
    // Line numbers have three digits and run on across the pages: 006 ends page 1 and 007 opens
    // page 2.
    EXPECT_TRUE(page1.contains(QStringLiteral("006")));
    EXPECT_FALSE(page1.contains(QStringLiteral("007")));
    EXPECT_TRUE(page2.contains(QStringLiteral("007")));
    // The three お見積 must stand in one printed line, so the text is split and searched line by
    // line; a count over the page would also take in other places.
    const QStringList lines = page1.split(u'\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.count(QStringLiteral("お見積")) == 3;
    })) << "line 3 shows お見積 for its unit price, amount and days";
    EXPECT_TRUE(page1.contains(QStringLiteral("＊＊＊＊要見積")));
    // Subtotals count their own page: five priced lines on page 1, one on page 2.
    EXPECT_TRUE(page1.contains(QStringLiteral("10,000")));
    EXPECT_TRUE(page2.contains(QStringLiteral("小計：")));
    EXPECT_TRUE(page2.contains(QStringLiteral("2,000")));
    expectSoundPdf(estimate.FilePath());
}

// The estimate screen's lines-a-page setting reaches the sheet through every line.
TEST_F(SheetPdfTest, TheLinesAPageSettingIsKept)
{
    TOrderFILERec list;
    for (int i = 1; i <= 7; ++i) {
        list << order(i, 1000, 1);
        // IDX carries the lines a page. With 4, the seven lines split into 4 and 3. The default of
        // six would give two pages as well, so only the place of 004 and 005 shows that the
        // setting was used.
        list.last().PartsRec[0].IDX = 4;
    }
    TMitumoriPDF estimate(&list, 5031);
    estimate.Lumisk();
    const QString page1 = pageText(estimate.FilePath(), 1);
    const QString page2 = pageText(estimate.FilePath(), 2);
    EXPECT_TRUE(page1.contains(QStringLiteral("1／2"))) << page1.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("004")));
    EXPECT_FALSE(page1.contains(QStringLiteral("005")));
    EXPECT_TRUE(page2.contains(QStringLiteral("005")));
    EXPECT_TRUE(page2.contains(QStringLiteral("007")));
}

TEST_F(SheetPdfTest, AllUnpricedAndRefusedLists)
{
    // With no priced line at all, the grand total prints お見積 instead of an amount.
    TOrderFILERec list { order(1, 0, 1) };
    TMitumoriPDF estimate(&list);
    estimate.Lumisk();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(pageText(opened[0], 1).contains(normalized(QStringLiteral("総　計　　お見積"))));

    TOrderFILERec empty;
    TMitumoriPDF none(&empty);
    // An empty list has no first part to take a number from, so ERNO stays empty and Lumisk does
    // nothing.
    EXPECT_TRUE(none.ERNO().isEmpty());
    none.Lumisk();
    EXPECT_EQ(opened.size(), 1); // nothing written or opened

    // One order without parts is enough to refuse the whole list, even beside a good one. The
    // reason is already there after construction, before Lumisk is called.
    TOrderFILERec withoutParts { order(1, 100, 1), TOrderFILE() };
    TMitumoriPDF refused(&withoutParts);
    EXPECT_FALSE(refused.ErrorMes().isEmpty());
    refused.Lumisk();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(SheetPdfTest, TheLibraryPrintsFromEightBitRecordsAndReportsFailures)
{
    TVaskParts p;
    p.CatalogCD = QStringLiteral("KZSFT-D20");
    p.SinaCD = QStringLiteral("KZSFT-D20-L100");
    p.PriceRange[0].NUMMIN = 5;
    p.PriceRange[0].NUMMAX = 5;
    p.PriceRange[0].Uri = 2500;
    p.PriceRange[0].Nouki = 2;
    QString error;
    // The texts travel as one string split by "[|]". The first piece is printed as the remark and
    // the third, 5032, as the version Ver5.032.
    ASSERT_TRUE(CallAnsiKakakuPDF(p, QStringLiteral("焼入れ込み[|]メッセージ[|]5032"), true, &error))
        << error.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QString text = pageText(opened[0], 1);
    EXPECT_TRUE(text.contains(QStringLiteral("5個")));
    EXPECT_TRUE(text.contains(QStringLiteral("焼入れ込み")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quarn Ver5.032")));

    // The estimate screen hands the data version on every line: the sheet prints it.
    TOrderFILERec list { order(1, 1500, 3) };
    // This call has no argument for the version, so it travels in the part record: 5033 prints as
    // V5.033.
    list[0].PartsRec[0].Sysver = 5033;
    ASSERT_TRUE(CallAnsiMitumoriPDF(list, &error)) << error.toStdString();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(pageText(opened[1], 1).contains(QStringLiteral("株式会社テスト機械")));
    EXPECT_TRUE(pageText(opened[1], 1).contains(QStringLiteral("Quarn V5.033")))
        << pageText(opened[1], 1).toStdString();

    // An estimate the library cannot write comes back as a failure with its reason.
    TOrderFILERec bad { order(1, 1500, 3) };
    // The estimate number becomes the file name, so these slashes point to a folder that does not
    // exist.
    bad[0].PartsRec[0].ERNO = QStringLiteral("NO/SUCH/DIR");
    EXPECT_FALSE(CallAnsiMitumoriPDF(bad, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
