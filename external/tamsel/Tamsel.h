#pragma once
// The maker's business calendar. The calendar of an installation is its "TAMSEL.INI":
//
//   [SETTING]
//   VERSION=1                 ; format of the file (1)
//   CLOSED_WEEKDAYS=6,7       ; weekdays without work, 1 = Monday .. 7 = Sunday (default 6,7)
//   [HOLIDAY]
//   2026/01/01=元日           ; closed days (the value is a free remark)
//   [WORKDAY]
//   2026/12/26=               ; working days on a closed weekday
//
// InitTamsel() reads the file once; the calendar routines answer from what it read. Until
// a successful initialisation the calendar knows only the closed weekdays of the default.

#include <QDate>
#include <QString>

// Results of InitTamsel().
enum TamselResult : int
{
    TAMSEL_OK = 0,
    TAMSEL_FILE_ERROR = 1, // the file is missing or cannot be read
    TAMSEL_FORMAT_ERROR = 2, // the file has no VERSION, an unknown one, or a wrong entry
    TAMSEL_LEVEL_ERROR = 3, // the caller's interface level is not served
};

// The highest interface level this library serves; callers pass the level they were
// built for (QuarnW passes 8).
constexpr int TamselLevel = 8;

// Reads the calendar file. Returns TAMSEL_OK, or one of the errors above, in which case
// the calendar read before (or the default) stays in force.
int InitTamsel(const QString &iniPath, int level);

// What made the last InitTamsel() fail (file and entry), empty after success.
QString TamselLastError();

// Whether date is a working day.
bool TamselIsWorkDay(const QDate &date);

// The days-th working day after from (from itself not counted); days 0 gives from when it
// is a working day, else the next working day. An invalid date gives an invalid date.
QDate TamselAddWorkDays(const QDate &from, int days);
