#pragma once
// Pellion's command line and the places it uses.

#include <QString>
#include <QStringList>

#include "UpdaterHandOver.h"

struct TPellionArgs
{
    bool goDownload = false; // at least one argument
    QString updateFilePath; // the URL, trimmed
    QString appWindowName; // the window class of the program to wait for
    bool proxyFromCommandLine = false;
    QString proxyHost;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
};

// By the number of arguments: 1 URL; 2 URL, class; 4 plus proxy host and port; 6 plus proxy
// user and password; 3, 5, 7 or more: the URL alone.
TPellionArgs ParsePellionArgs(const QStringList &args);

// Whether the program behind the window class still runs: for QuarnW's main window class its
// single-instance lock is held.
bool IsAppRunning(const QString &windowClass);
