#include "MemIniFile.h"

#include <gtest/gtest.h>

// The first lookups of a section scan its lines, later ones use its hash index: both must
// give the same answers, before and after the section changes.
TEST(MemIniLookup, ScanAndIndexAgreeOnCaseBlanksAndDuplicates)
{
    MemIniFile ini;
    ini.setText(QStringLiteral("[Data]\r\n; Key=comment\r\n  Key  = first \r\nKEY=second\r\n部品名=ブラケット\r\nNoValue\r\n"));
    struct Row { QString ident; QString value; bool exists; } rows[] = {
        {QStringLiteral("key"), QStringLiteral("first"), true},
        {QStringLiteral(" KEY "), QStringLiteral("first"), true},
        {QStringLiteral("部品名"), QStringLiteral("ブラケット"), true},
        {QStringLiteral("novalue"), QString(), true},
        {QStringLiteral("; Key"), QString(), false},
        {QStringLiteral("Ke"), QString(), false},
    };
    for (int round = 0; round < 4; ++round) { // scans first, the index from the fifth lookup
        for (const Row &r : rows) {
            EXPECT_EQ(ini.readString(QStringLiteral("DATA"), r.ident, QString()), r.value) << round << qPrintable(r.ident);
            EXPECT_EQ(ini.valueExists(QStringLiteral("data"), r.ident), r.exists) << round << qPrintable(r.ident);
        }
        ini.writeString(QStringLiteral("data"), QStringLiteral("kEy"), QStringLiteral("first"));
    }
    EXPECT_EQ(ini.readSection(QStringLiteral("Data")),
              (QStringList{QStringLiteral("Key"), QStringLiteral("KEY"), QStringLiteral("部品名"), QStringLiteral("NoValue")}));

    ini.setCaseSensitive(true);
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("KEY")), QStringLiteral("second"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Data"), QStringLiteral("key")));
}
