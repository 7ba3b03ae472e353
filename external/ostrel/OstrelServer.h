#pragma once
// The server side of the local remote database, for the program's set-up and for
// tests: where the database and its sample come from, the clock behind SYSDATE,
// sequence values, fault injection, and a hook that sees every batch and upload.

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace OstrelServer {

// What the program handed over at set-up; there is no network transport, so these
// are only kept and reported.
struct ConnectionSettings
{
    bool initialized = false;
    QString host;
    QString sid;
    bool enableSsl = false;
    bool progress = true;
    QString proxyHost;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
};
ConnectionSettings connectionSettings();

// The folder holding schema.sql and rows.sql; by default "database" in the program
// folder (found without regard to letter case).
void setSampleFolder(const QString &folder);
QString sampleFolder();

// The database used when the host names none; by default "database/QuarnRemote.sqlite"
// in the user folder.
void setDefaultDatabasePath(const QString &path);
// The database file that the current host names.
QString databasePath();

// The server's clock (SYSDATE, server-set time columns); empty = the system clock.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime now();

// The value that the next NEXTVAL of the sequence gives. Opens the database when
// needed; false with a message when it cannot be opened or the sequence is unknown.
bool setNextSequenceValue(const QString &sequence, qint64 value, QString *error = nullptr);

// Every statement whose text matches the pattern fails with the message.
void failStatementsMatching(const QRegularExpression &pattern, const QString &message);
// Every execution and upload fails with the message, as when the server is down.
void setUnreachable(bool unreachable, const QString &message = QString());
void clearFaults();

// One executed batch (statements in append order) or one drawing upload.
struct Record
{
    enum Kind
    {
        Batch,
        Upload
    } kind
        = Batch;
    QStringList statements;
    QString table, condition, column;
    QStringList names, values;
    QByteArray content; // the file's bytes as read, before any compression
    bool compressed = false;
};
using Recorder = std::function<void(const Record &)>;
// Sees every batch and upload before it runs; an empty function stops recording.
void setRecorder(Recorder recorder);

} // namespace OstrelServer
