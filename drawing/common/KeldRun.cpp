#include "KeldRun.h"

#include "Barcode.h"
#include "CadServerWrap.h"
#include "Cp932.h"
#include "KeldErrors.h"
#include "KeldException.h"
#include "MemIniFile.h"
#include "PrintJob.h"
#include "QuarnPaths.h"
#include "ScriptRunner.h"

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

const QString kSeparator(58, QLatin1Char('='));

enum class Mode { None, Print, Pdf, Dxf, Check, Reorder };

bool isDrawingMode(Mode m)
{
    return m == Mode::Print || m == Mode::Pdf || m == Mode::Dxf;
}

// The codes after which the drawing modes draw the error sheet.
bool isSheetError(int code)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 6: case 14: case 15: case 16: case 17: case 20: case 24:
        return true;
    default:
        return false;
    }
}

struct Run
{
    Run(KeldProgram p, const KeldEnvironment &e) : program(p), env(e) {}
    KeldProgram program;
    const KeldEnvironment &env;
    Mode mode = Mode::None;
    QString jobPath;
    QString root;        // parent of the program folder, with "/"
    QString resultDir;   // where pdf_name.ini and pdf.msg are, with "/"
    bool installed = false;
    INIProperty job;
    int errorNumber = -1;
    int interference = -1;
    QString pdfPath;

