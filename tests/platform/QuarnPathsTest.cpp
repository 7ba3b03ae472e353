/*
 * Checks where the program's folders lie and how stored names are turned into paths on disk. The
 * user, config and data folders are compared with the XDG and HOME variables, which must be set
 * before the tests run. The program folder can be overridden, and that override outlives the call
 * that sets it, so the fixture takes it back after each of its tests.
 */
#include "QuarnPaths.h"

#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Makes an empty file along with its parent folders. The ASSERT leaves only this helper, so after
// a failed open the calling test is marked failed but runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class PathsTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        // An empty name ends the override; left in place it would send later tests to this test's
        // temporary folder.
        QuarnPaths::setProgramFolder({});
        TempDirTest::TearDown();
    }
};

} // namespace

TEST(UserFolders, LiveBelowTheXdgHomesAndAreMadeWhenMissing)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString user = QuarnPaths::userFolder();
    EXPECT_EQ(user, data + QStringLiteral("/KORVEL CORP/QuarnW/"));
    // With one folder removed after the first call, the second call has to make it again and
    // cannot just find it.
    QDir(user + QStringLiteral("tmp")).removeRecursively();
    QuarnPaths::userFolder();
    for (const QString &sub : QuarnPaths::userSubfolders())
        EXPECT_TRUE(QFileInfo(user + sub).isDir()) << qPrintable(sub);

    const QString config = QuarnPaths::configFolder();
    EXPECT_EQ(config, qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/KORVEL CORP/QuarnW/"));
    EXPECT_EQ(QFileInfo(config).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_EQ(QuarnPaths::dataSubfolder(QStringLiteral("部品")),
        qEnvironmentVariable("HOME") + QStringLiteral("/Documents/Quarnデータ/部品/"));
}

TEST_F(PathsTest, ProgramFolderIsTheExecutablesUnlessOverridden)
{
    EXPECT_EQ(QuarnPaths::programFolder(), QCoreApplication::applicationDirPath() + u'/');
    // The backslash turns into a slash and a closing slash is added, so "\inst" reads back as
    // "/inst/".
    QuarnPaths::setProgramFolder(tempPath() + QStringLiteral("\\inst"));
    EXPECT_EQ(QuarnPaths::programFolder(), tempPath() + QStringLiteral("/inst/"));
    QuarnPaths::setProgramFolder({});
    EXPECT_EQ(QuarnPaths::programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

TEST_F(PathsTest, NamesInsideTheProgramFolderAreFoundWithoutCase)
{
    touch(tempPath(QStringLiteral("Doc/price/A.pdf")));
    touch(tempPath(QStringLiteral("quarndb/TB_TYPE_INFO.ini")));
    QuarnPaths::setProgramFolder(tempPath());
    const QString root = tempPath() + u'/';
    // Parts that exist take their spelling from the disk. From the first missing part on, the name
    // stays as given with slashes for backslashes: doc\New\x.TXT becomes Doc/New/x.TXT.
    struct Row
    {
        const char *name;
        QString in;
        QString out;
    } rows[] = {
        { "stored with backslashes and other case", QStringLiteral("doc\\PRICE\\a.pdf"),
            root + QStringLiteral("Doc/price/A.pdf") },
        { "exact spelling", QStringLiteral("quarndb/TB_TYPE_INFO.ini"),
            root + QStringLiteral("quarndb/TB_TYPE_INFO.ini") },
        { "folder with trailing separator", QStringLiteral("DOC\\"), root + QStringLiteral("Doc/") },
        { "missing name keeps the rest as given", QStringLiteral("doc\\New\\x.TXT"),
            root + QStringLiteral("Doc/New/x.TXT") },
        { "empty gives the folder", QString(), root },
    };
    for (const Row &r : rows)
        EXPECT_EQ(QuarnPaths::programFile(r.in), r.out) << r.name;
}
