/*
 * Plays a remote server on a local SQLite file. open() builds the file from the sample scripts if
 * it is missing, then prepareConnection() adds the server's functions, the date triggers and the
 * prepared after-write steps to the connection. executeBatch() sends each statement through run(),
 * which has OracleDialect translate it, answers a login itself, and otherwise steps the statement
 * and follows a write with runAfterWrite(). All methods share the one connection m_db, and errors
 * leave as OstrelFailure with SQLite's message, so fail() has to be called before another call on
 * the connection replaces that message.
 */
#include "LocalDatabase.h"

#include "OracleDialect.h"
#include "OstrelServer.h"
#include "ServerFunctions.h"

#include <Ostrel.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// SQLite types each value and not the column, so the rows of one column can give different
// QVariant types. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    default:
        return QVariant();
    }
}

// Binds a text; the server keeps Oracle's rule that an empty text is NULL.
void bindText(sqlite3_stmt *st, int index, const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.isEmpty()) {
        sqlite3_bind_null(st, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone when this function returns,
    // before the statement is stepped.
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Owns one prepared statement and finalizes it on every way out, also when an exception passes.
// Copying is barred because two owners would finalize the same statement.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql, const char **tail = nullptr)
        : m_utf8(sql.toUtf8())
    {
        m_rc = sqlite3_prepare_v2(db, m_utf8.constData(), int(m_utf8.size()), &m_st, tail);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // An empty text or a mere comment prepares with SQLITE_OK but gives no statement, so both are
    // tested.
    bool ok() const { return m_rc == SQLITE_OK && m_st; }
    sqlite3_stmt *get() const { return m_st; }
    const QByteArray &text() const { return m_utf8; }

private:
    QByteArray m_utf8; // the tail pointer points into it
    sqlite3_stmt *m_st = nullptr;
    int m_rc;
};

QString readSampleFile(const QString &folder, const QString &name)
{
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw OstrelFailure { OSTREL_ERR_CONNECT,
            QStringLiteral("リモートデータベースの見本 %1 が読めません。").arg(f.fileName()) };
    return QString::fromUtf8(f.readAll());
}

// A name of a table, column or field handed over by the program; never a value.
bool isPlainName(const QString &name)
{
    // One dot is allowed, for a name with its qualifier: "T.COL" passes, while "A.B.C", "1A", an
    // empty text and a name with a blank or a quote do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    return re.match(name).hasMatch();
}

} // namespace

// The first match wins. In the result of login(), "usercode" therefore finds column 1, "userCode",
// which holds the same value as column 2.
int ResultSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::unique_ptr<LocalDatabase> LocalDatabase::open(const QString &path, const QString &sampleFolder)
{
    // Both sample scripts are read before anything is created, so a missing one leaves no trace on
    // the disk.
    if (!QFileInfo::exists(path)) {
        // Made under a temporary name and renamed when complete, so that a failed
        // first start never leaves half a database behind.
        const QString schema = readSampleFile(sampleFolder, QStringLiteral("schema.sql"));
        const QString rows = readSampleFile(sampleFolder, QStringLiteral("rows.sql"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString part = path + QLatin1String(".part");
        // Clears what an interrupted earlier start may have left; the scripts need an empty
        // database.
        QFile::remove(part);
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(
                QFile::encodeName(part).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK) {
            // SQLite normally gives a handle even when opening fails. It carries the message and
            // has to be closed as well.
            const QString msg = db ? sqliteMessage(db) : QString();
            sqlite3_close(db);
            throw OstrelFailure { OSTREL_ERR_CONNECT,
                QStringLiteral("リモートデータベース %1 を作成できません：%2").arg(path, msg) };
        }
        LocalDatabase maker(db, part);
        // Registered before the scripts run, so that their SQL can call the server's functions.
        ServerFunctions::registerAll(db);
        try {
            // One transaction around both scripts saves a commit for each inserted row.
            maker.exec("BEGIN");
            for (const QString *script : { &schema, &rows }) {
                char *err = nullptr;
                if (sqlite3_exec(db, script->toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                    const QString msg = QString::fromUtf8(err);
                    sqlite3_free(err);
                    throw OstrelFailure { OSTREL_ERR_CONNECT,
                        QStringLiteral("リモートデータベースの見本 %1 を読み込めません：%2")
                            .arg(script == &schema ? QStringLiteral("schema.sql") : QStringLiteral("rows.sql"), msg) };
                }
            }
            maker.exec("COMMIT");
        } catch (...) {
            sqlite3_close(db);
            // The handle is already closed; without this the destructor of maker would close it a
            // second time.
            maker.m_db = nullptr;
            QFile::remove(part);
            throw;
        }
        sqlite3_close(db);
        maker.m_db = nullptr;
        // Done after closing, when the file is complete. QFile::rename does not overwrite, so a
        // database that has appeared at path in the meantime is kept and this start fails.
        if (!QFile::rename(part, path)) {
            QFile::remove(part);
            throw OstrelFailure { OSTREL_ERR_CONNECT,
                QStringLiteral("リモートデータベース %1 を作成できません。").arg(path) };
        }
    }
    // A newly made file is opened again here like an existing one, so both get the same
    // preparation. Without SQLITE_OPEN_CREATE a file that has vanished is an error and not an
    // empty database.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString msg = db ? sqliteMessage(db) : QString();
        sqlite3_close(db);
        throw OstrelFailure { OSTREL_ERR_CONNECT,
            QStringLiteral("リモートデータベース %1 を開けません：%2").arg(path, msg) };
    }
    std::unique_ptr<LocalDatabase> local(new LocalDatabase(db, path));
    // If preparation fails, local closes the connection as the exception passes; the failure is
    // thrown again with the path and the connect code.
    try {
        local->prepareConnection();
    } catch (const OstrelFailure &f) { // for example a file that is no database
        throw OstrelFailure { OSTREL_ERR_CONNECT,
            QStringLiteral("リモートデータベース %1 を開けません：%2").arg(path, f.message) };
    }
    return local;
}

LocalDatabase::~LocalDatabase()
{
    // The statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (sqlite3_stmt *st : m_afterWrite)
        sqlite3_finalize(st);
    if (m_db)
        sqlite3_close(m_db);
}

// Never returns, so callers need no return after it.
void LocalDatabase::fail(const QString &what) const
{
    throw OstrelFailure { OSTREL_ERR_SQL, what + sqliteMessage(m_db) };
}

void LocalDatabase::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString());
}

void LocalDatabase::prepareConnection()
{
    if (ServerFunctions::registerAll(m_db) != SQLITE_OK)
        throw OstrelFailure { OSTREL_ERR_CONNECT, sqliteMessage(m_db) };
    // Waits up to 5 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
    // Each statement commits on its own; the write-ahead log without a sync per commit
    // keeps a batch of a hundred inserts fast.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("PRAGMA case_sensitive_like = ON"); // LIKE is case-sensitive on the server

    // Dates are stored as "yyyy/MM/dd hh:mm:ss" texts; a text such as "20260102" written
    // into a DATE column is converted, as the server does implicitly.
    Statement q(m_db,
        QStringLiteral("SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
                       "WHERE m.type = 'table' AND upper(p.type) = 'DATE'"));
    // The query lists the columns declared exactly as DATE, in upper or lower case; a type such as
    // DATETIME is not covered.
    if (!q.ok())
        fail(QString());
    // Gathered first and created after the loop, so that the schema is not changed while the query
    // over it is still running.
    QStringList triggers;
    while (sqlite3_step(q.get()) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q.get(), 0)));
        const QString column = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q.get(), 1)));
        for (const char *when : { "INSERT", "UPDATE OF" }) {
            const bool insert = QLatin1String(when) == QLatin1String("INSERT");
            // Each date column gets two triggers, one for inserts and one for updates that name
            // the column. The WHEN clause skips values that are already in the stored form, and IS
            // NOT also gives a clear answer for NULL. They are TEMP triggers, so they belong to
            // this connection and are not saved in the file; each new connection makes them again.
            triggers << QStringLiteral(
                "CREATE TEMP TRIGGER IF NOT EXISTS \"ostrel_date_%1_%2_%3\" AFTER %4 ON main.\"%1\" "
                "WHEN NEW.\"%2\" IS NOT ostrel_date(NEW.\"%2\") BEGIN "
                "UPDATE \"%1\" SET \"%2\" = ostrel_date(\"%2\") WHERE rowid = NEW.rowid; END")
                            .arg(table, column, insert ? QStringLiteral("i") : QStringLiteral("u"),
                                insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE OF \"%1\"").arg(column));
        }
    }
    for (const QString &t : triggers)
        exec(t.toUtf8().constData());

    // The server's work after every write (see OSTREL_AFTER_WRITE in schema.sql).
    Statement steps(m_db, QStringLiteral("SELECT STATEMENT FROM OSTREL_AFTER_WRITE ORDER BY STEP"));
    if (!steps.ok())
        return; // a database without server steps
    while (sqlite3_step(steps.get()) == SQLITE_ROW) {
        sqlite3_stmt *st = nullptr;
        // Prepared once and kept for the life of the connection, since the steps run after each
        // write; the flag tells SQLite to expect long use.
        if (sqlite3_prepare_v3(m_db, reinterpret_cast<const char *>(sqlite3_column_text(steps.get(), 0)), -1,
                SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(st);
            throw OstrelFailure { OSTREL_ERR_CONNECT,
                QStringLiteral("サーバー処理を準備できません：") + sqliteMessage(m_db) };
        }
        // Kept in the order of STEP, which is the order runAfterWrite() follows.
        m_afterWrite.append(st);
    }
}

