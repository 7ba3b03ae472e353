/*
 * Checks that part lists survive the way through CSV: ExportPartsCsv() writes them as quoted
 * fields, and TPartsCsvImport reads them and makes one QMF file for each record. The fixture
 * builds a program folder with two small type tables and an empty target folder, then runs the
 * import with a fixed clock and a collected log. The results are read back from the QMF files, so
 * the whole chain is covered and not just the field conversion. Further tests deal with damaged
 * input, names already taken, links, pipes and the choice of rows for export.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "Cp932.h"
#include "PartsCsv.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "TestHome.h"

namespace {

// Written out independently of PartsCsv::headerLine(), so that a change there fails a test instead
// of shifting both sides.
const QString Header
    = QStringLiteral("\"Korvel発注型式\",\"内部コード\",\"制御付きコード\",\"お客様図番\",\"お客様部品名称\",\"部番\","
                     "\"数量\",\"検図\",\"設計\",\"製図\",\"コメント\",\"社名\",\"設計日時\"");

class PartsCsvTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because all paths below are built with its tempPath().
        TempDirTest::SetUp();
        programFolder = tempPath("prog");
        QDir().mkpath(programFolder + "/quarndb");
        // The quoted text of a type line is what the import must put into SinaNm, found through
        // the leading part of the design code: ABC-10-20 finds ABC.
        writeText(programFolder + "/quarndb/TB_TYPE_INFO.ini",
            "[DATA]\r\nABC=P01,/pages/abc,\"角形ブロック\"\r\nORX=P02,/pages/orx,\"オルニクス部品\"\r\n");
        // The value 1 makes parts of a type Ornix parts, 0 does not. Both types are listed, so the
        // tests see either outcome.
        writeText(programFolder + "/quarndb/KELD_TYPE_CHECK.ini", "[ORNIX]\r\nORX=1\r\nABC=0\r\n");
        target = tempPath("out");
        QDir().mkpath(target);
    }

    // Text is stored in code page 932, the encoding of the CSV files. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    static void writeText(const QString &path, const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::encode(text));
    }

    TPartsCsvResult import(const QString &csvText)
    {
        const QString csv = tempPath("in.csv");
        writeText(csv, csvText);
        TPartsCsvImport job;
        job.csvPath = csv;
        job.targetFolder = target;
        job.sysver = 2510;
        job.programFolder = programFolder;
        // This time becomes 261219060102 in the file name if a name is already taken, which makes
        // those names predictable.
        job.clock = [] { return QDateTime(QDate(2026, 12, 19), QTime(6, 1, 2)); };
        // Lines add up over several imports in one test, so a test that wants only the last run
        // has to clear the log first.
        job.log = [this](const QString &line) { log.append(line); };
        return job.run();
    }

    static TVaskFILE readBack(const QString &path)
    {
        // A failed read is reported but does not stop the test, since ASSERT cannot be used in a
        // function that returns a value. Several callers therefore fetch the part with value(0),
        // which gives an empty part instead of reading past the end.
        TVaskFILE data;
        TQuarnQMF qmf;
        EXPECT_EQ(qmf.ReadFileQMF(path, data), 1) << path.toStdString();
        return data;
    }

    // Makes a record of thirteen quoted fields in which only the two codes vary. The comment field
    // contains a comma, so each import also checks that quotes protect it. The codes are inserted
    // as they are and must not contain quotes themselves.
    static QString row(const QString &code, const QString &internal, const QString &extra = {})
    {
        return "\"" + code + "\",\"" + internal
            + "\",\"Q1\",\"DWG-1\",\"ブラケット\",\"B1\",\"3\",\"検\",\"設\",\"製\",\"備考, 付き\",\"社\",\"2026/12/01 "
              "10:20:30\""
            + extra;
    }

    QString programFolder;
    QString target;
    QStringList log;
};

TEST_F(PartsCsvTest, HeaderIsTheFixedThirteenQuotedNames)
{
    EXPECT_EQ(PartsCsv::headerLine(), Header);
    EXPECT_EQ(PartsCsv::headerNames().size(), PartsCsv::ColumnCount);
}

TEST_F(PartsCsvTest, ExportedPartImportsBackWithSameCodesTitleBlockAndTime)
{
    TVaskParts p;
    p.SinaCD = QStringLiteral("ABC-10-20");
    p.CatalogCD = QStringLiteral("ABC-10-20-X");
    p.QuarnCD = QStringLiteral("ABC-10-20-Q");
    // Quotes here and the comma in the next field must be quoted on export and restored on import.
    p.UserSinacd = QStringLiteral("図\"番\"1");
    p.UserSinaNm = QStringLiteral("ブラケット, 左");
    p.Buban = QStringLiteral("12");
    p.Suryo = 7;
    p.Kenzu = QStringLiteral("山田");
    p.Sekkei = QStringLiteral("佐藤");
    p.Seizu = QStringLiteral("鈴木");
    p.ZuBikou = QStringLiteral("表面処理あり");
    p.Shamei = QStringLiteral("株式会社テスト");
    // Two digits each for year, month, day, hour, minute and second; the CSV shows it as
    // 2026/12/01 10:20:30.
    p.SaveDate = QStringLiteral("261201102030");
    // Differs from SaveDate on purpose: the CSV has no column for it, and the imported part must
    // get the design time in both fields.
    p.Kousinday = QStringLiteral("261215000000");
    // Not exported either. The imported part carries the version given to the job, 2510.
    p.Sysver = 1000;
    p.Kind = u'1';

    const QString csv = tempPath("export.csv");
    QStringList exportLog;
    const TPartsCsvResult exported = ExportPartsCsv(csv, { p }, [&](const QString &l) { exportLog.append(l); });
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    EXPECT_EQ(exported.message, QStringLiteral("1件を出力しました。"));
    EXPECT_TRUE(exportLog.first().startsWith(QStringLiteral("1行目を出力完了：\"ABC-10-20\"")));

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(Cp932::encode(Header + "\r\n"))); // code page 932, CR LF
    EXPECT_TRUE(bytes.contains(Cp932::encode(QStringLiteral("\"2026/12/01 10:20:30\"\r\n"))));
    f.close();

    QFile::copy(csv, tempPath("in.csv"));
    TPartsCsvImport job;
    job.csvPath = csv;
    job.targetFolder = target;
    job.sysver = 2510;
    job.programFolder = programFolder;
    const TPartsCsvResult imported = job.run();
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    ASSERT_EQ(imported.files, QStringList { target + "/IMPORT_ABC-10-20.qmf" });

    const TVaskFILE file = readBack(imported.files.first());
    EXPECT_EQ(file.Ver, 200);
    EXPECT_EQ(file.Prop.PrtCount, 1);
    EXPECT_TRUE(file.Prop.Memo.toString().endsWith(QStringLiteral(" インポートより生成")));
    ASSERT_EQ(file.PartsRec.size(), 1);
    const TVaskParts &q = file.PartsRec.first();
    for (auto [a, b] : { std::pair { &p.SinaCD, &q.SinaCD }, { &p.QuarnCD, &q.QuarnCD } })
        EXPECT_EQ(a->toString(), b->toString());
    EXPECT_EQ(q.CatalogCD.toString(), p.CatalogCD.toString());
    // Nine fields from the fourth on, drawing number to company name. The three codes before them
    // and the time after them are compared separately.
    EXPECT_EQ(PartsCsv::partToFields(q).mid(3, 9), PartsCsv::partToFields(p).mid(3, 9)); // title block
    EXPECT_EQ(q.SaveDate.toString(), QStringLiteral("261201102030"));
    EXPECT_EQ(q.Kousinday.toString(), QStringLiteral("261201102030"));
    EXPECT_EQ(q.Kind, u'1');
    EXPECT_EQ(q.Sysver, 2510);
    EXPECT_EQ(q.SinaNm.toString(), QStringLiteral("角形ブロック"));
    EXPECT_FALSE(q.isOrnix);
}

TEST_F(PartsCsvTest, ShortCodeLineTakesTheInternalCodeAsDesignCode)
{
    // The first column names the file and goes to MirvTanCode, while the internal code fills both
    // SinaCD and CatalogCD.
    const TPartsCsvResult r = import(Header + "\r\n" + row("J8-0001", "ORX-5-6") + "\r\n");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const TVaskParts q = readBack(target + "/IMPORT_J8-0001.qmf").PartsRec.value(0);
    EXPECT_EQ(q.MirvTanCode.toString(), QStringLiteral("J8-0001"));
    EXPECT_EQ(q.SinaCD.toString(), QStringLiteral("ORX-5-6"));
    EXPECT_EQ(q.CatalogCD.toString(), QStringLiteral("ORX-5-6"));
    EXPECT_EQ(q.SinaNm.toString(), QStringLiteral("オルニクス部品"));
    EXPECT_TRUE(q.isOrnix); // by the type rule
    EXPECT_EQ(q.ZuBikou.toString(), QStringLiteral("備考, 付き"));
    // Exporting it again gives the short code in the first column.
    EXPECT_EQ(PartsCsv::partToFields(q).first(), QStringLiteral("J8-0001"));
}

TEST_F(PartsCsvTest, FieldsAreClippedAndOddValuesDefault)
{
    // Twenty characters for fields that keep ten, so the cut is visible in the three name fields.
    const QString twenty(20, u'検');
    QStringList f { QString(100, u'A'), "ABC-1", "", "", "", "123456", "多数", twenty, twenty, twenty,
        QString(90, u'c'), QString(50, u'社'), "" };
    const TVaskParts p = PartsCsv::fieldsToPart(f, 1, programFolder);
    // A code too long to order is kept whole and imported as not yet checked.
    EXPECT_EQ(p.SinaCD.toString(), QString(100, u'A'));
    EXPECT_EQ(p.Kind, u'0');
    // "Whole" has an end as well: 300 characters are cut to 255. At 74 characters the code still
    // counts as checked, at 100 it no longer does.
    EXPECT_EQ(PartsCsv::fieldsToPart({ QString(300, u'B'), "ABC-1" }, 1, programFolder).SinaCD.toString(),
        QString(255, u'B'));
    EXPECT_EQ(PartsCsv::fieldsToPart({ QString(74, u'B'), "ABC-1" }, 1, programFolder).Kind, u'1');
    EXPECT_EQ(p.Buban.toString(), QStringLiteral("12345"));
    EXPECT_EQ(quint16(p.Suryo), 1); // not a number
    EXPECT_EQ(p.Kenzu.toString(), QString(10, u'検'));
    EXPECT_EQ(p.Sekkei.toString(), QString(10, u'検'));
    EXPECT_EQ(p.Seizu.toString(), QString(10, u'検'));
    EXPECT_EQ(p.ZuBikou.toString(), QString(80, u'c'));
    EXPECT_EQ(p.Shamei.toString(), QString(30, u'社'));

    // The internal code is of type ABC, which the type table sets to 0, so the first two results
    // come from the code in the first column alone.
    for (const auto &[code, ornix] : { std::pair { "W9-1", true }, { "ORNIX-2", true }, { "X-1", false } })
        EXPECT_EQ(PartsCsv::fieldsToPart({ code, "ABC-1" }, 1, programFolder).isOrnix, ornix) << code;
}

TEST_F(PartsCsvTest, BadInputStopsAtTheLineAndKeepsEarlierFiles)
{
    // The import stops at the first bad record and keeps the files made before it, so count and
    // folder must both show 1 if record 2 is bad. The header must match exactly; one trailing
    // blank is enough to refuse it. The twelve-field row is cut at the separators between fields,
    // which loses the closing quote, so it is added again. The last case ends its lines with LF
    // alone, and its first record is still imported.
    struct Case
    {
        const char *name;
        QString text;
        QString message;
        int files;
    } cases[] = {
        { "header with trailing blank", Header + " \r\n" + row("A-1", "ABC-1") + "\r\n",
            QStringLiteral("ヘッダー情報が不正です：") + Header + " ", 0 },
        { "empty file", QString(), QStringLiteral("ヘッダー情報が不正です："), 0 },
        { "12 fields on line 2",
            Header + "\r\n" + row("B-1", "ABC-1") + "\r\n" + row("B-2", "ABC-2").section(QStringLiteral("\",\""), 0, 11)
                + "\"" + "\r\n" + row("B-3", "ABC-3") + "\r\n",
            QStringLiteral("2行目のデータ数が不正＝12"), 1 },
        { "empty internal code on line 2", Header + "\n" + row("C-1", "ABC-1") + "\n" + row("C-2", "") + "\n",
            QStringLiteral("2行目のファイル作成でエラー"), 1 },
    };
    for (const Case &c : cases) {
        // Files of the previous case would spoil the count and could also force changed names.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        log.clear();
        const TPartsCsvResult r = import(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(r.count, c.files) << c.name;
        EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), c.files) << c.name;
        // A failure while making the file is logged with a text of its own, so the last log line
        // is accepted in place of the message.
        EXPECT_TRUE(log.contains(c.message) || log.last().contains(QStringLiteral("データファイル作成でエラー")))
            << c.name;
    }

    TPartsCsvImport missing;
    missing.csvPath = tempPath("none.csv");
    missing.targetFolder = target;
    EXPECT_EQ(missing.run().message, QStringLiteral("ファイルが見つかりません：") + tempPath("none.csv"));
}

TEST_F(PartsCsvTest, ImportingTwiceNeverOverwrites)
{
    // The slash and the colon are not usable in a file name and become underscores: A/B:1 gives
    // A_B_1.
    const QString text = Header + "\r\n" + row("A/B:1", "ABC-1") + "\r\n";
    ASSERT_TRUE(import(text).ok);
    EXPECT_TRUE(QFileInfo::exists(target + "/IMPORT_A_B_1.qmf"));
    const TPartsCsvResult second = import(text);
    ASSERT_TRUE(second.ok);
    // The first name is taken, so the clock time is put in front of the code. The third import
    // finds that name taken too and appends "_2".
    EXPECT_EQ(second.files, QStringList { target + "/IMPORT_261219060102_A_B_1.qmf" });
    EXPECT_TRUE(log.contains(QStringLiteral("同名ありファイル名変更：") + second.files.first()));
    const TPartsCsvResult third = import(text); // same clock second
    ASSERT_TRUE(third.ok);
    EXPECT_EQ(third.files, QStringList { target + "/IMPORT_261219060102_A_B_1_2.qmf" });
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 3);
}

// A comment written over several lines once made an export that its own import refused: the
// line break inside the quoted field ended the line.
TEST_F(PartsCsvTest, MultiLineFieldsImportBackWhole)
{
    TVaskParts p;
    p.SinaCD = QStringLiteral("ABC-1");
    p.CatalogCD = QStringLiteral("ABC-1-X");
    p.UserSinaNm = QStringLiteral("名称\n\"二行目\", 続き");
    // Holds what a line-based reader would trip over: CR LF, an empty line, a comma, quotes and a
    // single CR at the end. All of it must come back unchanged.
    p.ZuBikou = QStringLiteral("一行目\r\n二行目\r\n\r\n四行目, \"引用\"\r");
    p.SaveDate = QStringLiteral("261201102030");
    TVaskParts second = p;
    second.SinaCD = QStringLiteral("ABC-2");
    // A field that consists of a line break only must not come back empty.
    second.ZuBikou = QStringLiteral("\r\n");

    const QString csv = tempPath("multi.csv");
    ASSERT_TRUE(ExportPartsCsv(csv, { p, second }).ok);
    TPartsCsvImport job;
    job.csvPath = csv;
    job.targetFolder = target;
    job.programFolder = programFolder;
    job.log = [this](const QString &line) { log.append(line); };
    const TPartsCsvResult r = job.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << log.join(u'|').toStdString();
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("2行目を取り込み中"))); // counted by record, not by line
    const TVaskParts q = readBack(r.files.at(0)).PartsRec.value(0);
    EXPECT_EQ(q.ZuBikou.toString(), p.ZuBikou.toString());
    EXPECT_EQ(q.UserSinaNm.toString(), p.UserSinaNm.toString());
    EXPECT_EQ(readBack(r.files.at(1)).PartsRec.value(0).ZuBikou.toString(), QStringLiteral("\r\n"));
}

// The never-overwrite rule once asked whether the name existed, which a symbolic link to a
// missing file denies, and the save then followed the link out of the target folder.
TEST_F(PartsCsvTest, ImportNeverWritesThroughALinkOfTheSameName)
{
    const QString outside = tempPath("outside");
    QDir().mkpath(outside);
    const QString link = target + "/IMPORT_A-1.qmf";
    // The link points to a file that does not exist, in a folder that does, so a write through the
    // link would succeed and create that file.
    ASSERT_TRUE(QFile::link(outside + "/planted.qmf", link));
    const TPartsCsvResult r = import(Header + "\r\n" + row("A-1", "ABC-1") + "\r\n");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The link counts as a taken name, so the file gets the name with the time. The link itself
    // stays as it was.
    EXPECT_EQ(r.files, QStringList { target + "/IMPORT_261219060102_A-1.qmf" });
    EXPECT_FALSE(QFileInfo::exists(outside + "/planted.qmf"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBack(r.files.first()).PartsRec.value(0).SinaCD.toString(), QStringLiteral("A-1"));
}

TEST_F(PartsCsvTest, ImportRefusesAFifoAtOnce)
{
    const QString fifo = tempPath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TPartsCsvImport job;
    job.csvPath = fifo;
    job.targetFolder = target;
    const TPartsCsvResult r = job.run(); // would wait for a writer for ever if opened
    EXPECT_FALSE(r.ok);
    // The pipe exists, but it gets the same message as a missing file, and nothing is created in
    // the target folder.
    EXPECT_EQ(r.message, QStringLiteral("ファイルが見つかりません：") + fifo);
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
}

TEST_F(PartsCsvTest, ExportSelectionDropsOutsideRows)
{
    const QStringList codes { "IN-1", "OUT-1", "IN-2" };
    const QList<bool> inSpec { true, false, true };

    // The only ticked row is outside the specification. It is dropped with a warning, and the
    // empty selection that remains must not be read as "nothing ticked".
    const TPartsCsvSelection onlyOutside = ApplyExportSelection({ false, true, false }, inSpec, codes);
    EXPECT_EQ(onlyOutside.checked, (QList<bool> { false, false, false })); // nothing left to export
    EXPECT_EQ(onlyOutside.outsideCodes, QStringList { "OUT-1" });
    EXPECT_TRUE(onlyOutside.warning.contains(QStringLiteral("規格外の部品\r\nOUT-1\r\n上記の部品は")));

    // With nothing ticked, all rows are meant: those inside the specification are chosen, and the
    // outside row is left out without a warning.
    const TPartsCsvSelection none = ApplyExportSelection({ false, false, false }, inSpec, codes);
    EXPECT_EQ(none.checked, (QList<bool> { true, false, true }));
    EXPECT_TRUE(none.warning.isEmpty());
}

TEST_F(PartsCsvTest, ExportFileNameAndReadingTheFolder)
{
    // Folders are removed for both kinds of slash. The ending is added unless it is already there
    // in upper or lower case, so y.txt becomes y.txt.csv.
    for (const auto &[typed, name] :
        { std::pair { "a/b/LIST", "LIST.csv" }, { "x.CSV", "x.CSV" }, { "c:\\tmp\\y.txt", "y.txt.csv" } })
        EXPECT_EQ(PartsCsv::exportFileName(typed), name) << typed;

    ASSERT_TRUE(import(Header + "\r\n" + row("A-1", "ABC-1") + "\r\n" + row("A-2", "ABC-2") + "\r\n").ok);
    QFile junk(target + "/broken.qmf");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("FQMF\x01"); // damaged: skipped, not listed
    junk.close();
    // Set before the folder is read, so that a message dialog about the damaged file would not
    // wait for a user.
    TQuarnMessageDlg::setNextAnswer(cmrOK);
    const QList<TPartsCsvRow> rows = ReadPartFilesForExport(target);
    // Two good files and one damaged one give two rows; the size is checked first because rows[1]
    // is read next.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].parts.SinaCD.toString(), QStringLiteral("A-2"));
}

} // namespace
