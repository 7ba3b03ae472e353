/*
 * Starts and ends the client's shared state: the settings files, the work status, the remote SQL
 * client and the ways to open documents. DataModuleCreate brings older files over, attaches the
 * settings files, fills the members and the work status from them and sets up the connection last;
 * DataModuleDestroy saves and releases in reverse. The free functions below make drawings and pass
 * them to the desktop's program or to a viewer installed as a hook. They read the choice between
 * the two from CommDataM, which may be null.
 */
#include "UnitCommDataM.h"

#include "AtomicFile.h"
#include "CommFunction.h"
#include "KeldInterface.h"
#include "OstrelInf.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWebView.h"
#include "Quarn_CalcMan.h"
#include "Quarn_FileMan.h"
#include "SecretStore.h"
#include "ServerSettings.h"
#include "Tamsel.h"
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <memory>

// Start values for the three switches; loadQuarnIni replaces them and SaveSettings writes them
// back.
bool Work_TopGamen = true;
bool Vask_Settei = true;
bool Main_Design = true;
TCommDataM *CommDataM = nullptr;

namespace {

const QString SecSetting = QStringLiteral("SETTING");
// Registering the part-file associations waits this long after the start: by then the main
// window is on screen.
constexpr int RegisterAssociationsDelayMs = 2000;
const QString TimeTextFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

// "/opt/quarn//" becomes "/opt/quarn", while the root "/" stays, because a single character is
// never cut.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The creation time of a file where the file system keeps one, else its last change.
QDateTime creationTime(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

// An unreadable source returns false before the target is touched. The whole content passes
// through memory, which suits small settings files.
bool copyFileOver(const QString &from, const QString &to)
{
    QFile f(from);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return writeFileAtomically(to, f.readAll());
}

} // namespace

namespace {
// The hook lives in a function-local static, so it exists at its first use, whatever the order in
// which other statics are set up.
TDocumentViewerHook &documentViewer()
{
    static TDocumentViewerHook viewer;
    return viewer;
}
// Empty by default, and then Execute uses OpenWithDesktop; an installed function takes its place.
std::function<bool(const QUrl &)> &starterOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}
} // namespace

void TStarter::setOpener(std::function<bool(const QUrl &)> opener) { starterOpener() = std::move(opener); }

// Blocks the caller for up to 3 seconds while the tool starts and 1.5 seconds while it runs. A
// tool still running after that counts as success; one that ended must have exited normally with
// code 0. If it cannot be started, Qt's own opener decides.
bool TStarter::OpenWithDesktop(const QUrl &url)
{
    // xdg-open ends at once with an error when no program opens the address; with a program it
    // ends soon too or stays with the program (then it is left running on its own).
    auto *opener = new QProcess;
    // The null device on all three streams keeps a program that stays open from blocking on a pipe
    // that nobody reads.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Frees the object when the tool ends after this function has returned. A process that failed
    // to start emits no finished signal, so that case deletes it directly.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start(QStringLiteral("xdg-open"), { url.isLocalFile() ? url.toLocalFile() : url.toString() });
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return QDesktopServices::openUrl(url);
    }
    if (!opener->waitForFinished(1500))
        return true;
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    opener->deleteLater();
    return opened;
}

// Tries the opener first, then the built-in viewer for PDFs, and shows a message if both fail. An
// empty command returns false without a message.
bool TStarter::Execute() const
{
    if (Command.isEmpty())
        return false;
    // Text without a scheme is taken as a file, even if that file does not exist: "a.pdf" becomes
    // a path in the current folder and not a web address. A wrong name therefore ends in the file
    // message below.
    const QUrl url = QUrl::fromUserInput(Command, QDir::currentPath(), QUrl::AssumeLocalFile);
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (url.isLocalFile() && !QFileInfo::exists(path)) {
        ShowErrMsg(QStringLiteral("ファイルが見つかりません。\r\n") + path);
        return false;
    }
    if (starterOpener() ? starterOpener()(url) : OpenWithDesktop(url))
        return true;
    // The fallback needs a local file ending in .pdf, in either case, and an installed viewer.
    // Handing the path over counts as success.
    if (ViewerFallback && url.isLocalFile() && path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        && documentViewer()) {
        documentViewer()(path);
        return true;
    }
    if (!url.isLocalFile()) {
        ShowErrMsg(QStringLiteral("Webページを開くことができませんでした。\r\n"
                                  "このアドレスを開くブラウザが見つかりません。\r\n")
            + Command);
        return false;
    }
    ShowErrMsg(QStringLiteral("ファイルを開くことができませんでした。\r\n"
                              "このファイルを開くプログラムが見つかりません。\r\n")
        + path + (FailureHint.isEmpty() ? QString() : QStringLiteral("\r\n") + FailureHint));
    return false;
}

