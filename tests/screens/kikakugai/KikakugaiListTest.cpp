// The special-order list against the sample remote database: login, search and list, the
// button rules, the administrator's cancel and drawing replacement, and the drawing display.

#include "KikakugaiFixture.h"

#include "MitumoriTexts.h"
#include "UnitSavePartsName.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Adds nothing to the fixture; its name gives the list tests a suite of their own.
class KikakugaiList : public KikakugaiFixture
{
};

// Walks through three requests of one customer, because buttons, wording and colours depend on the
// status of the selected row.
TEST_F(KikakugaiList, CustomerLogsInAndSeesOwnRequestsColouredByStatus)
{
    openList();
    EXPECT_EQ(list->windowTitle(), "特注見積一覧");
    EXPECT_TRUE(list->plTopAdmin->isHidden());
    EXPECT_TRUE(list->sbtnCancel->isHidden());
    EXPECT_EQ(list->edtLoginID->text(), "zox-user");
    EXPECT_EQ(list->edtCST_CD->text(), "10000001");
    // The customer's boxes: 1, 2, 3, 5, 6, 7 (no box stands for 4); 8, 9 and A cleared.
    EXPECT_EQ(listedRequests(),
        (QStringList { "2601-0001", "2601-0022", "2601-0023", "2601-0025", "2601-0026", "2601-0027" }));
    EXPECT_EQ(list->lblResult->text(), "6件が一致しました");
    // Newest request first, and it is selected and ticked.
    EXPECT_EQ(list->RowSubItem(0, ERRow::UkeNo), "2601-0022");
    EXPECT_EQ(list->lvERList->topLevelItem(0)->checkState(0), Qt::Checked);
    // Selecting another row moves the tick with it: this row becomes checked, and row 0 is found
    // unchecked below.
    ASSERT_TRUE(select("2601-0026"));
    QTreeWidgetItem *row = list->lvERList->selectedItems().first();
    EXPECT_EQ(row->text(1), "回答済"); // the customer's wording of "6"
    // Quantity ranges are joined into one cell, each as lower～upper; the last one goes from 70000
    // to 100000.
    EXPECT_EQ(row->text(8), "1～9, 10～99, 100～999, 70000～100000");
    EXPECT_EQ(row->text(7), "T1-SFJ16-26000002");
    // An answered request is marked by this green-yellow background.
    EXPECT_EQ(row->background(3).color(), QColor(173, 255, 47));
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(list->lvERList->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(list->sbtnERAns->isEnabled());
    EXPECT_TRUE(list->sbtnSave->isEnabled());
    ASSERT_TRUE(select("2601-0022"));
    // Fetched anew, since the earlier pointer still refers to the previously selected row.
    row = list->lvERList->selectedItems().first();
    EXPECT_EQ(row->text(6), ""); // answer date 2000/01/01: none
    EXPECT_EQ(row->text(10), ""); // version 0
    // A version of 0 is shown as blank and not as the number.
    EXPECT_FALSE(list->sbtnERAns->isEnabled());
    EXPECT_TRUE(list->sbtnCancel->isEnabled());
    ASSERT_TRUE(select("2601-0027"));
    // A refused request cannot be changed, and its row is greyed.
    EXPECT_FALSE(list->sbtnERChg->isEnabled());
    EXPECT_EQ(list->lvERList->selectedItems().first()->background(1).color(), QColor(Qt::gray));
    saveShot(list.get(), QStringLiteral("kikakugai_list.png"));
}

TEST_F(KikakugaiList, AdministratorListsEveryCustomerAndFiltersByCustomer)
{
    openList(true);
    EXPECT_EQ(list->windowTitle(), "特注見積一覧（管理者モード）");
    EXPECT_FALSE(list->plTopAdmin->isHidden());
    EXPECT_TRUE(list->cbxSaveDone->isChecked());
    // The customer's search finds six requests; the administrator's finds ten, including those of
    // other customers and finished ones.
    EXPECT_EQ(listedRequests().size(), 10);
    EXPECT_TRUE(listedRequests().contains("2601-0031"));
    ASSERT_TRUE(select("2601-0030"));
    EXPECT_EQ(list->lvERList->selectedItems().first()->text(1), "保存済");
    // The customer code narrows the ten rows to a single one.
    list->edtTokuCD_USER->setText("100003");
    QTest::mouseClick(list->sbtnKensaku, Qt::LeftButton);
    EXPECT_EQ(listedRequests(), QStringList { "2601-0031" });
    // Conditions are combined, so the customer code must be emptied before searching by key.
    list->edtTokuCD_USER->clear();
    // Only the beginning of the key is given; the search matches every key that starts with it.
    list->edtKanriKey->setText("K2601000");
    for (QCheckBox *c : list->plTopAdmin->findChildren<QCheckBox *>())
        c->setChecked(false);
    QTest::mouseClick(list->sbtnKensaku, Qt::LeftButton);
    // No box ticked: 1, 2, 6, 7, 8 and 9, here of the keys beginning K2601000.
    EXPECT_EQ(listedRequests(), (QStringList { "2601-0001", "2601-0026", "2601-0027", "2601-0028" }));
}

TEST_F(KikakugaiList, SearchConditionsAreCheckedAndTheNextSearchWorks)
{
    openList(true);
    // With one end missing the range is reported as incomplete; with both ends missing, further
    // down, a different message asks for a key or a date.
    list->edtIraidayFrom->clear();
    TQuarnMessageDlg::clearShownTexts();
    QTest::mouseClick(list->sbtnKensaku, Qt::LeftButton);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { "依頼日の範囲は必ず指定してください。" });
    list->edtIraidayTo->clear();
    QTest::mouseClick(list->sbtnKensaku, Qt::LeftButton);
    // The record still holds the first message, so only the last one is compared.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(),
        "管理キー又は依頼日の指定がありません。少なくどちらかの条件指定が必要です。");
    // The entry is addressed by its position, and separators count as actions too, so inserting an
    // entry ahead of it shifts the index.
    list->pmIariday->actions().at(5)->trigger(); // "過去1年"
    // A year means 365 days back from today, not the same calendar day of the previous year.
    EXPECT_EQ(list->edtIraidayFrom->text(), QDate::currentDate().addDays(-365).toString("yyyy/MM/dd"));
    list->pmIariday->actions().last()->trigger(); // "期限無し"
    EXPECT_EQ(list->edtIraidayFrom->text(), "2009/04/01");
    QTest::mouseClick(list->sbtnKensaku, Qt::LeftButton);
    // All ten requests are found again, so the refused searches have not left the form blocked.
    EXPECT_EQ(list->RowCount(), 10);
}

