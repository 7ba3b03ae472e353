/*
 * Passes the proxy user and password to the updater through a short-lived file. StartUpdater
 * writes it before launching, and TakePellionCredentials reads it on the other side; both find it
 * through PellionFolder, so they must use the same window class.
 */
#include "UpdaterHandOver.h"

#include "CommFunction.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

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
    // NewOnly makes the open below fail on an existing file, so one left from an earlier start has
    // to go first.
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
    // The written form is user, line feed, password, line feed, which splits into both texts and
    // an empty last piece; value() below gives an empty text where a line is missing.
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    QFile::remove(path);
    user = lines.value(0).isEmpty() ? QString() : QString::fromUtf8(lines.value(0));
    password = QString::fromUtf8(lines.value(1));
    return true;
}

bool StartUpdater(const QString &programFolder, const TUpdaterStart &start)
{
    // BuildUpdaterArguments puts the window class second, after the URL; with a shorter list this
    // is empty and the file lands directly in the Pellion folder.
    const QString windowClass = start.arguments.value(1);
    if (start.hasCredentials() && !WritePellionCredentials(windowClass, start.proxyUser, start.proxyPassword))
        return false;
    return RunProgram(QDir(programFolder).filePath(QStringLiteral("Pellion")), start.arguments);
}
