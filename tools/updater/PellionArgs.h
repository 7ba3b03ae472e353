#pragma once
// Pellion's command line and the places it uses.

#include <QString>
#include <QStringList>

struct TPellionArgs
{
    bool goDownload = false; // at least one argument
    QString updateFilePath;  // the URL, trimmed
    QString appWindowName;   // the window class of the program to wait for
    bool proxyFromCommandLine = false;
    QString proxyHost;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
};

// By the number of arguments: 1 URL; 2 URL, class; 4 plus proxy host and port; 6 plus proxy
// user and password; 3, 5, 7 or more: the URL alone.
TPellionArgs ParsePellionArgs(const QStringList &args);

// "<local application data>/KORVEL CORP/Pellion/<window class>/" (the class may be empty).
QString PellionFolder(const QString &windowClass);

// The proxy credentials are handed over in a file of the Pellion folder that only the user
// may read; Pellion reads and deletes it at start, so they never stand on a command line.
QString PellionCredentialsFile(const QString &windowClass);
bool WritePellionCredentials(const QString &windowClass, const QString &user, const QString &password);
// Reads and deletes the file; false when there is none.
bool TakePellionCredentials(const QString &windowClass, QString &user, QString &password);

// Whether the program behind the window class still runs: for QuarnW's main window class its
// single-instance lock is held.
bool IsAppRunning(const QString &windowClass);