// Cancelling must update the request, its detail and the history together, while an empty reason
// must leave everything as it was.
TEST_F(KikakugaiList, AdministratorCancelsWithAReason)
{
    openList(true);
    ASSERT_TRUE(select("2601-0022"));
    // Stands in for the input box. The apostrophe in the reason checks that the text is quoted
    // properly in the SQL statements.
    TfrmKikakugaiList::setInputSeam([](const QString &title, const QString &) {
        EXPECT_EQ(title, "見積依頼取消のコメント入力");
        return QStringLiteral("仕様変更のため'不要");
    });
    QTest::mouseClick(list->sbtnCancel, Qt::LeftButton);
    EXPECT_EQ(firstValue("SELECT STATUS FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0022'", "STATUS"), "9");
    EXPECT_EQ(firstValue("SELECT BATFLG FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0022'", "BATFLG"), "0");
    EXPECT_EQ(firstValue("SELECT USER_MEMO FROM QUARN_ER_DETAIL WHERE SEQ = 2", "USER_MEMO"), "仕様変更のため'不要");
    // Sorted downwards, so the first value is the newest history entry.
    EXPECT_EQ(firstValue("SELECT REVISION FROM QUARN_ER_REV WHERE UKE_NO = '2601-0022' ORDER BY SEQ DESC", "REVISION"),
        "依頼取消：仕様変更のため'不要");
    // The cancelled row must still be selected after the list has been filled again; first() must
    // not be called on an empty selection.
    ASSERT_FALSE(list->lvERList->selectedItems().isEmpty());
    EXPECT_EQ(list->lvERList->selectedItems().first()->text(1), "取消");
    EXPECT_FALSE(list->sbtnCancel->isEnabled());
    // An empty reason changes nothing.
    ASSERT_TRUE(select("2601-0023"));
    TfrmKikakugaiList::setInputSeam([](const QString &, const QString &) { return QString(); });
    QTest::mouseClick(list->sbtnCancel, Qt::LeftButton);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), "見積依頼取消のコメントは必ず入力してください");
    // The status stays at "3", so the empty reason was caught before any update.
    EXPECT_EQ(firstValue("SELECT STATUS FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0023'", "STATUS"), "3");
}