void LocalDatabase::runAfterWrite()
{
    for (sqlite3_stmt *st : m_afterWrite) {
        const int rc = sqlite3_step(st);
        // Reset before the test, so that the statement is ready for the next write even after a
        // failure. sqlite3_reset keeps the error of the failed step, and fail() can still report
        // it.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(QStringLiteral("サーバー処理に失敗しました："));
    }
}

// Runs the batch as one transaction and returns one result for each statement. If the second of
// three fails, the first stays done, the third is not run, and the caller gets an exception naming
// statement 2 instead of any results.
QList<ResultSet> LocalDatabase::executeBatch(const QStringList &statements)
{
    QList<ResultSet> sets;
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // and a batch that had begun with a read could then fail as busy halfway.
    exec("BEGIN IMMEDIATE");
    try {
        for (qsizetype i = 0; i < statements.size(); ++i) {
            try {
                sets.append(run(statements[i]));
            } catch (const OstrelFailure &f) {
                // The code of the failure is kept; only the text gains the position, counted from
                // 1.
                throw OstrelFailure { f.code,
                    QStringLiteral("SQLの実行に失敗しました（%1番目の文）：%2").arg(i + 1).arg(f.message) };
            }
        }
    } catch (...) {
        exec("COMMIT"); // the statements before the failing one stay done
        throw;
    }
    exec("COMMIT");
    return sets;
}

