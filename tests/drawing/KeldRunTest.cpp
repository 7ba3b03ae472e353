/*
 * Runs the check and print programs against a temporary installation and compares their results
 * and output lines. Each test writes a job file, in some cases replaces a PHP script or the print
 * command, and calls runKeld inside the test process, which collects the lines in the fixture. A
 * result is therefore checked twice, as the returned code and as the last line. The last test
 * starts the real executable instead, to see the encoding and the exit status that a caller gets.
 */
#include "KeldRun.h"
#include "Cp932.h"
#include "KeldTestRoot.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace {

class KeldRunTest : public TempDirTest
{
protected:
    // The base class goes first because tempPath needs its folder; the installation is built
    // inside it.
    void SetUp() override
    {
        TempDirTest::SetUp();
        install = std::make_unique<KeldTestRoot>(tempPath(QStringLiteral("root")));
    }

    // Clears the lines first, so they belong to the latest run only. The print command is taken
    // over at each call, so a test must change it before running.
    int run(KeldProgram program, const QStringList &args)
    {
        lines.clear();
        KeldEnvironment env;
        env.programDir = install->programDir;
        env.writeLine = [this](const QString &line) { lines << line; };
        env.printCommand = printCommand;
        return runKeld(program, args, env);
    }
    int check(const QString &code, const char *mode = "/c")
    {
        // Every call overwrites the same job file, so only the latest code counts.
        const QString job = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(code));
        return run(KeldProgram::Check, { QString::fromLatin1(mode), job });
    }
    // A script that prints what the test says.
    void fakeScript(const char *name, const QByteArray &output)
    {
        // The script echoes an environment variable, which the PHP process inherits from this one.
        // The text thus needs no quoting for PHP.
        install->replaceScript(QString::fromLatin1(name), "<?php echo getenv('KELD_FAKE_OUTPUT');");
        qputenv("KELD_FAKE_OUTPUT", output);
    }
    // Without any lines the index is -1, for which value() returns an empty string rather than
    // failing.
    QString last() const { return lines.value(lines.size() - 1); }

    std::unique_ptr<KeldTestRoot> install;
    QStringList lines;
    QString printCommand = QStringLiteral("lp");
};

const QString kSeparator(58, QLatin1Char('='));

} // namespace

