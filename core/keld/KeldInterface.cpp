/*
 * Runs the external programs KeldPrint and KeldCheck on one job at a time and turns their outcome
 * into a result code and a message text. A request fills FPrintData and goes through StartJob,
 * which clears old results, completes the data, writes the job file and has RunJob start the
 * program. RunAndWait waits in a nested event loop, so events keep arriving meanwhile and g_busy
 * has to hold off a second job from any object. After a job, GetKeldPDFPath or GetKeldDXFPath
 * reads the result name from pdf_name.ini; ask before the next job, which deletes that file.
 * FResMessage carries the reason of the latest step and is overwritten by the next one.
 */
#include "KeldInterface.h"

#include "AtomicFile.h"
#include "KeldErrors.h"
#include "MemIniFile.h"
#include "NestedWait.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_CalcMan.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <stdexcept>
#include <unistd.h>

const char *const KeldKetaOverNote = "※注文可能桁数(74桁)を超えているため 部品登録時に発注型式が発行されます";

namespace {

// One console job at a time in the whole program: all bridges share the job file and
// the result folder.
bool g_busy = false;
std::function<int(const QString &)> g_weightRoutine;

// Folder members are joined to file names by plain concatenation, so they must end with a slash.
// An empty path would become "/", the file system root; callers therefore rule out empty input
// first.
QString withSlash(const QString &path) { return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'); }

// The size test keeps the root folder: "/tmp//" becomes "/tmp", but "/" stays "/".
QString withoutSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// A value on one line of the job file: line breaks would start new keys.
QByteArray oneLine(QByteArray v)
{
    // Working on bytes is sound in CP932, whose second bytes start at 0x40 and so can't be a CR or
    // LF. The length stays the same: a CR LF pair becomes two spaces.
    v.replace('\r', ' ');
    v.replace('\n', ' ');
    return v;
}

// Clears the flag on each way out of RunAndWait, exceptions included. It doesn't test the flag
// itself; StartJob must do that first, because an inner guard would mark the program free while
// the outer job still runs.
struct BusyGuard
{
    BusyGuard() { g_busy = true; }
    ~BusyGuard() { g_busy = false; }
};

} // namespace

// Counts UTF-16 units, not bytes: a code of 74 passes unchanged, one of 75 is replaced by the
// note.
QString KeldKetaOverText(const QString &orderCode)
{
    return orderCode.size() <= 74 ? orderCode : QString::fromUtf8(KeldKetaOverNote);
}

TKeldInterMan::TKeldInterMan(const QString &programFolder, const QString &dataRoot)
{
    FExeRootPath = withSlash(programFolder.isEmpty() ? QuarnPaths::programFolder() : programFolder);
    FRootPath = withSlash(dataRoot.isEmpty() ? QuarnPaths::userFolder() : dataRoot);
    // Must follow the two roots, since Init derives the job and result folders from FRootPath.
    Init();
}

TKeldInterMan::~TKeldInterMan() = default;

// Besides emptying the job data, this puts both folders back below FRootPath and so undoes
// SetTmpPath and the Chg... methods.
void TKeldInterMan::Init()
{
    FResMessage.clear();
    FPrintData = TUserPrintData();
    FPrintDataPath = FRootPath + QStringLiteral("Print_Data/");
    FKeldTemPath = FRootPath + QStringLiteral("tmp/");
    FSinacd.clear();
    FDxf_Flg = false;
    FisERDraw = false;
}

// The routine is shared by all bridge objects; an empty function brings back CalcWeightByCode.
void TKeldInterMan::SetWeightRoutine(std::function<int(const QString &)> routine)
{
    g_weightRoutine = std::move(routine);
}

int TKeldInterMan::WeightOfCode(const QString &catalogCode)
{
    if (g_weightRoutine)
        return g_weightRoutine(catalogCode);
    QString message;
    return CalcWeightByCode(catalogCode, message);
}

bool TKeldInterMan::isBusy() { return g_busy; }

// Files that don't exist are no error. When the result folder was not moved, both passes name the
// same folder and the second finds nothing.
void TKeldInterMan::DeleteResultFiles()
{
    // The data root's tmp, and the result folder when a caller moved it: an old result
    // there would be read as this job's.
    for (const QString &folder : { FRootPath + QStringLiteral("tmp/"), FKeldTemPath }) {
        QFile::remove(folder + QStringLiteral("pdf.msg"));
        QFile::remove(folder + QStringLiteral("pdf_name.ini"));
    }
}

// Refuses blank or clipped codes, then fills blank fields with defaults. The defaults are written
// into FPrintData itself, so they remain there for later jobs on this object.
bool TKeldInterMan::CheckPrintData()
{
    FResMessage.clear();
    TUserPrintData &d = FPrintData;
    if (d.Sinacd.isBlank()) {
        FResMessage = QStringLiteral("発注型式が指定されていません");
        return false;
    }
    // A cut code would be drawn as another part.
    if (d.Sinacd.wasClipped()) {
        FResMessage
            = QStringLiteral("発注型式が長すぎるため図面を作成できません（%1バイトまで）").arg(d.Sinacd.Capacity);
        return false;
    }
    if (d.Catalogcd.wasClipped()) {
        FResMessage = QStringLiteral("カタログ型式が長すぎるため図面を作成できません（%1バイトまで）")
                          .arg(d.Catalogcd.Capacity);
        return false;
    }
    if (d.Ver.isBlank())
        d.Ver = QStringLiteral("1.00");
    if (d.Size.isBlank())
        d.Size = QStringLiteral("A4");
    if (d.Copies.isBlank())
        d.Copies = QStringLiteral("1");
    if (d.Format.isBlank())
        d.Format = QStringLiteral("1");
    if (d.DXFOUT.isBlank())
        d.DXFOUT = QStringLiteral("OFF");
    if (d.Tokuname.isBlank())
        d.Tokuname = QStringLiteral("株式会社Korvel");
    if (d.Dimflg.isBlank())
        d.Dimflg = QStringLiteral("ON");
    if (d.Kikakuflg.isBlank())
        d.Kikakuflg = QStringLiteral("ON");
    // Relies on the order code having passed the blank test above; "ABC " gives the catalogue code
    // "ABC".
    if (d.Catalogcd.isBlank())
        d.Catalogcd = d.Sinacd.text().trimmed();
    // Milliseconds: 0 or 4999 becomes 60000, while 5000 is kept.
    if (d.TimeOut < 5000)
        d.TimeOut = 60000;
    return true;
}

// Builds the job file in memory as INI text with CR LF line ends. Values pass through oneLine, so
// a field can't add keys or sections of its own. CheckPrintData should have run before, as blank
// fields are written as they are.
QByteArray TKeldInterMan::PrintDataBytes() const
{
    const TUserPrintData &d = FPrintData;
    QByteArray out;
    const auto key = [&out](const char *name, const QByteArray &value) {
        out += name;
        out += '=';
        out += oneLine(value);
        out += "\r\n";
    };
    out += "[CONTROL]\r\n";
    key("SIZE", d.Size.bytes());
    key("COPY", d.Copies.bytes());
    // Fixed text: d.TimeOut doesn't reach the job file and only limits the wait in RunAndWait.
    key("TIMEOUT", "60");
    key("FORMAT", d.Format.bytes());
    // A Temp_Path that is set goes out as it is, while the result readers look in FKeldTemPath, so
    // both must name the same folder.
    key("TEMP_PATH", d.Temp_Path.isEmpty() ? Cp932::encode(withoutSlash(FKeldTemPath)) : d.Temp_Path.bytes());
    key("DXF", d.DXFOUT.bytes());
    out += "[DATA]\r\n";
    key("SINACD", d.Sinacd.bytes());
    key("SINANAME", d.Sinaname.bytes());
    key("USER_SINANM", d.User_sinanm.bytes());
    key("USER_SINACD", d.User_sinacd.bytes());
    key("TOKUNAME", d.Tokuname.bytes());
    key("DRAFT", d.Draft.bytes());
    key("DESIGN", d.Design.bytes());
    key("CHECK", d.Check.bytes());
    // A quantity of "0" is written as an empty value.
    key("SURYO", d.Suryo == "0" ? QByteArray() : d.Suryo.bytes());
    key("BUBAN", d.Buban.bytes());
    key("ZAISITU", d.Zaisitu.bytes());
    key("NETUSHORI", d.Netushori.bytes());
    key("MENSHORI", d.Menshori.bytes());
    const QByteArray ver = "Quarn Ver" + d.Ver.bytes();
    // The limit of 24 bytes includes the 9 of "Quarn Ver", which leaves 15 for the version.
    key("VER", ver.left(Cp932::clippedLength(ver.constData(), ver.size(), 24)));
    key("COMMENT", d.Comment.bytes());
    key("CATALOGNO", d.Catalogcd.bytes());
    key("DIMFLG", d.Dimflg.bytes());
    key("KIKAKUFLG", d.Kikakuflg.bytes());
    key("KETAOVER", d.KetaOver.bytes());
    QByteArray weight = d.Weight.bytes();
    // A missing weight is worked out from the catalogue code, which CheckPrintData has filled in
    // by then; a weight the caller gave is written unchanged.
    if (weight.isEmpty() || weight == "0") {
        weight = QByteArray::number(WeightOfCode(d.Catalogcd.text())).left(5);
    }
    key("WEIGHT", weight);
    return out;
}

bool TKeldInterMan::WritePrintData()
{
    try {
        FSinacd = FPrintData.Catalogcd.text();
        // The result isn't tested here: without the folder the write below fails and supplies the
        // reason.
        QDir().mkpath(FPrintDataPath);
        // Removed first so that a failed write leaves no earlier job file to be taken for this
        // one.
        QFile::remove(printDataFile());
        QString error;
        if (!writeFileAtomically(printDataFile(), PrintDataBytes(), &error))
            throw std::runtime_error(error.toStdString());
        return true;
    } catch (const std::exception &e) {
        FResMessage = QString::fromStdString(e.what());
        return false;
    }
}

// Starts a program and waits for its end or for about total milliseconds. Returns Failed when it
// can't start, TimeOut when it had to be stopped, Undefined when it crashed, otherwise the code
// derived from its exit status. An interval below 15 is replaced by 100.
int TKeldInterMan::RunAndWait(const QString &program, const QStringList &args, int interval, int total)
{
    FResMessage.clear();
    if (interval < 15)
        interval = 100;
    BusyGuard busy;
    QProcess proc;
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.setStandardErrorFile(QProcess::nullDevice());
    // A session of its own: a time-out ends the program and the script it started.
    proc.setChildProcessModifier([] { ::setsid(); });
    proc.setWorkingDirectory(FExeRootPath);
    proc.start(program, args);
    if (!proc.waitForStarted(-1)) {
        FResMessage = QStringLiteral("実行エラー:") + proc.errorString();
        return Failed;
    }
    // After setsid the child leads a process group numbered like its own pid, so the negated pid
    // below reaches the program and the children still in that group.
    const qint64 pid = proc.processId();
    // Ticks until the time-out: 60000 ms at 100 ms gives 601, about 60.1 seconds.
    const int slices = qRound(double(total) / interval) + 1;
    int waited = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(interval);
    QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (++waited >= slices)
            loop.quit();
    });
    tick.start();
    // A program that has already ended may send no further finished signal; without this test the
    // loop would then run until the time-out.
    if (proc.state() != QProcess::NotRunning) {
        NestedWait::Scope waiting;
        loop.exec();
    }
    tick.stop();
    // This is the calling program's own current folder; the child got its folder from
    // setWorkingDirectory.
    QDir::setCurrent(FExeRootPath);
    // The process state decides, not the tick count, so a program seen to end on the last tick
    // still counts as finished.
    if (proc.state() != QProcess::NotRunning) {
        // Asked to stop, the program ends its script too; whatever is left is killed.
        ::kill(-pid_t(pid), SIGTERM);
        // Two seconds to end in order. SIGKILL can't be caught, which is why the wait after it
        // needs no limit.
        if (!proc.waitForFinished(2000)) {
            ::kill(-pid_t(pid), SIGKILL);
            proc.waitForFinished(-1);
        }
        FResMessage = GetCodeToErrMes(KeldErrors::TimeOut);
        return KeldErrors::TimeOut;
    }
    // After a crash the exit code has no meaning, so it isn't translated.
    if (proc.exitStatus() != QProcess::NormalExit)
        return KeldErrors::Undefined;
    return KeldErrors::codeFromExitStatus(proc.exitCode());
}