ResultSet LocalDatabase::run(const QString &text)
{
    // The callback draws sequence numbers through nextValue(), which changes the database by a
    // statement of its own. A number drawn for a statement that then fails is not given back.
    const OracleDialect::Statement translated = OracleDialect::translate(
        text, [this](const QString &seq) { return nextValue(seq); }, OstrelServer::now());
    // A login call never reaches SQLite as SQL; login() looks the user up with its own query.
    if (translated.loginFunction)
        return login(translated.loginId, translated.loginPassword);

    const char *tail = nullptr;
    Statement st(m_db, translated.sql, &tail);
    if (!st.ok()) {
        // No statement and no error means that the text held nothing to run; anything else is a
        // real error with a message from SQLite.
        if (st.get() == nullptr && sqlite3_errcode(m_db) == SQLITE_OK)
            throw OstrelFailure { OSTREL_ERR_SQL, QStringLiteral("SQL文がありません。") };
        fail(QString());
    }
    // SQLite compiles only the first statement and points tail at the rest. "SELECT 1; " leaves
    // blanks and passes, "SELECT 1; SELECT 2" is refused before anything is run.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw OstrelFailure { OSTREL_ERR_SQL, QStringLiteral("1つの追加で送れるSQL文は1つだけです。") };

    ResultSet set;
    const int n = sqlite3_column_count(st.get());
    // Taken before the first step, so a query without rows still returns its column names.
    for (int c = 0; c < n; ++c)
        set.columns << QString::fromUtf8(sqlite3_column_name(st.get(), c));
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        QList<QVariant> row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.append(columnValue(st.get(), c));
        set.rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail(QString());
    // Only statements that can change the database start the server's steps. The steps are run
    // directly and not through run(), so they do not set each other off.
    if (!sqlite3_stmt_readonly(st.get()))
        runAfterWrite();
    return set;
}