TEST_F(KeldRunTest, CheckScriptGivesEachFailureItsCode)
{
    // The failing codes are mostly small changes of valid ones, so each has a single cause. In the
    // fourth the B of the first is missing, in the fifth A and T have changed places, and A1200
    // lies outside the catalogue.
    const struct
    {
        const char *code;
        int result;
        const char *lastLine;
    } cases[] = {
        { "PLH-SS400-T10-A100-B50-D10", 0, "check finish" },
        { "SFS-S45C-D20-L200-E12-F30", 0, "check finish" },
        { "DULM-MBR-A5052-@A60-W60-X5-V50-L30-[2,3001]", 0, "check finish" },
        { "PLH-SS400-T10-A100", 4, "4:パラメータの欠落／順番不一致／表記間違い" },
        { "PLA-SS400-A100-T10-B50", 4, "4:パラメータの欠落／順番不一致／表記間違い" },
        { "PLA-FC200-T10-A100-B50", 4, "4:パラメータの欠落／順番不一致／表記間違い" },
        { "PLA-SS400-T10-A1200-B50", 22, "22:規格外：パラメータ値がカタログ範囲外" },
        { "PLH-SS400-T10-A100-B40-D35", 5, "5:規格外：干渉チェックエラー" },
        { "SPC-SS400-D20-L10-V19", 5, "5:規格外：干渉チェックエラー" },
        { "XXX-SS400", 6, "6:形状IDが見当たらない" },
        { "PLW-SS400-T10", 20, "20:該当形状のXMLかPHPファイルの読み込み失敗" },
        { "PLA-SS400-T10-A100-A50-B5", 1, "1:穴種以外のパラメータが重複エラー" },
        { "PLA-SS400-SS400-T10-A100-B50", 2, "2:素材コードの重複エラー" },
        { "PLH-SS400-T10-A100-B50-D5-D6", 3, "3:穴種コードの重複エラー" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(check(QString::fromLatin1(c.code)), c.result) << c.code;
        EXPECT_EQ(last(), QString::fromUtf8(c.lastLine)) << c.code;
        // The separator comes first whether the check succeeds or fails.
        EXPECT_EQ(lines.value(0), kSeparator);
    }
    // /n is the stricter mode: it refuses the discontinued material with 6, while /c accepts the
    // same code.
    EXPECT_EQ(check(QStringLiteral("PLA-SS400-T10-A100-B50"), "/n"), 0);
    EXPECT_EQ(check(QStringLiteral("SFA-SUM24L-D20-L200"), "/n"), 6); // a discontinued material
    EXPECT_EQ(check(QStringLiteral("SFA-SUM24L-D20-L200"), "/c"), 0);
}

TEST_F(KeldRunTest, TokensAreMappedInTableOrder)
{
    // The first output has two tokens, and the result is 12 for the second: the order of the
    // program's table decides, not the order of the output. With KIKAKUFLG=OFF code 22 keeps its
    // number but loses its text, and a token the table doesn't know counts as success.
    const struct
    {
        const char *output;
        const char *kikakuflg;
        int result;
        const char *lastLine;
    } cases[] = {
        { "ERR_HOLE_RE\nERR_PAPRESIZEEMPTY\n", "ON", 12, "12:SIZEはヌル" },
        { "ERR_PARAOUTOFCATALOG", "OFF", 22, "22:" },
        { "ERR_FILEISUNINIFORMAT", "ON", 10, "10:指定したファイルはINIフォーマットではない" },
        { "ERR_SOMETHING_NEW", "ON", 0, "check finish" },
        { "ERR_UNFIND_SUBCLASS", "ON", 24, "24:サブクラスがない" },
    };
    for (const auto &c : cases) {
        fakeScript("pdf_check.php", c.output);
        QStringList job = install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50"));
        // The job lines are made with KIKAKUFLG=ON, so the flag is changed by replacing that
        // line's text.
        job.replaceInStrings(QStringLiteral("KIKAKUFLG=ON"), QStringLiteral("KIKAKUFLG=") + QLatin1String(c.kikakuflg));
        const QString path = install->writeJob(QStringLiteral("Print.Dat"), job);
        EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), path }), c.result) << c.output;
        EXPECT_EQ(last(), QString::fromUtf8(c.lastLine)) << c.output;
    }
}

TEST_F(KeldRunTest, Switches)
{
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50")));
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/P"), QStringLiteral("/S"), job }), 18);
    EXPECT_EQ(last(), QStringLiteral("18:/S /P /DXF 指定する"));
    EXPECT_EQ(run(KeldProgram::Print, { job }), 19);
    // The print program refuses a job without a switch with 19, but the check program returns 0
    // and writes only the separator, without checking anything.
    EXPECT_EQ(run(KeldProgram::Check, { job }), 0);
    EXPECT_EQ(lines, QStringList { kSeparator });
    // A job file that doesn't exist gives 8.
    EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), install->root + QStringLiteral("none.dat") }), 8);
}

