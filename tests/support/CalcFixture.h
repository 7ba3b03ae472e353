#pragma once
// A program folder for the calculations: a copy of the sample catalogue's tables, to which
// a test adds rows of its own, made the program folder for the test.

#include "MemIniFile.h"
#include "QuarnPaths.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

class CalcFixture : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const QString from = QStringLiteral(QUARN_SAMPLE_DIR "/quarndb/");
        QDir().mkpath(quarndb());
        for (const QString &name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + name, quarndb() + name));
        QuarnPaths::setProgramFolder(tempPath() + u'/');
    }
    void TearDown() override
    {
        QuarnPaths::setProgramFolder(QString());
        TempDirTest::TearDown();
    }
    QString quarndb() const { return tempPath() + QStringLiteral("/quarndb/"); }
    // Adds or replaces rows of a table: each entry is section, key, value.
    void addRows(const QString &table, const QList<QStringList> &rows) const
    {
        MemIniFile ini(quarndb() + table);
        for (const QStringList &r : rows)
            ini.writeString(r[0], r[1], r[2]);
        ASSERT_TRUE(ini.updateFile());
    }
};