// Runs the replacement once with a registered part and once without one.
TEST_F(KikakugaiList, AdministratorReplacesTheStoredDrawingWithBothUploads)
{
    openList(true);
    // The drawing of another request serves as the upload, which gives the test a real TIFF
    // without a data file of its own.
    const QByteArray tiff = blob("SELECT DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = 10", "DRAWDATA");
    // Guards against an empty value, which would make the later comparisons meaningless.
    ASSERT_GT(tiff.size(), 100);
    const QString file = tempPath("new drawing.tif");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tiff);
    // The file must be complete on disk before the form reads it.
    out.close();
    TfrmKikakugaiList::setOpenFileSeam([&](const QString &filter) {
        EXPECT_EQ(filter, "TIFFファイル|*.tif|PDFファイル|*.pdf");
        return file;
    });
    ASSERT_TRUE(select("2601-0026"));
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    QTest::mouseClick(list->btnSasikae, Qt::LeftButton);
    // The detail row takes the file unchanged, in contrast to the registered part's copy below.
    EXPECT_EQ(blob("SELECT DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = 6", "DRAWDATA"), tiff);
    EXPECT_EQ(firstValue("SELECT DRAW_KIND FROM QUARN_ER_DETAIL WHERE SEQ = 6", "DRAW_KIND"), "4");
    const QByteArray stored = blob("SELECT CHANGEDATA FROM QUARN_DRAWH WHERE SEQH = 1", "CHANGEDATA");
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, tiff); // the registered part's copy is stored compressed
    EXPECT_EQ(firstValue("SELECT DRAW_KIND FROM QUARN_DRAWH WHERE SEQH = 1", "DRAW_KIND"), "4");
    EXPECT_EQ(firstValue("SELECT REVISION FROM QUARN_ER_REV WHERE UKE_NO = '2601-0026' ORDER BY SEQ DESC", "REVISION"),
        "図面差し替え実行：見本 太郎");
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains("図面差し替えを完了しました"));
    // A registered request whose part has no row: the detail is replaced, then the error.
    ASSERT_TRUE(select("2601-0025"));
    // Given again for the second replacement, because the earlier answer was for the first
    // question only.
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    QTest::mouseClick(list->btnSasikae, Qt::LeftButton);
    EXPECT_EQ(blob("SELECT DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = 5", "DRAWDATA"), tiff);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), "QUARN_DRAWH.SIANCD = T1-SFJ10-26000001 該当データがありません");
}

