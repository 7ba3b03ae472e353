// The estimate and order screen over part files in a temporary folder and the local remote
// database: the order list, the estimate through the web manager and its PDF sheet.

#include "QuarnAppContext.h"
#include "QuarnWork.h"
#include "SheetPreview.h"
#include "UnitEsteOrder.h"

#include "../../orders/sheets/PdfTools.h"
#include "FileMenteTestSupport.h"
#include "RemoteDbTest.h"
#include "WorkStatusFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sets up everything the screen reaches through globals: an application context with its ini file
// in the temporary folder, a work status on a fake host, and canned answers for message boxes,
// login and the PDF writer. A test writes its part files first, then calls open(), clicks buttons
// by object name and looks at the grid, the shown messages and the lists in sent.
class EsteOrderTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        // The global only points at this member, so TearDown has to clear it before the fixture
        // goes away.
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        // Every question is answered with OK unless a test sets another answer, so no message box
        // waits for a user.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        QDir(tempPath()).mkpath(QStringLiteral("parts"));
        partsDir = tempPath(QStringLiteral("parts"));
        ctx.quarnwIni().writeString(QStringLiteral("SETTING"), QStringLiteral("QmfPath"), partsDir);

        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        status = std::make_unique<TWorkStatus>(*host);
        host->onlineCheck = false; // online without probing
        TWorkStatus::setLoginDialog([](const QString &) { return 1; });
        // A customer is known from the start; the test of the midway login empties this record to
        // make the screen ask.
        status->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        status->NowUserInfo.TANTOUID = QStringLiteral("10000001");
        status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
        WorkStatus = status.get();

        // Stands in for the sheet writer: it records each list before it answers, so a test sees
        // the order even when pdfError makes the writing fail. The function holds this fixture's
        // pointer, so it must not outlive the test.
        TfrmEsteOrder::setPdfWriter([this](const TOrderFILERec &list, QString *error) {
            sent << list;
            if (!pdfError.isEmpty())
                *error = pdfError;
            return pdfError.isEmpty();
        });
    }
    void TearDown() override
    {
        // The form goes first because closing it still saves settings through the context, which
        // has to be there until then.
        form.reset();
        TfrmEsteOrder::setPdfWriter({});
        // The global is cleared before the object it points to is destroyed.
        WorkStatus = nullptr;
        status.reset();
        TWorkStatus::setLoginDialog({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnAppContext::setInstance(nullptr);
        RemoteDbTest::TearDown();
    }

    // Builds and shows the screen on the parts folder, then waits until the part count label has
    // text, the sign that the folder has been listed. Part files must be written before this call.
    void open()
    {
        form = std::make_unique<TfrmEsteOrder>();
        form->setDefaultDir(partsDir);
        form->resize(1000, 700);
        form->show();
        // The wait is limited to five seconds. Running out of time is not reported here, so tests
        // check the row count themselves.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && form->findChild<QLabel *>(QStringLiteral("lbPartsCount"))->text().isEmpty())
            serve(10);
        // Messages from opening are set aside and cleared, so texts() afterwards holds only what
        // the test itself caused.
        opening = texts().join(u'|');
        TQuarnMessageDlg::clearShownTexts();
    }
    // The name must be that of a push button on the open form.
    void click(const char *name) { form->findChild<QPushButton *>(QLatin1String(name))->click(); }
    QTableWidget *grid() { return form->findChild<QTableWidget *>(QStringLiteral("sgOrderList")); }
    void setCell(int row, int col, const QString &text) { grid()->item(row, col)->setText(text); }
    QStringList texts() { return TQuarnMessageDlg::shownTexts(); }

    // One row of a code the sample database prices, with a valid quantity.
    void oneEstimableRow()
    {
        writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("SFJ10-100"));
        open();
        click("sbtnCheckSel");
        // Leaves only this helper when it fails; the calling test goes on with its next line.
        ASSERT_EQ(form->OrderRowCount(), 1);
        setCell(0, TfrmEsteOrder::colSuryo, QStringLiteral("15"));
    }

    TQuarnAppContext ctx;
    QString partsDir;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmEsteOrder> form;
    // One entry for each call of the PDF writer; each entry is itself a list of order files with
    // their parts.
    QList<TOrderFILERec> sent;
    QString pdfError;
    QString opening; // what the screen said while it opened
};

