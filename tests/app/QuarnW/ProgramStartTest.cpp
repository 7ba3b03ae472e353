// Two starts of the real program in one temporary home: one instance runs, a second start
// asks it to come to the front and ends; a killed instance leaves no lock that stops the next.

#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class ProgramStart : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        env = QProcessEnvironment::systemEnvironment();
        const char *vars[][2] = { { "HOME", "" }, { "XDG_DATA_HOME", "/.local/share" },
            { "XDG_CONFIG_HOME", "/.config" }, { "XDG_CACHE_HOME", "/.cache" }, { "XDG_RUNTIME_DIR", "/runtime" } };
        for (const auto &v : vars) {
            QDir().mkpath(tempPath() + v[1]);
            env.insert(v[0], tempPath() + v[1]);
        }
        QFile::setPermissions(
            tempPath() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
    }

    std::unique_ptr<QProcess> start()
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(QUARN_PROGRAM_EXE), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QString lockFile() const { return tempPath() + QString::fromUtf8("/runtime/Quarn（配布版）.lock"); }

    // The instance runs once the lock names its process (it listens right after).
    bool waitUntilHoldingTheLock(QProcess &p)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (p.state() != QProcess::Running)
                return false;
            QFile f(lockFile());
            if (f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == p.processId())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void stop(QProcess &p)
    {
        p.kill();
        p.waitForFinished(10000);
    }

    QProcessEnvironment env;
};

} // namespace

TEST_F(ProgramStart, SecondStartAsksTheFirstAndEndsAndAKilledFirstLeavesNoStaleLock)
{
    auto first = start();
    ASSERT_TRUE(waitUntilHoldingTheLock(*first));

    QElapsedTimer t;
    t.start();
    auto second = start();
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << "the running instance did not confirm the request to come to the front";
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(first->state(), QProcess::Running);

    // A crash: the lock file stays behind, naming a process that is gone.
    stop(*first);
    ASSERT_TRUE(QFileInfo::exists(lockFile()));

    auto third = start();
    ASSERT_TRUE(waitUntilHoldingTheLock(*third));
    QThread::msleep(300);
    EXPECT_EQ(third->state(), QProcess::Running) << "a new start after the crash must run";
    auto fourth = start();
    ASSERT_TRUE(fourth->waitForFinished(15000));
    EXPECT_EQ(fourth->exitCode(), 0);
    EXPECT_EQ(third->state(), QProcess::Running);
    stop(*third);
}

// The start used to run the desktop's association tool twice (each a score of processes)
// before the main window, and the pages of the top menu started the web engine before the
// window was first painted. Every program the start might run is replaced here by a script
// that leaves a mark; a first start in a fresh home (no association yet) must show its window
// without any of them.
TEST_F(ProgramStart, FirstWindowIsShownBeforeAnyChildProcess)
{
    const QString bin = tempPath("bin");
    QDir().mkpath(bin);
    const QString marks = tempPath("marks");
    QDir().mkpath(marks);
    for (const char *tool : { "xdg-mime", "update-mime-database", "update-desktop-database", "QtWebEngineProcess" }) {
        QFile script(bin + u'/' + QLatin1String(tool));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"" + marks.toUtf8() + "/" + tool + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert("PATH", bin + u':' + env.value("PATH"));
    env.insert("QTWEBENGINEPROCESS_PATH", bin + "/QtWebEngineProcess");
    env.insert("QUARN_QUIT_WHEN_SHOWN", "1");
    const QString user = tempPath("/.local/share/KORVEL CORP/QuarnW");
    QDir().mkpath(user);
    QFile ini(user + "/QuarnW.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SETTING]\r\nVerCheck=0\r\nOFFLine=1\r\nPDF_CATALOG_MES_DISP_VER=0\r\n");
    ini.close();

    auto p = start();
    ASSERT_TRUE(p->waitForFinished(30000)) << "the window was not shown";
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(QDir(marks).entryList(QDir::Files), QStringList {});
}
