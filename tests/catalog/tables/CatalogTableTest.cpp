#include "CatalogTable.h"
#include "Cp932.h"
#include "MemIniFile.h"

#include <gtest/gtest.h>

namespace {

// Lines that trip a byte scanner: trail bytes that look like "[", "]" and letters, a
// header-looking key, repeated sections and keys, comments, loose lines, blanks.
QByteArray trickyTable()
{
    const QString text = QStringLiteral(
        "loose=before any section\r\n"
        "[Data]\r\n"
        "; comment=not a key\r\n"
        "  Key1 =  value one  \r\n"
        "key1=second wins never\r\n"
        "ゾ=trail byte 5D\r\n"
        "[ゼ]=looks like a header\r\n"
        "名前　=全角の空白\r\n"
        "NoEquals\r\n"
        "eq=a=b\n"
        "empty=\r\n"
        "ＫＥＹ=full width\r\n"
        "\r\n"
        "[ data ]\r\n"
        "Key1=from the repeated section\r\n"
        "Other=only in the repeated section\r\n"
        "[ゾーン]\r\n"
        "x=1\r\n"
        "[last]\r\n"
        "hex=0x1F\r\n"
        "tail=no line break");
    return Cp932::encode(text);
}

TEST(CatalogTable, AnswersAsTheInMemoryIniReader)
{
    const QByteArray bytes = trickyTable();
    const CatalogTable table = CatalogTable::fromBytes(bytes);
    MemIniFile ini;
    ini.setBytes(bytes);

    const QList<QPair<QString, QString>> lookups = {
        {"data", "key1"}, {"DATA", "KEY1"}, {"Data", "ゾ"}, {"Data", "[ゼ]"}, {"Data", "名前"},
        {"Data", "NoEquals"}, {"Data", "eq"}, {"Data", "empty"}, {"Data", "ｋｅｙ"}, {"Data", "Other"},
        {"Data", "loose"}, {"ゾーン", "x"}, {"last", "tail"}, {"last", "hex"}, {"missing", "x"}};
    for (const auto &[section, key] : lookups) {
        SCOPED_TRACE(qPrintable(section + "/" + key));
        EXPECT_EQ(table.readString(section, key, "<def>"), ini.readString(section, key, "<def>"));
        EXPECT_EQ(table.valueExists(section, key), ini.valueExists(section, key));
    }
    for (const char *section : {"Data", "data", "ゾーン", "last", "ゼ", "missing"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(table.sectionExists(section), ini.sectionExists(section));
        EXPECT_EQ(table.readSection(section), ini.readSection(section));
    }
    EXPECT_EQ(table.readInteger("last", "hex", -1), 31);
    EXPECT_EQ(table.readString("Data", "key1"), QStringLiteral("value one"));
}

TEST(CatalogTable, MissingFileIsEmptyAndUtf8MarkIsHonoured)
{
    const CatalogTable missing(QStringLiteral("/nonexistent/quarndb/none.ini"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.readString("DATA", "x", "d"), QStringLiteral("d"));
    EXPECT_TRUE(missing.readSection("DATA").isEmpty());

    const CatalogTable utf8 = CatalogTable::fromBytes(QByteArray("\xEF\xBB\xBF[DATA]\nPLA=") + QStringLiteral("平板").toUtf8());
    EXPECT_EQ(utf8.readString("DATA", "PLA"), QStringLiteral("平板"));
}

TEST(CatalogTable, EntriesKeepFileOrder)
{
    const CatalogTable t = CatalogTable::fromBytes("[S]\r\nb=2\r\na=1\r\n;x=0\r\nc\r\n[T]\r\nz=9\r\n");
    const QList<QPair<QString, QString>> expected = {{"b", "2"}, {"a", "1"}, {"c", ""}};
    EXPECT_EQ(t.readEntries("s"), expected);
}

} // namespace
