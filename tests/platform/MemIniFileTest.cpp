/*
 * Checks the in-memory INI file: lookups, typed reads, edits and saving. Text enters through a
 * file, setText or setBytes, is changed in memory, and reaches the disk only through updateFile.
 * Most tests compare the complete text afterwards, because comments, blank lines, order and the
 * spelling of names have to survive an edit. Lookups ignore case, and a missing section or key
 * yields the caller's default.
 */
#include "MemIniFile.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const QString kFixture = QStringLiteral(QUARN_TEST_DATA_DIR "/platform/JapaneseComments.ini");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MemIniFileTest : public TempDirTest
{
};

TEST_F(MemIniFileTest, RoundTripsJapaneseCommentsAndBlankLinesByteForByte)
{
    const QString copy = tempPath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(kFixture, copy));
    MemIniFile ini(copy);
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(readAll(copy), readAll(kFixture));
}

TEST_F(MemIniFileTest, ReadsValuesIgnoringCaseAndTrimmingAroundEquals)
{
    MemIniFile ini(kFixture);
    EXPECT_EQ(ini.readString(QStringLiteral("setting"), QStringLiteral("USERNAME")), QStringLiteral("山田　太郎"));
    EXPECT_EQ(ini.readString(QStringLiteral("RANGE"), QStringLiteral("ac")), QStringLiteral("10～200"));
    EXPECT_EQ(ini.readString(QStringLiteral("RANGE"), QStringLiteral("Mark")), QStringLiteral("①∥￢－"));
    EXPECT_EQ(ini.readString(QStringLiteral("RANGE"), QStringLiteral("missing"), QStringLiteral("dflt")),
        QStringLiteral("dflt"));
    EXPECT_EQ(ini.readString(QStringLiteral("nosuch"), QStringLiteral("ac"), QStringLiteral("d")), QStringLiteral("d"));
    // A key counts as existing even when its value is empty or its line has no equals sign.
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Setting2"), QStringLiteral("EmptyValue")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Setting2"), QStringLiteral("NoEquals")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Setting2"), QStringLiteral("Other")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("range")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("; 寸法の範囲")));
}

TEST_F(MemIniFileTest, KeepsSectionsAndKeysInFileOrder)
{
    MemIniFile ini(kFixture);
    // Names come back as spelled in the file, so setting2 stays in lower case although lookups
    // accept any case.
    EXPECT_EQ(ini.readSections(), (QStringList { "SETTING", "RANGE", "setting2" }));
    EXPECT_EQ(ini.readSection(QStringLiteral("setting")), (QStringList { "UserName", "Offline", "Ratio", "Mask" }));
    EXPECT_EQ(
        ini.readSectionValues(QStringLiteral("RANGE")), (QStringList { "AC=10～200", "Mark=①∥￢－", "Flag=True" }));
}