TEST_F(EsteOrderTest, AddingTakesCheckedAndSpecialOrderPartsOnlyAndDeleteRemovesTickedRows)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("ABC-1"), u'1');
    writePart(partsDir + QStringLiteral("/b.qmf"), QStringLiteral("ABC-2"), u'0');
    // Both b and c are marked as unchecked. ABC-2 is passed over for that, while T1-9 is taken all
    // the same because its code is that of a special order part.
    writePart(partsDir + QStringLiteral("/c.qmf"), QStringLiteral("T1-9"), u'0');
    open();
    ASSERT_EQ(form->RowCount(), 3);
    click("sbtnCheckSel"); // no selection: every row is taken, the unchecked one passed over
    ASSERT_EQ(form->OrderRowCount(), 2);
    QStringList codes;
    for (int r = 0; r < 2; ++r) {
        codes << grid()->item(r, TfrmEsteOrder::colCode)->text();
        EXPECT_TRUE(form->RowChecked(r));
        EXPECT_EQ(grid()->item(r, TfrmEsteOrder::colNo)->text(), QString::number(r + 1));
    }
    // Sorted because the order in which the screen lists the files is not what is tested.
    codes.sort();
    EXPECT_EQ(codes, (QStringList { QStringLiteral("ABC-1"), QStringLiteral("T1-9") }));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lbCount"))->text(), QLatin1String("2"));
    EXPECT_TRUE(form->FEdited);

    // With every row ticked this button unticks them all, which sets up the delete without a
    // choice below.
    click("sbtnSellAll2");
    EXPECT_FALSE(form->RowChecked(0) || form->RowChecked(1));
    click("sbtnOrderDelete");
    EXPECT_EQ(texts().value(0), QStringLiteral("削除する部品を選択チェックしてください"));
    form->setRowChecked(0, true);
    click("sbtnOrderDelete");
    ASSERT_EQ(form->OrderRowCount(), 1);
    // The remaining row was one of two and is numbered again from 1.
    EXPECT_EQ(grid()->item(0, TfrmEsteOrder::colNo)->text(), QLatin1String("1"));
}

// A login asked in the middle of the estimate fills the customer block of that estimate.
TEST_F(EsteOrderTest, TheFirstEstimateAfterALoginAskedMidwayCarriesTheCustomer)
{
    oneEstimableRow();
    // With the record emptied the estimate has to ask for a login before it can go on.
    status->NowUserInfo = TNowUserInfo {};
    // Fills the record as a login would and returns 1 for accepted. The customer block must
    // therefore be filled after this call; one copied at the click would be empty.
    TWorkStatus::setLoginDialog([this](const QString &) {
        status->NowUserInfo.LOGINID = QStringLiteral("zox-user");
        status->NowUserInfo.PW = QStringLiteral("zox-pass");
        status->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        status->NowUserInfo.TANTOUID = QStringLiteral("10000001");
        status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
        status->NowUserInfo.TokuNM = QStringLiteral("株式会社見本機械");
        status->NowUserInfo.TantouNM = QStringLiteral("見本 太郎");
        return 1;
    });
    click("sbtnMitumori");
    ASSERT_EQ(sent.size(), 1) << texts().join(u'|').toStdString();
    const TQuarnUserInfo &customer = sent[0][0].UserInfo;
    EXPECT_EQ(customer.Company.toString(), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(customer.ChuName.toString(), QStringLiteral("見本 太郎"));
    EXPECT_EQ(customer.TokuCD.toString(), QStringLiteral("100001"));
    // The login record holds customer numbers as text, while the order carries this one as a
    // number.
    EXPECT_EQ(customer.CST_CD, 10000001);
}

TEST_F(EsteOrderTest, EstimateWithNoTickFirstTicksAllThenSendsClippedOrderAndWritesTheSheet)
{
    oneEstimableRow();
    // With no row ticked, the first click only ticks them all and sends nothing; it takes a second
    // click to make the estimate.
    form->setRowChecked(0, false);
    click("sbtnMitumori");
    EXPECT_TRUE(form->RowChecked(0));
    EXPECT_TRUE(sent.isEmpty());

    // Sixty digits are entered and the order carries the first 54 of them.
    setCell(0, TfrmEsteOrder::colChuNo, QString(60, u'7'));
    // setCurrentText() picks only from the items of a list that cannot be edited, so the letter is
    // added first.
    qobject_cast<QComboBox *>(grid()->cellWidget(0, TfrmEsteOrder::colStoke))->addItem(QStringLiteral("A"));
    qobject_cast<QComboBox *>(grid()->cellWidget(0, TfrmEsteOrder::colStoke))->setCurrentText(QStringLiteral("A"));
    click("sbtnMitumori");
    ASSERT_EQ(sent.size(), 1) << texts().join(u'|').toStdString();
    ASSERT_EQ(sent[0].size(), 1);
    const TOderParts &p = sent[0][0].PartsRec.value(0);
    EXPECT_EQ(p.SinaCD.toString(), QLatin1String("SFJ10-100"));
    EXPECT_EQ(p.ChuNO.toString(), QString(54, u'7'));
    EXPECT_EQ(int(p.Suryo), 15);
    // The stock letter chosen in the row is not carried into the estimate.
    EXPECT_EQ(p.Stoke, u'\0');
    EXPECT_EQ(p.IDX, 6);
    EXPECT_FALSE(p.ERNO.toString().isEmpty()); // numbered by the web estimate
    EXPECT_EQ(sent[0][0].UserInfo.CST_CD, 10000001);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(form->OrderRowCount(), 1);
}

TEST_F(EsteOrderTest, AFailedSheetIsReportedWithItsReasonAndTheEstimateIsKept)
{
    oneEstimableRow();
    // Makes the fixture's writer fail with this reason after it has recorded the list.
    pdfError = QStringLiteral("書き込めません");
    click("sbtnMitumori");
    ASSERT_EQ(sent.size(), 1);
    const QString erno = sent[0][0].PartsRec.value(0).ERNO.toString();
    ASSERT_FALSE(erno.isEmpty());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(pdfError)) << texts()[0].toStdString();
    // The number given by the web estimate is still found in the price table: a failed sheet does
    // not undo the estimate.
    EXPECT_FALSE(firstValue(
        QStringLiteral("SELECT ERNO FROM QUARN_CALC_PRICE_TBL WHERE ERNO = '") + erno + u'\'', QStringLiteral("ERNO"))
                     .isEmpty());
}

