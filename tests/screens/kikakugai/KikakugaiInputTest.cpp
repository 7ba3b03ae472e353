// The request form opened from the list against the sample remote database: the request and
// answer pages, and the three settlements of an answer.

#include "KikakugaiFixture.h"

#include "MitumoriTexts.h"
#include "UnitKikakugaiInput.h"
#include "UnitSavePartsName.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

// Adds the two steps the form tests share: opening the form from a list button, with the checks
// running inside its modal loop, and reading back the revision history of a request.
class KikakugaiInput : public KikakugaiFixture
{
protected:
    // Opens the selected request with the button and runs check on the form while it is shown;
    // check ends the form itself or leaves it to be closed.
    void openWith(QPushButton *button, std::function<void(TfrmKikakugaiInput *)> check)
    {
        // Without this flag a button that opens no form would let the test pass, since none of the
        // checks would have run.
        bool ran = false;
        whenModal<TfrmKikakugaiInput>([&](TfrmKikakugaiInput *form) {
            ran = true;
            check(form);
            // A form left open would block the click below for good; one that check has already
            // closed keeps its own result.
            if (form->isVisible())
                form->reject();
        });
        // Returns only after the modal form has closed, which is why the handler above can refer
        // to local variables.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    // Joins the history oldest first with '|'. The newest entry is therefore last, and a test that
    // looks for "|text" at the end also requires an earlier entry before it.
    static QString revisions(const QString &ukeNo)
    {
        runBatch({ "SELECT REVISION FROM QUARN_ER_REV WHERE UKE_NO = " + SqlQuote(ukeNo) + " ORDER BY SEQ" });
        return columnValues(0, "REVISION").join('|');
    }
};

// The administrator sees the status box and the history, yet the request stays read-only.
TEST_F(KikakugaiInput, RequestPageIsAViewWithTheHistoryForAdministrators)
{
    openList(true);
    ASSERT_TRUE(select("2601-0023"));
    openWith(list->sbtnERChg, [](TfrmKikakugaiInput *f) {
        EXPECT_EQ(f->windowTitle(), "Quarn特注見積依頼　【見積内容確認】（参照のみ、編集不可）");
        EXPECT_EQ(f->pgMain->currentWidget(), f->tsDraw);
        EXPECT_FALSE(f->plTop->isHidden());
        EXPECT_EQ(f->lbVer->text(), "1");
        EXPECT_TRUE(f->memRev->toPlainText().startsWith("[")) << f->memRev->toPlainText().toStdString();
        EXPECT_TRUE(f->memRev->toPlainText().contains("Ver1 (zox-user) > 見積条件変更"));
        EXPECT_EQ(f->edtCatalogCode->text(), "SFJ12-220-M6-SP");
        EXPECT_EQ(f->edtCompany->text(), "株式会社見本機械");
        // The index is the quantity row: row 1 runs from 2 to 9, row 2 ends at 49, and row 3 is
        // unused and stays empty.
        EXPECT_EQ(f->edtMin[1]->text(), "2");
        EXPECT_EQ(f->edtMax[2]->text(), "49");
        EXPECT_EQ(f->edtMax[1]->text(), "9");
        EXPECT_EQ(f->edtMin[3]->text(), "");
        EXPECT_TRUE(f->edtMin[0]->isReadOnly());
        EXPECT_EQ(f->memTokki->toPlainText(), "数量を変更しました。\n至急お願いします。");
        EXPECT_TRUE(f->rbtnOnline->isChecked());
        EXPECT_FALSE(f->rbtnOnline->isEnabled());
        EXPECT_TRUE(f->btnExecute->isHidden());
        EXPECT_TRUE(f->sbtnDXF->isHidden());
        EXPECT_EQ(f->etdQueNo->text(), "1A2B3C03");
        EXPECT_EQ(f->lbStatus->text(), "");
        // Gives queued events time to arrive, so that a late change signal from filling the fields
        // would show up in Edited.
        serve(200);
        EXPECT_FALSE(f->Edited()); // filling the form is no change
        // Closes the form by its own button, so the fallback in openWith is not needed here.
        QTest::mouseClick(f->btnClose, Qt::LeftButton);
    });
}

// The counterpart of the administrator test: with the default customer mode the status box is
// hidden.
TEST_F(KikakugaiInput, CustomerSeesNoStatusBox)
{
    openList();
    ASSERT_TRUE(select("2601-0022"));
    openWith(list->sbtnERChg, [](TfrmKikakugaiInput *f) { EXPECT_TRUE(f->plTop->isHidden()); });
}

// Follows a successful save from the answer page through both dialogs to the file, the database
// row, the history and the refreshed list.
TEST_F(KikakugaiInput, AnsweredRequestIsSavedAsAPartFile)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    // Read before the save, to be compared with the drawing inside the written file. Detail row 6
    // belongs to this request.
    const QByteArray pdf = blob("SELECT DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = 6", "DRAWDATA");
    const QString target = partsDir + "/T1-SFJ16-26000002.qmf";
    TQuarnFileDialogRequest asked;
    // Takes the place of the file dialog: it keeps what was asked for and answers with the target
    // path at once.
    TQuarnRWFile::setFileDialog([&](const TQuarnFileDialogRequest &r) {
        asked = r;
        return target;
    });
    openWith(list->sbtnERAns, [&](TfrmKikakugaiInput *f) {
        EXPECT_EQ(f->pgMain->currentWidget(), f->tsKaitou);
        EXPECT_EQ(f->lbKanriKey->text(), "K26010006");
        // The installation's fixed validity text.
        EXPECT_EQ(f->lbYukouKigen->text(), DefaultValidityText);
        EXPECT_EQ(f->edtKGCD->text(), "T1-SFJ16-26000002");
        EXPECT_EQ(f->edtTanka[0]->text(), "5600");
        EXPECT_EQ(f->edtNouki[0]->text(), "実働8日目出荷");
        // The fixed ship date of the sample answer lies after its issue date.
        const QString shipDay = f->edtNouki[3]->text();
        // The text starts with eight date digits followed by a blank and the wording, so the first
        // eight characters are parsed as yyyyMMdd.
        EXPECT_TRUE(shipDay.endsWith(" 出荷日指定")) << shipDay.toStdString();
        // Compared with the issue date and not with a fixed day, so the test does not depend on
        // the dates in the sample data.
        EXPECT_GT(
            QDate::fromString(shipDay.left(8), "yyyyMMdd"), QDate::fromString(f->lbHakkouday->text(), "yyyy/MM/dd"));
        EXPECT_EQ(f->edtR_MAX[3]->text(), "100000");
        EXPECT_EQ(f->edtSCD[2]->text(), "1101");
        EXPECT_EQ(f->edtBikou[2]->text(), "一括手配");
        EXPECT_EQ(f->edtNouki[4]->text(), "");
        EXPECT_EQ(f->memMsmAns->toPlainText(), "寸法公差は図面指示による。\n納期は受注後に確定します。");
        // Saving is possible only after its option has been chosen, which happens further down.
        EXPECT_FALSE(f->btnPartsSave->isEnabled());
        EXPECT_TRUE(f->rbtnHaki->isHidden());
        // The estimate sheet previews in the viewer.
        QTest::mouseClick(f->sbtnPrintER, Qt::LeftButton);
        // The sheet arrives through the previewer that the fixture installed, not through
        // openDocument.
        EXPECT_EQ(viewed.size(), 1);
        saveShot(f, QStringLiteral("kikakugai_answer.png"));
        f->rbtnPartsSave->click();
        EXPECT_TRUE(f->btnPartsSave->isEnabled());
        // Armed before the click, because the name dialog opens inside the click and blocks it.
        whenModal<TfrmSavePartsName>([](TfrmSavePartsName *n) {
            EXPECT_EQ(n->edtSinacd->text(), "T1-SFJ16-26000002");
            n->edtSinaName->setText("特注シャフト");
            QTest::mouseClick(n->btnSave, Qt::LeftButton);
        });
        QTest::mouseClick(f->btnPartsSave, Qt::LeftButton);
        // The form closes itself after a successful save, with Accepted as its result.
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    // The proposed file name is the part code with the .qmf extension.
    EXPECT_EQ(asked.proposedName, "T1-SFJ16-26000002.qmf");
    TVaskFILE file;
    ASSERT_EQ(TQuarnQMF().ReadFileQMF(target, file), 1);
    ASSERT_EQ(file.PartsRec.size(), 1);
    const TVaskParts &p = file.PartsRec.first();
    EXPECT_EQ(p.SinaCD.toString(), "T1-SFJ16-26000002");
    EXPECT_EQ(p.MirvCode.toString(), "SFJ16");
    EXPECT_EQ(p.CatalogCD.toString(), "SFJ16-300-M8-SP");
    EXPECT_EQ(p.UserSinaNm.toString(), "特注シャフト");
    EXPECT_EQ(p.ERNO.toString(), "K26010006");
    EXPECT_EQ(p.Kind, u'4');
    EXPECT_EQ(p.DrawKind, u'3');
    // The fourth price range, index 3, is the one the list shows as 70000～100000.
    EXPECT_EQ(p.PriceRange[3].NUMMIN, 70000);
    EXPECT_EQ(p.PriceRange[3].Uri, 980);
    EXPECT_EQ(p.PriceRange[2].Bikou.toString(), "一括手配");
    // The stored drawing must reach the part file byte for byte.
    EXPECT_EQ(p.DrawData, pdf);
    // Saving moves the request from status "6" to "A", which takes it out of the customer's
    // search.
    EXPECT_EQ(firstValue("SELECT STATUS FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0026'", "STATUS"), "A");
    EXPECT_EQ(firstValue("SELECT BATFLG FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0026'", "BATFLG"), "0");
    EXPECT_TRUE(revisions("2601-0026").endsWith("|見積結果部品保存：T1-SFJ16-26000002"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(
        "部品保存しました。処理が完了したので、見積依頼一覧から削除しました。"));
    // The list searched again: saved requests ("A") are not among the customer's boxes.
    EXPECT_FALSE(listedRequests().contains("2601-0026"));
}

// Checks that the part box is usable on the answer page too, not just on the request page.
TEST_F(KikakugaiInput, AnswerPageShowsThePartWithItsDrawingAndDxfButtons)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    openWith(list->sbtnERAns, [&](TfrmKikakugaiInput *f) {
        // isVisible is true only if all parents are shown as well, so it also proves that the box
        // is on the current page.
        EXPECT_TRUE(f->gboxParts->isVisible());
        EXPECT_EQ(f->edtCatalogCode->text(), "SFJ16-300-M8-SP");
        ASSERT_TRUE(f->sbtnDXF->isVisible());
        ASSERT_TRUE(f->sbtnDrawKikakugai->isVisible());
        // A registered request shows its stored drawing.
        QTest::mouseClick(f->sbtnDrawKikakugai, Qt::LeftButton);
        // A stored drawing goes to openDocument, whereas the estimate sheet goes to the previewer.
        EXPECT_EQ(opened.size(), 1);
        // No drawing program here: the DXF asks with its special-order notice.
        TQuarnMessageDlg::clearShownTexts();
        QTest::mouseClick(f->sbtnDXF, Qt::LeftButton);
        ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts().first().startsWith("この部品は、「特注部品」となっています。"));
        // The button must be usable again after the notice, so that the user can retry.
        EXPECT_TRUE(f->sbtnDXF->isEnabled());
    });
}

// A drawing that fails must end in one message giving the cause, with no viewer opened and the
// button enabled again.
TEST_F(KikakugaiInput, RequestDrawingThatCannotBeMadeIsExplained)
{
    openList();
    ASSERT_TRUE(select("2601-0022"));
    openWith(list->sbtnERChg, [&](TfrmKikakugaiInput *f) {
        TQuarnMessageDlg::clearShownTexts();
        // No drawing program in this program folder: the drawing cannot be made.
        QTest::mouseClick(f->sbtnDrawKikakugai, Qt::LeftButton);
        const QStringList shown = TQuarnMessageDlg::shownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith("図面を作成できませんでした。")) << shown.first().toStdString();
        EXPECT_TRUE(shown.first().contains("内容：実行エラー")) << shown.first().toStdString();
        // Nothing may reach the viewer when no drawing was made.
        EXPECT_TRUE(viewed.isEmpty());
        EXPECT_TRUE(f->sbtnDrawKikakugai->isEnabled());
    });
}