TEST_F(MemIniFileTest, TypedReads)
{
    MemIniFile ini;
    ini.setText(QStringLiteral("[T]\nhex=0x1F\ndollar=$ff\nneg=-12\nbad=12a\nt=TRUE\nf=false\none=1\nzero=0\n"
                               "two=2\nflt=1.25\ncomma=1,5\nhexdigits=1f\n"));
    const QString t = QStringLiteral("T");
    struct IntRow
    {
        const char *key;
        int expected;
    } ints[] = { { "hex", 31 }, { "dollar", 255 }, { "neg", -12 }, { "bad", 7 }, { "missing", 7 } };
    // The default of 7 differs from the values the valid rows expect. Both 0x1F and $ff are read
    // as hexadecimal, while 12a is rejected as a whole and gives 7, not 12.
    for (const auto &r : ints)
        EXPECT_EQ(ini.readInteger(t, QString::fromLatin1(r.key), 7), r.expected) << r.key;
    // For the valid keys the default is the opposite of the expected result, so a read that merely
    // returned the default would fail. Any non-zero number such as 2 is true; unreadable or
    // missing values give the default.
    struct BoolRow
    {
        const char *key;
        bool def;
        bool expected;
    } bools[] = { { "t", false, true }, { "f", true, false }, { "one", false, true }, { "zero", true, false },
        { "two", false, true }, { "bad", true, true }, { "missing", false, false } };
    for (const auto &r : bools)
        EXPECT_EQ(ini.readBool(t, QString::fromLatin1(r.key), r.def), r.expected) << r.key;
    EXPECT_DOUBLE_EQ(ini.readFloat(t, QStringLiteral("flt"), 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(t, QStringLiteral("comma"), -1), -1); // C locale only
    // The 0x prefix is optional here: 1f and 0x1F both give 31.
    EXPECT_EQ(ini.readHex(t, QStringLiteral("hexdigits"), 0), 31);
    EXPECT_EQ(ini.readHex(t, QStringLiteral("hex"), 0), 31);
    EXPECT_EQ(ini.readHex(t, QStringLiteral("neg"), 5), -18); // "-12" read as hexadecimal
}

TEST_F(MemIniFileTest, WritesReplaceInPlaceAndNewKeysJoinTheirSection)
{
    MemIniFile ini;
    ini.setText(QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    ini.writeString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10"));
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("z"), 3);
    ini.writeBool(QStringLiteral("C"), QStringLiteral("on"), true);
    ini.writeFloat(QStringLiteral("C"), QStringLiteral("f"), 0.5);
    // The key x keeps its spelling although it was written as X. The new z goes in before the
    // blank line that ends section A, and the missing section C is added at the end after one
    // blank line.
    EXPECT_EQ(ini.text(), QStringLiteral("[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\non=1\r\nf=0.5\r\n"));
    ini.deleteKey(QStringLiteral("A"), QStringLiteral("x"));
    // The blank line after the section goes with it, so that one blank line, not two, is left
    // between A and C.
    ini.eraseSection(QStringLiteral("b"));
    EXPECT_EQ(ini.text(), QStringLiteral("[A]\r\nz=3\r\n\r\n[C]\r\non=1\r\nf=0.5\r\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("z"), 0), 3);
}

TEST_F(MemIniFileTest, MissingFileReadsAsEmptyAndLfFilesAreRead)
{
    MemIniFile missing(tempPath(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.readSections().isEmpty());
    EXPECT_EQ(missing.readString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));

    MemIniFile lf;
    lf.setBytes(QByteArray("[S]\nk=v\n"));
    EXPECT_EQ(lf.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
    // Line ends are written as CRLF even when the input had bare LF.
    EXPECT_EQ(lf.bytes(), QByteArray("[S]\r\nk=v\r\n"));
}

TEST_F(MemIniFileTest, DuplicateKeysAndSectionsReadTheFirst)
{
    MemIniFile ini;
    // The duplicates sit both inside one section and in a second section whose name differs only
    // in case; the first line wins over both.
    ini.setText(QStringLiteral("[S]\nk=first\nk=second\n[s]\nk=third\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("first"));
}

// A file-size limit makes the write of the temporary file fail part way, as a full disk
// would; this works for every user, root included.
TEST_F(MemIniFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    const QString path = tempPath(QStringLiteral("QuarnW.ini"));
    ASSERT_TRUE(QFile::copy(kFixture, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = readAll(path);

    MemIniFile ini(path);
    // Fifty values of 60 characters each make the new file far larger than the 64 bytes allowed
    // below.
    for (int i = 0; i < 50; ++i)
        ini.writeString(
            QStringLiteral("SETTING"), QStringLiteral("Key%1").arg(i), QStringLiteral("長い値").repeated(20));

    struct rlimit old
    {
    };
    getrlimit(RLIMIT_FSIZE, &old);
    // Copying the old limits keeps the hard limit, and lowering just the soft one lets the process
    // raise it again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 64;
    // By default this signal ends the process. Once it is ignored, the oversized write fails with
    // EFBIG instead, which updateFile can report.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = ini.updateFile(&error);
    // Restored before any check, because the limit holds for the whole process and would also cut
    // off test output that goes to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The system's reason, as for a full disk ("No space left on device"), never "Unknown error".
    EXPECT_EQ(error.toStdString(),
        (path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG))).toStdString());
    // The target must be untouched, which is possible because the new content goes to a temporary
    // file first.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files), QStringList { "QuarnW.ini" }); // no temporary left
}

TEST_F(MemIniFileTest, BomFilesKeepTheirEncoding)
{
    MemIniFile ini;
    // EF BB BF is the UTF-8 byte order mark and E5 9B B3 is 図. The mark must not become part of
    // the first section's name, yet has to be there again in bytes().
    ini.setBytes(QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE5\x9B\xB3\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("図"));
    EXPECT_EQ(ini.bytes(), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE5\x9B\xB3\r\n"));
}

} // namespace