TEST_F(EsteOrderTest, BadRowsAreRefusedBeforeAnythingIsSent)
{
    // Each case spoils one cell of a row that is otherwise valid; col is also where the cursor
    // must stand after the refusal.
    struct Case
    {
        const char *name;
        int col;
        QString value;
        QString message;
    };
    // Quantities end at 65535, the largest unsigned 16-bit number, so 70000 is refused.
    const QString range = QStringLiteral("数量は1～65535の整数で入力してください。");
    const Case cases[] = {
        { "quantity above the field", TfrmEsteOrder::colSuryo, QStringLiteral("70000"), range },
        { "blank quantity", TfrmEsteOrder::colSuryo, QString(), range },
        { "full-width order number", TfrmEsteOrder::colChuNo, QStringLiteral("PO１２"),
            QStringLiteral("お客様注文番号に全角文字が含まれています。（半角英数・ｶﾅのみ）") },
    };
    oneEstimableRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the quantity empty. Without a valid one the order number
        // case would be refused for its quantity instead.
        setCell(0, TfrmEsteOrder::colSuryo, QStringLiteral("15"));
        setCell(0, c.col, c.value);
        // The cursor starts in the first column, so finding it in the bad column shows that the
        // refusal moved it there.
        grid()->setCurrentCell(0, 0);
        TQuarnMessageDlg::clearShownTexts();
        click("sbtnMitumori");
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(texts(), QStringList { c.message });
        EXPECT_EQ(grid()->currentColumn(), c.col);
        setCell(0, c.col, {});
    }
}

TEST_F(EsteOrderTest, SpecialOrderRowsAreUntickedAndNeverEstimated)
{
    // The unchecked mark does not keep this part out of the order list, so the refusal has to come
    // from the estimate itself.
    writePart(partsDir + QStringLiteral("/c.qmf"), QStringLiteral("T1-9"), u'0');
    open();
    click("sbtnCheckSel");
    ASSERT_EQ(form->OrderRowCount(), 1);
    click("sbtnMitumori");
    EXPECT_EQ(
        texts(), QStringList { QStringLiteral("特注部品（T1-****）の見積書は作成できません。選択を解除しました。") });
    EXPECT_FALSE(form->RowChecked(0));
    EXPECT_TRUE(sent.isEmpty());

    // A newly opened screen starts with an empty order list, which gives a message of its own.
    form.reset();
    open();
    TQuarnMessageDlg::clearShownTexts();
    click("sbtnMitumori");
    EXPECT_EQ(texts(), QStringList { QStringLiteral("発注リストが空です。部品を追加してください。") });
}

