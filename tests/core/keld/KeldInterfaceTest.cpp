/*
 * Checks TKeldInterMan, which writes a job file, starts a program from select-parts and turns its
 * exit code into a result and a message. The KeldBridge tests put shell scripts in place of the
 * programs, so the job file, the command line and the exit code handling can be checked alone. The
 * KeldEndToEnd tests run the installed programs with their PHP scripts and read the PDF and DXF
 * files that come out. Other tests follow a TVaskParts into a TUserPrintData. The weight routine,
 * the program folder and the environment variables belong to the whole process, so a value set for
 * one test must be put back.
 */
#include "KeldInterface.h"
#include "KeldTestRoot.h"
#include "QuarnPaths.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file. Tests that must tell
// the two apart use QFile::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder is made first because QFile does not create missing parents. The file is closed
// before the owner's execute bit is added, so the script is complete and no longer open for
// writing when a test starts it.
void writeExecutable(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A bridge over a program folder with stand-in programs that record that they ran.
class KeldBridge : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Both folder paths end in a slash because names are appended to them directly.
        programs = tempPath(QStringLiteral("prog/"));
        data = tempPath(QStringLiteral("data/"));
        QDir().mkpath(data + QStringLiteral("tmp"));
        marker = tempPath(QStringLiteral("started"));
        // Each script writes its arguments, joined by blanks and ended by a line feed, to the
        // marker. It then exits with KELD_FAKE_EXIT, or with 0 when that is unset or empty. The
        // marker thus shows both that a program ran and how it was called.
        for (const char *name : { "KeldPrint", "KeldCheck" })
            writeExecutable(programs + QStringLiteral("select-parts/") + QLatin1String(name),
                "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\nexit ${KELD_FAKE_EXIT:-0}\n");
        // The fixed answer keeps the tests of this fixture independent of any real weight
        // calculation. It is static state and stays set until TearDown.
        TKeldInterMan::SetWeightRoutine([](const QString &) { return 1234567; });
    }
    void TearDown() override
    {
        // Neither the routine nor the environment variable ends with the fixture object. Left set,
        // they would change the weights and exit codes seen by later tests.
        TKeldInterMan::SetWeightRoutine({});
        qunsetenv("KELD_FAKE_EXIT");
        TempDirTest::TearDown();
    }
    // The written job file with the data folder written as @DATA@.
    QByteArray job(const TKeldInterMan &keld) const
    {
        // The temporary folder has a different name on each run, so its path cannot stand in a
        // golden file. cleanPath drops the closing slash of the folder, which leaves a path under
        // it as @DATA@/tmp/... in the compared text.
        return readAll(keld.printDataFile()).replace(QDir::cleanPath(data).toUtf8(), "@DATA@");
    }
    QByteArray golden(const char *name) const
    {
        return readAll(QStringLiteral(QUARN_TEST_DATA_DIR "/core/keld/") + QLatin1String(name));
    }

    QString programs, data, marker;
};

} // namespace

TEST_F(KeldBridge, DrawingJobFileMatchesTheGoldenFile)
{
    // The same code is passed as order code and as catalogue code, and every title block field set
    // below must show up in the golden job file. The comparison is byte for byte, so encoding, key
    // order and line ends count too.
    TKeldInterMan keld(programs, data);
    TUserPrintData &d = keld.PrintData();
    d.Sinaname = QStringLiteral("プレート");
    d.User_sinanm = QStringLiteral("取付板");
    d.User_sinacd = QStringLiteral("UP-001");
    d.Draft = QStringLiteral("山田");
    d.Design = QStringLiteral("佐藤");
    d.Check = QStringLiteral("鈴木");
    d.Suryo = QStringLiteral("3");
    d.Buban = QStringLiteral("12");
    d.Zaisitu = QStringLiteral("SS400");
    d.Netushori = QStringLiteral("焼入れ");
    d.Menshori = QStringLiteral("黒染め");
    d.Ver = QStringLiteral("2.10");
    d.Comment = QStringLiteral("試作用, 急ぎ\r\nSINACD=X"); // a line break must not start a key
    d.Weight = QStringLiteral("392");
    d.TimeOut = 90000;
    EXPECT_EQ(keld.KeldLumisk(QStringLiteral("PLH-SS400-T10-A100-B50-D10"),
                  QStringLiteral("PLH-SS400-T10-A100-B50-D10"), tWakuNasi),
        0);
    // A drawing job is started with /S and the path of the job file; a check job uses /C instead.
    EXPECT_EQ(readAll(marker), "/S " + keld.printDataFile().toUtf8() + "\n");
    EXPECT_EQ(job(keld), golden("print_drawing.dat"));
    EXPECT_EQ(keld.Sinacd(), QStringLiteral("PLH-SS400-T10-A100-B50-D10"));
    EXPECT_EQ(keld.ResMessage(), QStringLiteral("規格内です(Code=0)"));
}

