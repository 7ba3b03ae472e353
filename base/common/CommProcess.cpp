// Waits that keep serving events, and program starts.
#include "CommFunction.h"

#include "NestedWait.h"
#include "QuarnPaths.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cmath>

void WaitMsec(int ms)
{
    // Each wait has its own loop and timer, so waits nest to any depth: an outer loop asked
    // to quit while an inner one runs ends as soon as the inner one has returned.
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    NestedWait::Scope waiting;
    loop.exec();
}

bool RunProgram(const QString &programPath, const QStringList &arguments)
{
    if (programPath.isEmpty())
        return false;
    return QProcess::startDetached(QuarnPaths::fromWindowsPath(programPath), arguments, QString());
}

namespace {

// The error number the system gives for a program that does not start.
int startErrorNumber(const QString &program)
{
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.exists())
        return ENOENT;
    if (!info.isExecutable() || info.isDir())
        return EACCES;
    return ENOEXEC;
}

} // namespace

bool ExecProgramWait(const QString &program, const QStringList &arguments, int ms, bool wait, bool show)
{
    Q_UNUSED(show) // a started program shows its own windows; nothing to hide on this system
    const QString path = QuarnPaths::fromWindowsPath(program);
    // The process object is not owned by this call: a program still running when the wait
    // gives up goes on, and its object goes away when it ends.
    auto *process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        throw EQuarnError(QStringLiteral("印刷実行エラー:%1").arg(startErrorNumber(path)));
    }
    if (!wait)
        return false;
    if (ms < 0)
        return true;
    // ms = 0 would divide by zero: one slice that only looks whether the program ended.
    const int slices = ms == 0 ? 0 : int(std::nearbyint(15000.0 / ms)); // half to even
    const QPointer<QProcess> guard(process);
    auto ended = [&] { return !guard || guard->state() == QProcess::NotRunning; };
    for (int i = 0; i <= slices; ++i) {
        if (ended())
            return false;
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QObject::connect(guard.data(), &QProcess::finished, &loop, &QEventLoop::quit);
        NestedWait::Scope waiting;
        loop.exec();
        if (ended())
            return false;
    }
    return true;
}
