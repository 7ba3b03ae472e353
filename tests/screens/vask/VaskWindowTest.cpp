// The part-design window with the real web engine and the sample design page of the program
// folder: designing, checking, drawing, saving and reopening, the check-result rules, the
// page's packets, the catalogue-PDF menu and the busy tab.
#include "UnitVask.h"

#include "KeldInterface.h"
#include "MemIniFile.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWebView.h"
#include "Quarn_FileMan.h"
#include "TestHome.h"
#include "UnitDispDraw.h"
#include "VaskTestSupport.h"
#include "WorkWindowSupport.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QTest>

#include <gtest/gtest.h>

// Reaches the window's private steps.
class TfrmVaskAccess
{
public:
    static void applyTypeInfo(TfrmVask &w, TVaskXML &bridge) { w.applyTypeInfo(bridge); }
    static int askPage(TfrmVask &w, TVaskParts &record, int mode) { return w.askPage(record, mode); }
    static void formShow(TfrmVask &w) { w.FormShow(); }
};

namespace {

// Answers the page's drawing check with a fixed result.
class FixedRunner : public TVaskDrawingRunner
{
public:
    explicit FixedRunner(int result, QString dxf = {})
        : m_result(result)
        , m_dxf(std::move(dxf))
    {
    }
    // Each step returns the one fixed result, and a result other than 0 also brings a message. The
    // code below fits the dimensions that VaskTest::design enters: T10, A100 and B50.
    int KeldCheckCode(const QString &) override { return m_result; }
    int KeldLumisk(const QString &, const QString &) override { return m_result; }
    int KeldMakeDXF(const QString &, const QString &) override { return m_result; }
    QString ResMessage() const override { return m_result ? QStringLiteral("規格外です") : QString(); }
    QString Sinacd() const override { return QStringLiteral("PLA-SS400-T10-A100-B50"); }
    QString GetKeldPDFPath() override { return {}; }
    QString GetKeldDXFPath() override { return m_dxf; }

private:
    int m_result;
    QString m_dxf;
};

// The fixture makes a work window and opens design windows in it as tabs. File dialogs and
// messages are answered by stubs, so a test reads what was asked from proposed, busyAtDialog and
// the shown texts.
class VaskWindowTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WorkWindow::installContext(VaskTest::ProgramDir, tempPath(QStringLiteral("QuarnW.ini")), &opened);
        QuarnPaths::setProgramFolder(VaskTest::ProgramDir);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        // Opening a file gets an empty path, as if the user had cancelled. Any save, a DXF too,
        // gets saved.qmf, so the tests look at the proposed name for the real extension. FWaiting
        // is read at the moment the dialog would be open, when a save has to keep the window busy.
        TQuarnRWFile::setFileDialog([this](const TQuarnFileDialogRequest &r) {
            proposed << r.proposedName;
            busyAtDialog << (frmVask && frmVask->FWaiting);
            return r.save ? tempPath(QStringLiteral("saved.qmf")) : QString();
        });
        RegisterVaskTaskForm();
        work = WorkWindow::make();
        work->show();
    }
    void TearDown() override
    {
        // The factories set by the tests refer to locals that are gone by now, so the factory is
        // cleared before anything could ask for a runner.
        TfrmVask::setDrawingRunnerFactory({});
        // The dialog and message stubs are removed only after the window is deleted, so a question
        // asked on the way out still gets its answer and does not block the run.
        delete work;
        VaskTest::serve(0);
        WorkWindow::unregister();
        TQuarnRWFile::setFileDialog({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        WorkWindow::removeContext();
        TempDirTest::TearDown();
    }

    // A new design window whose page has chosen its first product.
    TfrmVask *openDesign(QObject *sender, const QString &code = {})
    {
        // A null sender becomes true for the second argument; the tests pass the work window and
        // so get false. The result is null when no design window came back, which callers have to
        // test before use.
        auto *w = qobject_cast<TfrmVask *>(WorkWindow::openVask(work, sender == nullptr, code));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        EXPECT_TRUE(VaskTest::waitFor(
            [w] { return w->Memo1->toPlainText().contains(QLatin1String("VASK_GetHoleInfo")); }, 60000))
            << w->Memo1->toPlainText().toStdString();
        VaskTest::serve(800);
        return w;
    }

    QStringList opened, proposed;
    QList<bool> busyAtDialog; // the window was busy while the dialog was open
    QPointer<QWidget> work;
};

TEST_F(VaskWindowTest, DesignCheckDrawSaveAndReopen)
{
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageUrl(), VaskTest::ProgramDir + QStringLiteral("vask/VASK.html"));
    for (QPushButton *b : { w->btnPrint, w->btnSaveNew, w->btnCalcPrice, w->btnDXF, w->btnOpenOrder, w->btnKikakugai })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    VaskTest::design(w);
    TQuarnMessageDlg::setNextAnswer(cmrYes); // show the drawing
    VaskTest::pressPageDrawing(w);
    ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnSaveNew->isEnabled(); }, 90000))
        << w->Memo1->toPlainText().toStdString();
    ASSERT_TRUE(
        VaskTest::waitFor([] { return frmDispDraw && frmDispDraw->Url().endsWith(QLatin1String(".pdf")); }, 60000));
    // Url may hold a file address or a plain path, so both are turned into a path before the file
    // is looked up.
    EXPECT_TRUE(QFile::exists(
        QUrl(frmDispDraw->Url()).isLocalFile() ? QUrl(frmDispDraw->Url()).toLocalFile() : frmDispDraw->Url()));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_FALSE(w->btnKikakugai->isEnabled());
    const QString code = w->VaskParts().SinaCD.toString();
    EXPECT_TRUE(code.startsWith(QLatin1String("PLA-"))) << code.toStdString();
    // The product name for the title block comes without the table's quotes.
    EXPECT_FALSE(w->lbSinaName->text().isEmpty());
    EXPECT_FALSE(w->lbSinaName->text().contains(u'"')) << w->lbSinaName->text().toStdString();
    // The drawing question offers both answers.
    const QStringList asked = TQuarnMessageDlg::shownTexts();
    // The question is searched from the end, since other messages may stand around it. Its index
    // also picks the matching entry of shownButtons; if it is missing, question ends at -1 and the
    // assertion stops the test before that use.
    qsizetype question = asked.size() - 1;
    while (question >= 0 && !asked[question].contains(QStringLiteral("図面を表示しますか")))
        --question;
    ASSERT_GE(question, 0) << asked.join(u'|').toStdString();
    EXPECT_EQ(TQuarnMessageDlg::shownButtons().value(question),
        QStringList({ QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)") }));

    w->edtUSinanm->setText(QStringLiteral("取付プレート"));
    w->edtSuryo->setText(QStringLiteral("12"));
    // The window as the user sees it (kept with the build, not in the sources).
    QDir().mkpath(QStringLiteral(QUARN_BINARY_DIR "/artefacts"));
    work->grab().save(QStringLiteral(QUARN_BINARY_DIR "/artefacts/vask-window.png"));
    w->btnSaveNewClick();
    const QString path = tempPath(QStringLiteral("saved.qmf"));
    ASSERT_TRUE(QFile::exists(path)) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_EQ(proposed.value(0), code + QStringLiteral(".qmf"));
    // The page's answers were handled inside the save: the window stayed busy all along.
    EXPECT_EQ(busyAtDialog.value(0), true);
    EXPECT_TRUE(w->SaveDone());
    EXPECT_FALSE(w->FEdited);
    EXPECT_EQ(w->lbFilePath->text(), path);
    EXPECT_EQ(w->shint->property("hintText").toString(), QStringLiteral("部品をこの場所に保存しました"));
    EXPECT_TRUE(w->btnOpenOrder->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
    WorkWindow::registerEsteOrder();
    w->btnOpenOrderClick();
    EXPECT_EQ(WorkWindow::esteOrderFile(), path);

    // The file is read back on its own, so these checks see what was written and not what the
    // window still holds.
    TVaskFILE file;
    ASSERT_TRUE(TfrmVask::LoadPartFile(file, path));
    const TVaskParts saved = file.PartsRec.value(0);
    EXPECT_EQ(saved.SinaCD.toString(), code);
    EXPECT_EQ(saved.UserSinaNm.toString(), QStringLiteral("取付プレート"));
    EXPECT_EQ(quint16(saved.Suryo), 12);
    EXPECT_GT(quint16(saved.Weight), 0);
    EXPECT_FALSE(saved.InputParts.isEmpty());

    // Opened again from its file (and the first window closed): same code, title block and
    // design state.
    WorkWindow::setOpenFilePath(work, path);
    // The second window takes the stored code and design state and is opened while the first is
    // still there, so the first must close without disturbing it. The file path is set beforehand,
    // because the window reads its file when it is shown.
    auto *again = qobject_cast<TfrmVask *>(WorkWindow::openVask(
        work, true, code, saved.InputParts.toString(), saved.StackPanel.toString(), saved.Position.toString()));
    QPointer<TfrmVask> first(w);
    TQuarnMessageDlg::setDefaultAnswer(cmrYes);
    WorkWindow::closeForm(work, w);
    ASSERT_TRUE(VaskTest::waitFor([&] { return first.isNull(); }, 5000));
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    MemIniFile settings(tempPath(QStringLiteral("QuarnW.ini")));
    EXPECT_TRUE(settings.readBool(QStringLiteral("frmVASK"), QStringLiteral("FSaveClick"), false));
    EXPECT_DOUBLE_EQ(settings.readFloat(QStringLiteral("frmVASK"), QStringLiteral("ZoomFactor"), 0), 1.0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->SaveDone());
    EXPECT_EQ(again->edtUSinanm->text(), QStringLiteral("取付プレート"));
    EXPECT_EQ(again->edtSuryo->text(), QStringLiteral("12"));
    EXPECT_EQ(again->VaskPartsOrg().SinaCD.toString(), code);
    ASSERT_TRUE(VaskTest::waitFor(
        [again] { return again->Memo1->toPlainText().contains(QLatin1String("VASK_GetHoleInfo")); }, 60000));
    VaskTest::serve(1500);
    TVaskParts page;
    // The page is asked to fill a fresh record, so equal values show that it rebuilt the design
    // itself and that they do not come from the record loaded by the window.
    ASSERT_EQ(TfrmVaskAccess::askPage(*again, page, 4), 0);
    EXPECT_EQ(page.SinaCD.toString(), code);
    EXPECT_EQ(page.InputParts.toString(), saved.InputParts.toString());

    // Read again through the recent-files list: the page gets the catalogue code as its
    // order code, and the window forgets its own code.
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    again->MRUList1Click(path);
    EXPECT_TRUE(again->SaveDone()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(again->FCode.isEmpty());
    EXPECT_EQ(again->VaskParts().SinaCD.toString(), code);
    EXPECT_EQ(again->lbFilePath->text(), path);
}

TEST_F(VaskWindowTest, ARecentFileThatIsGoneIsReportedAndForgotten)
{
    TfrmVask w(nullptr, QString());
    const QString gone = tempPath(QStringLiteral("gone.qmf"));
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    w.MRUList1Click(gone);
    // Text 0 is the question that Yes answered before the read, so the report is text 1.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(1), QStringLiteral("部品ファイルが見つかりません\n") + gone);
    EXPECT_TRUE(proposed.isEmpty());
    // The next read asks for a file again.
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    // A dialog that comes up now shows that the missing path was not kept. Its stub returns an
    // empty path, so nothing is read and SaveDone stays false.
    w.sbtnReadPartsClick();
    EXPECT_EQ(proposed.size(), 1);
    EXPECT_FALSE(w.SaveDone());
}

// The page's own チェック button: a whole thickness passes without the decimal warning, and
// the check enables saving.
TEST_F(VaskWindowTest, ThePagesCheckButtonEnablesSaving)
{
    TQuarnMessageDlg::setDefaultAnswer(cmrNo); // the drawing question: not now
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    w->VaskBrowser->runScript(QStringLiteral(
        "(function(){var v={T:'10',A:'100',B:'50'};for(var k in v){var e=document.getElementById('p_'+k);"
        "e.value=v[k];e.dispatchEvent(new Event('change'));}document.getElementById('check').click();})()"));
    ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnSaveNew->isEnabled(); }, 60000))
        << w->Memo1->toPlainText().toStdString();
    QString status;
    // runJavaScript returns at once and answers later through the callback. The added full stop
    // makes even an empty text non-empty, so the wait can tell an answer from none.
    w->VaskBrowser->view()->page()->runJavaScript(QStringLiteral("document.getElementById('status').textContent"),
        [&status](const QVariant &v) { status = v.toString() + u'.'; });
    ASSERT_TRUE(VaskTest::waitFor([&] { return !status.isEmpty(); }, 10000));
    EXPECT_FALSE(status.contains(QStringLiteral("少数"))) << status.toStdString();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().join(u'|').contains(QStringLiteral("図面を表示しますか")));
}