TEST_F(KikakugaiInput, AnswerColumnTitlesStandOverTheirColumns)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    openWith(list->sbtnERAns, [&](TfrmKikakugaiInput *f) {
        // Shared between the lambda that finds a title and the checks that measure it, so titled
        // must succeed before title is used.
        QLabel *title = nullptr;
        // Searches the answer box for a label with exactly this text and skips labels directly in
        // the head panel. If several match, the last one found is used.
        auto titled = [&](const QString &text) {
            title = nullptr;
            for (QLabel *l : f->gboxAns1->findChildren<QLabel *>())
                if (l->text() == text && l->parentWidget() != f->plHead)
                    title = l;
            return title != nullptr;
        };
        // Positions are mapped into the common box, because a title and its field can have
        // different parents and their own x values would not be comparable.
        auto left = [&](QWidget *w) { return w->mapTo(f->gboxAns1, QPoint(0, 0)).x(); };
        // The quantity titles mix a half-width opening bracket with a full-width closing one; the
        // search needs the exact characters.
        const QList<std::pair<QString, QLineEdit *>> columns { { "数量(下）", f->edtR_MIN[0] },
            { "数量(上）", f->edtR_MAX[0] }, { "単価", f->edtTanka[0] }, { "実働納期", f->edtNouki[0] },
            { "備考：", f->edtBikou[0] }, { "工場No", f->edtSCD[0] } };
        for (const auto &[text, edit] : columns) {
            ASSERT_TRUE(titled(text)) << text.toStdString();
            // Left edge and width must both agree, otherwise a title could start correctly and
            // still run over the next column.
            EXPECT_EQ(left(title), left(edit)) << text.toStdString();
            EXPECT_EQ(title->width(), edit->width()) << text.toStdString();
        }
        // The longest delivery text of the sample answer is readable whole.
        QLineEdit *nouki = f->edtNouki[3];
        // The text width in the field's own font must fit inside the frame with four pixels to
        // spare.
        EXPECT_LE(nouki->fontMetrics().horizontalAdvance(nouki->text()), nouki->contentsRect().width() - 4)
            << nouki->text().toStdString();
    });
}

