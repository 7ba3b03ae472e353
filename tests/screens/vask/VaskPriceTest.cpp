// The price check of the part-design window against a fresh sample remote database, with the
// real web engine and the sample design page: the price sheet PDF is written, and an unchecked
// design calls no web service.
#include "ErrorReport.h"
#include "VaskTestSupport.h"

#include "MemIniFile.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_FileMan.h"
#include "Quarn_Setting.h"
#include "RemoteDbTest.h"
#include "UnitCatalogSQService.h"
#include "UnitDispDraw.h"
#include "WorkStatusFixture.h"
#include "WorkWindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The fixture owns a fake host, a work status built on it and the window under test. A test
// changes the host or the status in place, for example host->offline, and the next action sees the
// change.
class VaskPriceTest : public RemoteDbTest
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
        host->onlineCheck = false; // online without probing
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("EXE_Version"), QStringLiteral("2.10"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("InstallPath"), VaskTest::ProgramDir);
        status = std::make_unique<TWorkStatus>(*host);
        // Messages shown while the status was being built are dropped here, because the tests
        // compare the list of shown texts exactly or expect it to be empty.
        TQuarnMessageDlg::clearShownTexts();
        host->onlineCheck = false;
        // The stub reports a connection for every address and proxy, so the answer depends on no
        // real network; the offline cases set host->offline instead.
        TWorkStatus::setOnlineProbe([](const QUrl &, const QNetworkProxy &) { return true; });
        status->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        status->NowUserInfo.TANTOUID = QStringLiteral("10000001");
        status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
        WorkStatus = status.get();
    }
    void TearDown() override
    {
        // The window goes first, while the status still exists, because closing it takes its
        // browser out of the status.
        window.reset();
        VaskTest::serve(0);
        WorkStatus = nullptr;
        status.reset();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        WorkWindow::removeContext();
        RemoteDbTest::TearDown();
    }

    // The fixture keeps ownership of the window, so the returned pointer is good until window is
    // reset or open is called again. A timeout is recorded with EXPECT, and the window is returned
    // all the same.
    TfrmVask *open()
    {
        window = std::make_unique<TfrmVask>(nullptr, QString());
        window->show();
        window->doShow();
        TfrmVask *w = window.get();
        EXPECT_TRUE(VaskTest::waitFor(
            [w] { return w->Memo1->toPlainText().contains(QLatin1String("VASK_GetHoleInfo")); }, 60000));
        VaskTest::serve(800);
        return w;
    }

    // The page's design is within the catalogue rules once its drawing check has passed.
    static void checked(TfrmVask *w)
    {
        VaskTest::design(w);
        TQuarnMessageDlg::setDefaultAnswer(cmrCancel);
        VaskTest::pressPageDrawing(w);
        // A failed assertion here leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
        ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnSaveNew->isEnabled(); }, 60000))
            << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TQuarnMessageDlg::clearShownTexts();
    }

    // The folder may already hold sheets, so the tests compare the number of names before and
    // after a click and expect no fixed total.
    static QStringList sheets()
    {
        return QDir(QuarnPaths::userSubfolder(QStringLiteral("pdfs")))
            .entryList({ QStringLiteral("PLA_*.pdf") }, QDir::Files);
    }

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmVask> window;
    // installContext receives this list's address and what the program opens is added to it, so
    // the context is removed in TearDown before the list goes.
    QStringList opened;
};

TEST_F(VaskPriceTest, CheckedDesignGetsItsPriceSheet)
{
    TfrmVask *w = open();
    ASSERT_NO_FATAL_FAILURE(checked(w));
    const int before = int(m_records.size());
    const qsizetype written = sheets().size();
    const QString code = w->VaskParts().SinaCD.toString();
    w->btnCalcPriceClick();
    EXPECT_EQ(w->VaskParts().SinaCD.toString(), code); // the window keeps its own order code
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_GT(int(m_records.size()), before);
    EXPECT_EQ(sheets().size(), written + 1);
    const TVaskParts &p = w->VaskParts();
    EXPECT_GT(p.PriceRange[0].Uri, 0);
    EXPECT_FALSE(p.ERNO.isEmpty());
    EXPECT_TRUE(w->memLog->toPlainText().contains(QStringLiteral("KakakuSho:処理終了！！")));
    EXPECT_TRUE(w->btnSaveNew->isEnabled());
    // The status borrows the window's calculation browser, which dies with the window, so the
    // reset below has to leave null there and not a dangling pointer. After the reset, w and p
    // refer to a destroyed window and can't be used.
    EXPECT_EQ(status->WebBrowser(), w->CalcBrowser);
    window.reset();
    EXPECT_EQ(status->WebBrowser(), nullptr); // no browser of a closed window is left behind
}