TEST_F(VaskWindowTest, CheckResultsDecideButtonsAndBlinking)
{
    int result = 0;
    // The lambda holds result by reference, so each press of the drawing button gets the value set
    // for the current case without a new factory.
    TfrmVask::setDrawingRunnerFactory(
        [&result](const TUserPrintData &) { return std::make_unique<FixedRunner>(result); });
    TQuarnMessageDlg::setDefaultAnswer(cmrNo); // no drawing after the check
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    VaskTest::design(w);
    struct Case
    {
        int result;
        bool save, special;
        const char *pageStatus; // what the page reports as the part's check status
    };
    // 0 allows saving and gives page status 1. 5 and -99 allow only the special order, while -1,
    // 101 and 998 allow neither, all with status 2. The 0 comes between 5 and -1, so one window
    // has to turn the save button on and off again.
    const Case cases[] = { { 5, false, true, "2" }, { 0, true, false, "1" }, { -1, false, false, "2" },
        { -99, false, true, "2" }, { 101, false, false, "2" }, { 998, false, false, "2" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        result = c.result;
        // The timer is stopped first, so finding it active after the press proves that this check
        // started it. The log keeps growing, so the new request is recognised by a higher count
        // than before.
        w->Timer1->stop();
        w->Timer1Timer();
        w->shint->hide();
        const int before = VaskTest::count(w, QStringLiteral("VASK_MakeDrawing"));
        VaskTest::pressPageDrawing(w);
        ASSERT_TRUE(VaskTest::waitFor(
            [&] { return w->Timer1->isActive() && VaskTest::count(w, QStringLiteral("VASK_MakeDrawing")) > before; },
            20000));
        EXPECT_EQ(w->btnSaveNew->isEnabled(), c.save);
        EXPECT_EQ(w->btnCalcPrice->isEnabled(), c.save);
        EXPECT_EQ(w->btnKikakugai->isEnabled(), c.special);
        EXPECT_TRUE(w->btnPrint->isEnabled());
        // Two ticks: the blinking panel changes colour and comes back; the other stays.
        w->Timer1->stop();
        w->Timer1->start();
        w->Timer1Timer();
        const QColor save = w->plSave->palette().color(QPalette::Window);
        const QColor special = w->plToku->palette().color(QPalette::Window);
        EXPECT_EQ(save != TfrmVask::baseColour(), c.save);
        EXPECT_EQ(special != TfrmVask::baseColour(), c.special);
        EXPECT_EQ(w->shint->isVisible(), c.result == 0);
        // A later action turns the output buttons on again only for a part within the rules.
        w->EnableOutputButtons(false);
        // Asking for true does not override the check: with result 5 the save button stays off.
        w->EnableOutputButtons(true);
        EXPECT_EQ(w->btnSaveNew->isEnabled(), c.save);
        EXPECT_EQ(w->btnOpenOrder->isEnabled(), c.save);
        QString status;
        w->VaskBrowser->view()->page()->runJavaScript(QStringLiteral("VaskFlash.state.checkstatus"),
            [&status](const QVariant &v) { status = v.toString() + u'.'; });
        ASSERT_TRUE(VaskTest::waitFor([&] { return !status.isEmpty(); }, 10000));
        EXPECT_EQ(status, QString::fromLatin1(c.pageStatus) + u'.');
    }
}

TEST_F(VaskWindowTest, DxfOfACheckedPartIsSavedUnderItsCode)
{
    const QString made = tempPath(QStringLiteral("made.dxf"));
    ASSERT_TRUE(VaskTest::writeFile(made, "0\nEOF\n"));
    QString dxf;
    // FixedRunner copies the path, and a new runner is made for each DXF click. The first click
    // therefore gets the path still unset, and setting dxf to made lets the second one succeed
    // without another check.
    TfrmVask::setDrawingRunnerFactory([&dxf](const TUserPrintData &) { return std::make_unique<FixedRunner>(0, dxf); });
    TQuarnMessageDlg::setDefaultAnswer(cmrCancel);
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    VaskTest::design(w);
    VaskTest::pressPageDrawing(w);
    ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnDXF->isEnabled(); }, 20000));
    VaskTest::serve(300);
    TQuarnMessageDlg::clearShownTexts();
    // No DXF from the drawing program: said so.
    w->btnDXFClick();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().value(0).startsWith(QStringLiteral("DXFを作成できませんでした。")))
        << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    dxf = made;
    TQuarnMessageDlg::clearShownTexts();
    w->btnDXFClick();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_EQ(proposed.value(0), w->VaskParts().SinaCD.toString() + QStringLiteral(".dxf"));
    EXPECT_TRUE(QFile::exists(tempPath(QStringLiteral("saved.qmf"))));
    EXPECT_TRUE(w->btnDXF->isEnabled());
    EXPECT_FALSE(w->FWaiting);
}

