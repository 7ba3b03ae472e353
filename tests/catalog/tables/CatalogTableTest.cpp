/*
 * Holds CatalogTable to the answers of MemIniFile, which serves as the reference: both get the
 * same bytes and must agree on values, keys and sections. One hand-written table covers the known
 * traps, and randomly damaged sample tables look for others. Where agreement alone is not enough,
 * fixed values are expected, as for entry order, missing files, UTF-8 tables and the search for
 * characters. A change of the ini rules in one reader therefore has to be made in the other as
 * well.
 */
#include "CatalogTable.h"
#include "Cp932.h"
#include "MemIniFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Lines that trip a byte scanner: trail bytes that look like "[", "]" and letters, a
// header-looking key, repeated sections and keys, comments, loose lines, blanks.
QByteArray trickyTable()
{
    // In code page 932 ゼ is 83 5B and ゾ is 83 5D, so their second bytes equal "[" and "]". A
    // scanner that does not step over both bytes of a character would see a header begin or end
    // there. One line ends in a bare \n among \r\n lines, and the last has no break, so the end of
    // the data has to close it.
    const QString text = QStringLiteral("loose=before any section\r\n"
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
                                        "　; a comment after a full-width blank\r\n"
                                        "\r\n"
                                        "[ data ]\r\n"
                                        "Key1=from the repeated section\r\n"
                                        "Other=only in the repeated section\r\n"
                                        "[ゾーン]\r\n"
                                        "x=1\r\n"
                                        "　[wide]\r\n"
                                        "w=after a header led by a full-width blank\r\n"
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

    // The pairs include names in another case, full-width letters in another case, a key before
    // any section and a key that stands only in the repeated section. The key w is asked for under
    // both ゾーン and wide, so the readers must agree on whether the header after a full-width blank
    // counts.
    const QList<QPair<QString, QString>> lookups
        = { { "data", "key1" }, { "DATA", "KEY1" }, { "Data", "ゾ" }, { "Data", "[ゼ]" }, { "Data", "名前" },
              { "Data", "NoEquals" }, { "Data", "eq" }, { "Data", "empty" }, { "Data", "ｋｅｙ" }, { "Data", "Other" },
              { "Data", "loose" }, { "ゾーン", "x" }, { "last", "tail" }, { "last", "hex" }, { "missing", "x" },
              { "Data", "　; a comment after a full-width blank" }, { "ゾーン", "w" }, { "wide", "w" } };
    for (const auto &[section, key] : lookups) {
        SCOPED_TRACE(qPrintable(section + "/" + key));
        // The default "<def>" occurs nowhere in the table, so a missing key can be told from one
        // with an empty value.
        EXPECT_EQ(table.readString(section, key, "<def>"), ini.readString(section, key, "<def>"));
        EXPECT_EQ(table.valueExists(section, key), ini.valueExists(section, key));
    }
    for (const char *section : { "Data", "data", "ゾーン", "last", "ゼ", "missing", "wide" }) {
        SCOPED_TRACE(section);
        EXPECT_EQ(table.sectionExists(section), ini.sectionExists(section));
        EXPECT_EQ(table.readSection(section), ini.readSection(section));
    }
    // These two are fixed values, since both readers could agree on a wrong answer. 0x1F is
    // 1*16+15 = 31. The first Key1 wins over key1 and over the repeated section, and the blanks
    // around its name and value are cut off.
    EXPECT_EQ(table.readInteger("last", "hex", -1), 31);
    EXPECT_EQ(table.readString("Data", "key1"), QStringLiteral("value one"));
}

TEST(CatalogTable, MissingFileIsEmptyAndUtf8MarkIsHonoured)
{
    // A file that is not there is no error: the table is empty and each lookup returns the
    // caller's default.
    const CatalogTable missing(QStringLiteral("/nonexistent/quarndb/none.ini"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.readString("DATA", "x", "d"), QStringLiteral("d"));
    EXPECT_TRUE(missing.readSection("DATA").isEmpty());

    // The three mark bytes select UTF-8 and must not become part of the first line, or [DATA]
    // would not be recognised as a header.
    const CatalogTable utf8
        = CatalogTable::fromBytes(QByteArray("\xEF\xBB\xBF[DATA]\nPLA=") + QStringLiteral("平板").toUtf8());
    EXPECT_EQ(utf8.readString("DATA", "PLA"), QStringLiteral("平板"));
}

TEST(CatalogTable, EntriesKeepFileOrder)
{
    const CatalogTable t = CatalogTable::fromBytes("[S]\r\nb=2\r\na=1\r\n;x=0\r\nc\r\n[T]\r\nz=9\r\n");
    // b before a shows that nothing is sorted. A line without "=" is an entry with an empty value,
    // the comment is none, and [T] ends the section.
    const QList<QPair<QString, QString>> expected = { { "b", "2" }, { "a", "1" }, { "c", "" } };
    EXPECT_EQ(t.readEntries("s"), expected);
}

} // namespace

namespace {

// Damaged copies of every sample table answer the same through both readers: bytes that
// matter to the scanner are inserted, replaced and removed at random places.
TEST(CatalogTable, DamagedTablesAnswerAsTheInMemoryIniReader)
{
    // The bytes from 81 up are lead bytes in code page 932, while 40, 5B and 5D can be trail
    // bytes, so one edit can split a character or join two. The literal is broken before aZ
    // because a hex escape takes in every hex digit that follows, and \xFCa would be a single
    // escape.
    const QByteArray alphabet("[]=;\r\n \t\x81\x40\x5B\x5D\x83\x9F\xE0\xFC"
                              "aZ\"");
    const QDir dir(QStringLiteral(QUARN_SAMPLE_DIR "/quarndb"));
    for (const QString &name : dir.entryList({ "*.ini" }, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        // Fixed seeds make each damaged table repeatable; the trace below names the file and seed
        // to rebuild it.
        for (quint32 seed = 1; seed <= 40; ++seed) {
            QRandomGenerator rng(seed);
            QByteArray bytes = original;
            // Removals can empty the data, and rng.bounded needs at least one position to choose
            // from.
            for (int edit = 0; edit < 12 && !bytes.isEmpty(); ++edit) {
                const qsizetype at = rng.bounded(int(bytes.size()));
                const char c = alphabet[rng.bounded(int(alphabet.size()))];
                switch (rng.bounded(3)) {
                case 0:
                    bytes.insert(at, c);
                    break;
                case 1:
                    bytes[at] = c;
                    break;
                default:
                    bytes.remove(at, 1);
                    break;
                }
            }
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 seed %2").arg(name).arg(seed)));
            const CatalogTable table = CatalogTable::fromBytes(bytes);
            MemIniFile ini;
            ini.setBytes(bytes);
            // Keys are compared as a list, so their order counts too, before the values are looked
            // up. ASSERT stops at the first difference instead of reporting each later one that
            // follows from it.
            for (const QString &section : ini.readSections()) {
                const QStringList keys = ini.readSection(section);
                ASSERT_EQ(table.readSection(section), keys) << qPrintable(section);
                for (const QString &key : keys)
                    ASSERT_EQ(table.readString(section, key, "<def>"), ini.readString(section, key, "<def>"))
                        << qPrintable(section + "/" + key);
            }
        }
    }
}

} // namespace

TEST(CatalogTable, EntriesHoldingACharacterAreFoundByTheirBytes)
{
    const QByteArray bytes
        = Cp932::encode(QStringLiteral("[M]\r\nA=平板,カラー\r\nB=ﾌﾞﾛｯｸ\r\nC=軸\r\n;D=カ\r\nE=\r\n[N]\r\nF=カ\r\n"));
    const CatalogTable t = CatalogTable::fromBytes(bytes);
    int read = 0;
    // One of the two characters is enough: A holds the first and B the second. The counter takes
    // in A, B, C and E, so it tells how many entries were looked at, not how many matched.
    const auto hits = t.readEntriesHolding(QStringLiteral("m"), QStringLiteral("カﾌ"), &read);
    QStringList keys;
    for (const auto &[k, v] : hits)
        keys << k + u'=' + v;
    EXPECT_EQ(keys, (QStringList { QStringLiteral("A=平板,カラー"), QStringLiteral("B=ﾌﾞﾛｯｸ") }));
    EXPECT_EQ(read, 4); // the comment is no entry, the next section is not read
    // A character outside the code page is in no value; UTF-8 tables are searched as UTF-8.
    EXPECT_TRUE(t.readEntriesHolding(QStringLiteral("M"), QStringLiteral("🙂")).isEmpty());
    const CatalogTable utf8
        = CatalogTable::fromBytes(QByteArray("\xEF\xBB\xBF[M]\nX=") + QStringLiteral("軸受").toUtf8());
    EXPECT_EQ(utf8.readEntriesHolding(QStringLiteral("M"), QStringLiteral("受")).size(), 1);
}
