/*
 * Checks the INI reader that unscrambles a file line by line with a key as it loads. The shipped
 * fixture is compared with its plain twin, and small files are built with scrambleLine, which must
 * use the same key as the reader. The key comes from the constructor or from a default shared by
 * the whole process. Saving writes plain text, so a saved file is one for MemIniFile.
 */
#include "EncIniFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kPlain = QStringLiteral(QUARN_TEST_DATA_DIR "/platform/TypeInfoPlain.ini");
const QString kScrambled = QStringLiteral(QUARN_TEST_DATA_DIR "/platform/TypeInfoScrambled.ini");

class EncIniFileTest : public TempDirTest
{
};

TEST_F(EncIniFileTest, ScrambledFixtureReadsAsItsPlainTwin)
{
    TEncMemIniFile enc(kScrambled);
    MemIniFile plain(kPlain);
    EXPECT_EQ(enc.readSections(), plain.readSections());
    for (const QString &s : plain.readSections()) {
        EXPECT_EQ(enc.readSection(s), plain.readSection(s)) << qPrintable(s);
        EXPECT_EQ(enc.readSectionValues(s), plain.readSectionValues(s)) << qPrintable(s);
    }
    EXPECT_EQ(enc.readSection(QStringLiteral("w9_opt")), (QStringList { "TK", "NX", "BC" }));
    EXPECT_EQ(enc.readString(QStringLiteral("DATA"), QStringLiteral("key")), QStringLiteral("Value 1"));
}

TEST_F(EncIniFileTest, PlainLinesComeOutGarbledAndScrambledCommentsAreSkipped)
{
    // Unscrambling lines that were never scrambled destroys the section headers, so no section is
    // found.
    TEncMemIniFile plainReadScrambled(kPlain);
    EXPECT_TRUE(plainReadScrambled.readSections().isEmpty());

    const QString path = tempPath(QStringLiteral("t.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The comment mark is itself scrambled and can be recognised only after unscrambling, which is
    // why just v is listed below.
    for (const char *line : { "[S]", ";k=comment", "v=0x1F" })
        f.write(
            TEncMemIniFile::scrambleLine(QString::fromLatin1(line), TEncMemIniFile::ShippedKey).toLatin1() + "\r\n");
    f.close();
    TEncMemIniFile enc(path);
    EXPECT_EQ(enc.readSection(QStringLiteral("S")), QStringList { "v" });
    EXPECT_EQ(enc.readInteger(QStringLiteral("s"), QStringLiteral("V"), 0), 31);
}

TEST_F(EncIniFileTest, UpdateFileWritesPlainTextThatNoLongerReadsScrambled)
{
    const QString path = tempPath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(kScrambled, path));
    // The copy takes over the fixture's permissions, which may be read-only, and the save needs
    // write access.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        TEncMemIniFile enc(path);
        ASSERT_TRUE(enc.updateFile());
    }
    EXPECT_EQ(MemIniFile(path).readSection(QStringLiteral("W9_OPT")), (QStringList { "TK", "NX", "BC" }));
    EXPECT_TRUE(TEncMemIniFile(path).readSections().isEmpty());
}

TEST_F(EncIniFileTest, TheKeyIsASetting)
{
    const QString path = tempPath(QStringLiteral("k.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TEncMemIniFile::scrambleLine(QStringLiteral("[S]"), 0x05).toLatin1() + "\r\n");
    f.write(TEncMemIniFile::scrambleLine(QStringLiteral("a=b"), 0x05).toLatin1() + "\r\n");
    f.close();
    EXPECT_EQ(TEncMemIniFile(path, 0x05).readString(QStringLiteral("S"), QStringLiteral("a")), QStringLiteral("b"));
    // From here on, files opened without a key of their own use 0x05.
    TEncMemIniFile::setDefaultKey(0x05);
    EXPECT_EQ(TEncMemIniFile(path).readString(QStringLiteral("S"), QStringLiteral("a")), QStringLiteral("b"));
    // The default is static, so it must be put back or later tests in this process would read with
    // the wrong key. The check above is an EXPECT, so this line runs even when it fails.
    TEncMemIniFile::setDefaultKey(TEncMemIniFile::ShippedKey);
}

} // namespace
