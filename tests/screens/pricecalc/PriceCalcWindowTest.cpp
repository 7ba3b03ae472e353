// The price calculation window against the local remote database, offscreen: reached from
// the part-design window's price menu with the real web engine and the sample design page, and
// on its own for its buttons, caption and place in QuarnW.ini.

#include "UnitPriceCalc.h"

#include "../vask/VaskTestSupport.h"
#include "../vask/WorkWindowSupport.h"

#include "MemIniFile.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "RemoteDbTest.h"
#include "WorkStatusFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the price window tests. The global WorkStatus points at status, which is built on
// host. Members are destroyed in reverse order of declaration, so host outlives status.
class PriceCalcWindowTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        WorkWindow::installContext(VaskTest::ProgramDir, tempPath(QStringLiteral("QuarnW.ini")), &opened);
        QuarnPaths::setProgramFolder(VaskTest::ProgramDir);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        host->onlineCheck = false;
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("EXE_Version"), QStringLiteral("2.10"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("InstallPath"), VaskTest::ProgramDir);
        status = std::make_unique<TWorkStatus>(*host);
        // The probe says yes to every address, so the online test does not depend on the network
        // of the machine that runs it.
        TWorkStatus::setOnlineProbe([](const QUrl &, const QNetworkProxy &) { return true; });
        WorkStatus = status.get();
        // Cleared a second time so that messages recorded while the work status was set up do not
        // count in a test that compares the whole list.
        TQuarnMessageDlg::clearShownTexts();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks, WorkStatus and the context it was opened under
        // are still in place.
        window.reset();
        VaskTest::serve(0);
        TfrmVask::setPriceCalcHook({});
        TfrmPriceCalc::setElapsed({});
        TfrmPriceCalc::setPrinterSetup({});
        // The global is set to null before its object is destroyed, so nothing that runs in
        // between can follow a dangling pointer.
        WorkStatus = nullptr;
        status.reset();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        WorkWindow::removeContext();
        RemoteDbTest::TearDown();
    }

    // Runs `check` on the price window once its calculation has ended, then closes it.
    void whenCalculated(std::function<void(TfrmPriceCalc *)> check)
    {
        // Call this before the price window is opened. The tests read what check stored right
        // after the opening call returns, so the timer has to fire while that modal window is up.
        auto *poll = new QTimer(qApp);
        poll->setInterval(20);
        // check is captured by value because whenCalculated returns before the first timeout.
        // Locals that check itself holds by reference must live until the window has closed.
        QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
            auto *w = qobject_cast<TfrmPriceCalc *>(QApplication::activeModalWidget());
            // Another modal window gives null in the cast and counts as not there yet. In that
            // case, during the calculation or with a disabled close button, the next tick 20 ms
            // later tries again.
            if (!w || w->isCalculating() || !w->findChild<QPushButton *>(QStringLiteral("btnClose"))->isEnabled())
                return;
            // Stopped before check runs: if check serves events, as printing may, another timeout
            // could otherwise run it twice.
            poll->stop();
            check(w);
            w->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
            // Deleted later rather than at once, because this code still runs inside the timer's
            // own signal.
            poll->deleteLater();
        });
        poll->start();
    }

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmVask> window;
    QStringList opened;
};

