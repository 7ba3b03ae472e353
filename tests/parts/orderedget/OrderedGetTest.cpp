// The order history without its screen: the statement text for a table of conditions, the
// condition check, the rows of the sample database, the CSV and the part files made from rows.

#include "OrderedGet.h"

#include "Cp932.h"
#include "OstrelInf.h"
#include "Quarn_FileMan.h"
#include "RemoteDbTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Head, Middle and Tail are the fixed pieces of the statement, and the conditions under test go
// after Head and again after Middle. The comparison is exact, blanks included: Middle has two of
// them before FROM where Head has one.
const QString Head = QStringLiteral("SELECT * FROM (SELECT KBN, GYOUMKBN, TOKUCD, MISNO, LTRIM(CHUNO) CHUNO, SINACD, "
                                    "SCATALOG, SURYO, MISDAY, KAKUTEINOUKI, "
                                    "UPDFLG, DAYTIME_IDX FROM CHUMON20 WHERE KBN IN ('022', '032') AND SUBSTR(SINACD, "
                                    "1, 1) <> '%' AND DENKU = '110' AND "
                                    "TOKUCD = '100001'");
const QString Middle = QStringLiteral(" UNION ALL SELECT KBN, GYOUMKBN, TOKUCD, MISNO, LTRIM(CHUNO) CHUNO, SINACD, "
                                      "SCATALOG, SURYO, MISDAY, KAKUTEINOUKI, "
                                      "UPDFLG, DAYTIME_IDX  FROM CHUMON21 WHERE KBN IN ('022', '032') AND "
                                      "SUBSTR(SINACD, 1, 1) <> '%' AND DENKU = '110' AND "
                                      "TOKUCD = '100001'");
// The bracket closes the one opened in Head, so the sort covers the rows of both tables together
// and not just those of the second.
const QString Tail = QStringLiteral(") ORDER BY MISDAY DESC, MISNO DESC");

// The customer code is the base of each case and does not count as a search condition of its own:
// with it alone, the condition check still reports that nothing was set.
TOrderedGetConditions customer()
{
    TOrderedGetConditions c;
    c.TokuCD = QStringLiteral("100001");
    return c;
}

TEST(OrderedGetSQL, ConditionsStandInTheirOrderInBothTables)
{
    const struct
    {
        const char *name;
        // Each case changes only the fields it is about, on a fresh set of conditions, so nothing
        // carries over from one case to the next.
        std::function<void(TOrderedGetConditions &)> set;
        const char *extra;
    } cases[] = {
        // 2026-01-19 is a Monday: its orders begin at 20:35:01 of Saturday the 17th.
        { "monday from-date starts on the saturday before", [](auto &c) { c.MisdayFrom = "2026/01/19"; },
            " AND DAYTIME_IDX >='20260117203501'" },
        { "tuesday from-date starts on the day before", [](auto &c) { c.MisdayFrom = "2026/01/20"; },
            " AND DAYTIME_IDX >='20260119203501'" },
        { "to-date ends at 20:35:00 of that day", [](auto &c) { c.MisdayTo = "2026/01/20"; },
            " AND DAYTIME_IDX <='20260120203500'" },
        { "star searches anywhere", [](auto &c) { c.ChuNo = "*123"; }, " AND LTRIM(CHUNO) LIKE '%123%'" },
        { "plain text searches the beginning", [](auto &c) { c.ChuNo = "123"; }, " AND LTRIM(CHUNO) LIKE '123%'" },
        { "a quote is doubled", [](auto &c) { c.Sinacd = "A'B"; }, " AND SINACD LIKE 'A''B%'" },
        { "ship dates only",
            [](auto &c) {
                // Ship dates are compared as plain days with both ends included. The shift to
                // 20:35 applies to the order dates only.
                c.ShukkaFrom = "2026/01/01";
                c.ShukkaTo = "2026/01/31";
            },
            " AND KAKUTEINOUKI >= '20260101' AND KAKUTEINOUKI <= '20260131'" },
        { "every condition in its order",
            [](auto &c) {
                // The fields are set in a different order from the one expected, to show that the
                // builder fixes the order of the conditions. 1 January 2026 is a Thursday, so its
                // orders begin on 31 December at 20:35:01.
                c.ShukkaTo = "2026/02/01";
                c.ShukkaFrom = "2026/01/02";
                c.MisdayTo = "2026/01/31";
                c.MisdayFrom = "2026/01/01";
                c.Sinacd = "*SFJ";
                c.ChuNo = "PO";
            },
            " AND LTRIM(CHUNO) LIKE 'PO%' AND SINACD LIKE '%SFJ%' AND DAYTIME_IDX >='20251231203501' AND DAYTIME_IDX "
            "<='20260131203500' AND KAKUTEINOUKI >= '20260102' AND KAKUTEINOUKI <= '20260201'" },
    };
    // The same extra text is expected in both halves of the union. A condition added to one table
    // only would let unwanted rows of the other through.
    for (const auto &c : cases) {
        TOrderedGetConditions cond = customer();
        c.set(cond);
        const QString extra = QString::fromUtf8(c.extra);
        EXPECT_EQ(OrderedGetSQL(cond), Head + extra + Middle + extra + Tail) << c.name;
    }
    // Without conditions the three fixed pieces must join with nothing between them.
    EXPECT_EQ(OrderedGetSQL(customer()), Head + Middle + Tail);
}

