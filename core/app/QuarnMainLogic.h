#pragma once
// The main window's rules that need no window: its command line, its caption and the
// user-update row.

#include <QString>
#include <QStringList>

struct TQuarnCommandLine
{
    // The first argument is "/NO_CONNECT" in any case: the start-up connections are skipped.
    bool noConnect = false;
    // A part file to open: it exists and ends in ".qmf" (any case); empty otherwise.
    QString qmfFile;
};

// arguments as the program received them (the program first). The part file is everything
// after the program, joined by single blanks, trimmed: the association passes the path as one
// argument, and an older unquoted association splits a path with blanks into several.
TQuarnCommandLine ParseQuarnCommandLine(const QStringList &arguments);

// caption + " V" + version, then the offline, debug-mode and debug-host marks.
QString MainCaption(const QString &caption, int sysVer, bool offline, bool debugMode, bool debugHost);

// The statement of the user-update row: the customer number as an integer (0 when it is not a
// number), every other value a quoted text.
QString InsertUserUpdateSQL(
    const QString &custNo, const QString &tantouId, const QString &loginId, int memberType, int sysVer, int exeVer);