// Fields count in twos and both of a pair must be 1. With the fifth to tenth all set the answer is
// B; clearing the seventh makes it C; the last two alone give A, and the tenth by itself gives
// nothing. A path of only three fields gives no letter either.
TEST(EsteOrderStockLetter, TenFieldDataPathGivesTheFirstPairThatIsSet)
{
    const std::pair<const char *, const char *> cases[] = {
        { "0,0,0,0,1,1,1,1,1,1", "B" },
        { "0,0,0,0,1,1,0,1,1,1", "C" },
        { "0,0,0,0,0,0,0,0,1,1", "A" },
        { "0,0,0,0,0,0,0,0,0,1", "" },
        { "1,1,1", "" },
    };
    for (const auto &[path, letter] : cases)
        EXPECT_EQ(TfrmEsteOrder::BestStockLetterOf(QLatin1String(path)), QLatin1String(letter)) << path;
}

} // namespace

namespace {

TEST_F(EsteOrderTest, CartRefusesAnEcMemberAndACancelledQuestionSendsNothing)
{
    oneEstimableRow();
    // Set after the row is in the list, so only the cart sees the changed member type.
    status->NowUserInfo.MemberType = tECUser;
    click("sbtnVEVOrder");
    // The question comes first and is answered with OK by default; the refusal and the closing
    // error follow.
    ASSERT_EQ(texts().size(), 3) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("ZOXのショッピングカートへ投入します。")));
    EXPECT_EQ(texts().mid(1),
        (QStringList { QStringLiteral("ECサービスメンバーの方は、ご利用頂けません。"),
            QStringLiteral("ZOXの注文カートへ投入処理でエラーが発生しました") }));
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrCancel);
    // The member is still of the refused type, yet only the question is shown: cancelling ends the
    // run before the member check.
    EXPECT_EQ(form->ExecuteWebOrder(20), 0);
    EXPECT_EQ(texts().size(), 1);
    // The grid can be used again after a cancelled run and the row is still there.
    EXPECT_TRUE(form->OrderGrid()->isEnabled());
    EXPECT_EQ(form->OrderRowCount(), 1);
}

// The cart's page opens in the user's own browser through the program starter, never in a
// bare window of the program's own.
TEST_F(EsteOrderTest, CartOpensItsPageWithTheProgramStarter)
{
    QStringList opened;
    // Takes the place of the program starter, so the address is recorded and no browser starts.
    ctx.openDocument = [&opened](const QString &what) { opened << what; };
    oneEstimableRow();
    click("sbtnVEVOrder");
    EXPECT_EQ(texts().value(1), QStringLiteral("ZOXの注文カートへ投入処理が終了しました"))
        << texts().join(u'|').toStdString();
    ASSERT_EQ(opened.size(), 1);
    // Only the part up to SEQ is compared, as the number behind it is not fixed by the test.
    EXPECT_TRUE(opened[0].contains(QStringLiteral("/ornix/quarn-login.php?PAGEID=32&SEQ="))) << opened[0].toStdString();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == QStringLiteral("QuarnOrder"));
}

// At the work window's own size every button and setting of the order page lies within the
// page: none needs the horizontal scroll bar.
TEST_F(EsteOrderTest, OrderPageControlsFitThePageAtTheProgramsSize)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("SFJ10-100"));
    open();
    form->resize(900, 600);
    // Lets pending events run so that the layout has taken on the new size before positions are
    // measured.
    serve(50);
    auto *page = form->findChild<QWidget *>(QStringLiteral("shtMitumori"));
    ASSERT_NE(page, nullptr);
    // The page lies somewhere inside the scroll area, so its parents are climbed until one is
    // found.
    QScrollArea *scroll = nullptr;
    for (QWidget *w = page; w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    ASSERT_NE(scroll, nullptr);
    const QRect visible = scroll->viewport()->rect();
    for (const char *name : { "sbtnCheckSel", "sbtnSellAll2", "sbtnOrderDelete", "sbtnMitumori", "sbtnVEVOrder",
             "sbtnFAX", "cbxPrintToku", "cbxPrev", "lbPartsCnt", "sedtPartsCnt", "lbCount" }) {
        auto *w = form->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        // Positions are turned into viewport coordinates, because a control's own geometry is
        // relative to its parent. Only left and right are checked; scrolling down is allowed.
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), visible.left()) << name;
        EXPECT_LE(r.right(), visible.right()) << name;
    }
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_F(EsteOrderTest, WorkWindowOpensTheScreenWithItsFolderAsOneInstance)
{
    // The work window can open the screen only after the form has been registered with it.
    RegisterEsteOrderTaskForm();
    auto *work = TfrmQuarnWork::ShowWork(nullptr);
    TQuarnCustomForm *a = work->OpenEsteOrder(nullptr, partsDir, QStringLiteral("a.qmf"));
    ASSERT_NE(qobject_cast<TfrmEsteOrder *>(a), nullptr);
    EXPECT_EQ(a->property("DefaultDir").toString(), partsDir);
    // A second request for the same folder returns the form that is already open, even without a
    // file name.
    EXPECT_EQ(work->OpenEsteOrder(nullptr, partsDir, {}), a);
    EXPECT_EQ(frmEsteOrder, a);
    delete work;
    // Registration outlives the window, so it is taken back for the tests that follow.
    TfrmQuarnWork::UnregisterTaskForms();
}

} // namespace

