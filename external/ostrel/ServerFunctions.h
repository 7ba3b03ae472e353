#pragma once
// The server's SQL functions, registered on every connection: the password transform
// ZOX_ENCRYPT, the date functions TO_CHAR and TO_DATE, NVL, the price function of the
// calculation package, and the helpers that the schema's triggers and the dialect
// translation call (ostrel_sysdate, ostrel_date).

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace ServerFunctions {

// Returns the SQLite result code of the first registration that failed, or 0.
int registerAll(sqlite3 *db);

// The stored form of a login password.
QString zoxEncrypt(const QString &password);

// A date in one of the forms the server accepts ("yyyy/MM/dd hh:mm:ss", "yyyy/MM/dd",
// "yyyy-MM-dd hh:mm:ss", "yyyyMMdd", "yyyyMMddhhmmss"); invalid when none fits.
QDateTime parseDate(const QString &text);

// An Oracle date format ("YYYY/MM/DD HH24:MI", "YYMMDDHH24MISS" ...) applied to a
// date, and the reverse; the reverse gives an invalid date when the text does not fit.
QString formatDate(const QDateTime &time, const QString &format);
QDateTime parseWithFormat(const QString &text, const QString &format);

} // namespace ServerFunctions
