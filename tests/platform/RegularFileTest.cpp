// Opening only regular files: each kind of name answers at once, a FIFO without waiting for a
// writer.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "RegularFile.h"
#include "TestHome.h"

namespace {

class RegularFileTest : public TempDirTest
{
};

TEST_F(RegularFileTest, EachKindOfNameAnswersAtOnce)
{
    // The Japanese name takes the open through a path that is not plain ASCII.
    const QString regular = tempPath(QStringLiteral("部品.qmf"));
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
    const QString fifo = tempPath(QStringLiteral("pipe.qmf"));
    // No process opens the other end of this pipe, so an ordinary blocking open for reading would
    // wait here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = tempPath(QStringLiteral("folder.qmf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString dangling = tempPath(QStringLiteral("dangling.qmf"));
    // The target is never made: the link itself exists but leads nowhere, which counts as Missing.
    ASSERT_TRUE(QFile::link(tempPath(QStringLiteral("gone")), dangling));

    // /dev/zero opens readily and gives bytes without end, so a successful open alone does not
    // prove a regular file; its type has to be looked at.
    struct Row
    {
        const char *name;
        QString path;
        RegularFileOpen expected;
    };
    const std::vector<Row> rows = {
        { "RegularFile", regular, RegularFileOpen::Opened },
        { "Missing", tempPath(QStringLiteral("none.qmf")), RegularFileOpen::Missing },
        { "DanglingLink", dangling, RegularFileOpen::Missing },
        { "Fifo", fifo, RegularFileOpen::NotRegular },
        { "Folder", folder, RegularFileOpen::NotRegular },
        { "CharacterDevice", QStringLiteral("/dev/zero"), RegularFileOpen::NotRegular },
    };
    // An open that waited on the FIFO would never return: the alarm ends the test.
    alarm(20);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new QFile for each row, so isOpen() speaks only of this row's open.
        QFile file;
        EXPECT_EQ(openRegularFile(file, row.path), row.expected);
        EXPECT_EQ(file.isOpen(), row.expected == RegularFileOpen::Opened);
        if (file.isOpen()) {
            EXPECT_EQ(file.readAll(), QByteArray("bytes"));
        }
    }
    // Cancels the alarm; still pending, its signal would end whatever test of this process runs
    // later.
    alarm(0);
}

} // namespace
