/*
 * Takes one console command from its arguments to an error code. runKeld builds a Run, whose run()
 * picks the mode and then either hands a check job to runCheckJob or reads the print job, runs the
 * drawing script, reads the pdf_name.ini left in the result folder and lets finish() print and
 * choose the outcome. The steps share the fields of Run, so their order matters: later ones rely
 * on what earlier ones stored. Failures travel as exceptions until runKeld makes a code and an
 * output line of them.
 */
#include "KeldRun.h"

#include "Barcode.h"
#include "CadServerWrap.h"
#include "Cp932.h"
#include "KeldCheckRun.h"
#include "KeldErrors.h"
#include "KeldException.h"
#include "MemIniFile.h"
#include "PrintJob.h"
#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace KeldErrors;

// Written first in each run; a successful print ends with the same line behind a "2".
const QString kSeparator(58, QLatin1Char('='));

enum class Mode
{
    None,
    Print,
    Pdf,
    Dxf,
    Check,
    Reorder
};

// These modes go through runScript and finish(); Check and Reorder leave run() early through
// runCheckJob.
bool isDrawingMode(Mode m) { return m == Mode::Print || m == Mode::Pdf || m == Mode::Dxf; }

// The state of a single run. env is only a reference, so the environment must outlive this object.
struct Run
{
    Run(KeldProgram p, const KeldEnvironment &e)
        : program(p)
        , env(e)
    {
    }
    KeldProgram program;
    const KeldEnvironment &env;
    Mode mode = Mode::None;
    QString jobPath;
    QString root; // parent of the program folder, with "/"
    QString resultDir; // where pdf_name.ini and pdf.msg are, with "/"
    bool installed = false;
    INIProperty job;
    // Both stay -1 until runScript stores the script's outcome; finish() compares them with the
    // KeldErrors codes.
    int errorNumber = -1;
    int interference = -1;
    QString pdfPath;

    void out(const QString &line) const { env.writeLine(line); }

    // Switches may stand anywhere and in either case; what is left is joined with blanks, so an
    // unquoted path such as "/data/my jobs/Print.Dat" comes together again from its two arguments.
    // For KeldCheck the print switches are not recognised and become part of the path.
    void chooseMode(const QStringList &args)
    {
        QStringList rest;
        bool p = false, s = false, dxf = false, c = false, n = false;
        for (const QString &a : args) {
            const QString l = a.toLower();
            bool isSwitch = true;
            if (l == QLatin1String("/p") && program == KeldProgram::Print)
                p = true;
            else if (l == QLatin1String("/s") && program == KeldProgram::Print)
                s = true;
            else if (l == QLatin1String("/dxf") && program == KeldProgram::Print)
                dxf = true;
            else if (l == QLatin1String("/c"))
                c = true;
            else if (l == QLatin1String("/n"))
                n = true;
            else
                isSwitch = false;
            if (!isSwitch)
                rest << a;
        }
        jobPath = rest.join(QLatin1Char(' ')).trimmed();
        if (p && s)
            throw ECLSException(BothSwitches);
        // The first match wins: "/dxf /c" gives Dxf, and "/p /dxf" gives Print. Only "/p" together
        // with "/s" is refused.
        mode = p ? Mode::Print : s ? Mode::Pdf : dxf ? Mode::Dxf : c ? Mode::Check : n ? Mode::Reorder : Mode::None;
        if (mode == Mode::None && program == KeldProgram::Print)
            throw ECLSException(NoSwitch);
    }

    // A code page 932 line from the shared check and script code.
    void outBytes(const std::string &line) const { out(Cp932::decode(line.data(), qsizetype(line.size()))); }

    // The drawing script of the print modes (the check modes run through KeldCheckRun).
    void runScript()
    {
        // Both an empty value and "-" mean no barcode and are passed on as they are. Otherwise the
        // script gets the path of the bitmap, which run() has to store in the job before this
        // call.
        const bool hasBarcode = !job.BARCODE.isEmpty() && job.BARCODE != QLatin1String("-");
        const QString barcodeArg = hasBarcode ? job.BarcodePath : job.BARCODE;
        const std::vector<std::string> args { (QStringLiteral("FLAG=") + jobPath).toStdString(),
            (QStringLiteral("BARCODE=") + barcodeArg).toStdString(), mode == Mode::Dxf ? "DXF=ON" : "DXF=OFF" };
        const ScriptOutcome r = runDrawingScript(env.programDir.toStdString(), "pdf_print.php", args, job.TIMEOUT,
            [this](const std::string &line) { outBytes(line); });
        errorNumber = r.errorNumber;
        interference = r.interference;
        // For this code the script leaves its own text in pdf.msg; storing it here keeps
        // errorSheet() from putting the general text in its place.
        if (errorNumber == ParameterMissing)
            job.ErrorMessage
                = QString::fromStdString(firstLineOf((resultDir + QStringLiteral("pdf.msg")).toStdString()));
    }

