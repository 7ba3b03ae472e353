// The library's functions over one process-wide session: settings, the pending batch,
// the result sets of the last execution, and the last error.

#include "Ostrel.h"

#include "LocalDatabase.h"
#include "OstrelServer.h"

#include <Cp932.h>
#include <QuarnPaths.h>

#include <QFile>

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// Tested against the statement as the program appended it, before any translation.
struct Fault
{
    QRegularExpression pattern;
    QString message;
};

// Terminate resets the settings, database, batch and result sets; the sample folder, default path,
// clock, recorder and faults outlive it.
struct Session
{
    OstrelServer::ConnectionSettings settings;
    QString sampleFolder;
    QString defaultDatabase;
    OstrelServer::Clock clock;
    OstrelServer::Recorder recorder;
    QList<Fault> faults;
    bool unreachable = false;
    QString unreachableMessage;

    // Opened on first need by database() and replaced when the host names another path.
    std::unique_ptr<LocalDatabase> db;
    QStringList batch;
    QList<ResultSet> sets;

    int lastError = OSTREL_OK;
    QString lastMessage;
};

Session &session()
{
    static Session s;
    return s;
}

QString text(OstrelBytes b) { return b.length > 0 && b.data ? Cp932::decode(b.data, b.length) : QString(); }

// high is the highest index, not a count: 2 reads three entries and -1 none. A null list gives an
// empty one.
QStringList textList(const OstrelBytes *list, int high)
{
    QStringList out;
    for (int i = 0; list && i <= high; ++i)
        out << text(list[i]);
    return out;
}

// The block comes from malloc because _Ostrel_FreeMemory releases it with free. Empty input
// allocates nothing and leaves null and 0.
void handOut(const QByteArray &bytes, char **data, int *length)
{
    *data = nullptr;
    *length = 0;
    if (bytes.isEmpty())
        return;
    *data = static_cast<char *>(std::malloc(size_t(bytes.size())));
    std::memcpy(*data, bytes.constData(), size_t(bytes.size()));
    *length = int(bytes.size());
}

// The first matching rule wins: "sqlite:/data/a" gives /data/a, and "x.db" is taken as it stands.
// A path like C:/data/a, with neither prefix nor known ending, counts as a server name and leads
// to the default database.
QString targetDatabase()
{
    const Session &s = session();
    QString host = s.settings.host.trimmed();
    if (host.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return host.mid(7);
    if (host.startsWith(u'/') || host.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)
        || host.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return host;
    if (!s.defaultDatabase.isEmpty())
        return s.defaultDatabase;
    return QuarnPaths::userFolder() + QLatin1String("database/QuarnRemote.sqlite");
}

LocalDatabase &database()
{
    Session &s = session();
    const QString path = targetDatabase();
    if (!s.db || s.db->path() != path) {
        // The old database is closed before the new one opens. If open throws, the pointer stays
        // null and the next call tries again.
        s.db.reset();
        s.db = LocalDatabase::open(path, OstrelServer::sampleFolder());
    }
    return *s.db;
}

// Called by Execute and by uploads only; reading result sets that are already held needs no
// connection.
void requireInitialized()
{
    if (!session().settings.initialized)
        throw OstrelFailure { OSTREL_ERR_NOT_INITIALIZED,
            QStringLiteral("リモートデータベースの接続が初期化されていません。") };
    if (session().unreachable)
        throw OstrelFailure { OSTREL_ERR_CONNECT, session().unreachableMessage };
}

// Runs one library call: clears the error first and turns a failure into the error state.
template <typename F> auto guarded(F &&f, decltype(f()) failed = {}) -> decltype(f())
{
    // f has to return a value, because its type is also the type of failed; callers with nothing
    // to report therefore end in return 0.
    Session &s = session();
    s.lastError = OSTREL_OK;
    s.lastMessage.clear();
    try {
        return f();
    } catch (const OstrelFailure &e) {
        // OstrelFailure is not derived from std::exception, so it needs its own handler, which
        // keeps the specific code.
        s.lastError = e.code;
        s.lastMessage = e.message;
    } catch (const std::exception &e) {
        s.lastError = OSTREL_ERR_SQL;
        s.lastMessage = QString::fromLocal8Bit(e.what());
    }
    // Zero for an int unless the caller passes another value, as _Ostrel_IsEof does.
    return failed;
}

// The reference holds only until the sets are replaced or cleared by Execute, ClearSQL or
// Terminate.
ResultSet &resultSet(int n)
{
    Session &s = session();
    if (n < 0 || n >= s.sets.size())
        throw OstrelFailure { OSTREL_ERR_ARGUMENT, QStringLiteral("結果セット%1はありません。").arg(n) };
    return s.sets[n];
}

const QVariant &currentValue(int n, const QString &column)
{
    ResultSet &set = resultSet(n);
    const int c = set.columnIndex(column);
    if (c < 0)
        throw OstrelFailure { OSTREL_ERR_ARGUMENT,
            QStringLiteral("結果セット%1に列 %2 はありません。").arg(n).arg(column) };
    // After the last MoveNext the cursor equals the row count, so reading there fails instead of
    // returning an empty value. A set without rows fails at once.
    if (set.cursor >= set.rows.size())
        throw OstrelFailure { OSTREL_ERR_ARGUMENT, QStringLiteral("結果セット%1の終わりを越えて読みました。").arg(n) };
    return set.rows[set.cursor][c];
}

// Numbers as the server writes them: whole numbers without a fraction.
QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && qAbs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
        return QString::number(d, 'g', 15);
    }
    default:
        // A null value becomes empty text, so the caller cannot tell NULL from an empty string.
        return v.toString();
    }
}

