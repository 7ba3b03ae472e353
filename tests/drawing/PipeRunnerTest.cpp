/*
 * Runs short shell scripts through runWithPipe and checks the captured output, the error message
 * drawn from it, the exit code, the time limit and a failed start. Scripts go through sh, which
 * allows 20 seconds unless a test asks for less.
 */
#include "PipeRunner.h"
#include "KeldTestRoot.h"
#include "TestHome.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <gtest/gtest.h>

namespace {

PipeRun sh(const QString &script, int timeoutSec = 20)
{
    return runWithPipe("sh", { "-c", script.toStdString() }, timeoutSec);
}

} // namespace

TEST(PipeRunner, FindsTheTokenWhereverTheOutputIsSplit)
{
    // 2398 bytes before the token: a reader of 2400-byte chunks would cut it in two.
    const PipeRun r = sh(QStringLiteral("head -c 2398 /dev/zero | tr '\\\\0' x; echo ERR_HOLE_RE"));
    ASSERT_TRUE(r.started);
    // The 12 are the 11 letters of the token and the newline from echo.
    EXPECT_EQ(r.output.size(), 2398u + 12u);
    EXPECT_NE(r.message().find("ERR_HOLE_RE"), std::string::npos);
    EXPECT_EQ(sh(QStringLiteral("echo all fine")).message(), std::string());
}

TEST(PipeRunner, ATalkativeScriptDoesNotWaitForTheTimeOut)
{
    QElapsedTimer t;
    t.start();
    // Three million bytes exceed what a pipe holds, so the script reaches its exit only if the
    // output is drained while it runs.
    const PipeRun r = sh(QStringLiteral("head -c 3000000 /dev/zero; exit 3"), 20);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output.size(), 3000000u);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_LT(t.elapsed(), 10000);
}

class PipeRunnerFiles : public TempDirTest
{
};

TEST_F(PipeRunnerFiles, TimeOutEndsTheScriptAndWhatItStarted)
{
    const QString pidFile = tempPath(QStringLiteral("child.pid"));
    // $! is the process id of the background sleep. Output written before the limit of 1 second
    // must still be returned.
    const PipeRun r = sh(QStringLiteral("sleep 30 & echo $! > '%1'; echo ERR_PARTIAL; sleep 30").arg(pidFile), 1);
    EXPECT_TRUE(r.timedOut);
    EXPECT_NE(r.output.find("ERR_PARTIAL"), std::string::npos);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t child = pid_t(f.readAll().trimmed().toInt());
    ASSERT_GT(child, 0);
    // The child may take a moment to vanish, so it is polled 50 times at 20 ms, about a second in
    // all.
    for (int i = 0; i < 50 && processAlive(child); ++i)
        ::usleep(20000);
    EXPECT_FALSE(processAlive(child));
}

TEST(PipeRunner, AProgramThatCannotStartSaysWhy)
{
    const PipeRun r = runWithPipe("/nonexistent/php", {}, 5);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.startError.empty());
}