    // Takes over what the script reported about its result. It must follow runScript, since run()
    // deletes the earlier pdf_name.ini before the script starts.
    void readPdfNameIni()
    {
        const QString path = resultDir + QStringLiteral("pdf_name.ini");
        // Without the file an installed program goes on with an empty pdfPath and the job's own
        // values; elsewhere the run ends here.
        if (!QFileInfo::exists(path)) {
            if (!installed)
                throw ECLSException(FileNameEmpty);
            return;
        }
        MemIniFile ini;
        ini.rename(path, false);
        if (!ini.reload())
            throw ECLSException(FileAccess);
        const QString pdf = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("PDF"));
        // A relative name belongs to the result folder: "a.pdf" with resultDir "/x/tmp/" gives
        // "/x/tmp/a.pdf".
        if (!pdf.isEmpty())
            pdfPath = QDir::isAbsolutePath(pdf) ? pdf : resultDir + pdf;
        // The job's value is handed over as the default, so a key the script did not write leaves
        // it as it was.
        job.NETUSHORI = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("NETUSHORI"), job.NETUSHORI);
        job.ZAISITU = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("ZAISITU"), job.ZAISITU);
        job.MENSHORI = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("MENSHORI"), job.MENSHORI);
    }

    // Looks up to 501 times with 20 ms between, about 10 seconds in all. An empty path is never
    // found and costs the whole wait. Only the existence of the file is tested, not whether it is
    // complete.
    static bool waitForFile(const QString &path)
    {
        for (int i = 0; i < 501; ++i) {
            if (!path.isEmpty() && QFileInfo::exists(path))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // Blocks while the print command runs and stops at the first exit code 0. A command that fails
    // or cannot be started is tried again, up to four times in all.
    void printPdf(const QString &path) const
    {
        out(QStringLiteral("pdfpath:") + path);
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (QProcess::execute(env.printCommand, { path }) == 0)
                return;
        }
    }

    // Print mode: waits for the PDF to appear, prints it and closes with the separator.
    void printWhenPresent(const QString &path) const
    {
        if (!waitForFile(path))
            throw ECLSException(PdfFailed);
        printPdf(path);
        out(kSeparator);
    }

    // Fills in the message only when runScript has not stored one, then makes the sheet in the
    // result folder and returns its path for printing.
    QString errorSheet()
    {
        if (job.ErrorMessage.isEmpty())
            job.ErrorMessage = consoleText(errorNumber, job.KIKAKUFLG == QLatin1String("OFF"));
        return TPdftemp::make(job, root, resultDir);
    }

    // Returns only on success; each error ends in an exception. The tests run from errors without
    // a sheet, through sheet errors and OutOfCatalog, to interference, and what passes them all
    // counts as a finished drawing.
    int finish()
    {
        const auto fail = [](int code) { return ECLSException(code); };
        if (errorNumber == SizeEmpty || errorNumber == CopyEmpty) {
            if (mode == Mode::Print)
                out(kSeparator);
            throw fail(errorNumber);
        }
        // Print mode makes the sheet and prints it, Pdf mode only makes it, Dxf mode does neither.
        // If the sheet does not appear in time, printWhenPresent throws PdfFailed and that code
        // replaces this one.
        if (isSheetError(errorNumber)) {
            if (mode == Mode::Print) {
                printWhenPresent(errorSheet());
            } else if (mode == Mode::Pdf) {
                errorSheet();
            }
            throw fail(errorNumber);
        }
        // The drawing is still delivered here: printed in Print mode, named in the output in the
        // other two. The error follows afterwards, with a text that depends on KIKAKUFLG.
        if (errorNumber == OutOfCatalog) {
            if (mode == Mode::Print) {
                printWhenPresent(pdfPath);
            } else if (mode == Mode::Pdf || mode == Mode::Dxf) {
                out(pdfPath);
                out(kSeparator);
            }
            throw ECLSException(OutOfCatalog, consoleText(OutOfCatalog, job.KIKAKUFLG == QLatin1String("OFF")));
        }
        if (mode == Mode::Print)
            out(pdfPath);
        // An interference does not hold back the paper: Print mode prints the drawing first and
        // reports the code after it.
        if (interference == Interference) {
            if (mode == Mode::Print)
                printWhenPresent(pdfPath);
            throw fail(Interference);
        }
        switch (mode) {
        case Mode::Print:
            // Catches an empty pdfPath too, as when pdf_name.ini was absent or had no PDF entry.
            if (!pdfPath.contains(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                out(kSeparator);
                throw fail(PdfFailed);
            }
            printPdf(pdfPath);
            out(QStringLiteral("2") + kSeparator);
            return Ok;
        default: // "/s", "/dxf"
            out(pdfPath);
            out(kSeparator);
            return Ok;
        }
    }

    int run(const QStringList &args)
    {
        // cleanPath resolves the "..": a programDir of "/opt/app/bin/" gives "/opt/app/".
        root = QDir::cleanPath(env.programDir + QStringLiteral("/..")) + QLatin1Char('/');
        // A file QuarnW in the root marks an installed program; this decides about the barcode
        // bitmap and about a missing pdf_name.ini.
        installed = QFileInfo(QuarnPaths::findCaseInsensitive(root, QStringLiteral("QuarnW"))).isFile();
        out(kSeparator);
        chooseMode(args);
        if (mode == Mode::None)
            return Ok; // KeldCheck without a check switch has nothing to do
        if (!isDrawingMode(mode)) {
            CheckEnvironment checkEnv;
            checkEnv.programDir = env.programDir.toStdString();
            checkEnv.writeLine = [this](const std::string &line) { outBytes(line); };
            return runCheckJob(
                mode == Mode::Check ? CheckMode::Check : CheckMode::Reorder, jobPath.toStdString(), checkEnv);
        }
        job = readPrintJob(jobPath, PrintJobFields::Drawing, mode == Mode::Dxf);
        // The results go where the job says (the folder QuarnW reads), else to the root's tmp.
        resultDir = !job.TEMP_PATH.isEmpty() && QFileInfo(job.TEMP_PATH).isDir()
            ? QDir::cleanPath(job.TEMP_PATH) + QLatin1Char('/')
            : root + QStringLiteral("tmp/");
        QDir().mkpath(resultDir);
        // A file left by an earlier run would otherwise be taken for the result of this one.
        QFile::remove(resultDir + QStringLiteral("pdf_name.ini"));
        if (!installed && !job.BARCODE.isEmpty() && job.BARCODE != QLatin1String("-")) {
            job.BarcodePath = root + QStringLiteral("tmp/") + barcodeBitmapName();
            QDir().mkpath(root + QStringLiteral("tmp"));
            makeBarcodeBitmap(job.BARCODE, job.BarcodePath);
        }
        // Failures that already carry a code pass unchanged; any other exception from the script
        // step is reported as PdfFailed.
        try {
            runScript();
        } catch (const KeldFailure &) {
            throw;
        } catch (...) {
            throw ECLSException(PdfFailed);
        }
        readPdfNameIni();
        return finish();
    }
};

} // namespace

// Turns a failure into the line "code:message" and returns the same code, so a failure with code
// 12 writes "12:" and its text and gives 12.
int runKeld(KeldProgram program, const QStringList &args, const KeldEnvironment &env)
{
    Run run(program, env);
    try {
        return run.run(args);
    } catch (const KeldFailure &e) {
        env.writeLine(QString::number(e.code()) + QLatin1Char(':') + QString::fromUtf8(e.what()));
        return e.code();
    } catch (...) {
        env.writeLine(QStringLiteral("999:") + consoleText(Undefined));
        return Undefined;
    }
}

int keldMain(KeldProgram program, int argc, char **argv)
{
    // Must exist before applicationDirPath() and arguments() are used below.
    QCoreApplication app(argc, argv);
    installStopHandlers();
    KeldEnvironment env;
    env.programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    env.writeLine = [](const QString &line) {
        const QByteArray bytes = Cp932::encode(line) + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        // Flushed line by line, so that a program reading the pipe sees the progress at once and
        // not when the buffer fills.
        std::fflush(stdout);
    };
    const int code = runKeld(program, app.arguments().mid(1), env);
    return exitStatusFor(code);
}
