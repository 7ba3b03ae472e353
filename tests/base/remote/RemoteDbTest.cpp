/*
 * Prepares the test database before the first batch and undoes the server's settings afterwards;
 * the helpers then share the one current batch, so a reader sees the results of the last one run.
 */
#include "RemoteDbTest.h"

#include <OstrelInf.h>

void RemoteDbTest::SetUp()
{
    TempDirTest::SetUp();
    OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
    OstrelServer::setClock(&RemoteDbTest::fixedNow);
    OstrelServer::setRecorder([this](const OstrelServer::Record &r) { m_records.append(r); });
    SqlInitialize();
    SqlSetHost(QStringLiteral("sqlite:") + tempPath(QStringLiteral("remote.sqlite")));
}

void RemoteDbTest::TearDown()
{
    SqlTerminate();
    OstrelServer::clearFaults();
    // The recorder holds this fixture's pointer, so it must go before the fixture does.
    OstrelServer::setRecorder({});
    OstrelServer::setClock({});
    TempDirTest::TearDown();
}

QDateTime RemoteDbTest::fixedNow() { return QDateTime(QDate(2026, 1, 20), QTime(10, 30, 0)); }

void RemoteDbTest::runBatch(const QStringList &statements)
{
    SqlClearSQL();
    for (const QString &s : statements)
        SqlAppendSQL(s);
    SqlExecute();
}

QString RemoteDbTest::firstValue(const QString &statement, const QString &column)
{
    runBatch({ statement });
    return SqlGetValueAsString(0, column);
}

QStringList RemoteDbTest::columnValues(int set, const QString &column)
{
    // Leaves the cursor at the end, so a second call for the same set gives an empty list.
    QStringList values;
    for (; !SqlIsEof(set); SqlMoveNext(set))
        values << SqlGetValueAsString(set, column);
    return values;
}