TEST_F(KeldRunTest, DrawingPdfAndDxf)
{
    const QString code = QStringLiteral("PLH-SS400-T10-A100-B50-D10");
    const QString job = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(code));
    ASSERT_EQ(run(KeldProgram::Print, { QStringLiteral("/s"), job }), 0) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(last(), kSeparator);
    // The path of the result is the line before the closing separator, for the DXF below as well.
    const QString pdf = lines.value(lines.size() - 2);
    EXPECT_TRUE(pdf.startsWith(install->userTmp) && pdf.endsWith(QLatin1String(".pdf"))) << qPrintable(pdf);
    const QString text = pdfText(pdf);
    for (const char *expected : { "PLH-SS400-T10-A100-B50-D10", "プレート", "取付板", "SS400", "焼入れ", "黒染め",
             "株式会社Korvel", "Quarn Ver1.00", "試作用, 急ぎ", "392", "UP-001" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);

    EXPECT_TRUE(text.contains(QStringLiteral("品名")));

    // Without the title frame: the outline and the code only.
    QStringList plain = install->jobLines(code);
    // FORMAT=0 leaves out the title frame. The label 品名 belongs to the frame, so its absence shows
    // that the frame is gone while the code is still printed.
    plain.replaceInStrings(QStringLiteral("FORMAT=1"), QStringLiteral("FORMAT=0"));
    ASSERT_EQ(
        run(KeldProgram::Print, { QStringLiteral("/s"), install->writeJob(QStringLiteral("Plain.Dat"), plain) }), 0);
    const QString plainText = pdfText(lines.value(lines.size() - 2));
    EXPECT_TRUE(plainText.contains(code));
    EXPECT_FALSE(plainText.contains(QStringLiteral("品名")));

    QDir().mkpath(install->root + QStringLiteral("dxf"));
    QStringList dxfJob = install->jobLines(code);
    dxfJob << QStringLiteral("DXF_SAVE_PATH=") + install->root + QStringLiteral("dxf");
    const QString dxfPath = install->writeJob(QStringLiteral("Dxf.Dat"), dxfJob);
    ASSERT_EQ(run(KeldProgram::Print, { QStringLiteral("/dxf"), dxfPath }), 0)
        << qPrintable(lines.join(QLatin1Char('\n')));
    const QString dxf = lines.value(lines.size() - 2);
    EXPECT_TRUE(dxf.startsWith(install->root + QStringLiteral("dxf/")));
    const DxfCounts counts = readDxf(dxf);
    EXPECT_TRUE(counts.read);
    // The plate's rectangle gives four lines and its D10 hole one circle.
    EXPECT_EQ(counts.lines, 4);
    EXPECT_EQ(counts.circles, 1);
}

TEST_F(KeldRunTest, FailedDrawingGivesTheErrorSheet)
{
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLH-SS400-T10-A100")));
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/s"), job }), 4);
    EXPECT_EQ(last(), QStringLiteral("4:パラメータの欠落／順番不一致／表記間違い"));
    // The sheet's name contains a random number, so it is looked for by pattern. Exactly one must
    // exist.
    const QStringList sheets = QDir(install->userTmp).entryList({ QStringLiteral("pdf*.pdf") });
    ASSERT_EQ(sheets.size(), 1);
    const QString text = pdfText(install->userTmp + QLatin1Char('/') + sheets[0]);
    // The sheet names the missing parameter, whereas the console line has only the general text of
    // code 4.
    EXPECT_TRUE(text.contains(QStringLiteral("パラメータB（長さ）がありません"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("PLH-SS400-T10-A100")));
}

TEST_F(KeldRunTest, PrintModePrintsThePdf)
{
    const QString record = install->root + QStringLiteral("printed.txt");
    printCommand = install->root + QStringLiteral("fake-lp");
    QFile lp(printCommand);
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write("#!/bin/sh\necho \"$1\" >> '" + record.toUtf8() + "'\n");
    // The script must be closed and made executable before the run, or the program couldn't start
    // it.
    lp.close();
    lp.setPermissions(lp.permissions() | QFileDevice::ExeOwner);
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50")));
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/p"), job }), 0) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(last(), QStringLiteral("2") + kSeparator);
    QFile printed(record);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().trimmed().endsWith(".pdf"));
}

TEST_F(KeldRunTest, MissingResultFileFailsOnlyOutsideAnInstallation)
{
    // The script succeeds but leaves no result file.
    install->replaceScript(QStringLiteral("pdf_print.php"), "<?php echo 'drawn elsewhere';");
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50")));
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/s"), job }), 8);
    // An empty file named QuarnW in the root is enough to make it count as an installation. The
    // same missing result then gives 0 instead of 8, and the line for the path stays empty.
    QFile quarnw(install->root + QStringLiteral("QuarnW"));
    ASSERT_TRUE(quarnw.open(QIODevice::WriteOnly));
    quarnw.close();
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/s"), job }), 0);
    EXPECT_EQ(lines.value(lines.size() - 2), QString());
}

TEST_F(KeldRunTest, PrintModePrintsTheErrorSheetOfAFailedCode)
{
    // The command true ignores its arguments and succeeds, so nothing reaches a printer.
    printCommand = QStringLiteral("true");
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLH-SS400-T10-A100")));
    // Printing the error sheet succeeds, but the result is still the code of the failed drawing.
    EXPECT_EQ(run(KeldProgram::Print, { QStringLiteral("/p"), job }), 4);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(last(), QStringLiteral("4:パラメータの欠落／順番不一致／表記間違い"));
    EXPECT_EQ(lines.value(lines.size() - 2), kSeparator);
    // The last three lines are the sheet's path, the separator and the error text, in this order.
    const QString printed = lines.value(lines.size() - 3);
    EXPECT_TRUE(printed.startsWith(QStringLiteral("pdfpath:") + install->userTmp + QStringLiteral("/pdf")))
        << qPrintable(printed);
    // Skips the 8 characters of "pdfpath:" to get the bare path.
    EXPECT_TRUE(pdfText(printed.mid(8)).contains(QStringLiteral("パラメータB（長さ）がありません")));
}

