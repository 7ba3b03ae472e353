/*
 * Drives the data-output form over part files in a temporary folder: it exports the list as CSV,
 * fills the detail panel, and issues and withdraws short codes. A test first writes its parts,
 * then opens the form and waits for the listing, then presses buttons by object name and checks
 * rows, panel, files and message texts. Rows are looked up by the code in column 0, because the
 * listing order is not assumed. That column holds the short code once a part has one, otherwise
 * the design code.
 */
#include "FileMenteTestSupport.h"
#include "UnitMirvCalcExp.h"

#include "Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class MirvCalcExpTest : public FileMenteTest
{
protected:
    void TearDown() override
    {
        // Done here and not at the end of the test, because the hook refers to the test's locals
        // and a failed ASSERT would skip a reset there.
        TfrmMirvCalcExp::setSaveAsker({});
        FileMenteTest::TearDown();
    }
    void openMirv()
    {
        auto *f = new TfrmMirvCalcExp(nullptr);
        mirv = f;
        // The fixture's pointer takes ownership; mirv is only a typed view of the same form and
        // must not be deleted.
        form.reset(f);
        form->resize(900, 700);
        form->show();
        waitListed();
    }
    // A missing code is recorded as a failure without ending the test, so the caller goes on with
    // -1.
    int rowOf(const QString &code)
    {
        for (int r = 0; r < form->RowCount(); ++r)
            if (form->SubItem(r, 0) == code)
                return r;
        ADD_FAILURE() << code.toStdString();
        return -1;
    }
    // Relies on the list showing its items in the form's row order, so that a row number is also
    // an item index.
    void selectShown(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }
    TfrmMirvCalcExp *mirv = nullptr;
};

TEST_F(MirvCalcExpTest, PartsListExportWritesEveryRowInCodePage932WhenNothingIsChecked)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("ABC-\"1\"-ｶﾅ"));
    writePart(partsDir + QStringLiteral("/b.qmf"), QStringLiteral("XYZ-2"), u'2');
    useWorkStatus(false);
    const QString exports = tempPath(QStringLiteral("exports"));
    // The folder does not exist yet and has to be set before the export asks for a file name.
    status->status->QuarnwIni.ExpPath = exports;
    openMirv();
    ASSERT_EQ(form->RowCount(), 2);
    ASSERT_TRUE(control<QPushButton>("sbtnListExp")->isEnabled());
    QString proposed;
    const QString out = tempPath(QStringLiteral("list"));
    // Stands in for the save dialog: it notes the proposed name and answers with a path that has
    // no extension.
    TfrmMirvCalcExp::setSaveAsker([&](QWidget *, const QString &name, const QString &) {
        proposed = name;
        return out;
    });
    click("sbtnListExp");
    // The dialog starts in the export folder, made for it.
    EXPECT_EQ(proposed, exports + QStringLiteral("/部品リスト.CSV"));
    EXPECT_TRUE(QFileInfo(exports).isDir());
    // The form must have added the extension to the chosen name itself.
    QFile file(out + QStringLiteral(".CSV"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after the last line break, which leaves the heading and
    // two rows.
    const QStringList lines = Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0], QStringLiteral("\"Korvel商品名\",\"Korvel発注型式\",\"お客様図番\",\"お客様部品名称\",\"更新日時\""));
    // Searched for by content, since the order of the rows is not fixed; the heading is skipped
    // first. A missing row gives an empty text and fails the comparison.
    const QString first = lines.mid(1).filter(QStringLiteral("ABC")).value(0);
    const int row = rowOf(QStringLiteral("ABC-\"1\"-ｶﾅ"));
    // Quotes inside a field are doubled, so ABC-"1" is written as ABC-""1"" between its outer
    // quotes. The half-width kana must survive the code page.
    EXPECT_EQ(first,
        QStringLiteral("\"%1\",\"ABC-\"\"1\"\"-ｶﾅ\",\"%2\",\"%3\",\"%4\"")
            .arg(form->SubItem(row, 3), form->SubItem(row, 4), form->SubItem(row, 5), form->SubItem(row, 8)));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), QStringLiteral("2件を出力しました。"));
}

