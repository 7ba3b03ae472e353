/*
 * Tests the updater: reading its command line, taking over proxy credentials, waiting for the
 * running program, and downloading and starting the new file. The message boxes, pauses, running
 * check and installer start of TfrmMain are replaceable functions, which the tests set before
 * FormActivate() so that nothing blocks and no installer runs. The download tests use a real
 * TestHttpsServer. The last test shows the window and runs the event loop instead of calling
 * FormActivate() itself.
 */
#include "PellionMain.h"

#include "TestHttpsServer.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One command line and the values expected from it; an empty windowClass or user means that the
// field stays empty.
struct ArgRow
{
    const char *name;
    QStringList args;
    bool go;
    const char *windowClass;
    bool proxy;
    int port;
    const char *user;
};

// The number of arguments alone decides what they mean: 1, 2, 4 and 6 are full forms, while 3 and
// 5 fall back to the URL. A port that is not a number, such as "80a", becomes 0 but the proxy
// stays on.
const ArgRow kArgs[] = {
    { "None", {}, false, "", false, 0, "" },
    { "UrlAlone", { " https://h/u " }, true, "", false, 0, "" },
    { "UrlAndClass", { "https://h/u", "TfrmQuarnwMain" }, true, "TfrmQuarnwMain", false, 0, "" },
    { "ThreeMeansUrlOnly", { "https://h/u", "TfrmQuarnwMain", "proxy" }, true, "", false, 0, "" },
    { "WithProxy", { "https://h/u", "TfrmQuarnwMain", "proxy", "8080" }, true, "TfrmQuarnwMain", true, 8080, "" },
    { "ProxyPortNotANumber", { "https://h/u", "C", "proxy", "80a" }, true, "C", true, 0, "" },
    { "FiveMeansUrlOnly", { "https://h/u", "C", "proxy", "8080", "user" }, true, "", false, 0, "" },
    { "WithCredentials", { "https://h/u", "C", "proxy", "8080", "user", "pw" }, true, "C", true, 8080, "user" },
};

class PellionArgsTable : public ::testing::TestWithParam<ArgRow>
{
};

TEST_P(PellionArgsTable, ReadsTheCommandLineByArgumentCount)
{
    const ArgRow &r = GetParam();
    const TPellionArgs a = ParsePellionArgs(r.args);
    EXPECT_EQ(a.goDownload, r.go);
    // The URL is compared only when there is one. The row with blanks around it expects them to be
    // trimmed.
    if (r.go) {
        EXPECT_EQ(a.updateFilePath, QStringLiteral("https://h/u"));
    }
    EXPECT_EQ(a.appWindowName, QString::fromUtf8(r.windowClass));
    EXPECT_EQ(a.proxyFromCommandLine, r.proxy);
    EXPECT_EQ(a.proxyPort, r.port);
    EXPECT_EQ(a.proxyUser, QString::fromUtf8(r.user));
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PellionArgsTable, ::testing::ValuesIn(kArgs), [](const auto &info) { return std::string(info.param.name); });

TEST(Pellion, CredentialsComeFromAPrivateFileThatIsDeleted)
{
    ASSERT_TRUE(
        WritePellionCredentials(QStringLiteral("TfrmQuarnwMain"), QStringLiteral("user"), QStringLiteral("p w")));
    const QString file = PellionCredentialsFile(QStringLiteral("TfrmQuarnwMain"));
    // Qt reports the rights of the file's owner a second time as those of the current user, so
    // mode 0600 shows up as these four flags.
    EXPECT_EQ(QFile::permissions(file),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Four arguments carry no user, so the name and password checked below can only come from the
    // file. The window class has to be the one they were written under, as the file is found by
    // it.
    TfrmMain w({ QStringLiteral("https://h/u"), QStringLiteral("TfrmQuarnwMain"), QStringLiteral("proxy"),
        QStringLiteral("8080") });
    EXPECT_EQ(w.args().proxyUser, QStringLiteral("user"));
    EXPECT_EQ(w.args().proxyPassword, QStringLiteral("p w"));
    EXPECT_FALSE(QFile::exists(file));
}

// Scripted answers of the message boxes, recorded with their texts.
struct Script
{
    QList<int> answers;
    QStringList texts;
    int ask(const QString &text)
    {
        texts << text;
        // Once the list is used up, each further question is answered with OK.
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
};

TEST(Pellion, WaitsWhileTheProgramRunsAndCancelYesStops)
{
    TfrmMain w({ QStringLiteral("https://h/u"), QStringLiteral("TfrmQuarnwMain") });
    Script s;
    // OK (wait again), Cancel + No (wait again), Cancel + Yes (stop).
    s.answers = { QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes };
    w.ask = [&](TfrmMain::Box, const QString &text, bool) { return s.ask(text); };
    int waits = 0;
    w.waitMs = [&](int) { ++waits; };
    // The program never seems to end, so Cancel followed by Yes is the only way out of the
    // waiting.
    w.appRunning = [](const QString &) { return true; };
    bool started = false;
    w.startInstaller = [&](const QString &) { return started = true; };
    w.FormActivate();
    EXPECT_TRUE(w.quit());
    // Three rounds use up the five answers: OK, then Cancel and No, then Cancel and Yes. That
    // gives three waits and three notices; the two other texts are the questions after Cancel.
    EXPECT_EQ(waits, 3);
    EXPECT_FALSE(started);
    EXPECT_EQ(s.texts.count(QStringLiteral("更新するアプリケーションが起動中です。終了してください。")), 3);
}

TEST(Pellion, NoArgumentsWarnsAndCloses)
{
    TfrmMain w({});
    Script s;
    w.ask = [&](TfrmMain::Box, const QString &text, bool) { return s.ask(text); };
    w.FormActivate();
    // Comparing the whole list also shows that no second message came.
    EXPECT_EQ(s.texts, QStringList { QStringLiteral("ダウロードに失敗しました!") });
}

class PellionDownload : public ::testing::Test
{
protected:
    // Each test starts a server of its own, with new certificates and a new port.
    void SetUp() override
    {
        QString error;
        // The ASSERT ends SetUp, and GoogleTest then skips the test body, so no test runs without
        // its server.
        ASSERT_TRUE(server.start(&error)) << qPrintable(error);
        QFile f(server.root() + QStringLiteral("/Update.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        payload = QByteArray(300000, 'u');
        f.write(payload);
    }
    TestHttpsServer server;
    QByteArray payload;
};

TEST_F(PellionDownload, DownloadsOverAVerifiedConnectionAndStartsTheFile)
{
    // The address leads to the file through a redirect, so following it is part of the test.
    TfrmMain w({ server.url(QStringLiteral("/redirect?to=/Update.bin")), QStringLiteral("TfrmQuarnwMain") });
    // The authority is made anew by the server's start(), so without this the connection would be
    // refused.
    w.extraCaCertificates = server.ca();
    w.timeoutMs = 5000;
    Script s;
    w.ask = [&](TfrmMain::Box, const QString &text, bool) { return s.ask(text); };
    w.waitMs = [](int) {};
    w.appRunning = [](const QString &) { return false; };
    QString started;
    w.startInstaller = [&](const QString &file) {
        started = file;
        return true;
    };
    w.FormActivate();
    // On failure the messages and the window's log are printed, as they tell why the download
    // stopped.
    EXPECT_TRUE(s.texts.isEmpty())
        << s.texts.join(u'|').toStdString()
        << w.findChild<QPlainTextEdit *>(QStringLiteral("memLog"))->toPlainText().toStdString();
    // The local name is Update.exe whatever the name on the server, here Update.bin, and the
    // folder depends on the window class.
    EXPECT_EQ(started, PellionFolder(QStringLiteral("TfrmQuarnwMain")) + QStringLiteral("Update.exe"));
    QFile f(started);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), payload);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("plProgress"))->text(), QStringLiteral("ダウンロード終了"));
}