TCommDataM::TCommDataM()
    : MRUListReg(RegistryStore::currentUser())
    , RegCtrl(RegistryStore::currentUser())
    , RegLocal(RegistryStore::localMachine())
{
    DataModuleCreate();
}

TCommDataM::~TCommDataM() { DataModuleDestroy(); }

// The result ends with a slash, because MoveOldSettingFiles appends the file name directly.
QString TCommDataM::VirtualStoreFolder()
{
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return local + QStringLiteral("/VirtualStore/Program Files/KORVEL CORP/QuarnW/");
}

// The steps depend on each other, so their order matters. An exception shows a message and skips
// the rest, which can leave WorkStatus unset and the remote client not started; code that runs
// later has to allow for that.
void TCommDataM::DataModuleCreate()
{
    try {
        FDebugMode = false;
        FNotDelete = false;
        NewAuthMode = false;
        // Regional formats are fixed: "yyyy/MM/dd", "hh:mm:ss", "." and "," whatever the
        // desktop says; numbers to and from text use the C locale.
        QLocale::setDefault(QLocale::c());

        FExePath = withoutTrailingSlash(QuarnPaths::programFolder());
        // The user folder and its working folders, at every start.
        QString error;
        // All settings files live in this folder, so a failure here ends the whole setup through
        // the outer catch.
        if (!QuarnPaths::makeUserFolder(&error))
            throw std::runtime_error(error.toStdString());
        FIniFolder = QuarnPaths::userFolder();
        FEdgeUserDataFolder = QuarnPaths::userSubfolder(QStringLiteral("CustomCache"));

        // Older settings files come over before anything reads or writes the user folder's
        // copies, so the first start after an upgrade keeps them.
        IniCtrl.rename(FIniFolder + QStringLiteral("QuarnW.ini"), true);
        // Kept in a local variable, because the mark is tested again after the work status has
        // read the file anew. The default false makes a first start move the files.
        const bool moveDone = IniCtrl.readBool(SecSetting, QStringLiteral("MOVE_DONE"), false);
        if (!moveDone)
            MoveOldSettingFiles();
        // Attached after the move, so a copy that has just come over is the one that gets read.
        Ctrliniini.rename(FIniFolder + QStringLiteral("Control.ini"), true);
        MirvTanIniCtrl.rename(FIniFolder + QStringLiteral("MirvTan_Data.ini"), true);
        EdgeW9IniCtrl.rename(FIniFolder + QStringLiteral("EdgeW9.ini"), true);

        QString host;
        int port = 0;
        // Only the answer whether a proxy is in use is kept; loadQuarnIni uses it to choose the
        // default of the online check.
        FOnProxy = GetIEProxy(host, port);

        // The work status converts the older profile (when needed) and reads QuarnW.ini anew.
        WorkStatus = new TWorkStatus(*this);
        // Only now may QuarnW.ini be written: the converter needs the older profile's bytes
        // as they are, which a rewrite through the text of the file would not keep.
        if (!moveDone) {
            IniCtrl.writeBool(SecSetting, QStringLiteral("MOVE_DONE"), true);
            if (!IniCtrl.updateFile(&error))
                ShowErrMsg(QStringLiteral("DM:") + error);
        }

        // This file belongs to the program folder, unlike the four above, which are the user's.
        BrowserIniCtrl.rename(QuarnPaths::programFile(QStringLiteral("Browser.ini")), true);
        LoadSettings();

        try {
            // The query reads files only. Registering runs the desktop's tools, so it waits
            // until the main window is on screen (nothing depends on it in the meantime).
            const bool qmfMissing = QueryFileAssoc(QStringLiteral(".qmf")) == QLatin1String("Error");
            const bool bktMissing = QueryFileAssoc(QStringLiteral(".bkt")) == QLatin1String("Error");
            if (qmfMissing || bktMissing) {
                // With m_deferred as context, the call is dropped if that object is gone before
                // the time is up. The two flags are captured by value, since this function has
                // long returned by then.
                QTimer::singleShot(RegisterAssociationsDelayMs, &m_deferred, [qmfMissing, bktMissing] {
                    // The timer runs from the event loop, where the try blocks around the
                    // registration no longer apply, so the callback needs one of its own.
                    try {
                        const QString exe = QCoreApplication::applicationFilePath();
                        if (qmfMissing)
                            RegisterFileAssoc(exe, QStringLiteral("qmf"), QStringLiteral("QuarnQMF"),
                                QStringLiteral("Quarn部品ﾌｧｲﾙ"));
                        if (bktMissing)
                            RegisterFileAssoc(
                                exe, QStringLiteral("bkt"), QStringLiteral("QuarnBKT"), QStringLiteral("Tolvan"));
                    } catch (const std::exception &) {
                    }
                });
            }
        } catch (const std::exception &) {
            // An association that cannot be registered does not stop the start.
        }

        // Comes last because it uses the host, SSL and proxy values that LoadSettings has just
        // filled.
        SetupRemoteSQL();
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("DM:") + QString::fromUtf8(e.what()));
    }
}