// NOLT_AUTH(login ID, password): one row; status "0" with the user's and customer's
// data when the password is right, otherwise status "1" and nothing else (the answer
// does not tell an unknown ID from a wrong password).
ResultSet LocalDatabase::login(const QVariant &id, const QVariant &password)
{
    ResultSet set;
    set.columns = QStringList { QStringLiteral("status"), QStringLiteral("userCode"), QStringLiteral("usercode"),
        QStringLiteral("ntvUserName"), QStringLiteral("ntvDeptName"), QStringLiteral("TEL"), QStringLiteral("FAX"),
        QStringLiteral("EMAIL"), QStringLiteral("customerCode"), QStringLiteral("ntvCustomerName1") };
    Statement st(m_db,
        QStringLiteral("SELECT U.USER_CODE, U.NTV_USER_NAME, U.NTV_DEPT_NAME, U.TEL, U.FAX, U.EMAIL, U.CUSTOMER_CODE, "
                       "C.NTV_CUSTOMER_NAME1, A.PASSWORD FROM MS_USER_MST U "
                       "JOIN MS_ACCOUNT_MST A ON A.ID = U.USER_CODE AND A.SUBSIDIARY_CODE = U.SUBSIDIARY_CODE "
                       "LEFT JOIN EC_CUSTOMER_MST C ON C.SUBSIDIARY_CODE = U.SUBSIDIARY_CODE AND C.CUSTOMER_CODE = "
                       "U.CUSTOMER_CODE "
                       "WHERE U.SUBSIDIARY_CODE = 'KZJ' AND U.LOGINID = ?1"));
    if (!st.ok())
        fail(QString());
    // An empty ID is bound as NULL, which equals nothing in SQL, so it finds no user.
    bindText(st.get(), 1, id);
    QList<QVariant> row(set.columns.size());
    row[0] = QStringLiteral("1");
    // The stored password is column 8 of the query; the given one is encrypted in the same way and
    // the results are compared.
    if (!password.isNull() && sqlite3_step(st.get()) == SQLITE_ROW
        && columnValue(st.get(), 8).toString() == ServerFunctions::zoxEncrypt(password.toString())) {
        row[0] = QStringLiteral("0");
        row[1] = row[2] = columnValue(st.get(), 0);
        // Query columns 1 to 7 go to result columns 3 to 9, because status and the doubled user
        // code take the first three places: NTV_USER_NAME moves from 1 to 3, NTV_CUSTOMER_NAME1
        // from 7 to 9. A user without a customer record keeps a NULL customer name through the
        // LEFT JOIN.
        for (int c = 1; c <= 7; ++c)
            row[c + 2] = columnValue(st.get(), c);
    }
    set.rows.append(row);
    return set;
}

