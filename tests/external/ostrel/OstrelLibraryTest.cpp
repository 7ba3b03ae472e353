// The client library's own contract: which database a host names, making it from the
// sample on first use, the error state after every call, byte texts in code page 932
// and the blocks it hands out.

#include <Cp932.h>
#include <Ostrel.h>
#include <OstrelServer.h>
#include <TestHome.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The library keeps its settings, statement and results in global state, so SetUp and TearDown
// initialise and terminate it around each test.
class OstrelLibrary : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the library and, in TearDown, taken down after it.
        TempDirTest::SetUp();
        OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR_DB));
        OstrelServer::setDefaultDatabasePath(QString());
        _Ostrel_Initialize();
    }
    void TearDown() override
    {
        // SettingsAreKeptAndReported has already terminated the library by this point, so a second
        // call has to be accepted.
        _Ostrel_Terminate();
        OstrelServer::setSampleFolder(QString());
        TempDirTest::TearDown();
    }

    // A byte text that lives as long as the test.
    OstrelBytes bytes(const QString &text)
    {
        // The returned struct only points at the bytes, so the array is kept in the fixture. Its
        // characters lie outside the list's own storage and stay in place when the list grows.
        m_keep.append(Cp932::encode(text));
        // The length counts bytes, not characters: a kanji in code page 932 takes two.
        return OstrelBytes { m_keep.last().constData(), int(m_keep.last().size()) };
    }
    QString lastMessage()
    {
        char *message = nullptr;
        int length = 0;
        _Ostrel_GetLastErrorMessage2(&message, &length);
        const QString text = Cp932::decode(message, length);
        // The block belongs to the caller and goes back through the library's own function, after
        // decode has made a separate text of it.
        _Ostrel_FreeMemory(message);
        return text;
    }
    // Reads a column of the current row in the given result set, with the same hand-over of the
    // block as in lastMessage.
    QString value(int set, const QString &column)
    {
        char *data = nullptr;
        int length = 0;
        _Ostrel_GetValueAsString2(&data, &length, set, bytes(column));
        const QString text = Cp932::decode(data, length);
        _Ostrel_FreeMemory(data);
        return text;
    }
    void execute(const QString &statement)
    {
        // Append adds to the statement text already there, so it is cleared first. The error state
        // left afterwards is that of Execute.
        _Ostrel_ClearSQL();
        _Ostrel_AppendSQL2(bytes(statement));
        _Ostrel_Execute();
    }

    // Holds the byte texts made by bytes() until the fixture is destroyed.
    QList<QByteArray> m_keep;
};

