/*
 * Turns the argument list into settings by its length alone, and answers whether the program to be
 * updated still runs by trying to take its lock file.
 */
#include "PellionArgs.h"

#include "QuarnPaths.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

TPellionArgs ParsePellionArgs(const QStringList &args)
{
    TPellionArgs a;
    if (args.isEmpty())
        return a;
    a.goDownload = true;
    a.updateFilePath = args[0].trimmed();
    const qsizetype n = args.size();
    // The count decides, so a list of 3 or 5 keeps just the URL rather than a half-filled proxy.
    if (n == 2 || n == 4 || n == 6)
        a.appWindowName = args[1];
    if (n == 4 || n == 6) {
        a.proxyFromCommandLine = true;
        a.proxyHost = args[2];
        bool ok = false;
        // Text that is not a whole number, such as "80a", gives port 0.
        a.proxyPort = args[3].toInt(&ok);
        if (!ok)
            a.proxyPort = 0;
    }
    if (n == 6) {
        a.proxyUser = args[4];
        a.proxyPassword = args[5];
    }
    return a;
}

bool IsAppRunning(const QString &windowClass)
{
    if (windowClass != QLatin1String("TfrmQuarnwMain"))
        return false; // no other program of the system is waited for
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QuarnPaths::configFolder();
    QLockFile lock(QDir(runtime).filePath(QStringLiteral("Quarn（配布版）.lock")));
    // Zero turns off expiry by age, so a program that has been running for a long time still
    // counts as running.
    lock.setStaleLockTime(0);
    // Tries once without waiting. Success means nobody held the lock, and it is released at once
    // so the program can start again.
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    // Other failures, such as a folder without write permission, count as not running.
    return lock.error() == QLockFile::LockFailedError;
}