    void out(const QString &line) const { env.writeLine(line); }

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
        mode = p ? Mode::Print : s ? Mode::Pdf : dxf ? Mode::Dxf : c ? Mode::Check : n ? Mode::Reorder : Mode::None;
        if (mode == Mode::None && program == KeldProgram::Print)
            throw ECLSException(NoSwitch);
    }

    QString interpreter() const
    {
        const QString beside = env.programDir + QStringLiteral("php");
        return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("php");
    }

    QString firstLineOfPdfMsg() const
    {
        QFile f(resultDir + QStringLiteral("pdf.msg"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    }

    void runScript()
    {
        const char *script = mode == Mode::Check ? "pdf_check.php"
                             : mode == Mode::Reorder ? "pdf_check_nsrabikae.php"
                                                     : "pdf_print.php";
        const QString scriptPath = env.programDir + QString::fromLatin1(script);
        QString barcodeArg = QStringLiteral("-");
        if (isDrawingMode(mode)) {
            const bool hasBarcode = !job.BARCODE.isEmpty() && job.BARCODE != QLatin1String("-");
            barcodeArg = hasBarcode ? job.BarcodePath : job.BARCODE;
        }
        QStringList args{QStringLiteral("-d"), QStringLiteral("max_execution_time=120"), QStringLiteral("-q"),
                         scriptPath, QStringLiteral("FLAG=") + jobPath, QStringLiteral("BARCODE=") + barcodeArg};
        if (isDrawingMode(mode))
            args << QStringLiteral("DXF=") + QLatin1String(mode == Mode::Dxf ? "ON" : "OFF");

        out(QStringLiteral("TIMEOUT=") + QString::number(job.TIMEOUT));
        if (!QFileInfo(scriptPath).isFile())
            throw ECLSException(ScriptReadFailed);
        const QString program = interpreter();
        const ScriptRun r = ScriptRunner::run(program, args, job.TIMEOUT);
        if (!r.started)
            throw ECLSException(Exception, consoleText(Exception) + QStringLiteral("：PHPを起動できません（")
                                               + program + QStringLiteral("：") + r.startError + QStringLiteral("）"));
        if (r.timedOut)
            out(QStringLiteral("timeout"));
        out(QStringList(program).join(QString()) + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
        const QString message = r.message();
        out(QStringLiteral("errmsg=@@") + message + QStringLiteral("@@"));
        if (r.timedOut)
            throw ECLSException(TimeOut);
        mapMessage(message);
        // A script that died without naming an error did not do its work.
        if (errorNumber == -1 && interference == -1 && r.exitCode != 0)
            throw ECLSException(ScriptReadFailed);
    }

    void mapMessage(const QString &m)
    {
        if (!m.contains(QLatin1String("ERR_")))
            return;
        static const struct
        {
            const char *token;
            int code;
        } tokens[] = {
            {"ERR_PAPRESIZEEMPTY", 12}, {"ERR_PAPERCOPYEMPTY", 13}, {"ERR_UN_HOLE_PARA_RE", 1},
            {"ERR_MATERIAL_RE", 2},     {"ERR_HOLE_RE", 3},          {"ERR_PARAMETER", 4},
            {"ERR_PARAOUTOFCATALOG", 22}, {"ERR_INTERVENEUNPASS", 5}, {"ERR_SINACD_PARA", 6},
            {"ERR_SINACDEMPTY", 14},    {"ERR_VEREMPTY", 15},        {"ERR_CATALOGEMPTY", 16},
            {"ERR_DIMFLGEMPTY", 17},    {"ERR_XMLFILEREADFAILED", 20}, {"ERR_UNFIND_SUBCLASS", 24},
            {"ERR_FILEISUNINIFORMAT", 10},
        };
        for (const auto &t : tokens) {
            if (!m.contains(QLatin1String(t.token)))
                continue;
            if (t.code == NotIniFormat)
                throw ECLSException(NotIniFormat);
            if (t.code == Interference) {
                interference = Interference;
            } else {
                errorNumber = t.code;
                if (t.code == ParameterMissing)
                    job.ErrorMessage = firstLineOfPdfMsg();
            }
            return;
        }
    }

    void readPdfNameIni()
    {
        const QString path = resultDir + QStringLiteral("pdf_name.ini");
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
        if (!pdf.isEmpty())
            pdfPath = QDir::isAbsolutePath(pdf) ? pdf : resultDir + pdf;
        job.NETUSHORI = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("NETUSHORI"), job.NETUSHORI);
        job.ZAISITU = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("ZAISITU"), job.ZAISITU);
        job.MENSHORI = ini.readString(QStringLiteral("CONTROL"), QStringLiteral("MENSHORI"), job.MENSHORI);
    }

    static bool waitForFile(const QString &path)
    {
        for (int i = 0; i < 501; ++i) {
            if (!path.isEmpty() && QFileInfo::exists(path))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    void printPdf(const QString &path) const
    {
        out(QStringLiteral("pdfpath:") + path);
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (QProcess::execute(env.printCommand, {path}) == 0)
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

    QString errorSheet()
    {
        if (job.ErrorMessage.isEmpty())
            job.ErrorMessage = consoleText(errorNumber, job.KIKAKUFLG == QLatin1String("OFF"));
        return TPdftemp::make(job, root, resultDir);
    }

    int finish()
    {
        const auto fail = [](int code) { return ECLSException(code); };
        if (errorNumber == SizeEmpty || errorNumber == CopyEmpty) {
            if (mode == Mode::Print)
                out(kSeparator);
            throw fail(errorNumber);
        }
        if (isSheetError(errorNumber)) {
            if (mode == Mode::Print) {
                printWhenPresent(errorSheet());
            } else if (mode == Mode::Pdf) {
                errorSheet();
            }
            throw fail(errorNumber);
        }
        if (errorNumber == OutOfCatalog) {
            if (mode == Mode::Print) {
                printWhenPresent(pdfPath);
            } else if (mode == Mode::Pdf || mode == Mode::Dxf) {
                out(pdfPath);
                out(kSeparator);
            }
            throw fail(OutOfCatalog);
        }
        if (mode == Mode::Print)
            out(pdfPath);
        if (interference == Interference) {
            if (mode == Mode::Print) {
                printWhenPresent(pdfPath);
            }
            throw fail(Interference);
        }
        switch (mode) {
        case Mode::Print:
            if (!pdfPath.contains(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                out(kSeparator);
                throw fail(PdfFailed);
            }
            printPdf(pdfPath);
            out(QStringLiteral("2") + kSeparator);
            return Ok;
        case Mode::Pdf:
        case Mode::Dxf:
            out(pdfPath);
            out(kSeparator);
            return Ok;
        default:
            out(QStringLiteral("check finish"));
            return Ok;
        }
    }

    int run(const QStringList &args)
    {
        root = QDir::cleanPath(env.programDir + QStringLiteral("/..")) + QLatin1Char('/');
        installed = QFileInfo(QuarnPaths::findCaseInsensitive(root, QStringLiteral("QuarnW"))).isFile();
        out(kSeparator);
        chooseMode(args);
        if (mode == Mode::None)
            return Ok; // KeldCheck without a check switch has nothing to do
        job = readPrintJob(jobPath, program == KeldProgram::Print ? PrintJobFields::Drawing : PrintJobFields::CheckOnly,
                           mode == Mode::Dxf);
        // The results go where the job says (the folder QuarnW reads), else to the root's tmp.
        resultDir = !job.TEMP_PATH.isEmpty() && QFileInfo(job.TEMP_PATH).isDir()
                        ? QDir::cleanPath(job.TEMP_PATH) + QLatin1Char('/')
                        : root + QStringLiteral("tmp/");
        QDir().mkpath(resultDir);
        QFile::remove(resultDir + QStringLiteral("pdf_name.ini"));
        if (isDrawingMode(mode) && !installed && !job.BARCODE.isEmpty() && job.BARCODE != QLatin1String("-")) {
            job.BarcodePath = root + QStringLiteral("tmp/") + barcodeBitmapName();
            QDir().mkpath(root + QStringLiteral("tmp"));
            makeBarcodeBitmap(job.BARCODE, job.BarcodePath);
        }
        try {
            runScript();
        } catch (const ECLSException &) {
            throw;
        } catch (...) {
            throw ECLSException(PdfFailed);
        }
        if (isDrawingMode(mode))
            readPdfNameIni();
        return finish();
    }
};

} // namespace

int runKeld(KeldProgram program, const QStringList &args, const KeldEnvironment &env)
{
    Run run(program, env);
    try {
        return run.run(args);
    } catch (const ECLSException &e) {
        const bool kikakuOff = run.job.KIKAKUFLG == QLatin1String("OFF");
        const QString text = e.code() == OutOfCatalog ? consoleText(OutOfCatalog, kikakuOff) : e.text();
        env.writeLine(QString::number(e.code()) + QLatin1Char(':') + text);
        return e.code();
    } catch (...) {
        env.writeLine(QStringLiteral("999:") + consoleText(Undefined));
        return Undefined;
    }
}

namespace {

extern "C" void stopOnSignal(int)
{
    // Told to stop (the caller's time-out): take the running script down with us.
    ScriptRunner::killRunningGroup();
    _exit(exitStatusFor(TimeOut));
}

} // namespace

int keldMain(KeldProgram program, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGHUP, stopOnSignal);
    KeldEnvironment env;
    env.programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    env.writeLine = [](const QString &line) {
        const QByteArray bytes = Cp932::encode(line) + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
    const int code = runKeld(program, app.arguments().mid(1), env);
    return exitStatusFor(code);
}
