// The price check of the part-design window against a fresh sample remote database, with the
// real web engine and the sample design page: the price sheet PDF is written, and an unchecked
// design calls no web service.
#include "VaskTestSupport.h"

#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "RemoteDbTest.h"
#include "WorkStatusFixture.h"
#include "WorkWindowSupport.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Sets up a signed-in, online work status on a fake host for each test. A test calls open() for
// the window, then compares the service calls and the PDF sheets before and after the price
// button.
class VaskPriceTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        WorkWindow::installContext(VaskTest::ProgramDir, tempPath(QStringLiteral("QuarnW.ini")), nullptr);
        QuarnPaths::setProgramFolder(VaskTest::ProgramDir);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        host->onlineCheck = false; // online without probing
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("EXE_Version"), QStringLiteral("2.10"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("InstallPath"), VaskTest::ProgramDir);
        status = std::make_unique<TWorkStatus>(*host);
        // Cleared a second time so that messages shown while the work status was built don't count
        // in tests that compare the shown texts exactly.
        TQuarnMessageDlg::clearShownTexts();
        host->onlineCheck = false;
        // The probe answers true without touching the network, so the result doesn't depend on the
        // machine's connection.
        TWorkStatus::setOnlineProbe([](const QUrl &, const QNetworkProxy &) { return true; });
        status->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        status->NowUserInfo.TANTOUID = QStringLiteral("10000001");
        status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
        WorkStatus = status.get();
    }
    void TearDown() override
    {
        // The window goes first, while the work status, the host and the installed context still
        // exist. The global WorkStatus is then cleared before its object is freed, so that it
        // never dangles.
        window.reset();
        VaskTest::serve(0);
        WorkStatus = nullptr;
        status.reset();
        // The default answer is static and would otherwise carry over into later tests.
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        WorkWindow::removeContext();
        RemoteDbTest::TearDown();
    }

    // Returns a pointer the fixture keeps owning. The page loads asynchronously, so this waits up
    // to 60 seconds for its VASK_GetHoleInfo call to appear in Memo1. EXPECT is used because
    // ASSERT can't return from a function with a result.
    TfrmVask *open()
    {
        window = std::make_unique<TfrmVask>(nullptr, QString());
        window->show();
        window->doShow();
        TfrmVask *w = window.get();
        EXPECT_TRUE(VaskTest::waitFor([w] { return w->Memo1->toPlainText().contains(QLatin1String("VASK_GetHoleInfo")); }, 60000));
        VaskTest::serve(800);
        return w;
    }

    static QStringList sheets()
    {
        return QDir(QuarnPaths::userSubfolder(QStringLiteral("pdfs"))).entryList({QStringLiteral("PLA_*.pdf")}, QDir::Files);
    }

    // The order matters: members are destroyed from the last to the first, and status is built on
    // *host.
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmVask> window;
};

TEST_F(VaskPriceTest, CheckedDesignGetsItsPriceSheet)
{
    TfrmVask *w = open();
    VaskTest::design(w);
    // The page's design is within specification once its drawing check has passed.
    TQuarnMessageDlg::setDefaultAnswer(cmrCancel);
    // Dialogs raised by the drawing check are answered with Cancel. An enabled btnSaveNew is the
    // sign that the check has passed, and without it pricing can't be tested, hence the ASSERT.
    VaskTest::pressPageDrawing(w);
    ASSERT_TRUE(VaskTest::waitFor([w] { return w->btnSaveNew->isEnabled(); }, 60000))
        << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TQuarnMessageDlg::clearShownTexts();
    // Opening and checking the design may already have made calls and earlier sheets may exist, so
    // only the growth from here on is compared.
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
}

TEST_F(VaskPriceTest, UncheckedDesignCallsNoService)
{
    TfrmVask *w = open();
    const int before = int(m_records.size());
    const qsizetype written = sheets().size();
    w->btnCalcPriceClick();
    // Comparing the whole list proves that this request to run the check first is the one message
    // shown.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList{QStringLiteral("先に「チェック実行」ボタンをクリックしてください")});
    EXPECT_EQ(int(m_records.size()), before);
    EXPECT_EQ(sheets().size(), written);
}

} // namespace
