// The additional-machining window with the real web engine against the local HTTPS stand-in
// of the service (sample/ornix-site) and the real sample database: foreign addresses are
// cancelled, and the saved page's title downloads the part into the default part folder,
// refreshes the owner and closes the window.

#include "UnitOrnixWeb.h"

#include "QuarnMessageDlg.h"
#include "QuarnWebEngine.h"
#include "QuarnWebView.h"
#include "Quarn_FileMan.h"
#include "Quarn_Setting.h"
#include "RemoteDbTest.h"
#include "TestHttpsServer.h"
#include "WorkStatusFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Waits by running short event loops of 20 ms, because the web engine and the window make progress
// only while events are processed. The condition is called again and again, so it must not change
// anything. It is tested once more at the end, so a result that arrives with the deadline still
// counts.
bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// Copies a folder with its subfolders. Leaving out "." and ".." is what keeps the recursion from
// running in circles or climbing upwards.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &e : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (e.isDir())
            copyTree(e.filePath(), to + u'/' + e.fileName());
        else
            QFile::copy(e.filePath(), to + u'/' + e.fileName());
    }
}

// Searches the messages shown since the last clearing, so a test that expects the same wording
// twice has to clear them in between.
bool shownContains(const QString &part)
{
    for (const QString &t : TQuarnMessageDlg::shownTexts()) {
        if (t.contains(part))
            return true;
    }
    return false;
}

} // namespace

// Each test gets a window pointed at a local HTTPS server that holds a copy of the sample site.
// The window may delete itself when it closes, so it is held by a QPointer that turns null at that
// moment; tests and TearDown rely on this.
class OrnixWebWindowTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        QString error;
        // The server is started before its root is filled and its certificate is read.
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        copyTree(QStringLiteral(QUARN_SAMPLE_DIR "/ornix-site"), server.root());
        // The engine has to accept the local certificate before the first page is loaded, or the
        // HTTPS connection would be refused.
        QuarnWebEngine::trustCertificate(server.serverCertificate());

        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        host->ini.writeString("USER_V2", "UPDATE", "20260101000000");
        host->ini.updateFile();
        host->machineWriter.writeString(QuarnRegKey, "SYS_Version", "1.52");
        host->machineWriter.writeString(QuarnRegKey, "EXE_Version", "2.10");
        host->machineWriter.writeString(QuarnRegKey, "InstallPath", tempPath());
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        status = std::make_unique<TWorkStatus>(*host);
        WorkStatus = status.get();
        host->onlineCheck = false;
        // The sample user with additional-machining parts saved on the web.
        WorkStatus->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        // The folder has non-ASCII characters in its name and is not created here.
        qmfPath = tempPath(QStringLiteral("Quarnデータ/部品"));
        WorkStatus->QuarnwIni.QmfPath = qmfPath;
        window = new TfrmOrnixWeb;
        const QString port = server.url(QString()).section(u':', 2);
        window->setHosts(OrnixHosts(false, QStringLiteral("localhost:") + port));
        window->setSinacd(QStringLiteral("SFJ10-100"));
        window->setSinacd_org(QStringLiteral("SFJ10-100"));
        // The callback stands for the owner's refresh and counts how often it is called.
        window->setOwnerForm(&owner, [this] { ++refreshed; });
        window->show();
    }
    void TearDown() override
    {
        // A window still designing asks before it closes, so OK is made ready.
        TQuarnMessageDlg::setNextAnswer(cmrOK);
        // Deleting is harmless if the window has already gone, since the pointer is then null. It
        // comes before WorkStatus is cleared, which the window may still need.
        delete window.data();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        WorkStatus = nullptr;
        status.reset();
        RemoteDbTest::TearDown();
    }

    // Opens the login page and waits until the title of the sample page shows that it has loaded.
    // OpenOrnix returns 1 when it opened and 0 when it refused.
    bool openLogin()
    {
        if (window->OpenOrnix() != 1)
            return false;
        // The window is tested first because it can disappear during the wait.
        return waitFor([this] { return window && window->windowTitle().contains(QStringLiteral("ローカル見本")); });
    }

    TestHttpsServer server;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    QString qmfPath;
    QWidget owner;
    int refreshed = 0;
    QPointer<TfrmOrnixWeb> window;
};