TEST_F(VaskWindowTest, PacketsAreJoinedAndHandledOnce)
{
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    w->Memo1->clear();
    // The packet size is a third of the encoded length, rounded up so that three packets suffice:
    // 100 characters give packets of 34, 34 and 32, where a size of 33 would need a fourth. Two
    // packets are logged as incomplete and the last as complete.
    w->VaskBrowser->runScript(QStringLiteral(
        "(function(){var p=[['fname','VASK_CalcWeight'],['sinacd','PLA-SS400-T10-A100-B50']];"
        "var x=VaskFlash.documentText('request',p);VaskFlash.packetSize=Math.ceil(encodeURIComponent(x).length/3);"
        "VaskFlash.request('VASK_CalcWeight',{sinacd:'PLA-SS400-T10-A100-B50'},function(a){window.lastWeight=a;});})("
        ")"));
    ASSERT_TRUE(
        VaskTest::waitFor([w] { return VaskTest::count(w, QStringLiteral("iPacketNo = iPacketNum")) == 1; }, 20000));
    // The extra half second gives a second handling of the request time to show up in the log
    // before Set_Cancel(1) is counted.
    VaskTest::serve(500);
    EXPECT_EQ(VaskTest::count(w, QStringLiteral("iPacketNo <> iPacketNum")), 2);
    EXPECT_EQ(VaskTest::count(w, QStringLiteral("Set_Cancel(1)")), 1);
}