TEST_F(OstrelLibrary, HostNamesTheDatabaseAndAMissingOneIsMadeFromTheSample)
{
    // The test does not make this folder itself, and its name checks that a path outside ASCII
    // survives code page 932.
    const QString named = tempPath(QStringLiteral("見本/remote.sqlite"));
    // A host with the sqlite: prefix and a plain path name the file directly; a server name and an
    // empty host both lead to the standard place.
    struct
    {
        QString host, path;
    } cases[] = {
        { QStringLiteral("sqlite:") + named, named },
        { named, named },
        { QStringLiteral("db.example.co.jp"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/KORVEL CORP/QuarnW/database/QuarnRemote.sqlite") },
        { QString(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/KORVEL CORP/QuarnW/database/QuarnRemote.sqlite") },
    };
    // The second and fourth rows name a database that the row before has just made, so the count
    // of 4 also shows that an existing one is not filled again.
    for (const auto &c : cases) {
        _Ostrel_SetHost2(bytes(c.host));
        // The path is already settled by the host, before a statement opens the database.
        EXPECT_EQ(OstrelServer::databasePath(), c.path) << qPrintable(c.host);
        execute(QStringLiteral("Select Count(*) N From MS_USER_MST"));
        ASSERT_EQ(_Ostrel_GetLastError(), OSTREL_OK) << qPrintable(lastMessage());
        EXPECT_EQ(value(0, QStringLiteral("N")), QLatin1String("4"));
        EXPECT_TRUE(QFile::exists(c.path));
    }
}

TEST_F(OstrelLibrary, MissingSampleGivesAMessageAndLeavesNoFile)
{
    // Replaces the sample folder from SetUp by one that does not exist.
    OstrelServer::setSampleFolder(tempPath(QStringLiteral("nowhere")));
    const QString path = tempPath(QStringLiteral("remote.sqlite"));
    _Ostrel_SetHost2(bytes(QStringLiteral("sqlite:") + path));
    execute(QStringLiteral("Select * From DUAL"));
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_CONNECT);
    EXPECT_TRUE(lastMessage().contains(QLatin1String("schema.sql")));
    // Looks for files of whatever name, so a half-made database under a temporary name would be
    // noticed as well.
    EXPECT_TRUE(QDir(tempPath()).entryList(QDir::Files).isEmpty());
}

TEST_F(OstrelLibrary, DamagedSampleRowsGiveAMessageAndLeaveNoFile)
{
    const QString sample = tempPath(QStringLiteral("sample"));
    QDir().mkpath(sample);
    // The schema is the real one, so the failure comes only at the rows, when the tables have been
    // made.
    QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR_DB "/schema.sql"), sample + QStringLiteral("/schema.sql"));
    QFile rows(sample + QStringLiteral("/rows.sql"));
    ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
    rows.write("INSERT INTO NO_SUCH_TABLE VALUES (1);");
    rows.close();
    OstrelServer::setSampleFolder(sample);
    const QString path = tempPath(QStringLiteral("remote.sqlite"));
    _Ostrel_SetHost2(bytes(QStringLiteral("sqlite:") + path));
    execute(QStringLiteral("Select * From DUAL"));
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_CONNECT);
    EXPECT_TRUE(lastMessage().contains(QLatin1String("rows.sql")));
    EXPECT_FALSE(QFile::exists(path));
    // The unfinished database under its working name must be gone too.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST_F(OstrelLibrary, FileThatIsNoDatabaseGivesAMessageAndStaysAsItWas)
{
    const QString path = tempPath(QStringLiteral("remote.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // SQLite files begin with a fixed header, which 4096 letters x do not have.
    file.write(QByteArray(4096, 'x'));
    file.close();
    _Ostrel_SetHost2(bytes(path));
    execute(QStringLiteral("Select * From DUAL"));
    // The damage shows when the statement runs, but it counts as a connection error and not as an
    // SQL error.
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_CONNECT);
    EXPECT_TRUE(lastMessage().contains(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A file that exists is not replaced by the sample, even when it cannot be used.
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'x'));
}

TEST_F(OstrelLibrary, SettingsAreKeptAndReported)
{
    // No statement runs before the library is terminated, so these settings are checked without
    // opening a database.
    _Ostrel_SetHost2(bytes(QStringLiteral("db.example.co.jp")));
    _Ostrel_SetSID2(bytes(QStringLiteral("QUARN")));
    _Ostrel_SetEnableSSL(1);
    _Ostrel_SetProgress(0);
    _Ostrel_SetProxy2(
        bytes(QStringLiteral("proxy.local")), 8080, bytes(QStringLiteral("利用者")), bytes(QStringLiteral("p'w")));
    const OstrelServer::ConnectionSettings s = OstrelServer::connectionSettings();
    EXPECT_TRUE(s.initialized);
    EXPECT_EQ(s.host, QLatin1String("db.example.co.jp"));
    EXPECT_EQ(s.sid, QLatin1String("QUARN"));
    EXPECT_TRUE(s.enableSsl);
    EXPECT_FALSE(s.progress);
    EXPECT_EQ(s.proxyHost, QLatin1String("proxy.local"));
    EXPECT_EQ(s.proxyPort, 8080);
    EXPECT_EQ(s.proxyUser, QStringLiteral("利用者"));
    EXPECT_EQ(s.proxyPassword, QLatin1String("p'w"));
    _Ostrel_Terminate();
    EXPECT_FALSE(OstrelServer::connectionSettings().initialized);
    // The host is set, yet a statement after Terminate is refused before it gets anywhere.
    execute(QStringLiteral("Select * From DUAL"));
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_NOT_INITIALIZED);
}

TEST_F(OstrelLibrary, EveryCallSetsTheErrorStateAndEmptyValuesGiveNoBlock)
{
    _Ostrel_SetHost2(bytes(QStringLiteral("sqlite:") + tempPath(QStringLiteral("remote.sqlite"))));
    execute(QStringLiteral("Select NO_COLUMN From DUAL"));
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_SQL);
    EXPECT_TRUE(lastMessage().contains(QLatin1String("NO_COLUMN")));
    _Ostrel_ClearSQL();
    // A successful call wipes the error of the call before it.
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_OK);
    // The failed statement left no result set, so index 0 is out of range: the count is 0 and the
    // error state tells this from an empty result.
    EXPECT_EQ(_Ostrel_GetRecordCount(0), 0);
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_ERR_ARGUMENT);

    execute(QStringLiteral("Select NULL A, '' B, 'ソ' C From DUAL"));
    ASSERT_EQ(_Ostrel_GetLastError(), OSTREL_OK);
    EXPECT_EQ(_Ostrel_IsEof(0), 0);
    // Starting from a non-null pointer and a length of -1 proves that the call itself wrote the
    // null and the 0.
    char *data = reinterpret_cast<char *>(1);
    int length = -1;
    // The column is named A in the statement and asked for as "a": case does not matter.
    _Ostrel_GetValueAsString2(&data, &length, 0, bytes(QStringLiteral("a")));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    void *block = reinterpret_cast<void *>(1);
    // The empty text of column B gives no block either, just like NULL.
    EXPECT_EQ(_Ostrel_GetValueAsBinary2(0, bytes(QStringLiteral("b")), &block), 0);
    EXPECT_EQ(block, nullptr);
    // "ソ" is 83 5C: a trail byte that is a backslash crosses unchanged.
    _Ostrel_GetValueAsString2(&data, &length, 0, bytes(QStringLiteral("C")));
    EXPECT_EQ(QByteArray(data, length), QByteArray("\x83\x5C"));
    _Ostrel_FreeMemory(data);
    // Stepping past the only row reaches the end without being an error.
    _Ostrel_MoveNext(0);
    EXPECT_EQ(_Ostrel_IsEof(0), 1);
    EXPECT_EQ(_Ostrel_GetLastError(), OSTREL_OK);
}

} // namespace