// TIFF drawings start a viewer program and PDF drawings go to openDocument, so the two cases are
// read from different records.
TEST_F(KikakugaiList, StoredDrawingsOpenAsPdfOrInTheViewerTurned)
{
    openList(true);
    ASSERT_TRUE(select("2601-0030")); // TIFF
    QTest::mouseClick(list->sbtnPreview, Qt::LeftButton);
    ASSERT_EQ(started.size(), 1);
    // Each record holds the program first and then its arguments: index 1 is the file and index 2
    // the switch.
    EXPECT_EQ(started[0][0], "Gravelle");
    EXPECT_EQ(started[0][2], "/YOKO");
    const QFileInfo tif(started[0][1]);
    EXPECT_TRUE(tif.fileName().startsWith("TMP_") && tif.fileName().endsWith(".tif")) << tif.filePath().toStdString();
    EXPECT_EQ(tif.dir().dirName(), "pdfs");
    ASSERT_TRUE(select("2601-0026")); // PDF
    QTest::mouseClick(list->sbtnPreview, Qt::LeftButton);
    // The size is asserted before the element is read, as an index past the end would abort the
    // run.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(".pdf"));
    QFile pdf(opened[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    // Twice in the same second: a second file, the first (maybe still open) is kept.
    QTest::mouseClick(list->sbtnPreview, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_TRUE(QFile::exists(opened[0]));
}

TEST_F(KikakugaiList, ColumnOrderIsKeptAndADamagedOneGivesTheDefault)
{
    // Damaged on purpose: column 1 appears twice and most columns are missing. Entries are pairs
    // of column and width.
    ctx.quarnwIni().writeString("KikakugaiList", "ListViewColInfo", "0,20;1,65;1,65;3,5");
    openList();
    QHeaderView *h = list->lvERList->header();
    for (int i = 0; i < h->count(); ++i)
        EXPECT_EQ(h->logicalIndex(i), i);
    // Takes visual positions, which here equal the column numbers because the default order was
    // just confirmed.
    h->moveSection(2, 0); // the catalogue code first
    // The layout is saved when the list is destroyed, so it can be read from the settings only
    // after this.
    list.reset();
    const QString saved = ctx.quarnwIni().readString("KikakugaiList", "ListViewColInfo", "");
    // Pairs are saved in visual order: column 2 with width 200 comes first, followed by column 0.
    EXPECT_TRUE(saved.startsWith("2,200;0,")) << saved.toStdString();
    // One pair for each of the 15 columns.
    EXPECT_EQ(saved.split(';').size(), 15);
    openList();
    // A new list must restore the order from the settings.
    EXPECT_EQ(list->lvERList->header()->logicalIndex(0), 2);
}

TEST_F(KikakugaiList, PartNameDialogClosedWithoutSavingGivesNoName)
{
    TfrmSavePartsName dlg;
    dlg.setSinaCD("T1-ABCD-09123456");
    EXPECT_EQ(dlg.edtSinacd->text(), "T1-ABCD-09123456");
    EXPECT_TRUE(dlg.edtSinacd->isReadOnly());
    dlg.edtSinaName->setText("typed");
    // Fires as soon as exec runs its event loop, since exec blocks and nothing after it could
    // close the dialog.
    QTimer::singleShot(0, &dlg, &QDialog::reject);
    dlg.exec();
    // The typed text is still in the field, but a rejected dialog must not hand it out.
    EXPECT_EQ(dlg.SinaName(), "");
    // The same dialog is run again without retyping, so only the way it is closed differs.
    QTimer::singleShot(0, &dlg, [&] { QTest::mouseClick(dlg.btnSave, Qt::LeftButton); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.SinaName(), "typed");
}

// The same value is written first to the user's part of the registry and then to the machine's;
// only the second may count.
TEST_F(KikakugaiList, AdministratorModeComesOnlyFromTheInstallation)
{
    // A value the user can edit does not switch it on.
    host->user.writeString(QuarnRegKey, QStringLiteral("Admin_Level"), AdminLevelValue);
    // Read again after each write, because the status keeps the level it loaded last.
    status->ReadReg();
    EXPECT_FALSE(status->isAdmin());
    // The title is set in the constructor, so the form need not be shown.
    TfrmKikakugaiList customer;
    EXPECT_EQ(customer.windowTitle(), "特注見積一覧");
    host->machineWriter.writeString(QuarnRegKey, QStringLiteral("Admin_Level"), AdminLevelValue);
    status->ReadReg();
    EXPECT_TRUE(status->isAdmin());
    TfrmKikakugaiList admin;
    EXPECT_EQ(admin.windowTitle(), "特注見積一覧（管理者モード）");
}

TEST_F(KikakugaiList, ErrorReportOpensTheFormOnlineAndTheCardOffline)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    QTest::mouseClick(list->sbtnErrVask, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains("/ornix/mailform/errform.php?page=3&CATALOGCODE=")) << opened[0].toStdString();
    // Switched while the list is open, so the button must look at the flag on each click.
    ctx.OFFLine = true;
    QTest::mouseClick(list->sbtnErrVask, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    // Offline, the fax form supplied as a PDF replaces the online page, and a message explains
    // why.
    EXPECT_TRUE(opened[1].endsWith("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"))
        << opened[1].toStdString();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().last().startsWith("インターネットに接続できませんでした"));
}