TEST_F(MirvCalcExpTest, SelectingARowFillsThePanelAndSetsTheButtonsByKind)
{
    writePart(partsDir + QStringLiteral("/in.qmf"), QStringLiteral("IN-1"));
    writePart(partsDir + QStringLiteral("/j8.qmf"), QStringLiteral("IN-2"), u'1', QStringLiteral("J8-00001"));
    writePart(partsDir + QStringLiteral("/out.qmf"), QStringLiteral("OUT-1"), u'2');
    writePart(partsDir + QStringLiteral("/none.qmf"), QStringLiteral("NONE-1"), u'0');
    openMirv();
    struct Case
    {
        const char *code;
        bool preview, issue, reset, sheet;
    };
    // The part written as IN-2 is looked up as J8-00001, since its short code takes the place of
    // the design code. Issuing is offered only without a short code, withdrawing only with one,
    // and the part of kind 0 offers none of the four.
    const Case cases[] = { { "IN-1", true, true, false, true }, { "J8-00001", true, false, true, true },
        { "OUT-1", true, false, false, false }, { "NONE-1", false, false, false, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const int row = rowOf(QString::fromUtf8(c.code));
        selectShown(row);
        EXPECT_EQ(control<QLabel>("lbIndex")->text(), QString::number(row));
        EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(control<QPushButton>("sbtnPreview")->isEnabled(), c.preview);
        EXPECT_EQ(control<QPushButton>("sbntGetMirvtan")->isEnabled(), c.issue);
        EXPECT_EQ(control<QPushButton>("sbtnResetMirvTan")->isEnabled(), c.reset);
        EXPECT_EQ(control<QPushButton>("sbtnKakakuPrev")->isEnabled(), c.sheet);
    }
    selectShown(rowOf(QStringLiteral("IN-1")));
    EXPECT_EQ(
        control<QPlainTextEdit>("memStok")->toPlainText(), QStringLiteral("(「一括価格算出」をすると表示されます)"));
}

// The panel shows a part only while its row is selected: not at opening, not after the batch
// price run checked other rows, not after a relist that left no row selected.
TEST_F(MirvCalcExpTest, ThePanelShowsOnlyASelectedRow)
{
    writePart(partsDir + QStringLiteral("/t10.qmf"), QStringLiteral("PLA-T10"), u'1', {}, QStringLiteral("ER1"));
    writePart(partsDir + QStringLiteral("/t20.qmf"), QStringLiteral("PLA-T20"));
    useWorkStatus(true);
    openMirv();
    auto panelEmpty = [this] {
        EXPECT_TRUE(control<QLineEdit>("edtSinacd")->text().isEmpty());
        EXPECT_TRUE(control<QLabel>("lbIndex")->text().isEmpty());
        for (const char *b : { "sbtnPreview", "sbtnDxf", "sbntGetMirvtan", "sbtnKakakuPrev" })
            EXPECT_FALSE(control<QPushButton>(b)->isEnabled()) << b;
    };
    // The first row is current right after opening but not selected, and the panel must go by the
    // selection.
    ASSERT_EQ(form->CurrentRow(), rowOf(QStringLiteral("PLA-T10")));
    panelEmpty();

    // The batch run checks the unpriced row only; the current row stays unselected.
    click("sbtnCalcPrice");
    EXPECT_EQ(form->SelectedRows(), QList<int> { rowOf(QStringLiteral("PLA-T20")) });
    panelEmpty();

    form->UpdateDisp();
    panelEmpty();

    // A selected row is shown, also after a relist; a deselection empties the panel.
    selectShown(rowOf(QStringLiteral("PLA-T10")));
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("PLA-T10"));
    form->UpdateDisp();
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("PLA-T10"));
    // Selecting PLA-T10 also removed the check that the batch run had put on the other row.
    EXPECT_EQ(form->SelectedRows(), QList<int> { rowOf(QStringLiteral("PLA-T10")) });
    // This drops the selection only, so the panel has to react to that even if the current row
    // stays the same.
    list()->clearSelection();
    panelEmpty();
}

TEST_F(MirvCalcExpTest, BatchShortCodeChecksOnlyInRangeRowsWithoutAShortCodeAndStopsOffline)
{
    writePart(partsDir + QStringLiteral("/in.qmf"), QStringLiteral("IN-1"));
    writePart(partsDir + QStringLiteral("/j8.qmf"), QStringLiteral("IN-2"), u'1', QStringLiteral("J8-00001"));
    writePart(partsDir + QStringLiteral("/out.qmf"), QStringLiteral("OUT-1"), u'2');
    useWorkStatus(true);
    openMirv();
    click("sbtnMirvTan");
    // The second part already has a short code and the third is of kind 2, so neither is checked.
    EXPECT_EQ(form->SelectedRows(), QList<int> { rowOf(QStringLiteral("IN-1")) });
    const QStringList shown = TQuarnMessageDlg::shownTexts();
    // The question comes first, and the offline notice ends the run after it.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("選択チェックした部品のMirv短コードの発行を行います。")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("現在「ネット非接続モード」になっていますので")));
}

TEST_F(MirvCalcExpTest, WithdrawingAShortCodeWorksUpTo74CharactersOfDesignCode)
{
    // One design code at the limit and one a character beyond it.
    const QString ok74 = QStringLiteral("A").repeated(74);
    const QString long75 = QStringLiteral("B").repeated(75);
    writePart(partsDir + QStringLiteral("/ok.qmf"), ok74, u'1', QStringLiteral("J8-00001"));
    writePart(partsDir + QStringLiteral("/long.qmf"), long75, u'1', QStringLiteral("J8-00002"));
    openMirv();

    selectShown(rowOf(QStringLiteral("J8-00002")));
    click("sbtnResetMirvTan");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(),
        QStringLiteral(
            "J8-00002\nMirv短コードを発行前に戻すことが出来るのは、発行前の発注型式の桁数が７４桁以内の場合だけです"));
    TVaskFILE f;
    ASSERT_TRUE(form->ReadPartFile(f, partsDir + QStringLiteral("/long.qmf")));
    // Read back from disk, so the refusal is shown to have left the file unchanged.
    EXPECT_EQ(f.PartsRec.first().MirvTanCode.toString(), QStringLiteral("J8-00002"));

    selectShown(rowOf(QStringLiteral("J8-00001")));
    click("sbtnResetMirvTan");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(),
        QStringLiteral("J8-00001\nを発行前のコードに戻します。よろしいですか？"));
    ASSERT_TRUE(form->ReadPartFile(f, partsDir + QStringLiteral("/ok.qmf")));
    EXPECT_TRUE(f.PartsRec.first().MirvTanCode.toString().isEmpty());
    EXPECT_EQ(f.PartsRec.first().NBK_Flg, u'0');
    // With the short code gone the row is listed under its design code again, and column 1 shows
    // its 74 characters.
    const int row = rowOf(ok74);
    EXPECT_EQ(form->SubItem(row, 1), QStringLiteral("74"));
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), ok74);
}

} // namespace
