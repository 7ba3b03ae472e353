/*
 * Runs one child process at a time-limited pace, gathers its output and can end its whole process
 * group. run() publishes the group's number in a shared atomic while the child lives, and
 * killRunningGroup() reads it from there.
 */
#include "ScriptRunner.h"

#include "Cp932.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// 0 means that no script is running. Atomic because a signal handler may read it at any moment.
std::atomic<pid_t> g_runningGroup{0};
}

QString ScriptRun::message() const
{
    // Searched in the whole output, so a token is found wherever the pipe's reads split it.
    if (!output.contains("ERR_"))
        return {};
    return Cp932::decode(output);
}

void ScriptRunner::killRunningGroup()
{
    const pid_t group = g_runningGroup.load();
    // The test matters: kill() with 0 would hit the caller's own process group.
    if (group > 0)
        ::kill(-group, SIGKILL);
}

ScriptRun ScriptRunner::run(const QString &program, const QStringList &arguments, int timeoutSec)
{
    ScriptRun result;
    if (timeoutSec <= 0)
        timeoutSec = 60;
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the program starts; the group gets the child's own process ID,
    // which is why kill(-pid) reaches it.
    proc.setChildProcessModifier([] { ::setpgid(0, 0); });
    proc.start(program, arguments);
    if (!proc.waitForStarted(-1)) {
        result.startError = proc.errorString();
        return result;
    }
    result.started = true;
    const pid_t pid = static_cast<pid_t>(proc.processId());
    g_runningGroup = pid;
    // waitForReadyRead drains the pipe into our buffer, so a talkative script never blocks.
    qint64 left = qint64(timeoutSec) * 1000;
    QDeadlineTimer deadline(left);
    while (proc.state() != QProcess::NotRunning) {
        left = deadline.remainingTime();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            proc.waitForFinished(-1);
            break;
        }
        // Waits in slices of at most 100 ms, so output is collected and the deadline tested
        // regularly.
        proc.waitForFinished(int(qMin<qint64>(left, 100)));
        result.output += proc.readAll();
    }
    g_runningGroup = 0;
    result.output += proc.readAll();
    // After a time-out or a crash exitCode stays -1.
    if (!result.timedOut && proc.exitStatus() == QProcess::NormalExit)
        result.exitCode = proc.exitCode();
    return result;
}