// Saving must come before WorkStatus is deleted, since SaveSettings reads one value from it. An
// error while ending the remote client does not prevent the saving.
void TCommDataM::DataModuleDestroy()
{
    try {
        if (m_remoteReady)
            SqlTerminate();
    } catch (const std::exception &) {
        // The client is going away either way.
    }
    m_remoteReady = false;
    // An empty name means that the setup broke off before QuarnW.ini was attached; there is
    // nothing to save then.
    if (!IniCtrl.fileName().isEmpty())
        SaveSettings();
    delete WorkStatus;
    WorkStatus = nullptr;
}

// Copies each settings file into the user folder unless one is already there, so a user's file is
// never overwritten. The sources are left in place.
void TCommDataM::MoveOldSettingFiles()
{
    QuarnPaths::makeUserFolder();
    const QString virtualStore = VirtualStoreFolder();
    for (const char *name : { "QuarnW.ini", "MirvTan_Data.ini", "Gravelle.ini", "QUARNW_Tree.dat" }) {
        const QString file = QString::fromLatin1(name);
        const QString target = FIniFolder + file;
        if (QFileInfo::exists(target))
            continue;
        const QFileInfo virtualCopy(virtualStore + file);
        const QFileInfo programCopy(QuarnPaths::programFile(file));
        QString source;
        // The time text has a fixed width with the largest unit first, so comparing strings
        // compares times: "2020/01/09 …" sorts before "2020/01/10 …". On equal seconds the program
        // folder's copy wins.
        if (virtualCopy.isFile() && programCopy.isFile()) {
            // Compared as their time texts, as older versions did: newer by at least a second.
            source = virtualCopy.lastModified().toString(TimeTextFormat)
                    > programCopy.lastModified().toString(TimeTextFormat)
                ? virtualCopy.filePath()
                : programCopy.filePath();
        } else if (!virtualCopy.isFile() && programCopy.isFile()) {
            // The program folder's copy is taken alone as well; a virtual copy alone is not used.
            source = programCopy.filePath();
        }
        if (!source.isEmpty())
            copyFileOver(source, target);
    }
    // Control.ini stands outside the loop because only the program folder is looked at for it.
    const QString control = FIniFolder + QStringLiteral("Control.ini");
    const QFileInfo programControl(QuarnPaths::programFile(QStringLiteral("Control.ini")));
    if (!QFileInfo::exists(control) && programControl.isFile())
        copyFileOver(programControl.filePath(), control);
}