namespace {

TEST_F(EsteOrderTest, GridKeysWrapAroundTheRows)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("ABC-1"));
    writePart(partsDir + QStringLiteral("/b.qmf"), QStringLiteral("ABC-2"));
    open();
    click("sbtnCheckSel");
    ASSERT_EQ(form->OrderRowCount(), 2);
    // Return keeps the column and goes to the next row, from the last back to the first. Tab from
    // column 5 lands in column 3 of the next row, and Shift+Tab from column 1 lands in column 4.
    // With two rows, a step back from row 0 wraps to row 1.
    struct Case
    {
        int row, col;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int toRow, toCol;
    };
    const Case cases[] = {
        { 0, 4, Qt::Key_Return, Qt::NoModifier, 1, 4 },
        { 1, 4, Qt::Key_Return, Qt::NoModifier, 0, 4 },
        { 0, 3, Qt::Key_Return, Qt::ShiftModifier, 1, 3 },
        { 1, 5, Qt::Key_Tab, Qt::NoModifier, 0, 3 },
        { 0, 5, Qt::Key_Tab, Qt::NoModifier, 1, 3 },
        { 0, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 4 },
    };
    for (const Case &c : cases) {
        // Each case sets its own starting cell, so none depends on where the last key ended.
        grid()->setCurrentCell(c.row, c.col);
        QTest::keyClick(grid(), c.key, c.mods);
        EXPECT_EQ(grid()->currentRow(), c.toRow) << c.row << "," << c.col << " key " << c.key;
        EXPECT_EQ(grid()->currentColumn(), c.toCol) << c.row << "," << c.col << " key " << c.key;
    }
}

} // namespace

namespace {

TEST_F(EsteOrderTest, ItemsPerPageComeFromAndGoBackToTheSettings)
{
    // Written before open(), because the box takes its value from the settings while the screen is
    // built.
    ctx.quarnwIni().writeInteger(QStringLiteral("MAKE_PDF"), QStringLiteral("PartsCnt"), 4);
    open();
    auto *spin = form->findChild<QSpinBox *>(QStringLiteral("sedtPartsCnt"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 4);
    spin->setValue(5);
    // Closing the form is what saves the value. A second ini object then reads the file itself,
    // not the copy held by the context.
    form.reset();
    MemIniFile saved(tempPath(QStringLiteral("QuarnW.ini")));
    EXPECT_EQ(saved.readInteger(QStringLiteral("MAKE_PDF"), QStringLiteral("PartsCnt"), 0), 5);
}

} // namespace

namespace {

// The FAX order sheet needs no connection: it is previewed in the drawing viewer, or printed.
TEST_F(EsteOrderTest, FaxSheetPreviewsTheTickedRowsOfflineAndPrintsWhenPreviewIsOff)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("SFJ10-100"));
    writePart(partsDir + QStringLiteral("/b.qmf"), QStringLiteral("SFJ12-80-M6"));
    open();
    click("sbtnCheckSel");
    ASSERT_EQ(form->OrderRowCount(), 2);
    // Cut off only after the rows are in the list, so the sheet alone has to manage without a
    // connection.
    host->offline = true;
    status->NowUserInfo.TokuNM = QStringLiteral("株式会社見本機械");
    setCell(0, TfrmEsteOrder::colChuNo, QStringLiteral("PO-77"));
    // Five digits, so that the grouping on the sheet shows: 12345 is printed as 12,345.
    setCell(0, TfrmEsteOrder::colSuryo, QStringLiteral("12345"));
    setCell(1, TfrmEsteOrder::colSuryo, QString()); // printed as 0
    form->setRowChecked(0, false);
    form->setRowChecked(1, false); // none ticked: every row is printed