// Passes the mode switch and the job file's path as the two arguments, then leaves the text for
// the result in FResMessage.
int TKeldInterMan::RunJob(const char *program, const char *modeSwitch)
{
    const QString path
        = QuarnPaths::findCaseInsensitive(FExeRootPath, QStringLiteral("select-parts/") + QString::fromLatin1(program));
    const int res = RunAndWait(path, { QString::fromLatin1(modeSwitch), printDataFile() }, 100, FPrintData.TimeOut);
    // A start failure keeps its own reason.
    if (res != Failed)
        GetCodeToErrMes(res);
    return res;
}

// An empty order code or "_" means there is none: the catalogue code then fills both fields and
// the over-length note is cleared. With FisERDraw set, a KetaOver already in FPrintData is kept.
int TKeldInterMan::KeldLumisk(const QString &sSinacd, const QString &sCataloCD, TKeldFormat tMode)
{
    try {
        FResMessage.clear();
        TUserPrintData &d = FPrintData;
        if (!sSinacd.isEmpty() && sSinacd != QLatin1String("_")) {
            d.Sinacd = sSinacd;
            if (!FisERDraw)
                d.KetaOver = KeldKetaOverText(sSinacd);
        } else {
            d.Sinacd = sCataloCD;
            d.KetaOver = QString();
        }
        d.Catalogcd = sCataloCD;
        // A result folder too long for the field is written whole from the object.
        const QString tempPath = withoutSlash(FKeldTemPath);
        if (!d.Temp_Path.assign(tempPath))
            d.Temp_Path = QString();
        d.DXFOUT = QLatin1String(FDxf_Flg ? "ON" : "OFF");
        return StartJob(true, tMode == tWakuAri ? "1" : "0");
    } catch (const std::exception &e) {
        FResMessage = QString::fromStdString(e.what());
        return Failed;
    }
}

