/*
 * Exercises a registry kept in a text file: typed values, nested keys, most recently used lists
 * and the read-only machine store. Tests write through one RegistryStore and mostly read through
 * another on the same file, so that the file and not an object's memory carries the values.
 * Sharing is tried first with two stores in one process and then with two helper processes started
 * by runRacers. The second constructor argument is false for stores that write and true for those
 * that only read.
 */
#include "RegistryStore.h"

#include "QuarnPaths.h"
#include "StoreRace.h"
#include "TestHome.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString kKey = QStringLiteral("Software\\KORVEL CORP\\QuarnW");

class RegistryTest : public TempDirTest
{
protected:
    // Nothing in the fixture makes the conf folder, so the first write to the store has to create
    // it.
    QString file() const { return tempPath(QStringLiteral("conf/registry.ini")); }
};

} // namespace

TEST_F(RegistryTest, TypedValuesSurviveTheFileAndReadByTypeOnly)
{
    // Each name serves twice, as the value's name in the store and as the text shown on failure.
    struct Row
    {
        const char *name;
        QString value;
    } texts[] = {
        { "japanese", QStringLiteral("株式会社Korvel 設計部") },
        { "outside code page 932", QStringLiteral("a\U0001F600b") },
        { "blanks at both ends", QStringLiteral("  pad  ") },
        { "quotes backslashes and breaks", QStringLiteral("C:\\a \"b\"\r\nnext\tline\\") },
        { "looks like a typed value", QStringLiteral("int:12") },
        { "empty", QString() },
    };
    {
        // The writer ends with this block, before the reader is made, so what is read back can
        // only come from the file.
        RegistryStore w(file(), false);
        for (const Row &r : texts)
            ASSERT_TRUE(w.writeString(kKey, QString::fromLatin1(r.name), r.value)) << qPrintable(w.lastError());
        // The number does not fit in 32 bits, so it shows that integers keep their full 64-bit
        // range.
        ASSERT_TRUE(w.writeInteger(kKey, QStringLiteral("Count"), -5000000000LL));
        // The length is given because the bytes begin with a zero; without it QByteArray would
        // stop there and be empty.
        ASSERT_TRUE(w.writeBinary(kKey, QStringLiteral("Blob"), QByteArray("\x00\xff\x10", 3)));
        // An empty value name stands for the key's own default value.
        ASSERT_TRUE(w.writeString(kKey, QString(), QStringLiteral("default")));
        // The name is made of characters that have a meaning in ini text, so it reads back only if
        // the store escapes them.
        ASSERT_TRUE(w.writeString(kKey, QStringLiteral("a=b;[c]@"), QStringLiteral("odd name")));
    }
    const RegistryStore r(file(), true);
    for (const Row &row : texts)
        EXPECT_EQ(r.readString(kKey, QString::fromLatin1(row.name), QStringLiteral("?")), row.value) << row.name;
    // Key and value names are matched without case, and backslashes at either end of the key are
    // ignored.
    EXPECT_EQ(
        r.readInteger(QStringLiteral("\\software\\korvel corp\\QUARNW\\"), QStringLiteral("count"), 0), -5000000000LL);
    EXPECT_EQ(r.readBinary(kKey, QStringLiteral("Blob")), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(r.readString(kKey, QString()), QStringLiteral("default"));
    EXPECT_EQ(r.readString(kKey, QStringLiteral("a=b;[c]@")), QStringLiteral("odd name"));
    // A value of another type reads as the default, as the registry refuses it.
    EXPECT_EQ(r.readString(kKey, QStringLiteral("Count"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(r.readInteger(kKey, QStringLiteral("japanese"), 7), 7);
    EXPECT_TRUE(r.readBool(kKey, QStringLiteral("missing"), true));
    // A stored empty string is still a value of type String; only a name that was never written
    // gives None.
    EXPECT_EQ(r.valueType(kKey, QStringLiteral("empty")), RegistryStore::ValueType::String);
    EXPECT_EQ(r.valueType(kKey, QStringLiteral("missing")), RegistryStore::ValueType::None);
}

TEST_F(RegistryTest, UserFileIsOwnerOnlyAndSharedBetweenWriters)
{
    RegistryStore a(file(), false);
    // Both stores are open before the first write, so each must notice what the other puts in the
    // file later.
    RegistryStore b(file(), false);
    ASSERT_TRUE(a.writeString(kKey, QStringLiteral("LoginID"), QStringLiteral("user1")));
    EXPECT_EQ(b.readString(kKey, QStringLiteral("LoginID")), QStringLiteral("user1"));
    ASSERT_TRUE(b.writeString(kKey, QStringLiteral("MC"), QStringLiteral("T1")));
    // Store a writes again after b has added MC; saving only what a knew from its own first write
    // would drop that value.
    ASSERT_TRUE(a.writeString(kKey, QStringLiteral("ZOXID"), QStringLiteral("Z9")));
    // Neither writer lost the other's value.
    const RegistryStore c(file(), true);
    EXPECT_EQ(
        c.valueNames(kKey), (QStringList { QStringLiteral("LoginID"), QStringLiteral("MC"), QStringLiteral("ZOXID") }));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    // The mask leaves the permission bits alone: read and write for the owner, nothing for group
    // and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(RegistryStore::userFileName(),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/KORVEL CORP/QuarnW/registry.ini"));
}

TEST_F(RegistryTest, KeysNestAndDeleteWithEverythingBelow)
{
    RegistryStore s(file(), false);
    // A key without values or subkeys has to be kept in the file as well.
    ASSERT_TRUE(s.createKey(kKey + QStringLiteral("\\Empty")));
    ASSERT_TRUE(
        s.writeString(kKey + QStringLiteral("\\MRUList\\frmVask.MRUList"), QStringLiteral("0"), QStringLiteral("x")));
    ASSERT_TRUE(s.writeString(QStringLiteral("Software\\Other"), QStringLiteral("v"), QStringLiteral("keep")));
    EXPECT_TRUE(s.keyExists(QStringLiteral("software\\korvel corp")));
    EXPECT_TRUE(s.keyExists(kKey + QStringLiteral("\\empty")));
    // "Emp" is only the beginning of "Empty"; keys are compared by whole parts, not by leading
    // text.
    EXPECT_FALSE(s.keyExists(kKey + QStringLiteral("\\Emp")));
    // Only direct children are listed. MRUList was never created by itself; it exists because a
    // value was written two levels below the key.
    EXPECT_EQ(s.subKeys(kKey), (QStringList { QStringLiteral("Empty"), QStringLiteral("MRUList") }));
    EXPECT_EQ(s.subKeys(QStringLiteral("Software")),
        (QStringList { QStringLiteral("KORVEL CORP"), QStringLiteral("Other") }));

    // Another spelling of the key removes it with its whole subtree, while Software\Other beside
    // it stays.
    ASSERT_TRUE(s.deleteKey(QStringLiteral("SOFTWARE\\korvel corp")));
    // Deleting a key that does not exist counts as success.
    ASSERT_TRUE(s.deleteKey(QStringLiteral("Software\\Missing")));
    EXPECT_FALSE(s.keyExists(kKey + QStringLiteral("\\MRUList")));
    EXPECT_FALSE(s.keyExists(QStringLiteral("Software\\KORVEL CORP")));
    EXPECT_EQ(s.readString(QStringLiteral("Software\\Other"), QStringLiteral("v")), QStringLiteral("keep"));
}

TEST_F(RegistryTest, MachineStoreIsReadOnlyAndFoundInTheProgramFolder)
{
    // localMachine() has to find the file under this mixed-case spelling.
    const QString shipped = tempPath(QStringLiteral("Registry.INI"));
    {
        RegistryStore installer(shipped, false);
        ASSERT_TRUE(installer.writeString(kKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52")));
    }
    // The bytes are kept from before the refused calls, so the last check can show that neither of
    // them touched the file.
    const QByteArray before = [&] {
        QFile f(shipped);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QuarnPaths::setProgramFolder(tempPath());
    RegistryStore machine = RegistryStore::localMachine();
    // The override is needed only while localMachine() looks for the file; the reads below still
    // work because the store keeps the path it found.
    QuarnPaths::setProgramFolder({});
    EXPECT_EQ(machine.readString(kKey, QStringLiteral("SYS_Version")), QStringLiteral("1.52"));
    EXPECT_FALSE(machine.writeString(kKey, QStringLiteral("SYS_Version"), QStringLiteral("9")));
    EXPECT_FALSE(machine.deleteKey(kKey));
    EXPECT_FALSE(machine.lastError().isEmpty());
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(RegistryTest, MostRecentlyUsedListKeepsNewestFirstWithoutRepeats)
{
    RegistryStore s(file(), false);
    const QString list = kKey + QStringLiteral("\\MRUList\\frmPopDesign.MRUList0");
    // Nine entries go into a list that holds eight, so C1, the oldest, drops out.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(s.addMruEntry(list, QStringLiteral("C%1").arg(i)));
    EXPECT_EQ(s.readMruList(list).size(), RegistryStore::DefaultMruEntries);
    ASSERT_TRUE(s.addMruEntry(list, QStringLiteral("C5")));
    // An empty entry is accepted without error but is not added, so C5 stays in front.
    ASSERT_TRUE(s.addMruEntry(list, QString()));
    EXPECT_EQ(s.readMruList(list),
        (QStringList { QStringLiteral("C5"), QStringLiteral("C9"), QStringLiteral("C8"), QStringLiteral("C7"),
            QStringLiteral("C6"), QStringLiteral("C4"), QStringLiteral("C3"), QStringLiteral("C2") }));
    // Entered again in another case, the entry comes first in its new spelling and the list stays
    // at its limit.
    ASSERT_TRUE(s.addMruEntry(list, QStringLiteral("c5")));
    EXPECT_EQ(s.readMruList(list).first(), QStringLiteral("c5"));
    EXPECT_EQ(s.readMruList(list).size(), RegistryStore::DefaultMruEntries);
}

TEST_F(RegistryTest, TwoProgramsWritingAtOnceLoseNothing)
{
    // Each helper writes 300 values under its own prefix, A0 to A299 and B0 to B299. No two names
    // collide, so fewer than 600 in the end means that one process overwrote the other's work.
    const QStringList done
        = runRacers({ { QStringLiteral("registry"), file(), QStringLiteral("A"), QStringLiteral("300") },
                        { QStringLiteral("registry"), file(), QStringLiteral("B"), QStringLiteral("300") } },
            tempPath(QStringLiteral("go")));
    ASSERT_EQ(done.size(), 2);
    const RegistryStore r(file(), true);
    EXPECT_EQ(r.valueNames(kKey).size(), 600);
    // Wrong values are counted, since a comparison adds 0 or 1, so a bad run gives one failure
    // instead of hundreds.
    int missing = 0;
    for (const char *prefix : { "A", "B" })
        for (int i = 0; i < 300; ++i)
            missing
                += r.readString(kKey, QLatin1String(prefix) + QString::number(i)) != QStringLiteral("value %1").arg(i);
    EXPECT_EQ(missing, 0);
}