// Runs before the other loaders, since it sets FDebugMode and may change values in IniCtrl that
// loadQuarnIni reads next.
void TCommDataM::loadControlIni()
{
    TQuarnwIni &q = WorkStatus->QuarnwIni;
    FDebugMode = Ctrliniini.readBool(SecSetting, QStringLiteral("DEBUGMODE"), false);
    FUseSSL = Ctrliniini.readBool(SecSetting, QStringLiteral("UseSSL"), true);
    // In debug mode the IP entry of Control.ini is ignored and the test host is used.
    q.IP = FDebugMode ? ServerSettings::DebugHost
                      : Ctrliniini.readString(SecSetting, QStringLiteral("IP"), ServerSettings::ProductionHost);
    // A one-time request: an entry of false clears the stored column layouts and is then set to
    // true, so the next start leaves them alone. The cleared values sit in IniCtrl and are not
    // written by the updateFile below, which saves Control.ini.
    if (!Ctrliniini.readBool(SecSetting, QStringLiteral("Read_ListViewColInfo"), true)) {
        for (const char *key : { "ListViewColInfo1", "ListViewColInfo2", "ListViewColInfo3" })
            IniCtrl.writeString(QStringLiteral("PartsList"), QLatin1String(key), QString());
        Ctrliniini.writeBool(SecSetting, QStringLiteral("Read_ListViewColInfo"), true);
    }
    if (!Ctrliniini.readBool(SecSetting, QStringLiteral("Read_ERListViewColInfo"), true)) {
        IniCtrl.writeString(QStringLiteral("KikakugaiList"), QStringLiteral("ListViewColInfo"), QString());
        Ctrliniini.writeBool(SecSetting, QStringLiteral("Read_ERListViewColInfo"), true);
    }
    // The same idea with the opposite sense: true asks once for local search to be switched on and
    // is reset at once.
    if (Ctrliniini.readBool(SecSetting, QStringLiteral("KensakuSetUp"), false)) {
        Ctrliniini.writeBool(SecSetting, QStringLiteral("KensakuSetUp"), false);
        IniCtrl.writeBool(SecSetting, QStringLiteral("doLoacalKensaku"), true);
    }
    QString error;
    if (!Ctrliniini.updateFile(&error))
        ShowErrMsg(QStringLiteral("DM:") + error);
    // Built from the fixed hosts, so an IP entry in Control.ini changes the SQL host but not this
    // address.
    q.URLQuarnControl = FDebugMode
        ? QStringLiteral("https://") + ServerSettings::DebugHost + QStringLiteral("/QUARNW/QuarnControl.htm")
        : QStringLiteral("http://") + ServerSettings::ProductionHost + QStringLiteral("/QUARNW/QuarnControl.htm");
    q.IniFolderPath = withoutTrailingSlash(FIniFolder);
}

// Fills the members and the work status from QuarnW.ini. It needs loadControlIni's changes to
// IniCtrl and provides DocPath for the search data test at its end.
void TCommDataM::loadQuarnIni()
{
    TQuarnwIni &q = WorkStatus->QuarnwIni;
    MemIniFile &ini = IniCtrl;
    FisVerCheck = ini.readBool(SecSetting, QStringLiteral("VerCheck"), true);
    FUseProxy = ini.readBool(SecSetting, QStringLiteral("UseProxy"), false);
    // OnlineDefaultSet makes this happen once. Later starts take the else branch, so a user who
    // switches the check on behind a proxy keeps that choice.
    if ((FOnProxy || FUseProxy) && !ini.readBool(SecSetting, QStringLiteral("OnlineDefaultSet"), false)) {
        // Behind a proxy the probe is likely to fail: the first start leaves it off.
        FOnlineCheck = false;
        ini.writeBool(SecSetting, QStringLiteral("OnlineDefaultSet"), true);
        ini.writeBool(SecSetting, QStringLiteral("OnlineCheck"), false);
    } else {
        FOnlineCheck = ini.readBool(SecSetting, QStringLiteral("OnlineCheck"), true);
    }
    FOFFLine = ini.readBool(SecSetting, QStringLiteral("OFFLine"), false);
    FProxyAddress = ini.readString(SecSetting, QStringLiteral("ProxyAddress"));
    FProxyPort = ini.readInteger(SecSetting, QStringLiteral("ProxyPort"), 0);
    FProxyUsername = ini.readString(SecSetting, QStringLiteral("ProxyUserName"));
    FProxyPassword = SecretStore::unprotectPassword(
        ini.readString(SecSetting, QStringLiteral("ProxyPassWord")), SecretStore::LegacyForm::Clear);
    FOpenPDFViewer = ini.readBool(SecSetting, QStringLiteral("OpenPDFViewer"), false);

    // An entry that is absent or empty falls back to a subfolder of the data folder: without
    // QmfPath the parts go to dataSubfolder("部品").
    auto folder = [&](const char *key, const QString &sub) {
        const QString v = QuarnPaths::fromWindowsPath(ini.readString(SecSetting, QLatin1String(key)));
        return v.isEmpty() ? QuarnPaths::dataSubfolder(sub) : v;
    };
    q.QmfPath = folder("QmfPath", QStringLiteral("部品"));
    // Not read through the helper above: the default is a path relative to the program folder,
    // which programFile completes below.
    q.DocPath
        = QuarnPaths::fromWindowsPath(ini.readString(SecSetting, QStringLiteral("DocPath"), QStringLiteral("Doc\\")));
    q.BktPath = folder("BktPath", QStringLiteral("ブラケット設計"));
    q.OdrPath = folder("OdrPath", QStringLiteral("見積・発注"));
    q.DxfPath = folder("DxfPath", QStringLiteral("DXF"));
    q.RakPath = folder("RakPath", QStringLiteral("楽々チェック"));
    q.ExpPath = folder("ExpPath", QStringLiteral("エクスポート"));
    const bool localSearch = ini.readBool(SecSetting, QStringLiteral("doLoacalKensaku"), true);
    Work_TopGamen = ini.readBool(SecSetting, QStringLiteral("Work_TopGamen"), true);
    Vask_Settei = ini.readBool(SecSetting, QStringLiteral("Vask_Settei"), true);
    Main_Design = ini.readBool(SecSetting, QStringLiteral("Main_Design"), true);

    // A proxy needs both an address and a positive port. The test follows the online default
    // above, which therefore sees UseProxy as it was stored.
    if (FProxyAddress.isEmpty() || FProxyPort <= 0)
        FUseProxy = false;
    q.MyDocPath = withoutTrailingSlash(QuarnPaths::documentsFolder());
    const QFileInfo searchData(QuarnPaths::programFile(q.DocPath + QStringLiteral("korvelcp/quarnset")));
    // Local search needs all three: a system version above 150 (150 itself is not enough), the
    // search data folder and the user's setting.
    q.doLoacalKensaku = WorkStatus->REG_SysVer() > 150 && searchData.isDir() && localSearch;
}

