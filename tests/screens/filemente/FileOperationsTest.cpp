/*
 * Checks copying and moving of files and folders on real files in a temporary folder. Each test
 * builds a small tree with make, runs one operation and then reads both sides back, because a
 * right return value alone does not prove that the source and existing targets are untouched. The
 * operations return the path they made, or an empty string with a text in error.
 */
#include "FileOperations.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

namespace {

class FileOperationsTest : public TempDirTest
{
protected:
    // A test value is returned, so the open is checked with EXPECT: ASSERT works only in functions
    // returning void. The file is closed, and its bytes written out, when f goes out of scope.
    QString make(const QString &dir, const QString &name, const QByteArray &bytes)
    {
        QDir(tempPath()).mkpath(dir);
        const QString path = tempPath(dir + u'/' + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // An unreadable file reads as empty, so it fails a comparison with the non-empty contents used
    // here.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FileOperationsTest, CopyNeverOverwritesAndLeavesNoTemporaryFile)
{
    const QString src = make(QStringLiteral("a"), QStringLiteral("p.qmf"), "source");
    make(QStringLiteral("b"), QStringLiteral("p.qmf"), "taken");
    const QString b = tempPath(QStringLiteral("b"));
    QString error;
    // The plain name is taken, so the first copy gets the suffix and the second one also a number,
    // which starts at 2.
    EXPECT_EQ(FileMenteOps::copyInto(src, b, &error), b + QStringLiteral("/p - コピー.qmf"));
    EXPECT_EQ(FileMenteOps::copyInto(src, b, &error), b + QStringLiteral("/p - コピー (2).qmf"));
    EXPECT_EQ(read(b + QStringLiteral("/p.qmf")), "taken");
    EXPECT_EQ(read(b + QStringLiteral("/p - コピー (2).qmf")), "source");
    EXPECT_EQ(read(src), "source");
    // The taken file and two copies make three. Hidden files are counted too, so a leftover
    // temporary file would show.
    EXPECT_EQ(QDir(b).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(FileOperationsTest, TargetNamesStayInsideTheFolder)
{
    const QString b = tempPath(QStringLiteral("b"));
    // Only the last part of the given name is used, so ../ steps cannot lead out of b.
    EXPECT_EQ(FileMenteOps::freeTargetPath(b, QStringLiteral("../../etc/x.qmf")), b + QStringLiteral("/x.qmf"));
}

TEST_F(FileOperationsTest, FailedCopyOrMoveLeavesTheSourceWhole)
{
    const QString src = make(QStringLiteral("a"), QStringLiteral("p.qmf"), "source");
    QString error;
    // The target folder is not created on demand; its absence is an error.
    EXPECT_TRUE(FileMenteOps::copyInto(src, tempPath(QStringLiteral("missing")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(FileMenteOps::moveInto(src, tempPath(QStringLiteral("missing")), &error).isEmpty());
    EXPECT_EQ(read(src), "source");
    // Moving into its own folder keeps the file as it is.
    EXPECT_EQ(FileMenteOps::moveInto(src, tempPath(QStringLiteral("a")), &error), src);
    EXPECT_EQ(read(src), "source");
}

TEST_F(FileOperationsTest, FolderCopiesAreWholeAndNeverIntoThemselves)
{
    make(QStringLiteral("a/sub"), QStringLiteral("p.qmf"), "inner");
    make(QStringLiteral("a"), QStringLiteral("q.qmf"), "outer");
    // An existing b/a forces the suffix for the copied folder and must not be merged with it.
    QDir(tempPath()).mkpath(QStringLiteral("b/a"));
    QString error;
    const QString made
        = FileMenteOps::copyFolderInto(tempPath(QStringLiteral("a")), tempPath(QStringLiteral("b")), &error);
    EXPECT_EQ(made, tempPath(QStringLiteral("b/a - コピー")));
    EXPECT_EQ(read(made + QStringLiteral("/sub/p.qmf")), "inner");
    EXPECT_EQ(read(made + QStringLiteral("/q.qmf")), "outer");
    EXPECT_EQ(
        QDir(tempPath(QStringLiteral("b"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);

    // A copy into the folder itself or into one below it would keep meeting its own output, so
    // both are refused.
    for (const QString &into : { tempPath(QStringLiteral("a")), tempPath(QStringLiteral("a/sub")) }) {
        EXPECT_TRUE(FileMenteOps::copyFolderInto(tempPath(QStringLiteral("a")), into, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("同じ場所にはコピーできません"));
    }
    // Still only sub and q.qmf: the refusal comes before anything is created.
    EXPECT_EQ(
        QDir(tempPath(QStringLiteral("a"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
}

} // namespace