// Common path of drawings and checks. Refused means that no program was started; the reason is in
// FResMessage. A null format leaves FPrintData.Format alone.
int TKeldInterMan::StartJob(bool drawing, const char *format)
{
    // Never two jobs at once: the running one owns the job file and the result files.
    if (g_busy) {
        FResMessage = QStringLiteral("図面の作成または規格チェックを実行中です。終了してからもう一度実行してください");
        return Refused;
    }
    // Only after the busy test, or it would delete the running job's results; before the data
    // check, so that even a refused job leaves no old result to read.
    DeleteResultFiles();
    if (!CheckPrintData())
        return Refused;
    if (format)
        FPrintData.Format = QString::fromLatin1(format);
    if (!WritePrintData())
        return Refused;
    return drawing ? RunJob("KeldPrint", "/S") : RunJob("KeldCheck", "/C");
}

int TKeldInterMan::KeldMakeDXF(const QString &sSinacd, const QString &sCataloCD, TKeldFormat tMode)
{
    // The flag stays on the object after the call, until Init or another assignment clears it.
    FDxf_Flg = true;
    return KeldLumisk(sSinacd, sCataloCD, tMode);
}

// Replaces the whole job data, so DXF output follows data.DXFOUT here and not FDxf_Flg. Format is
// forced to "1" whatever data holds.
int TKeldInterMan::KeldMakeDrawing(const TUserPrintData &data)
{
    try {
        FPrintData = data;
        FPrintData.Format = QStringLiteral("1");
        return StartJob(true, nullptr);
    } catch (const std::exception &e) {
        FResMessage = QString::fromStdString(e.what());
        return Failed;
    }
}