// Takes the web addresses from Browser.ini, or builds them from the two test hosts in debug mode.
// It relies on FDebugMode from loadControlIni.
void TCommDataM::loadBrowserIni()
{
    TQuarnwIni &q = WorkStatus->QuarnwIni;
    const MemIniFile &b = BrowserIniCtrl;
    const QString urls = QStringLiteral("URLS");
    Starter.Command = b.readString(QStringLiteral("UPDATE"), QStringLiteral("FULLVERSION"));
    if (!FDebugMode) {
        // The one address here that is given a built-in default; the entries below it are read
        // without one.
        q.URLVerInfoDat = b.readString(urls, QStringLiteral("URLVerInfoDat"),
            QStringLiteral("https://") + ServerSettings::VersionFileHost
                + QStringLiteral("/QUARNW/QUARNWVerInfoV3.dat"));
        q.URLKeldWeb = b.readString(urls, QStringLiteral("URLKELDWEB"));
        q.URLZox = b.readString(urls, QStringLiteral("URLZOX"));
        q.URLKeldWeb_Top = b.readString(urls, QStringLiteral("URLKELDWEB_TOP"));
        q.URLZox_Top = b.readString(urls, QStringLiteral("URLZOX_TOP"));
        q.URLReLogin = b.readString(urls, QStringLiteral("URLRELOGIN"));
        q.URLKELD_Admin = b.readString(urls, QStringLiteral("URLKELD_ADMIN"));
        q.URLZOX_Admin = b.readString(urls, QStringLiteral("URLZOX_ADMIN"));
        q.URLZOX_RELOGIN = b.readString(urls, QStringLiteral("URLZOX_RELOGIN"));
    } else {
        const QString web = QStringLiteral("https://") + ServerSettings::DebugHost;
        const QString webHttp = QStringLiteral("http://") + ServerSettings::DebugHost;
        const QString order = QStringLiteral("https://") + ServerSettings::DebugOrderHost;
        const QString orderHttp = QStringLiteral("http://") + ServerSettings::DebugOrderHost;
        q.URLVerInfoDat = web + QStringLiteral("/QUARNW/QUARNWVerInfoV3.dat");
        q.URLKeldWeb_Top = web + QStringLiteral("/ornix/HP.htm");
        q.URLKELD_Admin = web + QStringLiteral("/ornix/ornix-mente/index.php");
        // The login page receives the address to go to afterwards in OK_URL, so two hosts can
        // appear in one string: the order host first, the web host after it.
        q.URLKeldWeb = order + QStringLiteral("/zox/user/user_login01.jsp?OK_URL=") + webHttp
            + QStringLiteral("/QUARNW/QuarnControl.htm");
        q.URLZox = order + QStringLiteral("/zox/user/user_login01.jsp?OK_URL=") + orderHttp
            + QStringLiteral("/zox/user/zoxlogin.do");
        q.URLZox_Top = order + QStringLiteral("/zox/user/zoxlogin.do");
        q.URLReLogin = order + QStringLiteral("/zox/user/user_login02.jsp");
        q.URLZOX_Admin = order + QStringLiteral("/zoxkanri/kanri/korvel_login01.jsp?OK_URL=") + webHttp
            + QStringLiteral("/Kanri/Asp/Resonate.asp");
        q.URLZOX_RELOGIN = order + QStringLiteral("/zoxkanri/kanri/korvel_login02.jsp");
    }
    q.PDFCatalogVer = b.readString(urls, QStringLiteral("PDF_CATALOG_VER"));
    const QString home = b.readString(urls, QStringLiteral("MIRVHOMEPATH"));
    // The entry is relative to the program folder and becomes a file address, which the browser
    // can load like any other.
    q.MIRVHOMEPATH = QUrl::fromLocalFile(FExePath + QLatin1Char('/') + QuarnPaths::fromWindowsPath(home)).toString();
    // A home page that is already set is kept; the built-in page only fills the gap.
    if (q.HomePagePath.isEmpty())
        q.HomePagePath = q.MIRVHOMEPATH;
}

