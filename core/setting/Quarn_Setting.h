#pragma once
// The work status of a program run (the one TWorkStatus object, global WorkStatus): who the
// current user is, the folders and addresses of the installation, the user's settings, the
// install kind, the administrator mode and the installed versions, plus the account
// operations (SQL login, registration row, reachability test). It keeps its state in the
// registry key Software\KORVEL CORP\QuarnW of the user (the installation's read-only copy
// is read too) and in QuarnW.ini [USER_V2] and [QuarnSetInfo].
//
// The data module creates it and hands itself in as the TWorkStatusHost: the settings file,
// the two registry stores and the connection settings the work status reads.

#include "CommFunction.h" // the version texts
#include "FixedText.h" // WideText of the part records

#include <QList>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <functional>

class MemIniFile;
class RegistryStore;

// Switches set from the server at start (the main window) and read by the login.
extern bool NewMasterMode; // customer data from the newer customer master
extern bool NewAuthMode; // login through the server's authentication function

// Fixed UTF-16 arrays: an array of n units holds at most n - 1 characters and its zero.
struct TUserInfo
{
    WideText<7> TokuCD;
    WideText<81> Company;
    WideText<17> Tel;
    WideText<17> Fax;
    WideText<81> Chubuka;
    WideText<81> ChuName;
    WideText<81> Noubuka;
    WideText<81> NouName;
    WideText<76> EMail;
    WideText<76> EMail2;
    WideText<9> CST_CD;
    WideText<9> TantouCD;
    WideText<51> LOGINID;
    WideText<3> MC;
};

struct TChokusouInfo
{
    WideText<7> ChokuCD;
    WideText<81> ChokuName;
    WideText<17> Tel;
    WideText<17> Fax;
    WideText<81> ChokuAddr;
    WideText<81> Chokubuka;
    WideText<81> ChokuName2;
};

enum TMemberType
{
    tECUser = 0,
    tZOXUser = 1,
    tNohaveID = 2,
    tFirstLogin = 4
};

struct TNowUserInfo
{
    TMemberType MemberType = tECUser;
    QString TANTOUID;
    QString LOGINID;
    QString PW; // in memory only
    QString TantouNM;
    QString TokuNM;
    QString Koujou;
    QString BushoNM;
    QString Tel;
    QString Fax;
    QString CUST_NO;
    QString EMail;
    QString MC;
    bool AutoLogin = false;
    bool isOnline = false;
    bool ZoxUsed = false;
    int ChokusouCount = 0;
    TUserInfo UserInfo {};
    QList<TChokusouInfo> ChokusouInfo;
};

struct TQuarnSetInfo
{
    int MirvTanKeta = 74;
    QString Company;
    QString Kenzu;
    QString Sekkei;
    QString Seizu;
    int VaskOpenNum = 3;
    int DulmOpenNum = 3;
};

struct TQuarnwIni
{
    bool isLoginOK = false;
    bool doAutoVerCheck = false;
    QString IP;
    QString Mes;
    bool doLoacalKensaku = false;
    bool NewLogin = false;
    bool isHTTPS = false;
    QString QmfPath, BktPath, OdrPath, DxfPath, RakPath, ImpPath, ExpPath, DocPath, MyDocPath, IniFolderPath;
    QString URLQuarnControl, UpdateFilePath, URLVerInfoDat, URLKeldWeb, URLZox, URLKELD_Admin, URLZOX_Admin, URLReLogin,
        URLZOX_RELOGIN, URLKeldWeb_Top, URLZox_Top, HomePagePath, MIRVHOMEPATH, PDFCatalogVer;
};

enum TQuarnInstType
{
    tNormal = 0,
    tCDstart = 1,
    tNetUse = 2,
    tError = 3
};

// What the work status reads from and hands to the data module.
class TWorkStatusHost
{
public:
    virtual ~TWorkStatusHost() = default;
    virtual MemIniFile &QuarnIni() = 0; // "QuarnW.ini" of the user folder
    virtual RegistryStore &UserRegistry() = 0; // the user's registry
    virtual const RegistryStore &MachineRegistry() = 0; // the installation's registry, read only
    virtual QString ProgramFolder() const = 0; // without trailing separator
    virtual bool OFFLine() const = 0;
    virtual bool OnlineCheck() const = 0;
    virtual bool UseProxy() const = 0;
    virtual QString ProxyAddress() const = 0;
    virtual int ProxyPort() const = 0;
    virtual void setIsVerCheck(bool on) = 0;
    virtual void setOnlineCheck(bool on) = 0;
};

// The registry key of the program's values, below the user's and the installation's root.
inline const QString QuarnRegKey = QStringLiteral("Software\\KORVEL CORP\\QuarnW");