// The check returns the message for the user, and an empty text means that the search may run. An
// empty form gets its own message before the date ranges are looked at.
TEST(OrderedGetConditions, NeedSomethingAndADateRange)
{
    const struct
    {
        const char *name;
        std::function<void(TOrderedGetConditions &)> set;
        const char *message;
    } cases[] = {
        { "nothing at all", [](auto &) {}, "条件が何も設定されていません。少なくとも一つの条件指定が必要です。" },
        { "a code without dates", [](auto &c) { c.Sinacd = "SFJ"; },
            "注文日の（？？～？？）又は、出荷日の（？？～？？）\r\nいずれかの指定が必要です。" },
        { "only a ship from-date", [](auto &c) { c.ShukkaFrom = "2026/01/01"; },
            "注文日の（？？～？？）又は、出荷日の（？？～？？）\r\nいずれかの指定が必要です。" },
        { "an order range",
            [](auto &c) {
                c.MisdayFrom = "2026/01/01";
                c.MisdayTo = "2026/01/31";
            },
            "" },
        { "a ship range",
            [](auto &c) {
                c.ShukkaFrom = "2026/01/01";
                c.ShukkaTo = "2026/01/31";
            },
            "" },
        { "one date of each range",
            [](auto &c) {
                // One end of each range is enough when they come together, although a single end
                // alone is refused above. Keep this case in mind when tightening the rule.
                c.MisdayTo = "2026/01/31";
                c.ShukkaFrom = "2026/01/01";
            },
            "" },
        { "a date that is none",
            [](auto &c) {
                // The text has the right form, but February has no 30th day. Both ends are filled,
                // so only a real calendar check catches it, and the message quotes the value at
                // fault.
                c.MisdayFrom = "2026/02/30";
                c.MisdayTo = "2026/03/01";
            },
            "日付の指定が正しくありません（yyyy/mm/dd）：2026/02/30" },
    };
    for (const auto &c : cases) {
        TOrderedGetConditions cond = customer();
        c.set(cond);
        EXPECT_EQ(ValidateConditions(cond), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(OrderedCsv, QuotesInsideAValueAreDoubledAndTheFileIsCp932WithCrLf)
{
    // The quotes sit inside the order number, since each value is itself written in quotes:
    // PO-"A"-7 has to become "PO-""A""-7" or the field would end after PO-.
    TOrderedRow r { QStringLiteral("受注"), QStringLiteral("規格品"), QStringLiteral("PO-\"A\"-7"),
        QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), QStringLiteral("5"), QStringLiteral("2026/01/18"),
        QStringLiteral("2026/01/23") };
    const QByteArray csv = OrderedCsv({ r }, true);
    // Decoding first lets the whole file be compared as readable text, with the heading line and
    // the CR LF after the last row included.
    EXPECT_EQ(Cp932::decode(csv),
        QStringLiteral(
            "\"状況\",\"種別\",\"お客様注文番号\",\"発注型式\",\"内部コード\",\"数量\",\"注文日\",\"出荷日\"\r\n"
            "\"受注\",\"規格品\",\"PO-\"\"A\"\"-7\",\"SFJ10-100\",\"SFJ10-100\",\"5\",\"2026/01/18\",\"2026/01/"
            "23\"\r\n"));
    // The raw bytes are checked as well: the file must begin directly with the first heading in
    // CP932, so no byte order mark may stand before it.
    EXPECT_TRUE(csv.startsWith(Cp932::encode(QStringLiteral("\"状況\""))));
}

class OrderedGetDbTest : public RemoteDbTest
{
protected:
    // Runs the statement the way the tests need it: the old text is cleared before the new one is
    // appended, because one test searches several times, and the rows are read from result set 0.
    QList<TOrderedRow> search(const TOrderedGetConditions &c)
    {
        SqlClearSQL();
        SqlAppendSQL(OrderedGetSQL(c));
        SqlExecute();
        return ReadOrderedRows(0);
    }
};

TEST_F(OrderedGetDbTest, TheSampleCustomersHistoryFromBothTablesNewestFirstWithStateAndKindTexts)
{
    TOrderedGetConditions c = customer();
    // The range is counted back from the fixed time of the test base and not from today, so the
    // same sample rows fall into it on every run.
    c.MisdayFrom = fixedNow().date().addDays(-30).toString(QStringLiteral("yyyy/MM/dd"));
    c.MisdayTo = fixedNow().date().toString(QStringLiteral("yyyy/MM/dd"));
    const QList<TOrderedRow> rows = search(c);
    // Each row is reduced to order number, state, kind and code, which is enough to show the order
    // of the rows and the derived texts in one comparison.
    QStringList seen;
    for (const TOrderedRow &r : rows)
        seen << r.ChuNo + u'|' + r.State + u'|' + r.Kind + u'|' + r.Sinacd;
    // Newest first; the "%" code, the other slip kind and the other customer are left out;
    // leading blanks of the order number are trimmed.
    const QStringList expected { QStringLiteral("PO-2001|受注|規格品|SFS-S45C-D20-L200"),
        QStringLiteral("PO-2002|受注|Mirv短|J8-SFJ-26000001"),
        QStringLiteral("PO-\"A\"-7|受注|規格品|PLA-SS400-T6-A50-B40"),
        QStringLiteral("PO-2004|取消|Ornix|W9-SFJ10-100-M5-TPA5"), QStringLiteral("PO-2005|取消|Mirv短|KELD-100045"),
        QStringLiteral("PO-1002|受注|Mirv短|J8-SFJ-26000001"), QStringLiteral("PO-2006|出荷|規格品|SFJ12-80-M6"),
        QStringLiteral("PO-1001|出荷|規格品|SFJ10-100"), QStringLiteral("PO-2007|出荷|Ornix|ORNIX-SFJ8-50-TPA3"),
        QStringLiteral("PO-2008|受注|??|BRL-SS400-T3-A40"), QStringLiteral("PO-1500|出荷|規格品|SFS-SUS304-D16-L150"),
        QStringLiteral("PO-1001|受注|規格品|SFJ10-100"), QStringLiteral("PO-1500|受注|規格品|SFS-SUS304-D16-L150") };
    // Joined with line breaks, both lists are compared as one text, so a failure shows which rows
    // differ and not merely that the lists do.
    EXPECT_EQ(seen.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    ASSERT_FALSE(rows.isEmpty());
    // The first row is the newest, ordered two days before the fixed time and shipped three days
    // after it. Both dates come back with slashes.
    EXPECT_EQ(rows[0].Misday, fixedNow().date().addDays(-2).toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(rows[0].Shukka, fixedNow().date().addDays(3).toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(rows[0].Suryo, QStringLiteral("5"));
    EXPECT_EQ(rows[0].Catalog, QStringLiteral("SFS-S45C-D20-L200"));

    // The star allows a match anywhere in the order number, and the double quotes are ordinary
    // characters in the search. Just one order contains "A" with its quotes.
    c.ChuNo = QStringLiteral("*\"A\"");
    ASSERT_EQ(search(c).size(), 1);
    // The single quotes must remain part of the searched text. No order number begins with it, so
    // the list is empty; if a quote ended the literal, the OR would match other rows.
    c.ChuNo = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(search(c).isEmpty());
}

// Gives each test an empty target folder, an importer with a fixed clock, and a log whose lines
// can be compared afterwards.
class OrderedImportTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first because the folder is placed under its temporary path.
        TempDirTest::SetUp();
        folder = tempPath(QStringLiteral("parts"));
        QDir().mkpath(folder);
    }
    // The clock always returns the same second, which makes the time in file names and records
    // predictable. The log function holds a pointer to the fixture, so the importer must not
    // outlive the test.
    TOrderedImport importer()
    {
        return TOrderedImport(
            folder, QStringLiteral(QUARN_SAMPLE_DIR), [] { return QDateTime(QDate(2026, 1, 20), QTime(10, 30, 5)); },
            [this](const QString &line) { log << line; });
    }
    // Only the two codes and the quantity vary between the tests. The dates stay empty, which the
    // import accepts.
    static TOrderedRow row(const QString &code, const QString &internal, const QString &quantity = QStringLiteral("3"))
    {
        return TOrderedRow { QStringLiteral("受注"), QStringLiteral("規格品"), QStringLiteral("PO-1"), code, internal,
            quantity, {}, {} };
    }
    // Reads a saved file through the part file classes, so the tests check what another reader
    // would get and not the importer's own state.
    TVaskParts readBack(const QString &path)
    {
        TQuarnQMF qmf;
        // The fatal checks of the test library need a function without a return value, so plain
        // ones are used here. If the file holds no record, value(0) returns an empty one and the
        // comparisons in the caller fail without a crash.
        EXPECT_TRUE(qmf.SetFilePath(path)) << path.toStdString();
        TVaskFILE f;
        qmf.GetFileData(f);
        EXPECT_EQ(f.PartsRec.size(), 1);
        return f.PartsRec.value(0);
    }
    QString folder;
    QStringList log;
};

TEST_F(OrderedImportTest, FieldsByCodeKindReadBackThroughThePartFileClasses)
{
    TOrderedImport imp = importer();
    // One row for each kind of code: a short order code, an Ornix code, a catalogue code with a
    // page, and one whose page is a text. The last also has a quantity that is not a number, and
    // it is still saved.
    const TOrderedImportResult result
        = imp.Run({ row(QStringLiteral("J8-SFJ-26000001"), QStringLiteral("SFJ10-100-M5-KC5")),
            row(QStringLiteral("W9-SFJ10-100-M5-TPA5"), QStringLiteral("SFJ10-100-M5")),
            row(QStringLiteral("PLA-SS400-T6-A50-B40"), QStringLiteral("PLA-SS400-T6-A50-B40")),
            row(QStringLiteral("SPG-S45C-M1-Z20"), QStringLiteral("SPG-S45C-M1-Z20"), QStringLiteral("x")) });
    EXPECT_EQ(result.handled, 4);
    EXPECT_EQ(result.saved, 4);
    EXPECT_FALSE(result.anyError);

    // A short order code keeps its own field; the design is the internal code.
    const TVaskParts shortCode = readBack(folder + QStringLiteral("/IMPORT_J8-SFJ-26000001.qmf"));
    EXPECT_EQ(shortCode.MirvTanCode.toString(), QStringLiteral("J8-SFJ-26000001"));
    EXPECT_EQ(shortCode.SinaCD.toString(), QStringLiteral("SFJ10-100-M5-KC5"));
    EXPECT_EQ(shortCode.CatalogCD.toString(), QStringLiteral("SFJ10-100-M5-KC5"));
    // The design is the internal code up to its first hyphen: SFJ10-100-M5-KC5 gives SFJ10. No
    // name is found for it, so the fixed text on the next line takes its place.
    EXPECT_EQ(shortCode.MirvCode.toString(), QStringLiteral("SFJ10"));
    EXPECT_EQ(shortCode.SinaNm.toString(), QStringLiteral("該当データ無し"));
    EXPECT_EQ(shortCode.Kind, u'1');
    EXPECT_EQ(int(shortCode.Suryo.value), 3);
    EXPECT_EQ(shortCode.SaveDate.toString(), QStringLiteral("260120103005"));
    EXPECT_FALSE(shortCode.isOrnix);

    // An Ornix code is kept whole as the product code, while the internal code goes to the
    // catalogue field. With the short code above, the internal code fills both and the order code
    // moves to MirvTanCode.
    const TVaskParts ornix = readBack(folder + QStringLiteral("/IMPORT_W9-SFJ10-100-M5-TPA5.qmf"));
    EXPECT_TRUE(ornix.isOrnix);
    EXPECT_EQ(ornix.SinaCD.toString(), QStringLiteral("W9-SFJ10-100-M5-TPA5"));
    EXPECT_EQ(ornix.CatalogCD.toString(), QStringLiteral("SFJ10-100-M5"));
    EXPECT_TRUE(ornix.MirvTanCode.toString().isEmpty());

    // Name and page are not part of the row; the importer looks them up by the design, here PLA.
    const TVaskParts plain = readBack(folder + QStringLiteral("/IMPORT_PLA-SS400-T6-A50-B40.qmf"));
    EXPECT_EQ(plain.SinaCD.toString(), QStringLiteral("PLA-SS400-T6-A50-B40"));
    EXPECT_EQ(plain.MirvCode.toString(), QStringLiteral("PLA"));
    EXPECT_EQ(plain.SinaNm.toString(), QStringLiteral("平板プレート"));
    EXPECT_EQ(plain.Page.toString(), QStringLiteral("101"));

    const TVaskParts web = readBack(folder + QStringLiteral("/IMPORT_SPG-S45C-M1-Z20.qmf"));
    EXPECT_EQ(web.Page.toString(), QStringLiteral("HP掲載")); // "HP掲載品" clipped to the four places of the field
    EXPECT_EQ(int(web.Suryo.value), 0); // not a number
}

TEST_F(OrderedImportTest, ATakenNameGetsTheTimeAndThenTheNextFreeNumber)
{
    TOrderedImport imp = importer();
    // Three rows with the same code but the quantities 3, 5 and 7, so the number read back tells
    // which row ended up in which file and that none was overwritten.
    const TOrderedImportResult result = imp.Run({ row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100")),
        row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), QStringLiteral("5")),
        row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), QStringLiteral("7")) });
    EXPECT_EQ(result.saved, 3);
    // The second file puts the time before the code. The clock stands still, so for the third row
    // that name is taken too and a number is added at the end.
    const QString second = folder + QStringLiteral("/IMPORT_260120103005_SFJ10-100.qmf");
    const QString third = folder + QStringLiteral("/IMPORT_260120103005_SFJ10-100_2.qmf");
    EXPECT_EQ(int(readBack(folder + QStringLiteral("/IMPORT_SFJ10-100.qmf")).Suryo.value), 3);
    EXPECT_EQ(int(readBack(second).Suryo.value), 5);
    EXPECT_EQ(int(readBack(third).Suryo.value), 7);
    // The first row kept its plain name and leaves no line. Each renamed row logs the full path it
    // was saved under.
    EXPECT_EQ(log,
        (QStringList {
            QStringLiteral("同名ありファイル名変更：") + second, QStringLiteral("同名ありファイル名変更：") + third }));
}

