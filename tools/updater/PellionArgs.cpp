#include "PellionArgs.h"

#include "QuarnPaths.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>

TPellionArgs ParsePellionArgs(const QStringList &args)
{
    TPellionArgs a;
    if (args.isEmpty())
        return a;
    a.goDownload = true;
    a.updateFilePath = args[0].trimmed();
    const qsizetype n = args.size();
    if (n == 2 || n == 4 || n == 6)
        a.appWindowName = args[1];
    if (n == 4 || n == 6) {
        a.proxyFromCommandLine = true;
        a.proxyHost = args[2];
        bool ok = false;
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

QString PellionFolder(const QString &windowClass)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString dir = base + QStringLiteral("/KORVEL CORP/Pellion/");
    if (!windowClass.isEmpty())
        dir += windowClass + QLatin1Char('/');
    return dir;
}

QString PellionCredentialsFile(const QString &windowClass)
{
    return PellionFolder(windowClass) + QStringLiteral("proxy.auth");
}

bool WritePellionCredentials(const QString &windowClass, const QString &user, const QString &password)
{
    if (!QDir().mkpath(PellionFolder(windowClass)))
        return false;
    const QString path = PellionCredentialsFile(windowClass);
    QFile::remove(path);
    QFile f(path);
    // Made for the owner alone before anything is written into it.
    const mode_t old = ::umask(077);
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    ::umask(old);
    if (!opened)
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = user.toUtf8() + '\n' + password.toUtf8() + '\n';
    return f.write(data) == data.size() && f.flush();
}

bool TakePellionCredentials(const QString &windowClass, QString &user, QString &password)
{
    const QString path = PellionCredentialsFile(windowClass);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    QFile::remove(path);
    user = lines.value(0).isEmpty() ? QString() : QString::fromUtf8(lines.value(0));
    password = QString::fromUtf8(lines.value(1));
    return true;
}

bool IsAppRunning(const QString &windowClass)
{
    if (windowClass != QLatin1String("TfrmQuarnwMain"))
        return false; // no other program of the system is waited for
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QuarnPaths::configFolder();
    QLockFile lock(QDir(runtime).filePath(QStringLiteral("Quarn（配布版）.lock")));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}