TEST_F(KeldBridge, CheckJobFileTakesTheDefaults)
{
    TKeldInterMan keld(programs, data);
    // Only the quantity and the version are set here. The golden file fixes what the other fields
    // hold when the caller leaves them alone.
    keld.PrintData().Suryo = QStringLiteral("0");
    keld.PrintData().Ver = QStringLiteral("1.00-beta-12345"); // the longest version: 24 bytes in all
    EXPECT_EQ(keld.KeldCheckCode(QStringLiteral("PLA-SS400-T10-A100-B50")), 0);
    EXPECT_EQ(readAll(marker), "/C " + keld.printDataFile().toUtf8() + "\n");
    EXPECT_EQ(job(keld), golden("print_check.dat"));
}

TEST_F(KeldBridge, KetaOverRule)
{
    // The fixed part has 23 characters, so 51 nines give exactly 74, the longest code that is
    // still printed as it is. One more character makes 75, and the note takes the place of the
    // code.
    const QString code74 = QStringLiteral("PLA-SS400-T10-A100-B50-") + QString(51, QLatin1Char('9'));
    ASSERT_EQ(code74.size(), 74);
    const QString note = QString::fromUtf8(KeldKetaOverNote);
    EXPECT_EQ(KeldKetaOverText(code74), code74);
    EXPECT_EQ(KeldKetaOverText(code74 + QLatin1Char('9')), note);

    const auto ketaOverLine = [this](TKeldInterMan &keld) {
        for (const QByteArray &line : job(keld).split('\n')) {
            if (line.startsWith("KETAOVER="))
                return Cp932::decode(line.mid(9).trimmed());
        }
        return QStringLiteral("<none>");
    };
    // One bridge writes three jobs in a row, and the line is read after each, so a value left over
    // from the job before would show. The 75 character code gives the note, and the code "_" gives
    // an empty value.
    TKeldInterMan keld(programs, data);
    keld.KeldLumisk(code74 + QLatin1Char('9'), QStringLiteral("PLA"), tWakuAri);
    EXPECT_EQ(ketaOverLine(keld), note);
    keld.KeldLumisk(QStringLiteral("_"), QStringLiteral("PLA-SS400"), tWakuAri);
    EXPECT_EQ(ketaOverLine(keld), QString());
    // With the ER drawing switched on, the caller's own KetaOver text goes into the job instead of
    // one derived from the order code.
    keld.SetisERDraw(true);
    keld.PrintData().KetaOver = QStringLiteral("見積図");
    keld.KeldLumisk(QStringLiteral("ORNIX-1"), QStringLiteral("PLA-SS400"), tWakuAri);
    EXPECT_EQ(ketaOverLine(keld), QStringLiteral("見積図"));
}