TEST_F(VaskWindowTest, ClosingABusyTabIsRefused)
{
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    w->VaskBrowser->runScript(QStringLiteral("VaskFlash.silent = true;"));
    VaskTest::serve(300);
    // With the page silent, the save waits until this 1500 ms guard ends it. The close attempt is
    // set for 300 ms, so it falls inside that wait, while the click below has not yet returned.
    w->guard()->setInterval(1500);
    QPointer<TfrmVask> alive(w);
    bool busyDuringAction = false;
    QTimer::singleShot(300, work, [&] {
        busyDuringAction = w->FWaiting;
        WorkWindow::closeForm(work, w);
    });
    w->btnSaveNewClick();
    VaskTest::serve(300);
    EXPECT_TRUE(busyDuringAction);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("処理中のため閉じることはできません。")));
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("設計情報の取得に失敗しました")));
    EXPECT_FALSE(w->FWaiting);
}

TEST_F(VaskWindowTest, CatalogPdfMenuKeepsTenEntriesInsideTheProgramFolder)
{
    TfrmVask w(nullptr, QString());
    TVaskXML bridge;
    // Eleven entries go in and ten are kept. The third lies outside the program folder and stays
    // in its place, hidden and with an empty path, so later entries keep their numbers and nine
    // are visible.
    for (int i = 1; i <= 11; ++i)
        bridge.FDataList << QStringLiteral("\"カタログ%1\",\"pdf/cat%1.pdf\"").arg(i);
    bridge.FDataList[2] = QStringLiteral("\"外\",\"../../outside.pdf\"");
    bridge.FType_Info = QStringLiteral("PLA,1,平板プレート");
    TfrmVaskAccess::applyTypeInfo(w, bridge);
    EXPECT_EQ(w.lbSinaName->text(), QStringLiteral("平板プレート"));
    ASSERT_EQ(w.PdfList().size(), 10);
    int shown = 0;
    for (QAction *a : w.PdfListItems)
        shown += a->isVisible();
    EXPECT_EQ(shown, 9);
    EXPECT_FALSE(w.PdfListItems[2]->isVisible());
    EXPECT_TRUE(w.PdfList()[2].isEmpty());
    EXPECT_EQ(w.PdfListItems[9]->text(), QStringLiteral("カタログ10"));
    // PdfListClick counts from 1 while the lists count from 0: 9 opens cat9.pdf, and 3 is the
    // hidden entry at index 2.
    w.PdfListClick(9);
    w.PdfListClick(10);
    w.PdfListClick(3); // the hidden entry opens nothing
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith(QLatin1String("pdf/cat9.pdf")));
    EXPECT_TRUE(opened[1].endsWith(QLatin1String("pdf/cat10.pdf")));
}

