#pragma once
// A fresh remote database for every test, made from the sample database in the
// test's temporary folder, with the server's clock fixed and every batch recorded.
// Tests of other screens may link test_remote_db and derive from it.

#include <OstrelServer.h>
#include <TestHome.h>

#include <QDateTime>
#include <QList>

class RemoteDbTest : public TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The server's time in every test: 2026-01-20 10:30:00.
    static QDateTime fixedNow();

    // Clear, append each statement, execute.
    static void runBatch(const QStringList &statements);
    // One statement alone; the value of column of the first row of set 0.
    static QString firstValue(const QString &statement, const QString &column);
    // The column of every row of set n, read from the current row to the end.
    static QStringList columnValues(int set, const QString &column);

    QList<OstrelServer::Record> m_records;
};