// The value of "Admin_Level" that switches the administrator mode on.
inline const QString AdminLevelValue = QStringLiteral("9");
// The shipped administrator password of the order history's customer-code unlock; the
// installation may set its own ("OrderedGet_AdminPW" of its read-only store).
inline const QString DefaultOrderedGetAdminPW = QStringLiteral("plorbetuk");

// The install kind of a mount: file-system type, device, and whether the device is removable.
struct TInstKindResult
{
    TQuarnInstType kind;
    QString message;
};
TInstKindResult InstKindOfMount(bool valid, const QByteArray &fileSystemType, bool removable);

class TWorkStatus
{
public:
    // Answers whether url can be reached through proxy (DefaultProxy: the system's settings).
    using OnlineProbe = std::function<bool(const QUrl &url, const QNetworkProxy &proxy)>;
    // Shows the login dialog with the explanatory title (may be empty); returns its result code
    // (1 logged in, -1 cancelled).
    using LoginDialog = std::function<int(const QString &title)>;

    explicit TWorkStatus(TWorkStatusHost &host);
    ~TWorkStatus();
    TWorkStatus(const TWorkStatus &) = delete;
    TWorkStatus &operator=(const TWorkStatus &) = delete;

    void Clear();
    void ReadReg();
    void WriteReg();
    void ReadIni();
    void WriteINi();
    void IniConvert();
    void ResetQuarnSetInfo();

    bool GetTokuInfo(const QString &sID, const QString &sPW);
    bool isLogin();
    bool ZOXLoginCheck(const QString &title = {});
    bool QuarnTouroku();
    bool GetQuarnTouroku(const QString &sCust_CD);
    bool isOnline();
    // The settings' offline mode ("ネット非接続"), without asking the network.
    bool OFFLine() const { return m_host.OFFLine(); }

    int REG_SysVer() const { return VersionTextToNumber(FREG_SysVer); }
    int REG_ExeVer() const { return VersionTextToNumber(FREG_ExeVer); }
    TQuarnInstType CheckInstType();

    TQuarnInstType QuarnInstType() const { return FQuarnInstType; }
    QString MyMessage() const { return FMyMessage; }
    QString RootPath() const { return FRootPath; }
    bool AutoLogin() const { return FAutoLogin; }
    QString ANS_Q12() const { return FANS_Q12; }
    void setANS_Q12(const QString &v) { FANS_Q12 = v; }
    QObject *WebBrowser() const { return FWebBrowser; }
    void setWebBrowser(QObject *browser) { FWebBrowser = browser; }
    bool isAdmin() const { return FisAdmin; }
    void setIsAdmin(bool on) { FisAdmin = on; }
    // The password that unlocks the order history's customer code (administrators only).
    QString OrderedGetAdminPW() const { return FOrderedGetAdminPW; }

    TQuarnwIni QuarnwIni;
    TNowUserInfo NowUserInfo;
    TQuarnSetInfo QuarnSetInfo;

    // Seams: the reachability probe (default: an HTTP request with time-outs), the probe
    // addresses, and the login dialog (set by the dialog's unit).
    static void setOnlineProbe(OnlineProbe probe);
    static void setOnlineProbeUrls(const QUrl &first, const QUrl &second);
    static void setLoginDialog(LoginDialog dialog);

private:
    void readAccount(const RegistryStore &reg);
    bool customerStep(bool newerMaster);
    QNetworkProxy probeProxy();

    TWorkStatusHost &m_host;
    QString FREG_SysVer;
    QString FREG_ExeVer;
    QString FRootPath;
    TQuarnInstType FQuarnInstType = tError;
    bool FAutoLogin = false;
    QString FMyMessage;
    int FDriveType = 0;
    QObject *FWebBrowser = nullptr;
    QString FTitle;
    QString FANS_Q12;
    bool FisAdmin = false;
    QString FOrderedGetAdminPW = DefaultOrderedGetAdminPW;
    QString m_installPath;
    bool m_staleCustomer = false; // the stored person code had "@"
};

// The drag object of a part dragged in the part-file screens: no-drop when the target does
// not accept it, the copy cursor with Ctrl held, else the ordinary drag cursor.
class TCustomDragObj
{
public:
    static Qt::CursorShape GetDragCursor(bool accepted, Qt::KeyboardModifiers modifiers);
};

// The one work status of the program (made by the data module).
extern TWorkStatus *WorkStatus;

// Where a save dialog starts: the file name in the given settings folder, which is made on
// first use; the bare name when no folder is set.
QString ProposedSavePath(const QString &folder, const QString &fileName);