// A design tab opened in a work window of the default width leaves the window as wide as it was;
// the bottom panel's buttons wrap instead, each one whole inside the window.
TEST_F(VaskWindowTest, DesignTabDoesNotWidenTheWorkWindow)
{
    work->resize(900, 600);
    VaskTest::serve(50);
    const int width = work->width();
    TfrmVask *w = openDesign(work.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(work->width(), width);
    const QRect inside = work->rect();
    QList<QRect> taken; // no button covers another
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        // Buttons can sit in nested panels, so each corner is mapped into the work window's
        // coordinates; without this the rectangles could not be compared with inside or with each
        // other.
        const QRect at(b->mapTo(work, QPoint(0, 0)), b->size());
        EXPECT_TRUE(inside.contains(at)) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        for (const QRect &other : taken)
            EXPECT_FALSE(other.intersects(at)) << b->objectName().toStdString();
        taken << at;
    }
    // The loop skips hidden buttons, so one hidden for lack of room would pass it; these two are
    // therefore checked by name.
    EXPECT_TRUE(w->btnOpenOrder->isVisible());
    EXPECT_TRUE(w->LMDButton1->isVisible());
}

TEST_F(VaskWindowTest, OpeningAFileThatIsNoPartFileSaysSo)
{
    const QString path = tempPath(QStringLiteral("note.txt"));
    ASSERT_TRUE(VaskTest::writeFile(path, "x"));
    TfrmVask w(nullptr, QString());
    w.setOpenFilePath(path);
    // FormShow is called directly because the window is never shown here. A file that is no part
    // file is reported with its path, and the title block is still filled in.
    TfrmVaskAccess::formShow(w);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("部品ファイル情報の取得に失敗しました\n") + path);
    EXPECT_EQ(w.edtCompany->text(), QStringLiteral("株式会社Korvel"));
    EXPECT_FALSE(w.SaveDone());
}