TEST_F(OrnixWebWindowTest, AForeignHostIsCancelledAndThePageStays)
{
    ASSERT_TRUE(openLogin());
    EXPECT_EQ(window->Status(), 1);
    // Kept to show after each refused address that the page has not moved.
    const QString login = window->NowURL();
    EXPECT_TRUE(login.endsWith(QStringLiteral("/ornix/quarn-login.php?PAGEID=27&ORDER=SFJ10-100")))
        << login.toStdString();
    // A second open while designing is refused.
    EXPECT_EQ(window->OpenOrnix(), 0);
    EXPECT_TRUE(shownContains(QStringLiteral("設計中です。新規に開く場合は、先に閉じてください")));

    // The script runs asynchronously in the page, so its effect is awaited through the message it
    // leads to.
    window->browser()->runScript(QStringLiteral("document.getElementById('foreign').click();"));
    ASSERT_TRUE(
        waitFor([] { return shownContains(QStringLiteral("アプリ版Quarnからは、このWebサイトへは遷移できません")); }));
    EXPECT_TRUE(shownContains(QStringLiteral("https://foreign.example/")));
    EXPECT_EQ(window->NowURL(), login);
    EXPECT_EQ(window->browser()->url().host(), QLatin1String("localhost"));

    // A new window of another site is refused.
    TQuarnMessageDlg::clearShownTexts();
    window->browser()->runScript(QStringLiteral("window.open('https://foreign.example/popup');"));
    ASSERT_TRUE(waitFor([] { return shownContains(QStringLiteral("https://foreign.example/popup")); }));
    EXPECT_TRUE(shownContains(QStringLiteral("アプリ版Quarnからは、このWebサイトへは遷移できません")));
    EXPECT_EQ(window->NowURL(), login);

    // A frame of another site is cancelled too.
    window->browser()->runScript(QStringLiteral("var f = document.createElement('iframe'); f.src = "
                                                "'https://foreign.example/frame'; document.body.appendChild(f);"));
    ASSERT_TRUE(waitFor([] { return shownContains(QStringLiteral("https://foreign.example/frame")); }));
    // A frame gets a different wording from a page or a popup, so this text cannot be left over
    // from them.
    EXPECT_TRUE(shownContains(QStringLiteral("メーカーのWebサイト以外へは遷移できません。")));
    EXPECT_EQ(window->NowURL(), login);

    // Closing while designing asks; Cancel keeps the window.
    TQuarnMessageDlg::setNextAnswer(cmrCancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window);
    EXPECT_TRUE(shownContains(QStringLiteral("設計中ですが、終了しますか？")));
}

TEST_F(OrnixWebWindowTest, TheSavedPageDownloadsThePartRefreshesTheOwnerAndCloses)
{
    // A file of the same name already exists and stays as it is.
    QDir().mkpath(qmfPath);
    {
        // The inner block closes the file, so its content is on disk before the download looks for
        // a free name.
        QFile f(qmfPath + QStringLiteral("/W9-000101.qmf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(openLogin());
    // Saving changes the page title, and the title starts the download, the refresh and the
    // closing.
    window->browser()->runScript(QStringLiteral("document.getElementById('save').click();"));
    // The null pointer marks the end of the whole chain, since the window goes after the part has
    // been saved.
    ASSERT_TRUE(waitFor([this] { return !window; })) << TQuarnMessageDlg::shownTexts().join(u'\n').toStdString();
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(shownContains(QStringLiteral("追加工Ornixの部品保存が完了しました。")));
    EXPECT_TRUE(shownContains(QStringLiteral("追加工Ornixデータを保存しました:")));

    QFile old(qmfPath + QStringLiteral("/W9-000101.qmf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The download must take another name instead of overwriting the file.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // The time stamp in front comes from the real clock, hence the wildcard. The old file has no
    // underscore before its name and is not matched.
    const QStringList files = QDir(qmfPath).entryList({ QStringLiteral("*_W9-000101.qmf") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    TQuarnQMF qmf;
    TVaskFILE read;
    ASSERT_EQ(qmf.ReadFileQMF(qmfPath + u'/' + files.first(), read), 1);
    ASSERT_EQ(read.PartsRec.size(), 1);
    // The saved part carries the code given by the web service, while CatalogCD keeps the
    // catalogue code.
    EXPECT_EQ(read.PartsRec[0].SinaCD.toString(), QLatin1String("W9-000101"));
    EXPECT_EQ(read.PartsRec[0].CatalogCD.toString(), QLatin1String("SFJ10-100-M5-WT1"));
    EXPECT_TRUE(read.PartsRec[0].isOrnix);
}
