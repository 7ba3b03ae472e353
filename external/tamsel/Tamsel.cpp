/*
 * Answers whether a date is a working day and counts working days forward, from a calendar held in
 * one global for the whole process. InitTamsel checks an INI file and replaces that calendar only
 * when the complete file was accepted. TamselIsWorkDay applies the calendar to one date, and
 * TamselAddWorkDays walks day by day on top of it. Failures of InitTamsel leave their message in a
 * second global, which TamselLastError returns.
 */
#include "Tamsel.h"

#include "MemIniFile.h"

#include <QFileInfo>
#include <QSet>

namespace {

struct Calendar
{
    QSet<int> closedWeekdays { 6, 7 };
    QSet<QDate> holidays;
    QSet<QDate> workdays;
};

Calendar g_calendar;
QString g_lastError;

// Longest run of closed days the search walks before it gives up (a calendar that closes
// every weekday would otherwise never end).
constexpr int MaxClosedRun = 3660;

// The keys of the section are the dates; the values are not looked at. One bad key stops the
// reading and may leave out partly filled, so callers pass a set they can throw away.
bool readDates(const MemIniFile &ini, const QString &section, QSet<QDate> &out, QString &error)
{
    for (const QString &key : ini.readSection(section)) {
        const QDate d = QDate::fromString(key.trimmed(), QStringLiteral("yyyy/MM/dd"));
        if (!d.isValid()) {
            error = QStringLiteral("[%1] の日付が不正です: %2").arg(section, key);
            return false;
        }
        out.insert(d);
    }
    return true;
}

} // namespace

int InitTamsel(const QString &iniPath, int level)
{
    g_lastError.clear();
    if (level < 1 || level > TamselLevel) {
        g_lastError = QStringLiteral("未対応のインターフェースレベルです: %1").arg(level);
        return TAMSEL_LEVEL_ERROR;
    }
    const QFileInfo info(iniPath);
    if (iniPath.isEmpty() || !info.isFile() || !info.isReadable()) {
        g_lastError = QStringLiteral("カレンダーファイルが見つかりません: %1").arg(iniPath);
        return TAMSEL_FILE_ERROR;
    }
    MemIniFile ini;
    ini.rename(iniPath, false);
    if (!ini.reload()) {
        g_lastError = QStringLiteral("カレンダーファイルを読めません: %1").arg(iniPath);
        return TAMSEL_FILE_ERROR;
    }
    if (ini.readInteger(QStringLiteral("SETTING"), QStringLiteral("VERSION"), 0) != 1) {
        g_lastError = QStringLiteral("%1: [SETTING] VERSION が不正です").arg(iniPath);
        return TAMSEL_FORMAT_ERROR;
    }

    // Filled aside, so that each error return below leaves g_calendar untouched.
    Calendar cal;
    const QString weekdays
        = ini.readString(QStringLiteral("SETTING"), QStringLiteral("CLOSED_WEEKDAYS"), QStringLiteral("6,7"));
    // Drops the built-in 6 and 7; otherwise CLOSED_WEEKDAYS=7 would still close Saturdays.
    cal.closedWeekdays.clear();
    for (const QString &part : weekdays.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        if (!ok || day < 1 || day > 7) {
            g_lastError = QStringLiteral("%1: CLOSED_WEEKDAYS が不正です: %2").arg(iniPath, weekdays);
            return TAMSEL_FORMAT_ERROR;
        }
        cal.closedWeekdays.insert(day);
    }
    QString error;
    if (!readDates(ini, QStringLiteral("HOLIDAY"), cal.holidays, error)
        || !readDates(ini, QStringLiteral("WORKDAY"), cal.workdays, error)) {
        g_lastError = iniPath + QStringLiteral(": ") + error;
        return TAMSEL_FORMAT_ERROR;
    }
    g_calendar = std::move(cal);
    return TAMSEL_OK;
}

QString TamselLastError() { return g_lastError; }

bool TamselIsWorkDay(const QDate &date)
{
    if (!date.isValid())
        return false;
    // The order sets the priority: a WORKDAY entry beats a HOLIDAY entry for the same date, and
    // both beat the weekday rule.
    if (g_calendar.workdays.contains(date))
        return true;
    if (g_calendar.holidays.contains(date))
        return false;
    return !g_calendar.closedWeekdays.contains(date.dayOfWeek());
}

QDate TamselAddWorkDays(const QDate &from, int days)
{
    if (!from.isValid())
        return {};
    QDate d = from;
    int closedRun = 0;
    // Moves d to the next working day. The count of closed days restarts after each success, so
    // the limit applies to one unbroken run and not to the whole walk.
    auto step = [&]() -> bool {
        d = d.addDays(1);
        while (!TamselIsWorkDay(d)) {
            if (++closedRun > MaxClosedRun)
                return false;
            d = d.addDays(1);
        }
        closedRun = 0;
        return true;
    };
    // Negative counts are treated like 0. With the default calendar, a Saturday gives Monday for
    // both 0 and 1, while a Friday gives itself for 0 and Monday for 1.
    if (days <= 0) {
        if (TamselIsWorkDay(d))
            return d;
        return step() ? d : QDate();
    }
    for (int i = 0; i < days; ++i) {
        if (!step())
            return {};
    }
    return d;
}