TEST_F(VaskWindowTest, TitleBlockClipsToTheRecordAndPrintsWhole)
{
    TfrmVask w(nullptr, QString());
    // The record keeps 60 characters of the name, so 80 lose their last 20 there, while the print
    // job gets all 80. The quantity abc is no number and is stored as 0.
    const QString name(80, QChar(u'A'));
    w.edtUSinanm->setText(name);
    w.edtSuryo->setText(QStringLiteral("abc"));
    TVaskParts parts;
    w.ReadTitleBlock(parts);
    EXPECT_EQ(parts.UserSinaNm.toString(), name.left(60));
    EXPECT_EQ(quint16(parts.Suryo), 0);
    TUserPrintData job;
    w.FillPrintData(job);
    EXPECT_EQ(job.User_sinanm.text(), name);
}

TEST_F(VaskWindowTest, QuantityTakesOnlyWhatItsFieldHolds)
{
    TfrmVask w(nullptr, QString());
    w.show();
    w.edtSuryo->setFocus();
    // After 6, 5, 5 and 3 a further 6 would make 65536, one more than the 65535 that a 16-bit
    // quantity can hold. The two refused keys bring up one message between them.
    QTest::keyClicks(w.edtSuryo, QStringLiteral("6x5536"));
    EXPECT_EQ(w.edtSuryo->text(), QStringLiteral("6553")); // the letter and the sixth digit refused
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
}

TEST_F(VaskWindowTest, MaterialsOfTheTypeInFileOrder)
{
    MemIniFile ini(tempPath(QStringLiteral("TB_NAME_MATERIAL_M.ini")));
    ini.setText(QStringLiteral("[DATA]\r\nXYZ-SS-x=1\r\nABC-SS-x=1\r\nABC-AL-x=1\r\nABD-SS-x=1\r\nABC-CU-x=1\r\n"));
    ASSERT_TRUE(ini.updateFile());
    // The type is the part before the first hyphen, ABC. SS and AL come from its first run of
    // keys; ABC-CU follows the ABD key and is expected to be left out, so keys of one type have to
    // stand together in the file.
    EXPECT_EQ(TfrmVask::MaterialsOfType(QStringLiteral("ABC-SS-10"), tempPath() + u'/'),
        (QStringList { QStringLiteral("SS"), QStringLiteral("AL") }));
}

} // namespace