TEST_F(KeldBridge, RefusedJobsStartNothing)
{
    // The three refusals are an empty order code, an order code of 129 characters and a catalogue
    // code of 256. Each has its own message, and the missing marker proves that the lengths are
    // checked before a program is started.
    TKeldInterMan keld(programs, data);
    EXPECT_EQ(keld.KeldCheckCode(QString()), TKeldInterMan::Refused);
    EXPECT_EQ(keld.ResMessage(), QStringLiteral("発注型式が指定されていません"));
    EXPECT_EQ(keld.KeldLumisk(QString(129, QLatin1Char('A')), QStringLiteral("PLA"), tWakuAri), TKeldInterMan::Refused);
    EXPECT_TRUE(keld.ResMessage().startsWith(QStringLiteral("発注型式が長すぎる")));
    EXPECT_EQ(keld.KeldLumisk(QStringLiteral("PLA"), QString(256, QLatin1Char('B')), tWakuAri), TKeldInterMan::Refused);
    EXPECT_TRUE(keld.ResMessage().startsWith(QStringLiteral("カタログ型式が長すぎる")));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(KeldBridge, ExitCodesAndStartFailures)
{
    // A process can hand back only the low 8 bits of its exit code, so larger codes arrive
    // shortened and the bridge maps them back. 800 is 3 x 256 + 32 and arrives as 32, and 997 is 3
    // x 256 + 229 and arrives as 229. 13 and 30 fit and stay as they are, but 30 has no text of
    // its own and gets the general one.
    const struct
    {
        const char *exitStatus;
        int result;
        const char *text;
    } cases[] = {
        { "13", 13, "COPYはヌル(Code=13)" },
        { "32", 800, "想定外エラーコード(800)" },
        { "229", 997, "例外発生エラー(Code=997)" },
        { "30", 30, "想定外エラーコード(30)" },
    };
    for (const auto &c : cases) {
        // The started script inherits the environment of the test process, which is how the wanted
        // exit status reaches it.
        qputenv("KELD_FAKE_EXIT", c.exitStatus);
        TKeldInterMan keld(programs, data);
        EXPECT_EQ(keld.KeldCheckCode(QStringLiteral("PLA")), c.result) << c.exitStatus;
        EXPECT_EQ(keld.ResMessage(), QString::fromUtf8(c.text)) << c.exitStatus;
    }
    // With the program gone the start itself fails. That gives Failed and a run error text, not a
    // code from the table above.
    QFile::remove(programs + QStringLiteral("select-parts/KeldCheck"));
    TKeldInterMan keld(programs, data);
    EXPECT_EQ(keld.KeldCheckCode(QStringLiteral("PLA")), TKeldInterMan::Failed);
    EXPECT_TRUE(keld.ResMessage().startsWith(QStringLiteral("実行エラー:"))) << qPrintable(keld.ResMessage());
}

TEST_F(KeldBridge, ResultFilesAndFolders)
{
    TKeldInterMan keld(programs, data);
    // No result file exists yet, so the path is empty and the message says that a file was not
    // found.
    EXPECT_EQ(keld.GetKeldPDFPath(), QString());
    EXPECT_TRUE(keld.ResMessage().startsWith(QStringLiteral("ファイルが見つかりません：")));
    QFile ini(data + QStringLiteral("tmp/pdf_name.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The paths come from the CONTROL section of the result file. The PDF entry is handed back as
    // written, although the test creates no such file, while an empty DXF entry gives an empty
    // path and a message.
    ini.write("[CONTROL]\r\nPDF=/x/a.pdf\r\nDXF=\r\n");
    ini.close();
    EXPECT_EQ(keld.GetKeldPDFPath(), QStringLiteral("/x/a.pdf"));
    EXPECT_EQ(keld.GetKeldDXFPath(), QString());
    EXPECT_EQ(keld.ResMessage(), QStringLiteral("DXF名がありません"));
    // A folder of blanks counts as not given, and a folder that does not exist is refused with its
    // name in the message. SetTmpPath trims the blanks around a folder that does exist.
    EXPECT_FALSE(keld.ChgKeldTempPath(QStringLiteral("  ")));
    EXPECT_EQ(keld.ResMessage(), QStringLiteral("フォルダーを指定してください"));
    EXPECT_FALSE(keld.ChgPrintDataPath(tempPath(QStringLiteral("none"))));
    EXPECT_EQ(
        keld.ResMessage(), QStringLiteral("指定されたフォルダーが存在しません：") + tempPath(QStringLiteral("none")));
    EXPECT_TRUE(keld.SetTmpPath(QStringLiteral(" ") + tempPath() + QStringLiteral(" ")));
    EXPECT_EQ(keld.GetTmpPath(), tempPath());
}

// QuarnW's side against the real programs and scripts.
class KeldEndToEnd : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        install = std::make_unique<KeldTestRoot>(tempPath(QStringLiteral("root")));
    }
    // Each call gives a fresh bridge on the same installation, so messages and print data do not
    // carry over from one case to the next.
    std::unique_ptr<TKeldInterMan> bridge() const
    {
        return std::make_unique<TKeldInterMan>(install->root, install->root + QStringLiteral("user/"));
    }
    std::unique_ptr<KeldTestRoot> install;
};

TEST_F(KeldEndToEnd, ErrorTokensReachTheUserAsTexts)
{
    // The result alone does not name the cause. A missing B and a T10 placed after A100 both give
    // 4, and only the text tells them apart. A repeated A is 1, a repeated material 2 and a
    // repeated hole code 3.
    const struct
    {
        const char *code;
        int result;
        const char *text;
    } cases[] = {
        { "PLH-SS400-T10-A100-B50-D10", 0, "規格内です(Code=0)" },
        { "PLH-SS400-T10-A100", 4, "パラメータB（長さ）がありません(Code=4)" },
        { "PLA-SS400-T10-A1200-B50", 22, "A1200はカタログ範囲（10～1000）外です(Code=22)" },
        { "PLH-SS400-T10-A100-B40-D35", 5, "穴径D35が外形と干渉します(Code=5)" },
        { "XXX-SS400", 6, "形状IDが見当たらない(Code=6)" },
        { "PLH-SS400-T10-A100-B50-D5-D6", 3, "穴種コードの重複エラー(Code=3)" },
        { "PLA-SS400-T10-A100-A50-B5", 1, "穴種以外のパラメータが重複エラー(Code=1)" },
        { "PLA-SS400-SS400-T10-A100-B50", 2, "素材コードの重複エラー(Code=2)" },
        { "PLA-SS400-A100-T10-B50", 4, "パラメータの順番が違います：T10(Code=4)" },
        { "PLW-SS400-T10", 20, "該当形状のXMLかPHPファイルの読み込み失敗(Code=20)" },
    };
    for (const auto &c : cases) {
        auto keld = bridge();
        EXPECT_EQ(keld->KeldCheckCode(QString::fromLatin1(c.code)), c.result) << c.code;
        EXPECT_EQ(keld->ResMessage(), QString::fromUtf8(c.text)) << c.code;
    }
}

TEST_F(KeldEndToEnd, DrawingAndDxf)
{
    auto keld = bridge();
    keld->PrintData().Zaisitu = QStringLiteral("SS400");
    keld->PrintData().Comment = QStringLiteral("試作用");
    const QString code = QStringLiteral("PLH-SS400-T10-A100-B50-D10");
    // The drawing has to succeed before anything is read, because the result paths mean nothing
    // after a failed job; hence ASSERT.
    ASSERT_EQ(keld->KeldLumisk(code, code, tWakuAri), 0) << qPrintable(keld->ResMessage());
    const QString pdf = keld->GetKeldPDFPath();
    const QString text = pdfText(pdf);
    for (const char *expected : { "PLH-SS400-T10-A100-B50-D10", "SS400", "試作用", "株式会社Korvel", "Quarn Ver1.00" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);

    // The DXF job must leave the outline of the plate as 4 lines and its hole D10 as 1 circle. A
    // PDF path must still lead to a file afterwards.
    ASSERT_EQ(keld->KeldMakeDXF(code, code, tWakuAri), 0) << qPrintable(keld->ResMessage());
    const DxfCounts counts = readDxf(keld->GetKeldDXFPath());
    EXPECT_TRUE(counts.read);
    EXPECT_EQ(counts.lines, 4);
    EXPECT_EQ(counts.circles, 1);
    EXPECT_TRUE(QFile::exists(keld->GetKeldPDFPath()));
}

TEST_F(KeldEndToEnd, ErrorSheetThroughTheConverter)
{
    auto keld = bridge();
    // A code without B fails with 4 and yet leaves one PDF in the user's temporary folder, with
    // the error text printed on it.
    EXPECT_EQ(keld->KeldLumisk(QStringLiteral("PLH-SS400-T10-A100"), QStringLiteral("PLH-SS400-T10-A100"), tWakuAri), 4)
        << qPrintable(keld->ResMessage());
    const QStringList sheets = QDir(install->userTmp).entryList({ QStringLiteral("pdf*.pdf") });
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(pdfText(install->userTmp + QLatin1Char('/') + sheets[0])
                    .contains(QStringLiteral("パラメータB（長さ）がありません")));
}

TEST_F(KeldEndToEnd, TimeOutEndsTheProgramAndItsScriptAndRefusesASecondJob)
{
    const QString pidFile = install->root + QStringLiteral("php.pid");
    // The script notes its process number and then sleeps for 60 seconds, far beyond the 5 second
    // limit, so only the time limit can end the job.
    install->replaceScript(
        QStringLiteral("pdf_check.php"), "<?php file_put_contents('" + pidFile.toUtf8() + "', getmypid()); sleep(60);");
    auto keld = bridge();
    keld->PrintData().TimeOut = 5000;
    int second = 0;
    QString secondMessage;
    // The timer fires 1.5 seconds into the running job, which works only because KeldCheckCode
    // handles events while it waits. The second bridge must be refused at that moment, since the
    // busy state is shared by all bridges. If the timer never ran, the message would stay empty
    // and the test would fail.
    QTimer::singleShot(1500, [&] {
        EXPECT_TRUE(TKeldInterMan::isBusy());
        auto other = bridge();
        second = other->KeldCheckCode(QStringLiteral("PLA-SS400-T10-A100-B50"));
        secondMessage = other->ResMessage();
    });
    EXPECT_EQ(keld->KeldCheckCode(QStringLiteral("PLA-SS400-T10-A100-B50")), 998);
    EXPECT_EQ(keld->ResMessage(), QStringLiteral("タイムアウトエラー(Code=998)"));
    EXPECT_EQ(second, TKeldInterMan::Refused);
    EXPECT_FALSE(secondMessage.isEmpty());
    EXPECT_FALSE(TKeldInterMan::isBusy());
    const long pid = readAll(pidFile).toLong();
    ASSERT_GT(pid, 0);
    // The script is started by the program and not by the test, so its end can lag behind the
    // return of the call. Up to 100 waits of 20 ms allow it about 2 seconds.
    for (int i = 0; i < 100 && processAlive(pid); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(processAlive(pid));
}

TEST(PartsToPrintData, FillsTheTitleBlockFromThePart)
{
    // Knows a single code and answers -1 for others, so the text 392 can only come from a lookup
    // with that code.
    TKeldInterMan::SetWeightRoutine(
        [](const QString &code) { return code == QLatin1String("PLA-SS400-T10-A100-B50") ? 392 : -1; });
    const QString longCode = QStringLiteral("PLA-SS400-T10-A100-B50-") + QString(52, QLatin1Char('9')); // 75 characters
    // A short code, if there is one, becomes Sinacd and leaves KetaOver empty. Without it the
    // design code is used, and kind 1 also puts that code, or the note from 75 characters on, into
    // KetaOver; kind 2 leaves it empty. A weight of 0 asks the routine, while 120 and 5 are kept.
    // A null sinacd means that the design code itself is expected.
    const struct
    {
        const char *shortCode;
        QString designCode;
        char16_t kind;
        quint16 weight;
        const char *sinacd;
        QString ketaOver;
        const char *weightText;
    } cases[] = {
        { "", QStringLiteral("PLA-SS400-T10-A100-B50"), u'1', 0, "PLA-SS400-T10-A100-B50",
            QStringLiteral("PLA-SS400-T10-A100-B50"), "392" },
        { "", longCode, u'1', 120, nullptr, QString::fromUtf8(KeldKetaOverNote), "120" },
        { "", QStringLiteral("PLA-SS400-T10-A100-B50"), u'2', 0, "PLA-SS400-T10-A100-B50", QString(), "392" },
        { "J8-000123", longCode, u'1', 5, "J8-000123", QString(), "5" },
    };
    for (const auto &c : cases) {
        TVaskParts parts;
        parts.MirvTanCode = QString::fromLatin1(c.shortCode);
        parts.SinaCD = c.designCode;
        parts.CatalogCD = QStringLiteral("PLA-SS400-T10-A100-B50");
        parts.SinaNm = QStringLiteral("平板プレート");
        parts.UserSinaNm = QStringLiteral("取付板");
        parts.Shamei = QStringLiteral("株式会社テスト工業所の設計部門第一課"); // 36 bytes: clipped to 30
        parts.Suryo = 12;
        parts.ZuBikou = QStringLiteral("急ぎ");
        parts.Kind = c.kind;
        parts.Weight = c.weight;
        TUserPrintData d;
        PartsToPrintData(d, parts, 1230);
        EXPECT_EQ(d.Sinacd.text(), c.sinacd ? QString::fromLatin1(c.sinacd) : c.designCode);
        EXPECT_EQ(d.KetaOver.text(), c.ketaOver) << c.shortCode << int(c.kind);
        EXPECT_EQ(d.Weight.text(), QString::fromLatin1(c.weightText));
        EXPECT_EQ(d.Sinaname.text(), QStringLiteral("平板プレート"));
        EXPECT_EQ(d.Tokuname.bytes().size(), 30);
        EXPECT_EQ(d.Suryo.text(), QStringLiteral("12"));
        EXPECT_EQ(d.Ver.text(), QStringLiteral("1.23"));
        EXPECT_EQ(d.Comment.text(), QStringLiteral("急ぎ"));
    }
    TKeldInterMan::SetWeightRoutine({});
    // The version number counts thousandths and keeps at least two decimals: 1000 gives 1.00, 1230
    // gives 1.23 and 1234 gives 1.234.
    EXPECT_EQ(KeldVersionText(1000), QStringLiteral("1.00"));
    EXPECT_EQ(KeldVersionText(1234), QStringLiteral("1.234"));
}

TEST_F(KeldBridge, APartWhoseCatalogueCodeDoesNotFitIsRefused)
{
    TVaskParts parts;
    parts.SinaCD = QStringLiteral("PLA-SS400-T10-A100-B50");
    // 23 + 300 characters make a code of 323. PartsToPrintData reports nothing about it; the
    // refusal comes when KeldMakeDrawing is called, before a program starts.
    parts.CatalogCD = QStringLiteral("PLA-SS400-T10-A100-B50-") + QString(300, QLatin1Char('9'));
    TUserPrintData d;
    PartsToPrintData(d, parts, 1000);
    TKeldInterMan keld(programs, data);
    EXPECT_EQ(keld.KeldMakeDrawing(d), TKeldInterMan::Refused);
    EXPECT_TRUE(keld.ResMessage().startsWith(QStringLiteral("カタログ型式が長すぎる")));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(PartsToPrintData, APartWithoutWeightGetsTheWeightOfItsCode)
{
    // No weight routine is set here, so the weight is worked out with the sample data in the
    // program folder. The plate has 50 cubic centimetres, and 50 x 7.85 = 392.5 is rounded up to
    // 393.
    QuarnPaths::setProgramFolder(QStringLiteral(QUARN_SAMPLE_DIR));
    TVaskParts parts;
    parts.SinaCD = QStringLiteral("PLA-SS400-T10-A100-B50");
    parts.CatalogCD = QStringLiteral("PLA-SS400-T10-A100-B50");
    TUserPrintData d;
    PartsToPrintData(d, parts, 1000);
    QuarnPaths::setProgramFolder(QString());
    EXPECT_EQ(d.Weight.text(), QStringLiteral("393")); // 10 x 100 x 50 mm of steel at 7.85
}

TEST_F(KeldEndToEnd, EveryTokenOfAScriptReachesTheUser)
{
    // The script prints whatever token the environment holds and leaves its own text in pdf.msg.
    // The results 4, 5 and 22 show that text, and the others keep a fixed one even though the file
    // is there.
    install->replaceScript(QStringLiteral("pdf_check.php"),
        "<?php file_put_contents('" + install->userTmp.toUtf8()
            + "/pdf.msg', \"スクリプトの説明\\n\"); echo getenv('KELD_FAKE_OUTPUT');");
    const struct
    {
        const char *token;
        int result;
        const char *text;
    } cases[] = {
        { "ERR_PAPRESIZEEMPTY", 12, "SIZEはヌル(Code=12)" },
        { "ERR_PAPERCOPYEMPTY", 13, "COPYはヌル(Code=13)" },
        { "ERR_UN_HOLE_PARA_RE", 1, "穴種以外のパラメータが重複エラー(Code=1)" },
        { "ERR_MATERIAL_RE", 2, "素材コードの重複エラー(Code=2)" },
        { "ERR_HOLE_RE", 3, "穴種コードの重複エラー(Code=3)" },
        { "ERR_PARAMETER", 4, "スクリプトの説明(Code=4)" },
        { "ERR_PARAOUTOFCATALOG", 22, "スクリプトの説明(Code=22)" },
        { "ERR_INTERVENEUNPASS", 5, "スクリプトの説明(Code=5)" },
        { "ERR_SINACD_PARA", 6, "形状IDが見当たらない(Code=6)" },
        { "ERR_SINACDEMPTY", 14, "SINACDはヌル(Code=14)" },
        { "ERR_VEREMPTY", 15, "VERはヌル(Code=15)" },
        { "ERR_CATALOGEMPTY", 16, "CATALOGNOがヌル(Code=16)" },
        { "ERR_DIMFLGEMPTY", 17, "DIMFLGがヌル(Code=17)" },
        { "ERR_XMLFILEREADFAILED", 20, "該当形状のXMLかPHPファイルの読み込み失敗(Code=20)" },
        { "ERR_UNFIND_SUBCLASS", 24, "想定外エラーコード(24)" },
        { "ERR_FILEISUNINIFORMAT", 10, "指定したファイルはINIフォーマットではない(Code=10)" },
        { "OK", 0, "規格内です(Code=0)" },
    };
    for (const auto &c : cases) {
        qputenv("KELD_FAKE_OUTPUT", c.token);
        auto keld = bridge();
        EXPECT_EQ(keld->KeldCheckCode(QStringLiteral("PLA-SS400-T10-A100-B50")), c.result) << c.token;
        EXPECT_EQ(keld->ResMessage(), QString::fromUtf8(c.text)) << c.token;
    }
    qunsetenv("KELD_FAKE_OUTPUT");
}
