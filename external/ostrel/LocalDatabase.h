#pragma once
// One open local database with the server's behaviour: made from the sample on first
// use, statements run through the dialect translation, the login function answered,
// sequences, and the drawing uploads.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;

// A failure with the library's error code and its message.
struct OstrelFailure
{
    int code;
    QString message;
};

// The rows of one statement, read completely; a value is null, qint64, double,
// QString or QByteArray.
struct ResultSet
{
    QStringList columns;
    QList<QList<QVariant>> rows;
    qsizetype cursor = 0;
    int columnIndex(const QString &name) const; // any case; -1 when missing
};

class LocalDatabase
{
public:
    // Opens the database at path, making it from schema.sql and rows.sql of the
    // sample folder when the file does not exist. Throws OstrelFailure.
    static std::unique_ptr<LocalDatabase> open(const QString &path, const QString &sampleFolder);
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase &) = delete;
    LocalDatabase &operator=(const LocalDatabase &) = delete;

    QString path() const { return m_path; }

    // The statements of one batch, each committed as it succeeds; stops at the first
    // failure (OstrelFailure with the statement's number) with the earlier ones kept.
    QList<ResultSet> executeBatch(const QStringList &statements);

    qint64 nextValue(const QString &sequence);
    void setNextValue(const QString &sequence, qint64 value);

    void uploadData(const QString &table, const QString &condition, const QStringList &names, const QStringList &values,
        const QString &column, const QByteArray &data);

private:
    LocalDatabase(sqlite3 *db, const QString &path)
        : m_db(db)
        , m_path(path)
    {
    }
    ResultSet run(const QString &statement);
    ResultSet login(const QVariant &id, const QVariant &password);
    void exec(const char *sql);
    void prepareConnection();
    void runAfterWrite();
    [[noreturn]] void fail(const QString &what) const;

    sqlite3 *m_db;
    QString m_path;
    QList<struct sqlite3_stmt *> m_afterWrite; // the server's steps after a write, prepared once
};