// Sets only the two codes; the other fields keep what an earlier job left. An exception is also
// shown to the user, whereas an ordinary result code is just returned.
int TKeldInterMan::KeldCheckCode(const QString &sCode)
{
    try {
        FPrintData.Sinacd = sCode;
        FPrintData.Catalogcd = sCode;
        return StartJob(false, nullptr);
    } catch (const std::exception &e) {
        FResMessage = QString::fromStdString(e.what());
        ShowErrMsg(FResMessage);
        return Failed;
    }
}

// For the codes that use it, the first line of pdf.msg, read as UTF-8, goes into the text. A file
// that can't be opened just leaves that part empty.
QString TKeldInterMan::GetCodeToErrMes(int res)
{
    QString pdfMsg;
    if (KeldErrors::usesPdfMsg(res)) {
        QFile f(FKeldTemPath + QStringLiteral("pdf.msg"));
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray line = f.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            pdfMsg = QString::fromUtf8(line);
        }
    }
    FResMessage = KeldErrors::bridgeText(res, pdfMsg);
    return FResMessage;
}

// An empty return is explained in FResMessage: either pdf_name.ini is missing or the key has no
// value. The job's own message is cleared here, so read it before calling.
QString TKeldInterMan::ReadResultName(const char *key, const char *missingText)
{
    FResMessage.clear();
    const QString path = FKeldTemPath + QStringLiteral("pdf_name.ini");
    if (!QFileInfo::exists(path)) {
        FResMessage = QStringLiteral("ファイルが見つかりません：") + path;
        return {};
    }
    const MemIniFile ini(path);
    const QString value = ini.readString(QStringLiteral("CONTROL"), QString::fromLatin1(key));
    if (value.isEmpty())
        FResMessage = QString::fromUtf8(missingText);
    return value;
}