// A save that fails must leave the form open, tell the user, and keep the request in its answered
// state.
TEST_F(KikakugaiInput, AFailedPartFileSaveIsShownToTheUser)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    // A folder where the file should be: the save cannot be written.
    QDir().mkpath(partsDir + "/taken.qmf");
    // The path names an existing folder, so no file can be opened for writing there.
    TQuarnRWFile::setFileDialog([&](const TQuarnFileDialogRequest &) { return partsDir + "/taken.qmf"; });
    openWith(list->sbtnERAns, [&](TfrmKikakugaiInput *f) {
        f->rbtnPartsSave->click();
        // Answers the name dialog so that it cannot block the click.
        whenModal<TfrmSavePartsName>([](TfrmSavePartsName *n) { n->reject(); });
        TQuarnMessageDlg::clearShownTexts();
        QTest::mouseClick(f->btnPartsSave, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(TQuarnMessageDlg::shownTexts().isEmpty());
    });
    // Still "6": the database may change only once the file has been written.
    EXPECT_EQ(firstValue("SELECT STATUS FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0026'", "STATUS"), "6");
}

// Covers the rejected empty comment first, then the accepted discard on the same open form.
TEST_F(KikakugaiInput, AnswerIsDiscardedWithAReason)
{
    openList();
    ASSERT_TRUE(select("2601-0026"));
    openWith(list->sbtnERAns, [&](TfrmKikakugaiInput *f) {
        // Choosing this option enables its own button and leaves the save button disabled.
        f->rbtnMiokuri->click();
        EXPECT_TRUE(f->btnMiokuri->isEnabled());
        EXPECT_FALSE(f->btnPartsSave->isEnabled());
        f->rbtnA3->click();
        EXPECT_EQ(f->edtComment->text(), "");
        // The placeholder text counts as no comment, so the click must be refused just as for an
        // empty field.
        f->edtComment->setText(CommentPlaceholder);
        TQuarnMessageDlg::clearShownTexts();
        QTest::mouseClick(f->btnMiokuri, Qt::LeftButton);
        EXPECT_EQ(
            TQuarnMessageDlg::shownTexts(), QStringList { "理由が「その他」の場合は、コメントを入力してください" });
        EXPECT_TRUE(f->isVisible());
        // The blanks at both ends must be trimmed, and the apostrophe must pass through the SQL
        // statement unharmed: stored is 他社'に決定.
        f->edtComment->setText("  他社'に決定  ");
        QTest::mouseClick(f->btnMiokuri, Qt::LeftButton); // confirmed with OK
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    EXPECT_EQ(firstValue("SELECT STATUS FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0026'", "STATUS"), "8");
    // The memo belongs to the current detail row alone; row 12 below must stay empty.
    EXPECT_EQ(firstValue("SELECT USER_MEMO FROM QUARN_ER_DETAIL WHERE SEQ = 6", "USER_MEMO"), "他社'に決定");
    EXPECT_EQ(firstValue("SELECT USER_MEMO FROM QUARN_ER_DETAIL WHERE SEQ = 12", "USER_MEMO"), ""); // the replaced row
    EXPECT_TRUE(revisions("2601-0026").endsWith("|破棄（見送り）：他社'に決定"));
}

// Opened as administrator because a discarded request is not in the customer's default search.
TEST_F(KikakugaiInput, DiscardedRequestOpensWithItsChoiceAndRefusedOneIsRemoved)
{
    openList(true);
    ASSERT_TRUE(select("2601-0028"));
    openWith(list->sbtnERAns, [](TfrmKikakugaiInput *f) {
        EXPECT_TRUE(f->rbtnMiokuri->isChecked());
        // The choice is shown as made, but the disabled button prevents discarding the request a
        // second time.
        EXPECT_FALSE(f->btnMiokuri->isEnabled());
    });
    ASSERT_TRUE(select("2601-0027"));
    openWith(list->sbtnERAns, [](TfrmKikakugaiInput *f) {
        EXPECT_EQ(f->windowTitle(), "Quarn特注見積依頼【製作不可】");
        // A refused request has no prices to settle, so the second answer box is hidden and the
        // validity and issue date are blank.
        EXPECT_TRUE(f->gboxAns2->isHidden());
        EXPECT_EQ(f->lbYukouKigen->text(), "");
        EXPECT_EQ(f->lbHakkouday->text(), "");
        EXPECT_EQ(f->lbKaitou->text(), "不可");
        // The option for removing a refused request appears here, while it is hidden for an answer
        // with prices.
        EXPECT_FALSE(f->rbtnHaki->isHidden());
        EXPECT_FALSE(f->btnHaki->isEnabled());
        EXPECT_EQ(f->memMsmAns->palette().color(QPalette::Text), QColor(Qt::red));
        f->rbtnHaki->click();
        EXPECT_TRUE(f->btnHaki->isEnabled());
        // The removal asks for Yes; the fixture's standing answer is OK, which would not confirm
        // it.
        TQuarnMessageDlg::setNextAnswer(cmrYes);
        QTest::mouseClick(f->btnHaki, Qt::LeftButton);
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    // The row is marked as deleted and stays in the table, so its memo and history can still be
    // read.
    EXPECT_EQ(firstValue("SELECT DELFLG FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0027'", "DELFLG"), "1");
    EXPECT_EQ(firstValue("SELECT USER_MEMO FROM QUARN_ER_DETAIL WHERE SEQ = 7", "USER_MEMO"), "製作不可確認後破棄");
    EXPECT_TRUE(revisions("2601-0027").endsWith("|製作不可確認後破棄"));
    // The administrator's list leaves out rows marked as deleted too.
    EXPECT_FALSE(listedRequests().contains("2601-0027"));
}

TEST_F(KikakugaiInput, RequestWithoutAnAnswerDateOpens)
{
    openList();
    ASSERT_TRUE(select("2601-0023")); // ANS_DAY is NULL
    openWith(list->sbtnERChg, [](TfrmKikakugaiInput *f) { EXPECT_EQ(f->edtCatalogCode->text(), "SFJ12-220-M6-SP"); });
    // The record has not been cleared since SetUp, so this also covers opening the list.
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join('|').toStdString();
}