TEST_F(VaskPriceTest, UncheckedDesignCallsNoService)
{
    TfrmVask *w = open();
    const int before = int(m_records.size());
    const qsizetype written = sheets().size();
    w->btnCalcPriceClick();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("先に「チェック実行」ボタンをクリックしてください") });
    EXPECT_EQ(int(m_records.size()), before);
    EXPECT_EQ(sheets().size(), written);
}

// The customer code is read on each call and not when the window is made: the same window refuses
// 100001 and then accepts 905261. Each accepted call flips the flag, so the second one hides the
// buttons again.
TEST_F(VaskPriceTest, DebugPanelOnlyForTheDebugCustomerCodes)
{
    TfrmVask w(nullptr, QString());
    status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
    EXPECT_FALSE(w.ToggleDebugPanel());
    EXPECT_FALSE(w.DebugFlg());
    status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("905261");
    ASSERT_TRUE(w.ToggleDebugPanel());
    EXPECT_TRUE(w.DebugFlg());
    EXPECT_TRUE(w.btnKikakugai->isEnabled());
    EXPECT_FALSE(w.btnKikakugai->isHidden());
    ASSERT_TRUE(w.ToggleDebugPanel());
    EXPECT_FALSE(w.DebugFlg());
    EXPECT_TRUE(w.btnKikakugai->isHidden());
    EXPECT_TRUE(w.sbtnWeightCalc->isHidden());
}

TEST_F(VaskPriceTest, ErrorReportCarriesTheCodeEncoded)
{
    // The code holds characters with a meaning in an address. Left as they are, & would start
    // another parameter and # would cut off the rest as a fragment, so & becomes %26, = becomes
    // %3D, the space %20 and # %23, while the hyphen stays.
    TfrmVask w(nullptr, QStringLiteral("AB-1&C=2 #3"));
    w.sbtnErrVaskClick();
    ASSERT_EQ(opened.size(), 1);
    // The same web server as the part-file screens' error form, with no setting of its own.
    EXPECT_EQ(opened[0],
        ErrorFormOrigin() + QStringLiteral("/ornix/mailform/errform.php?page=3&CATALOGCODE=AB-1%26C%3D2%20%233"));
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://")));
    host->offline = true;
    w.sbtnErrVaskClick();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf")));
}

// A code too long for the order system gets a short code before the part's first save.
TEST_F(VaskPriceTest, OnlineTooLongCodeGetsAShortCodeAndIsSavedUnderIt)
{
    status->QuarnSetInfo.MirvTanKeta = 10;
    TWorkStatus::setLoginDialog([](const QString &) { return 1; });
    QStringList names;
    // The stub stands in for the file dialog and keeps the name it was offered. It holds a
    // reference to the local names, so it is cleared right after the save.
    TQuarnRWFile::setFileDialog([this, &names](const TQuarnFileDialogRequest &r) {
        names << r.proposedName;
        return tempPath(QStringLiteral("short.qmf"));
    });
    TfrmVask *w = open();
    ASSERT_NO_FATAL_FAILURE(checked(w));
    w->btnSaveNewClick();
    TQuarnRWFile::setFileDialog({});
    TWorkStatus::setLoginDialog({});
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    const QString shortCode = w->edtMirvTanCode->text();
    ASSERT_FALSE(shortCode.isEmpty());
    EXPECT_FALSE(w->plMirvtan->isHidden());
    EXPECT_EQ(w->VaskParts().MirvTanCode.toString(), shortCode);
    EXPECT_EQ(names.value(0), shortCode + QStringLiteral(".qmf"));
    EXPECT_TRUE(w->SaveDone());
}