TEST_F(PriceCalcWindowTest, TheSinglePriceMenuListsEveryMaterialOfTheDesignedCode)
{
    // Passes the design window's price requests to the real price window unchanged, with no parent
    // widget. TearDown takes the hook out again.
    TfrmVask::setPriceCalcHook([](const QString &code, const QStringList &materials, bool single) {
        ShowPriceCalcOfMenu(nullptr, code, materials, single);
    });
    window = std::make_unique<TfrmVask>(nullptr, QString());
    window->show();
    window->doShow();
    TfrmVask *w = window.get();
    // The page loads asynchronously in the web engine, so the test waits up to 60 seconds for this
    // text before it goes on.
    ASSERT_TRUE(
        VaskTest::waitFor([w] { return w->Memo1->toPlainText().contains(QLatin1String("VASK_GetHoleInfo")); }, 60000));
    VaskTest::serve(800);
    // Before the check there is no code to price: each menu item says so.
    for (const char *item : { "N13", "N14", "N15" }) {
        // Cleared for each item, since the comparison below takes the whole list and the previous
        // item's message would break it.
        TQuarnMessageDlg::clearShownTexts();
        w->findChild<QAction *>(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
            QStringList { QStringLiteral("未チェックのため、[チェック実行]ボタンをクリックしてください") })
            << item;
    }
    // A fatal failure inside the helper only leaves the helper; this macro ends the test as well.
    ASSERT_NO_FATAL_FAILURE(VaskTest::design(w));
    // Questions asked while the drawing is made are answered with cancel. OK is restored once
    // btnSaveNew is enabled.
    TQuarnMessageDlg::setDefaultAnswer(cmrCancel);
    VaskTest::pressPageDrawing(w);
    ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnSaveNew->isEnabled(); }, 60000));
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    const QString code = w->VaskParts().SinaCD.toString();
    ASSERT_FALSE(code.isEmpty());
    const QStringList materials = TfrmVask::MaterialsOfType(code, VaskTest::ProgramDir + QStringLiteral("quarndb/"));
    // With a single material the test could not tell a list of every material from a list of just
    // the designed one.
    ASSERT_GE(materials.size(), 2);

    QString shown, caption;
    whenCalculated([&](TfrmPriceCalc *pc) {
        shown = pc->findChild<QPlainTextEdit *>(QStringLiteral("memResult"))->toPlainText();
        caption = pc->windowTitle();
    });
    w->findChild<QAction *>(QStringLiteral("N15"))->trigger();
    ASSERT_FALSE(shown.isEmpty());
    const QStringList lines = shown.split(u'\n');
    // Two lines stand above the rows, so 3 materials give 5 lines and material i is on line i + 2.
    // This is an ASSERT because the loop below indexes by that count.
    ASSERT_EQ(lines.size(), materials.size() + 2) << shown.toStdString();
    for (int i = 0; i < materials.size(); ++i) {
        // Material names are padded to 8 characters: S45C is followed by four spaces.
        EXPECT_TRUE(lines[i + 2].startsWith(materials[i].leftJustified(8, u' '))) << lines[i + 2].toStdString();
        EXPECT_TRUE(lines[i + 2].contains(QStringLiteral("円  実"))) << lines[i + 2].toStdString();
    }
    // Only the start is compared because the processing time differs from run to run. Both %1
    // marks take the same number, so every material must be OK.
    EXPECT_TRUE(caption.startsWith(
        QStringLiteral("価格計算結果（規格未チェック）：全%1件（OK=%1件　NG=0件） 処理時間＝").arg(materials.size())))
        << caption.toStdString();
}

TEST_F(PriceCalcWindowTest, FullTextsCopyPrintAndTheWindowPlaceInTheSettings)
{
    // A fixed time makes the whole caption predictable: 2.5 appears as 2.500秒.
    TfrmPriceCalc::setElapsed([](const QElapsedTimer &) { return 2.5; });
    const QString printed = tempPath(QStringLiteral("printed.pdf"));
    TfrmPriceCalc::setPrinterSetup([&](QPrinter &printer) { printer.setOutputFileName(printed); });
    QString caption;
    // Starts as true so that the test fails if the check never ran.
    bool stopEnabled = true;
    whenCalculated([&](TfrmPriceCalc *pc) {
        caption = pc->windowTitle();
        stopEnabled = pc->findChild<QPushButton *>(QStringLiteral("btnStop"))->isEnabled();
        pc->findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
        pc->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
        // The size is changed just before the window is closed, and is expected in the settings
        // file afterwards.
        pc->resize(700, 300);
    });
    ShowPriceCalc(nullptr, QStringLiteral("SFS-S45C-D20-L200"), QStringLiteral("SFS-S45C-D20-L200"),
        QStringList { QStringLiteral("S45C"), QStringLiteral("SUS304") }, false);
    EXPECT_EQ(caption, QStringLiteral("価格計算結果（規格未チェック）：全2件（OK=2件　NG=0件） 処理時間＝2.500秒"));
    EXPECT_FALSE(stopEnabled);
    const QString copied = QGuiApplication::clipboard()->text();
    // Each of the two materials yields its own full text with one creation time, and the second
    // has SUS304 in place of S45C in the code.
    EXPECT_EQ(copied.count(QStringLiteral("作成日時")), 2);
    EXPECT_TRUE(copied.contains(QStringLiteral("発注型式：SFS-SUS304-D20-L200")));
    // A missing file has size 0, so this also fails when nothing was printed.
    EXPECT_GT(QFileInfo(printed).size(), 1000);
    // The settings are read from the file again after closing. The default 0 cannot be mistaken
    // for a stored size.
    MemIniFile ini(tempPath(QStringLiteral("QuarnW.ini")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("frmPriceCalc"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(ini.readInteger(QStringLiteral("frmPriceCalc"), QStringLiteral("Height"), 0), 300);
}

} // namespace