TEST_F(OrderedImportTest, ACodeNamingAnotherPlaceIsRefusedAndOnlyWhatWasSavedIsCounted)
{
    TOrderedImport imp = importer();
    // The order code becomes part of the file name, so a code with a path separator could lead out
    // of the folder. Such a row is logged and skipped, and the run goes on to the next one.
    const TOrderedImportResult result = imp.Run(
        { row(QStringLiteral("../../evil"), QStringLiteral("X")), row(QStringLiteral("A/B"), QStringLiteral("X")),
            row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100")) });
    // All three rows count as handled, but only the one that reached the disk counts as saved. The
    // error flag tells the caller that the two numbers differ for a reason.
    EXPECT_EQ(result.handled, 3);
    EXPECT_EQ(result.saved, 1);
    EXPECT_TRUE(result.anyError);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("インポートエラー：")));
    // Looks for the file outside the target folder; the listing below shows that nothing
    // unexpected was left inside it either.
    EXPECT_FALSE(QFileInfo::exists(tempPath(QStringLiteral("evil.qmf"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("IMPORT_SFJ10-100.qmf") });
}

TEST_F(OrderedImportTest, AQuantityBeyondTheFieldStopsTheRun)
{
    TOrderedImport imp = importer();
    // Unlike a refused name, a quantity too large ends the whole run with an exception. The bad
    // row comes first, so neither its own file nor that of the valid second row is written.
    EXPECT_THROW(imp.Run({ row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), QStringLiteral("65536")),
                     row(QStringLiteral("SFJ10-200"), QStringLiteral("SFJ10-200")) }),
        EOrderedQuantityError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // 65535 is the largest quantity the field can hold, so the limit lies exactly between this
    // call and the one above.
    EXPECT_NO_THROW(
        imp.Run({ row(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), QStringLiteral("65535")) }));
}

} // namespace