// Raises and reads the counter in one statement, so two connections cannot draw the same number. A
// stored 41 becomes 42, and 42 is returned. An unknown name updates no row and gives an error.
qint64 LocalDatabase::nextValue(const QString &sequence)
{
    Statement st(m_db,
        QStringLiteral("UPDATE OSTREL_SEQUENCE SET LAST_VALUE = LAST_VALUE + 1 WHERE NAME = ?1 "
                       "COLLATE NOCASE RETURNING LAST_VALUE"));
    if (!st.ok())
        fail(QString());
    bindText(st.get(), 1, sequence);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        throw OstrelFailure { OSTREL_ERR_SQL, QStringLiteral("順序 %1 はありません。").arg(sequence) };
    const qint64 value = sqlite3_column_int64(st.get(), 0);
    // Steps the statement to its end; the row returned above does not yet complete it.
    sqlite3_step(st.get());
    return value;
}

void LocalDatabase::setNextValue(const QString &sequence, qint64 value)
{
    Statement st(m_db, QStringLiteral("UPDATE OSTREL_SEQUENCE SET LAST_VALUE = ?2 WHERE NAME = ?1 COLLATE NOCASE"));
    if (!st.ok())
        fail(QString());
    bindText(st.get(), 1, sequence);
    // The table holds the last number given out, so one less is stored: for 100 it keeps 99, and
    // the next nextValue() returns 100.
    sqlite3_bind_int64(st.get(), 2, value - 1);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        fail(QString());
    // An UPDATE that matches no row is no error for SQLite, so an unknown sequence is recognised
    // by the count.
    if (sqlite3_changes(m_db) == 0)
        throw OstrelFailure { OSTREL_ERR_SQL, QStringLiteral("順序 %1 はありません。").arg(sequence) };
}

// Writes data as a blob into one column and the texts of values into the columns in names, in the
// rows that condition selects. The names become part of the SQL text and are checked first, while
// the values and the data are bound as parameters.
void LocalDatabase::uploadData(const QString &table, const QString &condition, const QStringList &names,
    const QStringList &values, const QString &column, const QByteArray &data)
{
    if (names.size() != values.size())
        throw OstrelFailure { OSTREL_ERR_ARGUMENT, QStringLiteral("項目名と値の数が合いません。") };
    const QStringList allNames = QStringList(names) << table << column;
    for (const QString &name : allNames)
        if (!isPlainName(name))
            throw OstrelFailure { OSTREL_ERR_ARGUMENT,
                QStringLiteral("名前として使えない文字があります：%1").arg(name) };
    QString sql = QStringLiteral("UPDATE ") + table + QLatin1String(" SET ") + column + QLatin1String(" = ?1");
    // Parameter 1 is the blob, so the values start at 2: two names A and B give ", A = ?2, B =
    // ?3". The checked names hold no "%", which the second arg() could mistake for a place marker.
    for (qsizetype i = 0; i < names.size(); ++i)
        sql += QStringLiteral(", %1 = ?%2").arg(names[i]).arg(i + 2);
    sql += QLatin1String(" WHERE ") + condition;
    // The finished UPDATE is translated like any other statement, so condition may use the
    // server's dialect.
    const OracleDialect::Statement translated = OracleDialect::translate(
        sql, [this](const QString &seq) { return nextValue(seq); }, OstrelServer::now());
    const char *tail = nullptr;
    Statement st(m_db, translated.sql, &tail);
    if (!st.ok())
        fail(QStringLiteral("図面データを保存できません："));
    // Text left after the first statement can only come from condition, since the names have been
    // checked.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw OstrelFailure { OSTREL_ERR_ARGUMENT, QStringLiteral("条件に使えない文字があります：%1").arg(condition) };
    // constData() is never null, so empty data is stored as a blob of length zero and not as NULL;
    // an empty text in values does become NULL through bindText.
    sqlite3_bind_blob(st.get(), 1, data.constData(), int(data.size()), SQLITE_TRANSIENT);
    for (qsizetype i = 0; i < values.size(); ++i)
        bindText(st.get(), int(i + 2), values[i]);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        fail(QStringLiteral("図面データを保存できません："));
}
