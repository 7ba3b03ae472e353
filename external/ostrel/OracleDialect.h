#pragma once
// Turns one statement in the dialect that the program sends (Oracle) into SQLite:
// database-link suffixes and schema prefixes dropped, "<seq>.NEXTVAL" and SYSDATE
// (with "± days") replaced by their values, '' as NULL, Oracle's NULL ordering made
// explicit, "ROWNUM = 1" as a limit, package functions named as plain functions.
// Text literals are copied token for token, so a value can never change what a
// statement does.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace OracleDialect {

struct Statement
{
    QString sql;
    // "SELECT NOLT_AUTH(id, password)": the server's login function, answered by the
    // server itself; the two arguments (null for NULL or '').
    bool loginFunction = false;
    QVariant loginId, loginPassword;
};

// nextValue gives the value of a sequence (it may throw); now is the statement's SYSDATE.
Statement translate(
    const QString &statement, const std::function<qint64(const QString &)> &nextValue, const QDateTime &now);

// The text form in which dates are stored and compared: "yyyy/MM/dd hh:mm:ss".
QString dateText(const QDateTime &time);

} // namespace OracleDialect