// The order is fixed: the first loader sets the debug mode for the third and can change what the
// second reads.
void TCommDataM::LoadSettings()
{
    loadControlIni();
    loadQuarnIni();
    loadBrowserIni();
}

// Writes the current values of the members and switches, then saves the file once. A failure is
// reported and the caller goes on.
void TCommDataM::SaveSettings()
{
    MemIniFile &ini = IniCtrl;
    ini.writeBool(SecSetting, QStringLiteral("VerCheck"), FisVerCheck);
    ini.writeBool(SecSetting, QStringLiteral("OnlineCheck"), FOnlineCheck);
    ini.writeBool(SecSetting, QStringLiteral("OFFLine"), FOFFLine);
    ini.writeBool(SecSetting, QStringLiteral("UseProxy"), FUseProxy);
    ini.writeString(SecSetting, QStringLiteral("ProxyAddress"), FProxyAddress);
    ini.writeInteger(SecSetting, QStringLiteral("ProxyPort"), FProxyPort);
    ini.writeString(SecSetting, QStringLiteral("ProxyUserName"), FProxyUsername);
    // Never in the clear: a password that cannot be protected is not kept.
    ini.writeString(SecSetting, QStringLiteral("ProxyPassWord"),
        FProxyPassword.isEmpty() ? QString() : SecretStore::protectPassword(FProxyPassword));
    ini.writeBool(SecSetting, QStringLiteral("OpenPDFViewer"), FOpenPDFViewer);
    ini.writeBool(SecSetting, QStringLiteral("Work_TopGamen"), Work_TopGamen);
    ini.writeBool(SecSetting, QStringLiteral("Vask_Settei"), Vask_Settei);
    ini.writeBool(SecSetting, QStringLiteral("Main_Design"), Main_Design);
    // WorkStatus is null when the setup broke off early; the stored search setting then stays
    // untouched.
    if (WorkStatus)
        ini.writeBool(SecSetting, QStringLiteral("doLoacalKensaku"), WorkStatus->QuarnwIni.doLoacalKensaku);
    QString error;
    if (!ini.updateFile(&error))
        ShowErrMsg(error);
}

