#pragma once
// The program's only way to the maker's remote database. Each routine converts its
// texts to code page 932, calls one function of the remote-SQL client library and
// then SqlCheckError, which turns the library's error state into an ESqlError with
// the library's message. None of them catches an exception.
//
// Usage is batch by batch: SqlClearSQL, one or more SqlAppendSQL, one SqlExecute, then
// result set n (the n-th appended statement, counted from 0) is read with
// SqlGetRecordCount, SqlIsEof, SqlMoveNext and the SqlGetValueAs... routines. One
// batch is pending for the whole program at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The failure of a remote-SQL call; what() is the message in UTF-8.
class ESqlError : public std::runtime_error
{
public:
    explicit ESqlError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

void SqlInitialize();
void SqlTerminate();
void SqlSetHost(const QString &host);
void SqlSetSID(const QString &sid);
void SqlSetProgress(bool show);
void SqlSetProxy(const QString &host, int port, const QString &user, const QString &password);
void SqlSetEnableSSL(bool enable);

void SqlClearSQL();
void SqlAppendSQL(const QString &statement);
void SqlExecute();

int SqlGetRecordCount(int set);
bool SqlIsEof(int set);
void SqlMoveNext(int set);
// The named column (any case) of the current row of set n; NULL reads as empty.
QString SqlGetValueAsString(int set, const QString &column);
// The named column as bytes into block; returns its length (0: block is empty).
int SqlGetValueAsBinary(int set, const QString &column, QByteArray &block);

// Stores the content of the file at path into dataColumn of the rows of table that
// condition selects (for example "SEQ = 12"), setting names[i] = values[i] in the same
// update; the first form stores the content compressed (zlib format).
void SqlUpdateDrawData(const QString &table, const QString &condition, const QStringList &names,
    const QStringList &values, const QString &dataColumn, const QString &path);
void SqlUpdDrawDataNonCmpress(const QString &table, const QString &condition, const QStringList &names,
    const QStringList &values, const QString &dataColumn, const QString &path);

// Raises ESqlError with the library's message when its last call failed.
void SqlCheckError();

// The one way a text value goes into a statement: enclosed in single quotes with every
// inner quote doubled ("O'Neil" -> 'O''Neil'). Numbers go in formatted from a numeric
// value (QString::number), never as caller text.
QString SqlQuote(const QString &value);