TEST_F(VaskPriceTest, OfflineTooLongCodeIsQueuedAndNotSaved)
{
    status->QuarnSetInfo.MirvTanKeta = 10; // the sample code is longer
    TQuarnRWFile::setFileDialog([this](const TQuarnFileDialogRequest &) { return tempPath(QStringLiteral("p.qmf")); });
    TfrmVask *w = open();
    ASSERT_NO_FATAL_FAILURE(checked(w));
    host->offline = true;
    // Without a usable queue the part is not reported as kept; with one, it is queued.
    const QString queuePath = QuarnPaths::userFolder() + QStringLiteral("/MirvTan_Data.ini");
    QFile::remove(queuePath);
    w->btnSaveNewClick();
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts()[0].startsWith(QStringLiteral("Mirv短コードの依頼を仮保存できませんでした。")));
    TQuarnMessageDlg::clearShownTexts();
    {
        // The block writes an empty queue, with SEQ and CNT at 0, and drops its own copy before
        // the next click. That click should raise CNT from 0 to 1 and store the part under key 1.
        MemIniFile fresh(queuePath);
        fresh.setText(QStringLiteral("[SETTING]\r\nSEQ=0\r\n[DATA]\r\nCNT=0\r\nMISHORI=0\r\n"));
        ASSERT_TRUE(fresh.updateFile());
    }
    w->btnSaveNewClick();
    TQuarnRWFile::setFileDialog({});
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains(QStringLiteral("この部品はシステム内に仮保存されました")));
    // The dialog's stub would have given p.qmf as the path, so its absence shows that queuing took
    // the place of saving.
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("p.qmf"))));
    EXPECT_FALSE(w->SaveDone());
    MemIniFile queue(queuePath);
    ASSERT_EQ(queue.readInteger(QStringLiteral("DATA"), QStringLiteral("CNT"), 0), 1);
    EXPECT_TRUE(
        queue.readString(QStringLiteral("DATA"), QStringLiteral("1"), {}).contains(w->VaskParts().SinaCD.toString()));
}

// The program has one viewer: the one the starter opened for a price sheet goes with the design
// window as well.
TEST_F(VaskPriceTest, ClosingTheWindowClosesTheViewerTheStarterOpened)
{
    const QString sheet = tempPath(QStringLiteral("PLA_261219114039_187.pdf"));
    ASSERT_TRUE(VaskTest::writeFile(sheet, "%PDF-1.4\n"));
    // The viewer is followed through a QPointer, which turns null on deletion. The test runs no
    // events between close and the check, so the viewer has to be deleted within close; a deferred
    // deletion would come too late.
    QPointer<TfrmDispDraw> viewer(TfrmDispDraw::ShowDocument(sheet));
    ASSERT_FALSE(viewer.isNull());
    window = std::make_unique<TfrmVask>(nullptr, QString());
    window->show();
    window->close();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(frmDispDraw, nullptr);
}

// The service's link goes through the program's opener, which tells the user when nothing can
// open the address.
TEST_F(VaskPriceTest, TheSpecialOrderServiceLinkOpensThroughTheProgram)
{
    TfrmVask w(nullptr, QString());
    bool clicked = false;
    QTimer poll;
    // btnKikakugaiClick blocks in the dialog until it is closed, so a timer running in the
    // dialog's event loop has to find it and act as the user.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TfrmCatalogSQService *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            if (auto *link = dialog->findChild<QLabel *>(QStringLiteral("lbServiceLink"))) {
                emit link->linkActivated(TfrmCatalogSQService::serviceUrl());
                clicked = true;
            }
            // The dialog is accepted even if the link label is missing, so the test then fails on
            // clicked and doesn't hang.
            dialog->accept();
        }
    });
    poll.start(50);
    w.btnKikakugaiClick();
    poll.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(opened, QStringList { TfrmCatalogSQService::serviceUrl() });
}

} // namespace