// Removes files of one extension directly inside the folder, without going into subfolders. An
// empty folder name or extension, or a folder that does not exist, does nothing.
void TCommDataM::DeleteOldFiles(const QString &folder, const QString &ext, int hours, const QDateTime &now)
{
    if (folder.isEmpty() || ext.isEmpty() || !QFileInfo(folder).isDir())
        return;
    try {
        const QDir dir(folder);
        // QDir matches names without regard to case by default, so "pdf" also finds "A.PDF".
        const QFileInfoList files = dir.entryInfoList({ QStringLiteral("*.") + ext }, QDir::Files | QDir::Hidden);
        // Times count in whole seconds, as their texts "yyyy/mm/dd hh:nn:ss" do.
        const qint64 nowSecs = now.toSecsSinceEpoch();
        for (const QFileInfo &f : files) {
            const QDateTime created = creationTime(f);
            // A file whose age cannot be told is kept.
            if (!created.isValid())
                continue;
            // With 24 hours the limit is 86400 seconds: a file exactly that old goes, one of 86399
            // seconds stays. The product is formed in 64 bits, so a large hour count does not
            // overflow.
            if (nowSecs - created.toSecsSinceEpoch() >= qint64(hours) * 3600)
                QFile::remove(f.filePath());
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Clears leftovers of a day or more from the update, pdfs and tmp folders. One moment is passed in
// for all of them, so the limit does not shift during the run.
void TCommDataM::DeleteTmpFilesAll(const QDateTime &now)
{
    const QString update = QuarnPaths::programFile(QStringLiteral("Update"));
    for (const char *ext : { "pdf", "tif" })
        DeleteOldFiles(update, QLatin1String(ext), 24, now);
    for (const char *ext : { "pdf", "tif" })
        DeleteOldFiles(FIniFolder + QStringLiteral("pdfs"), QLatin1String(ext), 24, now);
    for (const char *ext : { "pdf", "tmp", "dxf" })
        DeleteOldFiles(FIniFolder + QStringLiteral("tmp"), QLatin1String(ext), 24, now);
}

void TCommDataM::SetupRemoteSQL()
{
    SqlInitialize();
    // Set directly after the start, so that DataModuleDestroy ends the client even if one of the
    // following steps throws.
    m_remoteReady = true;
    SqlSetHost(WorkStatus ? WorkStatus->QuarnwIni.IP : QString());
    SqlSetEnableSSL(FUseSSL);
    SqlSetSID(ServerSettings::ServiceId);
    SqlSetProgress(false);
    // By now loadQuarnIni has cleared FUseProxy if the address or port was unusable. FOnProxy is
    // raised too, as it otherwise tells only what the system reported.
    if (FUseProxy) {
        SqlSetProxy(FProxyAddress, FProxyPort, FProxyUsername, FProxyPassword);
        FOnProxy = true;
    }
    // Any result but 0 is a failure; it is reported, and the program goes on.
    if (InitTamsel(QuarnPaths::programFile(QStringLiteral("TAMSEL.INI")), 8) != 0)
        ShowErrMsg(QStringLiteral("Tamsel.dllの初期化に失敗しました。"));
}

// Does nothing for a null browser or one that already has its view, so it can be called
// repeatedly.
void TCommDataM::WaiteForEdgeB(QuarnWebView *browser)
{
    if (browser && !browser->hasView())
        browser->ensureView();
}

// Only Yes selects the desktop's program; any other result selects the built-in viewer. The choice
// is held in memory until SaveSettings.
void TCommDataM::ChechPDFDispChenge()
{
    const QString text
        = QStringLiteral("PDF図面表示を内蔵ビュワーと、PDFに関連付けされたビュワーで切替ることが出来ます。\r\n"
                         "内蔵ビュワーで図面が表示されない場合は、PDFに関連付けされたビュワーに切替てください\r\n"
                         "この設定は、「メンテンス＞プロフィール設定・初期設定＞その他設定」からも設定できます。\r\n"
                         "　はい＝PDFに関連付けされたビュワーに切替\r\n"
                         "いいえ＝内蔵ビュワーに切替");
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(nullptr, text, cmtInformation, cmbYes, { cmbYes, cmbNo }));
    dlg->exec();
    FOpenPDFViewer = dlg->QuarnModalResult() == cmrYes;
}

namespace {
TDrawingViewerHook &drawingViewer()
{
    static TDrawingViewerHook viewer;
    return viewer;
}
} // namespace

void SetDrawingViewer(TDrawingViewerHook viewer) { drawingViewer() = std::move(viewer); }

void SetDocumentViewer(TDocumentViewerHook viewer) { documentViewer() = std::move(viewer); }

// Without an installed viewer the shared starter opens the file, and with neither of them nothing
// is shown.
void ShowInDrawingViewer(const QString &sinacd, const QString &pdfPath)
{
    if (drawingViewer()) {
        drawingViewer()(sinacd, pdfPath);
    } else if (CommDataM) {
        CommDataM->Starter.Command = pdfPath;
        CommDataM->Starter.Execute();
    }
}

// The user's setting decides here. Without CommDataM there is no setting, and the built-in viewer
// is tried.
void ShowDrawingPdf(const QString &sinacd, const QString &pdfPath)
{
    if (CommDataM && CommDataM->OpenPDFViewer())
        OpenDrawingWithDesktop(pdfPath);
    else
        ShowInDrawingViewer(sinacd, pdfPath);
}

bool OpenDrawingWithDesktop(const QString &pdfPath)
{
    // Works on a copy, so the command, fallback and hint set here do not stay in the shared
    // starter.
    TStarter starter = CommDataM ? CommDataM->Starter : TStarter {};
    starter.Command = pdfPath;
    // The user chose the desktop's program, so a failure shows the message with the hint below and
    // does not silently switch to the built-in viewer.
    starter.ViewerFallback = false;
    starter.FailureHint = QStringLiteral("図面の表示方法は「図面表示方法切替」（設計画面では「切替」）で、"
                                         "プログラム内のビューワーに戻すことができます。");
    return starter.Execute();
}

// Makes a drawing or a DXF for a code and passes the result on. When the maker reports a problem,
// the user decides whether to go on with what was made.
void MakeDrawingFile(const QString &aSinacd, const QString &aCatalogCD, bool aDXF, const QString &aMessage)
{
    WaitCursor wait;
    TUserPrintData data;
    data.Sinacd = aSinacd;
    data.Catalogcd = aCatalogCD;
    QString weightMessage;
    // The first five characters are kept, which cuts and does not round: 12.3456 becomes "12.34".
    data.Weight = QString::number(CalcWeightByCode(aCatalogCD, weightMessage)).left(5);
    TKeldInterMan keld;
    keld.SetPrintData(data);
    const int res
        = aDXF ? keld.KeldMakeDXF(aSinacd, aCatalogCD, tWakuAri) : keld.KeldLumisk(aSinacd, aCatalogCD, tWakuAri);
    // Yes does not run the maker again: it goes on with the file that exists, and the functions
    // below check whether there is one.
    if (res != 0) {
        QString text = QStringLiteral("パラメーターの値に問題があります。\r\n内容：") + keld.ResMessage()
            + QStringLiteral("\r\n\r\n")
            + (aDXF ? QStringLiteral("強制的にDXFを作成しますか？\r\n（DXFが生成されない場合があります）")
                    : QStringLiteral("強制的に図面を作成しますか？\r\n（図面が表示されない場合があります）"));
        // The caller's own text replaces the question for a DXF alone; for a drawing aMessage has
        // no effect.
        if (aDXF && !aMessage.isEmpty())
            text = aMessage;
        // The box offers Yes and No; No stands for cancel.
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(nullptr, text, cmtWarning, cmbYes, { cmbYes, cmbNo }));
        dlg->exec();
        if (dlg->QuarnModalResult() != cmrYes)
            return;
    }
    if (aDXF)
        SaveMadeDxf(keld.GetKeldDXFPath(), aSinacd + QStringLiteral(".dxf"), keld.ResMessage());
    else
        ShowMadeDrawing(aSinacd, keld.GetKeldPDFPath(), keld.ResMessage());
}

namespace {
// A file of 0 bytes counts as not made, so a maker that only created the file is not taken for a
// success.
bool madeFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
}
QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n内容：") + reason;
}
} // namespace