QString TKeldInterMan::GetKeldPDFPath() { return ReadResultName("PDF", "PDF名がありません"); }

QString TKeldInterMan::GetKeldDXFPath() { return ReadResultName("DXF", "DXF名がありません"); }

QString TKeldInterMan::GetTmpPath() const { return withoutSlash(FKeldTemPath); }

// Takes only an existing folder; on refusal the old one stays and, unlike in ChangeFolder, no
// message is set.
bool TKeldInterMan::SetTmpPath(const QString &sPath)
{
    const QString p = sPath.trimmed();
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return false;
    FKeldTemPath = withSlash(p);
    return true;
}

// Changes the member passed as folder only once the path has proved to be an existing folder.
// FResMessage is written on failure only, so after success it may still hold an older text.
bool TKeldInterMan::ChangeFolder(QString &folder, const QString &sPath)
{
    const QString p = sPath.trimmed();
    if (p.isEmpty()) {
        FResMessage = QStringLiteral("フォルダーを指定してください");
        return false;
    }
    if (!QFileInfo(p).isDir()) {
        FResMessage = QStringLiteral("指定されたフォルダーが存在しません：") + p;
        return false;
    }
    folder = withSlash(p);
    return true;
}

bool TKeldInterMan::ChgKeldTempPath(const QString &sPath) { return ChangeFolder(FKeldTemPath, sPath); }

bool TKeldInterMan::ChgPrintDataPath(const QString &sPath) { return ChangeFolder(FPrintDataPath, sPath); }

// Hands the file to the desktop's opener; true means only that xdg-open was started. A missing
// file returns false with an empty FResMessage, a failed start with a text.
bool TKeldInterMan::PrintPDF(const QString &sPath)
{
    FResMessage.clear();
    if (!QFileInfo(sPath).isFile())
        return false;
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), { sPath }, QString(), &pid)) {
        FResMessage = QStringLiteral("印刷実行エラー:") + QStringLiteral("xdg-open");
        return false;
    }
    PI_dwProcessId = pid;
    return true;
}

void TKeldInterMan::CloseAcrRd()
{
    // Zero or a negative number would make kill signal a whole process group. The reset below
    // makes a second call do nothing.
    if (PI_dwProcessId > 0)
        ::kill(pid_t(PI_dwProcessId), SIGTERM);
    PI_dwProcessId = 0;
}