    QStringList previewed;
    // Each preview adds two entries, the caption and the PDF's path, so a size of 2 below means
    // exactly one preview. The function refers to local variables and is taken out right after the
    // click.
    SheetPreview::setPreviewer([&](const QString &caption, const QString &pdf) { previewed << caption << pdf; });
    click("sbtnFAX");
    SheetPreview::setPreviewer({});
    ASSERT_EQ(previewed.size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(previewed[0], QStringLiteral("FAX発注書"));
    const QString text = pageText(previewed[1], 1);
    for (const char *t : { "PO-77", "SFJ10-100", "SFJ12-80-M6", "12,345", "株式会社見本機械" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // The word boundaries demand a 0 standing alone; the zeros in 100 or 80 do not match.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b0\\b")))) << text.toStdString();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();

    // Without preview the print dialog's printer gets the sheet.
    form->findChild<QCheckBox *>(QStringLiteral("cbxPrev"))->setChecked(false);
    const QString printed = tempPath(QStringLiteral("printed.pdf"));
    // Replaces the print dialog: it points the printer at a file and returns true, as if the user
    // had accepted.
    SheetPreview::setPrinterChooser([&](QPrinter &printer) {
        printer.setOutputFileName(printed);
        return true;
    });
    click("sbtnFAX");
    SheetPreview::setPrinterChooser({});
    // The size only shows that a page was really written; the contents were checked in the preview
    // above.
    EXPECT_TRUE(QFileInfo(printed).size() > 1000) << texts().join(u'|').toStdString();
}

TEST_F(EsteOrderTest, FaxSheetRefusesAQuantityBeyondTheFieldAndPrintsNothing)
{
    oneEstimableRow();
    // The fax sheet has the same upper limit as the estimate, though it accepts a blank quantity
    // and prints it as 0.
    setCell(0, TfrmEsteOrder::colSuryo, QStringLiteral("70000"));
    bool previewed = false;
    SheetPreview::setPreviewer([&](const QString &, const QString &) { previewed = true; });
    click("sbtnFAX");
    SheetPreview::setPreviewer({});
    EXPECT_FALSE(previewed);
    EXPECT_EQ(texts(), QStringList { QStringLiteral("数量は1～65535の整数で入力してください。") });
    EXPECT_EQ(grid()->currentColumn(), int(TfrmEsteOrder::colSuryo));
}

// The estimate screen's error report names its screen.
TEST(EsteOrderControls, ErrorReportNamesTheOrderScreen)
{
    QTemporaryDir dir;
    // Has to exist before the next line, which reaches it through the global WorkStatus.
    TestWorkStatus status(dir.path());
    WorkStatus->QuarnwIni.URLKeldWeb = QStringLiteral("https://web.example/ornix/");
    TQuarnAppContext ctx;
    QStringList opened;
    ctx.openDocument = [&opened](const QString &what) { opened << what; };
    TQuarnAppContext::setInstance(&ctx);
    {
        // The inner block ends the form while the context it works with is still set.
        TfrmEsteOrder form;
        form.findChild<QPushButton *>(QStringLiteral("sbtnErrVask"))->click();
    }
    TQuarnAppContext::setInstance(nullptr);
    // The path is appended to the base address as it stands, which therefore ends with a slash.
    EXPECT_EQ(opened,
        QStringList { QStringLiteral("https://web.example/ornix/mailform/errform.php?page=4&CATALOGCODE=ORDER") });
}

// Every setting next to the sheet buttons says what it does.
TEST(EsteOrderControls, SettingsCarryCaptionsOrTooltips)
{
    // The form is only built here, neither shown nor given a folder, so captions and tooltips must
    // be in place from construction.
    TfrmEsteOrder form;
    for (const char *name : { "cbxPrintToku", "cbxPrev" }) {
        const auto *box = form.findChild<QCheckBox *>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_FALSE(box->text().isEmpty()) << name;
        EXPECT_FALSE(box->toolTip().isEmpty()) << name;
    }
    const auto *label = form.findChild<QLabel *>(QStringLiteral("lbPartsCnt"));
    ASSERT_NE(label, nullptr);
    // The box for items per page has no caption of its own; the buddy link ties the label's text
    // to it.
    EXPECT_EQ(label->buddy(), form.findChild<QSpinBox *>(QStringLiteral("sedtPartsCnt")));
}

} // namespace
