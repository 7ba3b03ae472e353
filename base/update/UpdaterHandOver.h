#pragma once
// What QuarnW hands over to the updater Pellion besides its command line: Pellion's own
// folder and the proxy credentials, which go through a file only the user may read and which
// Pellion deletes at start, so they never stand on a command line.

#include "VersionCheck.h"

#include <QString>

// "<local application data>/KORVEL CORP/Pellion/<window class>/" (the class may be empty).
QString PellionFolder(const QString &windowClass);

// The proxy credentials are handed over in a file of the Pellion folder that only the user
// may read; Pellion reads and deletes it at start, so they never stand on a command line.
QString PellionCredentialsFile(const QString &windowClass);
bool WritePellionCredentials(const QString &windowClass, const QString &user, const QString &password);
// Reads and deletes the file; false when there is none.
bool TakePellionCredentials(const QString &windowClass, QString &user, QString &password);

// Starts Pellion from the program folder with the arguments; the credentials, when any, are
// written for it first. False when it cannot be started.
bool StartUpdater(const QString &programFolder, const TUpdaterStart &start);