// The file is read before the database is opened, so an unreadable file changes nothing there.
// Both public upload functions end here and differ only in compress.
void upload(OstrelBytes table, OstrelBytes condition, const OstrelBytes *names, int highName, const OstrelBytes *values,
    int highValue, OstrelBytes column, OstrelBytes path, bool compress)
{
    guarded([&] {
        requireInitialized();
        OstrelServer::Record r;
        r.kind = OstrelServer::Record::Upload;
        r.table = text(table);
        r.condition = text(condition);
        r.names = textList(names, highName);
        r.values = textList(values, highValue);
        r.column = text(column);
        r.compressed = compress;
        QFile file(text(path));
        if (!file.open(QIODevice::ReadOnly))
            throw OstrelFailure { OSTREL_ERR_FILE,
                QStringLiteral("図面ファイル %1 が読めません。").arg(file.fileName()) };
        r.content = file.readAll();
        if (session().recorder)
            session().recorder(r);
        QByteArray data = r.content;
        if (compress) {
            // compressBound gives the worst-case size for the buffer; compress2 then overwrites
            // size with the length really used.
            uLongf size = compressBound(uLong(data.size()));
            QByteArray packed(qsizetype(size), Qt::Uninitialized);
            if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                    reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), Z_BEST_COMPRESSION)
                != Z_OK)
                throw OstrelFailure { OSTREL_ERR_FILE, QStringLiteral("図面データを圧縮できません。") };
            // The rest of the buffer was never initialized and must not be stored.
            packed.resize(qsizetype(size));
            data = packed;
        }
        database().uploadData(r.table, r.condition, r.names, r.values, r.column, data);
        return 0;
    });
}

} // namespace