TEST_F(KeldRunTest, ScriptThatSleepsPastTheTimeOutIsEnded)
{
    const QString pidFile = install->root + QStringLiteral("php.pid");
    // The script stores its process id before it sleeps, so the test can find the process after
    // the time-out.
    install->replaceScript(QStringLiteral("pdf_check.php"),
        "<?php file_put_contents('" + pidFile.toUtf8() + "', getmypid()); echo 'working'; sleep(30);");
    QStringList job = install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50"));
    // One second instead of 60, well below the script's sleep of 30, so the time-out must strike
    // first.
    job.replaceInStrings(QStringLiteral("TIMEOUT=60"), QStringLiteral("TIMEOUT=1"));
    const QString path = install->writeJob(QStringLiteral("Print.Dat"), job);
    EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), path }), 998);
    EXPECT_TRUE(lines.contains(QStringLiteral("timeout")));
    EXPECT_EQ(last(), QStringLiteral("998:タイムアウトエラー"));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(f.readAll().toInt());
    // The process may take a moment to disappear, so it gets up to 50 * 20 ms, one second. That is
    // far less than the rest of its sleep, so it can't have ended by itself.
    for (int i = 0; i < 50 && processAlive(pid); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(processAlive(pid));
}

TEST_F(KeldRunTest, ScriptThatDoesNotRunIsAFailure)
{
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLA-SS400-T10-A100-B50")));
    // A syntax error and a missing script both give 20, the code for a script that couldn't be
    // read.
    install->replaceScript(QStringLiteral("pdf_check.php"), "<?php this is not php");
    EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), job }), 20);

    QFile::remove(install->programDir + QStringLiteral("pdf_check.php"));
    EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), job }), 20);

    // An interpreter beside the program that cannot be started.
    install->replaceScript(QStringLiteral("pdf_check.php"), "<?php echo 'OK';");
    // An interpreter in the program's own folder is the one used. This one has the ELF mark but no
    // valid content, so starting it fails, which gives 997 rather than 20.
    QFile php(install->programDir + QStringLiteral("php"));
    ASSERT_TRUE(php.open(QIODevice::WriteOnly));
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    php.write("\x7f"
              "ELF broken");
    php.close();
    // Needs the execute permission, so that the start fails on the file's content.
    php.setPermissions(php.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(run(KeldProgram::Check, { QStringLiteral("/c"), job }), 997);
    // Only the beginning is compared, as the detail after it depends on the failure.
    EXPECT_TRUE(last().startsWith(QStringLiteral("997:例外発生エラー："))) << qPrintable(last());
}

TEST_F(KeldRunTest, ProgramWritesCodePage932AndExitsWithTheLowEightBits)
{
    const QString job
        = install->writeJob(QStringLiteral("Print.Dat"), install->jobLines(QStringLiteral("PLH-SS400-T10-A100")));
    QProcess p;
    // The switch is written in upper case here and works like the /c of the other tests.
    p.start(install->programDir + QStringLiteral("KeldCheck"), { QStringLiteral("/C"), job });
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 4);
    // The output is compared as encoded bytes, since the code page matters here; the tests above
    // see the lines before encoding.
    EXPECT_TRUE(p.readAllStandardOutput().endsWith(
        Cp932::encode(QStringLiteral("4:パラメータの欠落／順番不一致／表記間違い\n"))));

    QFile php(install->programDir + QStringLiteral("php"));
    ASSERT_TRUE(php.open(QIODevice::WriteOnly));
    php.write("\x7f"
              "ELF broken");
    php.close();
    php.setPermissions(php.permissions() | QFileDevice::ExeOwner);
    // The same QProcess can be started again because the first run has finished.
    p.start(install->programDir + QStringLiteral("KeldCheck"), { QStringLiteral("/C"), job });
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 229); // 997
}