// True means that a usable file was handed to the viewer, not that the viewer managed to show it.
bool ShowMadeDrawing(const QString &aSinacd, const QString &pdfPath, const QString &reason)
{
    if (!madeFileExists(pdfPath)) {
        ShowWarnMsg(withReason(QStringLiteral("図面を作成できませんでした。"), reason));
        return false;
    }
    ShowDrawingPdf(aSinacd, pdfPath);
    return true;
}

// False covers both a file that was not made and one that was not saved. The maker's reason is
// shown in the first case only.
bool SaveMadeDxf(const QString &dxfPath, const QString &saveName, const QString &reason)
{
    if (!madeFileExists(dxfPath)) {
        ShowWarnMsg(withReason(QStringLiteral("DXFを作成できませんでした。"), reason));
        return false;
    }
    TQuarnDXF dxf;
    dxf.SetDefaultPath();
    if (dxf.SaveDxfFile(dxfPath, saveName))
        return true;
    // The saver's own message comes first; without one, a name of 256 characters or more is
    // reported. In the remaining case the function returns false without a message.
    if (!dxf.MyMessage().isEmpty())
        ShowErrMsg(dxf.MyMessage());
    else if (saveName.size() >= 256)
        ShowErrMsg(QStringLiteral("DXFファイルを保存できません：") + saveName);
    return false;
}