extern "C" {

// Only sets the flag; a database that cannot be opened shows up at the first Execute or upload.
void _Ostrel_Initialize(void)
{
    guarded([] {
        session().settings.initialized = true;
        return 0;
    });
}

void _Ostrel_Terminate(void)
{
    guarded([] {
        Session &s = session();
        s.db.reset();
        s.batch.clear();
        s.sets.clear();
        // This also clears the initialized flag and the host, so both must be set again before the
        // next Execute.
        s.settings = OstrelServer::ConnectionSettings();
        return 0;
    });
}

void _Ostrel_SetHost2(OstrelBytes host)
{
    guarded([&] {
        session().settings.host = text(host);
        return 0;
    });
}

void _Ostrel_SetSID2(OstrelBytes sid)
{
    guarded([&] {
        session().settings.sid = text(sid);
        return 0;
    });
}

void _Ostrel_SetProgress(int show)
{
    guarded([&] {
        session().settings.progress = show != 0;
        return 0;
    });
}

void _Ostrel_SetProxy2(OstrelBytes host, int port, OstrelBytes user, OstrelBytes password)
{
    guarded([&] {
        OstrelServer::ConnectionSettings &c = session().settings;
        c.proxyHost = text(host);
        c.proxyPort = port;
        c.proxyUser = text(user);
        c.proxyPassword = text(password);
        return 0;
    });
}

void _Ostrel_SetEnableSSL(int enable)
{
    guarded([&] {
        session().settings.enableSsl = enable != 0;
        return 0;
    });
}

// Execute leaves the batch in place, so without this call a second Execute would run the old
// statements again. Values still needed must be read first, as the result sets go too.
void _Ostrel_ClearSQL(void)
{
    guarded([] {
        session().batch.clear();
        session().sets.clear();
        return 0;
    });
}

void _Ostrel_AppendSQL2(OstrelBytes statement)
{
    guarded([&] {
        session().batch.append(text(statement));
        return 0;
    });
}

void _Ostrel_Execute(void)
{
    guarded([] {
        Session &s = session();
        // Cleared before anything can fail, so rows of an earlier batch are never taken for
        // results of this one.
        s.sets.clear();
        requireInitialized();
        if (s.recorder) {
            OstrelServer::Record r;
            r.statements = s.batch;
            s.recorder(r);
        }
        // All statements are checked before the first one runs, so a match in the third also keeps
        // the first two from running.
        for (qsizetype i = 0; i < s.batch.size(); ++i)
            for (const Fault &f : s.faults)
                if (f.pattern.match(s.batch[i]).hasMatch())
                    throw OstrelFailure { OSTREL_ERR_SQL, f.message };
        // When this throws, no result set is available, even for the earlier statements that were
        // committed.
        s.sets = database().executeBatch(s.batch);
        return 0;
    });
}

// A missing set also gives 0; only the last error tells it from an empty result.
int _Ostrel_GetRecordCount(int set)
{
    return guarded([&] { return int(resultSet(set).rows.size()); });
}

// Reports the end on failure, so a loop that reads until the end also stops for a set that does
// not exist.
int _Ostrel_IsEof(int set)
{
    return guarded(
        [&] {
            const ResultSet &r = resultSet(set);
            return r.cursor >= r.rows.size() ? 1 : 0;
        },
        1);
}

void _Ostrel_MoveNext(int set)
{
    guarded([&] {
        ResultSet &r = resultSet(set);
        // The cursor stops at the row count; moving on from there is no error.
        if (r.cursor < r.rows.size())
            ++r.cursor;
        return 0;
    });
}

void _Ostrel_GetValueAsString2(char **value, int *length, int set, OstrelBytes column)
{
    *value = nullptr;
    *length = 0;
    guarded([&] {
        const QVariant &v = currentValue(set, text(column));
        // Binary values pass through byte for byte, since encoding them as text would change them.
        handOut(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Cp932::encode(valueText(v)), value, length);
        return 0;
    });
}

int _Ostrel_GetValueAsBinary2(int set, OstrelBytes column, void **block)
{
    *block = nullptr;
    return guarded([&] {
        const QVariant &v = currentValue(set, text(column));
        char *data = nullptr;
        int length = 0;
        handOut(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Cp932::encode(valueText(v)), &data, &length);
        *block = data;
        return length;
    });
}

void _Ostrel_UpdateDrawData2(OstrelBytes table, OstrelBytes condition, const OstrelBytes *names, int highName,
    const OstrelBytes *values, int highValue, OstrelBytes column, OstrelBytes path)
{
    upload(table, condition, names, highName, values, highValue, column, path, true);
}

void _Ostrel_UpdDrawDataNonCmpress2(OstrelBytes table, OstrelBytes condition, const OstrelBytes *names, int highName,
    const OstrelBytes *values, int highValue, OstrelBytes column, OstrelBytes path)
{
    upload(table, condition, names, highName, values, highValue, column, path, false);
}

// Not run through guarded, which would clear the very error being asked for; the message function
// below does the same.
int _Ostrel_GetLastError(void) { return session().lastError; }

void _Ostrel_GetLastErrorMessage2(char **message, int *length)
{
    handOut(Cp932::encode(session().lastMessage), message, length);
}

// free accepts null, so the caller may pass on the block of an empty value too.
void _Ostrel_FreeMemory(void *block) { std::free(block); }

} // extern "C"

namespace OstrelServer {

ConnectionSettings connectionSettings() { return session().settings; }

void setSampleFolder(const QString &folder) { session().sampleFolder = folder; }

QString sampleFolder()
{
    if (!session().sampleFolder.isEmpty())
        return session().sampleFolder;
    return QuarnPaths::programFile(QStringLiteral("database"));
}

void setDefaultDatabasePath(const QString &path) { session().defaultDatabase = path; }

QString databasePath() { return targetDatabase(); }

void setClock(Clock clock) { session().clock = std::move(clock); }

QDateTime now() { return session().clock ? session().clock() : QDateTime::currentDateTime(); }

// Works without _Ostrel_Initialize and ignores the unreachable state. Failures go to error, which
// may be null, and leave the library's last error alone.
bool setNextSequenceValue(const QString &sequence, qint64 value, QString *error)
{
    try {
        database().setNextValue(sequence, value);
        return true;
    } catch (const OstrelFailure &f) {
        if (error)
            *error = f.message;
        return false;
    }
}

// Faults add up until clearFaults; when several match a statement, the one added first gives the
// message.
void failStatementsMatching(const QRegularExpression &pattern, const QString &message)
{
    session().faults.append(Fault { pattern, message });
}

void setUnreachable(bool unreachable, const QString &message)
{
    session().unreachable = unreachable;
    // An empty message selects the standard text, so the stored message is never empty.
    session().unreachableMessage
        = message.isEmpty() ? QStringLiteral("リモートデータベースのサーバーに接続できません。") : message;
}

void clearFaults()
{
    session().faults.clear();
    setUnreachable(false);
}

void setRecorder(Recorder recorder) { session().recorder = std::move(recorder); }

} // namespace OstrelServer
