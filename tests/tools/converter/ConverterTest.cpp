/*
 * Tests the conversion of the scrambled [USER] section of a settings file into a plain [USER_V2]
 * section. ConverterProgram starts the built converter on a file in a temporary home and looks at
 * the exit code and the bytes left behind; the last test calls convertUserSectionBytes directly,
 * without files. Old-style input is made with the same Cp932 and SecretStore code that the project
 * provides, so no scrambled bytes are stored here.
 */
#include "ConvertUserSection.h"
#include "Cp932.h"
#include "MemIniFile.h"
#include "SecretStore.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray scrambled(const QString &plain)
{
    // The text is encoded as CP932 first and the resulting bytes are scrambled, so a reader has to
    // undo the two steps in the opposite order.
    return SecretStore::scrambleBytes(Cp932::encode(plain), SecretStore::legacyKey());
}

// A settings file of an older version: [USER] with scrambled values, plus other sections.
QByteArray oldSettingsFile()
{
    // TOKUCD stands in plain text and BukaName is empty, so both cases are covered beside the
    // scrambled values. The sections before and after [USER] show that the rest survives.
    return "[SETTING]\r\nVerCheck=1\r\n\r\n[USER]\r\nTOKUCD=123456\r\nTokuName="
        + scrambled(QStringLiteral("株式会社テスト")) + "\r\nKoujou=" + scrambled(QStringLiteral("第二工場"))
        + "\r\nBukaName=\r\nTantouName=" + scrambled(QStringLiteral("山田 太郎")) + "\r\nTEL="
        + scrambled(QStringLiteral("03-1234-5678")) + "\r\nFAX=" + scrambled(QStringLiteral("03-1234-5679"))
        + "\r\nEMail=" + scrambled(QStringLiteral("t@example.jp")) + "\r\n[PartsList]\r\nListViewColInfo1=1,2,3\r\n";
}

class ConverterProgram : public TempDirTest
{
protected:
    // The path has to agree with the XDG_DATA_HOME that run() hands to the converter, otherwise
    // the program and the test look at different files.
    QString iniPath() const { return tempPath(QStringLiteral(".local/share/KORVEL CORP/QuarnW/QuarnW.ini")); }

    void writeIni(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(iniPath()).path());
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readIni() const
    {
        // A missing file and an empty one both read as empty bytes.
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int run(const QStringList &args)
    {
        QProcess p;
        // Only the child gets the changed home; the environment of the test process stays as it
        // is.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), tempPath());
        env.insert(QStringLiteral("XDG_DATA_HOME"), tempPath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tempPath(QStringLiteral(".config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUARN_CONVDATA_EXE), args);
        EXPECT_TRUE(p.waitForFinished(20000));
        // A crash is reported here, so the exit code returned below can be read as the program's
        // own answer: 1 after a conversion, 0 when it did nothing.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }
};

} // namespace

TEST_F(ConverterProgram, ConvertsTheOldProfileAndKeepsTheRestOfTheFile)
{
    writeIni(oldSettingsFile());
    EXPECT_EQ(run({ QStringLiteral("/cnv") }), 1);

    const QByteArray after = readIni();
    // startsWith rather than equality, because the new section is added behind the old content.
    ASSERT_TRUE(after.startsWith(oldSettingsFile())) << "the older sections must stay byte for byte";
    MemIniFile ini(iniPath());
    const QString s = QStringLiteral("USER_V2");
    EXPECT_EQ(ini.readString(s, "TOKUCD"), "123456");
    EXPECT_EQ(ini.readString(s, "TokuName"), QStringLiteral("株式会社テスト"));
    EXPECT_EQ(ini.readString(s, "Koujou"), QStringLiteral("第二工場"));
    EXPECT_EQ(ini.readString(s, "BukaName"), "");
    EXPECT_EQ(ini.readString(s, "TantouName"), QStringLiteral("山田 太郎"));
    EXPECT_EQ(ini.readString(s, "TEL"), "03-1234-5678");
    EXPECT_EQ(ini.readString(s, "FAX"), "03-1234-5679");
    EXPECT_EQ(ini.readString(s, "EMail"), "t@example.jp");
    // "20" and 12 more digits make the 14 of a time stamp such as 20260102030405.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{12}$")).match(ini.readString(s, "UPDATE")).hasMatch())
        << ini.readString(s, "UPDATE").toStdString();
    EXPECT_EQ(ini.readString("PartsList", "ListViewColInfo1"), "1,2,3");
}

TEST_F(ConverterProgram, OnlyTheExactLowerCaseSwitchConverts)
{
    writeIni(oldSettingsFile());
    // No argument, upper case, no slash, and one character too many: each must leave the file
    // alone.
    for (const QStringList &args :
        { QStringList {}, QStringList { "/CNV" }, QStringList { "cnv" }, QStringList { "/cnvx" } }) {
        EXPECT_EQ(run(args), 0) << args.join(' ').toStdString();
        EXPECT_EQ(readIni(), oldSettingsFile()) << args.join(' ').toStdString();
    }
}

TEST_F(ConverterProgram, FileWithoutUserSectionGetsEmptyValuesAndTheMark)
{
    // The first start is a file without [USER], the second no file at all: an empty start is not
    // written after the removal.
    for (const QByteArray &start : { QByteArray("[SETTING]\r\nOFFLine=0\r\n"), QByteArray() }) {
        QFile::remove(iniPath());
        if (!start.isEmpty())
            writeIni(start);
        EXPECT_EQ(run({ QStringLiteral("/cnv") }), 1);
        MemIniFile ini(iniPath());
        const QStringList keys = ini.readSection("USER_V2");
        EXPECT_EQ(keys,
            (QStringList {
                "TOKUCD", "TokuName", "Koujou", "BukaName", "TantouName", "TEL", "FAX", "EMail", "UPDATE" }));
        // The first 8 keys are all but UPDATE. A missing key would give back "default", so an
        // empty result proves that the key was written with an empty value.
        for (const QString &k : keys.mid(0, 8))
            EXPECT_EQ(ini.readString("USER_V2", k, "default"), "") << k.toStdString();
        EXPECT_FALSE(ini.readString("USER_V2", "UPDATE").isEmpty());
    }
}

TEST(ConvertUserSection, ReplacesAnEarlierPartialResultInPlace)
{
    // [USER] holds TEL alone, [USER_V2] has an outdated TEL and a key the converter does not know,
    // and [Z] follows so that a section moved to the end would be noticed.
    const QByteArray file = "[USER]\r\nTEL=" + scrambled(QStringLiteral("0120"))
        + "\r\n[USER_V2]\r\nTEL=old\r\nOTHER=kept\r\n[Z]\r\na=1\r\n";
    // The time is passed in, which makes the expected UPDATE value fixed.
    const QByteArray out = convertUserSectionBytes(file, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    MemIniFile ini;
    ini.setBytes(out);
    EXPECT_EQ(ini.readString("USER_V2", "TEL"), "0120");
    EXPECT_EQ(ini.readString("USER_V2", "OTHER"), "kept");
    EXPECT_EQ(ini.readString("USER_V2", "UPDATE"), "20260102030405");
    // The 9 converted keys and OTHER make 10; an old TEL left beside the new one would give 11.
    EXPECT_EQ(ini.readSection("USER_V2").size(), 10);
    EXPECT_EQ(ini.readString("Z", "a"), "1");
    // The order is unchanged: [USER_V2] was rewritten where it stood, before [Z].
    EXPECT_EQ(ini.readSections(), (QStringList { "USER", "USER_V2", "Z" }));
}
