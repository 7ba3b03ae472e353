#include "MemIniFile.h"

#include <gtest/gtest.h>

// The first lookups of a section scan its lines, later ones use its hash index: both must
// give the same answers, before and after the section changes.
TEST(MemIniLookup, ScanAndIndexAgreeOnCaseBlanksAndDuplicates)
{
    MemIniFile ini;
    ini.setText(
        QStringLiteral("[Data]\r\n; Key=comment\r\n  Key  = first \r\nKEY=second\r\n部品名=ブラケット\r\nNoValue\r\n"));
    struct Row
    {
        QString ident;
        QString value;
        bool exists;
    } rows[] = {
        { QStringLiteral("key"), QStringLiteral("first"), true },
        { QStringLiteral(" KEY "), QStringLiteral("first"), true },
        { QStringLiteral("部品名"), QStringLiteral("ブラケット"), true },
        { QStringLiteral("novalue"), QString(), true },
        { QStringLiteral("; Key"), QString(), false },
        { QStringLiteral("Ke"), QString(), false },
    };
    for (int round = 0; round < 4; ++round) { // scans first, the index from the fifth lookup
        for (const Row &r : rows) {
            EXPECT_EQ(ini.readString(QStringLiteral("DATA"), r.ident, QString()), r.value)
                << round << qPrintable(r.ident);
            EXPECT_EQ(ini.valueExists(QStringLiteral("data"), r.ident), r.exists) << round << qPrintable(r.ident);
        }
        ini.writeString(QStringLiteral("data"), QStringLiteral("kEy"), QStringLiteral("first"));
    }
    EXPECT_EQ(ini.readSection(QStringLiteral("Data")),
        (QStringList {
            QStringLiteral("Key"), QStringLiteral("KEY"), QStringLiteral("部品名"), QStringLiteral("NoValue") }));

    ini.setCaseSensitive(true);
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("KEY")), QStringLiteral("second"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Data"), QStringLiteral("key")));
}

// New keys and sections written after the indexes are built must be found through them, and
// the keys after which they go must keep their places; the file keeps every other line as read.
TEST(MemIniLookup, WritesKeepTheIndexCurrent)
{
    MemIniFile ini;
    ini.setText(QStringLiteral("[Queue]\r\nCode1 = A \r\n; note\r\nCode2=B\r\n\r\n\r\n[Other]\r\nx=1\r\n"));
    for (int i = 0; i < 5; ++i) // past the scans: the index is built
        ASSERT_EQ(ini.readString(QStringLiteral("queue"), QStringLiteral("code1")), QStringLiteral("A"));
    for (int i = 3; i <= 300; ++i)
        ini.writeString(QStringLiteral("QUEUE"), QStringLiteral("Code%1").arg(i), QString::number(i));
    ini.writeString(QStringLiteral("Queue"), QStringLiteral("CODE2"), QStringLiteral("b2")); // same key, other case
    ini.deleteKey(QStringLiteral("Queue"), QStringLiteral("Code150"));
    ini.writeString(QStringLiteral("Queue"), QStringLiteral("Last"), QStringLiteral("z"));
    ini.writeString(QStringLiteral(" New "), QStringLiteral("k"), QStringLiteral("v")); // a new section
    ini.writeString(QStringLiteral("NEW"), QStringLiteral("k2"), QStringLiteral("v2"));
    EXPECT_EQ(ini.readString(QStringLiteral("new"), QStringLiteral("K")), QStringLiteral("v"));
    EXPECT_EQ(ini.readString(QStringLiteral("other"), QStringLiteral("X")), QStringLiteral("1"));

    EXPECT_EQ(ini.readString(QStringLiteral("Queue"), QStringLiteral("code1")), QStringLiteral("A"));
    EXPECT_EQ(ini.readString(QStringLiteral("Queue"), QStringLiteral("code2")), QStringLiteral("b2"));
    for (int i = 3; i <= 300; ++i)
        EXPECT_EQ(ini.readString(QStringLiteral("queue"), QStringLiteral("CODE%1").arg(i), QStringLiteral("-")),
            i == 150 ? QStringLiteral("-") : QString::number(i))
            << i;
    EXPECT_EQ(ini.readString(QStringLiteral("queue"), QStringLiteral("last")), QStringLiteral("z"));

    QString expected
        = QStringLiteral("[Queue]\r\nCode1 = A \r\n; note\r\nCode2=b2\r\n"); // a rewritten key keeps its name
    for (int i = 3; i <= 300; ++i)
        if (i != 150)
            expected += QStringLiteral("Code%1=%1\r\n").arg(i);
    expected += QStringLiteral("Last=z\r\n\r\n\r\n[Other]\r\nx=1\r\n\r\n[New]\r\nk=v\r\nk2=v2\r\n");
    EXPECT_EQ(ini.text().toStdString(), expected.toStdString());
}