TEST_F(PellionDownload, MissingFileAndUntrustedServerDownloadNothing)
{
    // The first pass accepts the certificate but asks for a missing file; the second asks for an
    // existing file without knowing the authority. Each has one cause of failure only.
    for (const bool trusted : { true, false }) {
        TfrmMain w({ server.url(trusted ? QStringLiteral("/nothing.bin") : QStringLiteral("/Update.bin")) });
        if (trusted)
            w.extraCaCertificates = server.ca();
        w.timeoutMs = 5000;
        Script s;
        w.ask = [&](TfrmMain::Box, const QString &text, bool) { return s.ask(text); };
        w.waitMs = [](int) {};
        bool started = false;
        w.startInstaller = [&](const QString &) { return started = true; };
        w.FormActivate();
        EXPECT_FALSE(started);
        // ASSERT, because the next line reads the first text.
        ASSERT_EQ(s.texts.size(), 1);
        // Both causes end in the same closing text; only the part before it may differ.
        EXPECT_TRUE(s.texts[0].endsWith(QStringLiteral("\r\n指定したページまたはファイルが見つかりませんでした")));
        // With the URL as the only argument there is no window class, hence the folder for an
        // empty name.
        EXPECT_FALSE(QFile::exists(PellionFolder(QString()) + QStringLiteral("Update.exe")));
    }
}

// The program ends when its window closes: after a failed download, after Cancel and Yes while
// the program to update runs, and when there is nothing to download.
TEST_F(PellionDownload, EndsWhenItsWindowCloses)
{
    const struct
    {
        const char *name;
        QStringList args;
        bool appRuns;
        QList<int> answers;
    } rows[] = {
        { "download fails", { server.url(QStringLiteral("/nothing.bin")) }, false, {} },
        { "cancel and yes", { server.url(QStringLiteral("/Update.bin")), QStringLiteral("TfrmQuarnwMain") }, true,
            { QMessageBox::Cancel, QMessageBox::Yes } },
        { "nothing to download", {}, false, {} },
    };
    // The server lives for all three rows, while the window and the guard timer are new in each
    // round, so an old timer cannot end a later row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TfrmMain w(row.args);
        w.extraCaCertificates = server.ca();
        w.timeoutMs = 5000;
        Script s;
        s.answers = row.answers;
        w.ask = [&](TfrmMain::Box, const QString &text, bool) { return s.ask(text); };
        w.waitMs = [](int) {};
        w.appRunning = [&](const QString &) { return row.appRuns; };
        w.startInstaller = [](const QString &) { return true; };
        QTimer guard;
        guard.setSingleShot(true);
        // A window that stays open would keep exec() running forever; after 15 seconds the loop
        // ends with 99 instead, and the comparison with 0 fails.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(15000);
        w.show();
        // The loop returns 0 by itself when the last visible window closes, which is the behaviour
        // under test.
        EXPECT_EQ(QApplication::exec(), 0) << "still running after the window closed";
        EXPECT_FALSE(w.isVisible());
    }
}

} // namespace
