/*
 * Loads the program's settings and the user's login when a TWorkStatus is built, and stores them
 * again when it is destroyed. The login and the installation's version and path live in the
 * registry stores, while the profile and work settings live in the ini file; both readers fill the
 * shared NowUserInfo, and the registry must be read first because it decides whether the stored
 * customer code still counts. The file also classifies the drive the program was started from, and
 * holds small helpers for drag cursors and save paths.
 */
#include "Quarn_Setting.h"

#include "CommFunction.h"
#include "MemIniFile.h"
#include "QuarnMessageDlg.h"
#include "RegistryStore.h"
#include "SecretStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>

#include <exception>

bool NewMasterMode = false;
bool NewAuthMode = false;
// Null until a status object is assigned, so code that can run earlier has to test it, as the
// PartsToPrintData overload for the running version does.
TWorkStatus *WorkStatus = nullptr;

namespace {

const QString RegErrorText = QStringLiteral("レジストリの取得更新エラーが発生しました");
const QString NoInstallText = QStringLiteral("インストール情報が見つかりませんでした。\r\n"
                                             "現在と違うユーザで「Quarn」をインストールしている場合は、\r\n"
                                             "先にインストールしたユーザで最新に更新してください。\r\n"
                                             "上記以外の場合は、インストールが不完全の可能性がありますので\r\n"
                                             "再インストールをお試しください。");

const QString SecUser = QStringLiteral("USER_V2");
const QString SecSetInfo = QStringLiteral("QuarnSetInfo");
const QString CompanyKey = QStringLiteral("株式会社Korvel");
const QString CompanyReset = QStringLiteral("株式会社Korvel");

// The device name of a mount's block device ("sdb1" of "/dev/sdb1").
bool deviceIsRemovable(const QByteArray &device)
{
    // Sources that are not device nodes, such as "tmpfs" or "server:/share", have no entry to look
    // up and count as fixed.
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QString::fromLocal8Bit(device.mid(5));
    // A partition's own folder has no "removable"; its disk's folder (the parent) has.
    for (const QString &path : { QStringLiteral("/sys/class/block/%1/removable").arg(name),
             QStringLiteral("/sys/class/block/%1/../removable").arg(name) }) {
        // The first flag file that opens decides. For "sdb1" the first path is missing, and the
        // second resolves through the link to the folder of "sdb".
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

// The tests run from the strongest reason to the weakest: an unusable or memory-backed mount is an
// error, then the file system type decides, and the removable flag comes last. A disc in a
// removable drive is therefore still reported as a CD start.
TInstKindResult InstKindOfMount(bool valid, const QByteArray &fileSystemType, bool removable)
{
    static const QByteArrayList cd { "iso9660", "udf" };
    // Whole names are compared, not prefixes, which is why "nfs" and "nfs4" both need an entry. A
    // type missing here is treated as a local drive.
    static const QByteArrayList network { "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p", "afs",
        "ncpfs", "davfs", "fuse.davfs2", "glusterfs", "fuse.glusterfs", "ceph" };
    static const QByteArrayList ram { "tmpfs", "ramfs" };
    if (!valid || fileSystemType.isEmpty() || ram.contains(fileSystemType))
        return { tError, QStringLiteral("未知、不定、又は存在しないドライブです") };
    if (cd.contains(fileSystemType))
        return { tCDstart, QStringLiteral("CD起動されました") };
    if (network.contains(fileSystemType))
        return { tNetUse, QStringLiteral("ネットワークドライブ起動されました") };
    // The flag changes just the message; removable and fixed drives both give tNormal.
    if (removable)
        return { tNormal, QStringLiteral("リムーバブルドライブ起動されました") };
    return { tNormal, QStringLiteral("ハードディスクドライブ起動されました") };
}

Qt::CursorShape TCustomDragObj::GetDragCursor(bool accepted, Qt::KeyboardModifiers modifiers)
{
    // A refused drop wins over the Ctrl key, so the copy cursor never appears over a target that
    // will not accept the drop.
    if (!accepted)
        return Qt::ForbiddenCursor;
    return modifiers.testFlag(Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor;
}

// The order matters. Clear sets FRootPath, which CheckInstType needs; IniConvert must finish
// before ReadIni so that converted values are read; ReadReg sets m_staleCustomer, which ReadIni
// consults. FANS_Q12 is set last because Clear empties it.
TWorkStatus::TWorkStatus(TWorkStatusHost &host)
    : m_host(host)
{
    Clear();
    IniConvert();
    ReadReg();
    ReadIni();
    FQuarnInstType = CheckInstType();
    FANS_Q12 = QStringLiteral("1");
}

// Changes made to the members during the run are stored only here, so the host and its stores must
// outlive this object.
TWorkStatus::~TWorkStatus()
{
    WriteReg();
    WriteINi();
}

void TWorkStatus::Clear()
{
    FREG_SysVer.clear();
    FREG_ExeVer.clear();
    m_installPath.clear();
    FQuarnInstType = tError;
    FAutoLogin = false;
    FMyMessage.clear();
    FDriveType = 0;
    FWebBrowser = nullptr;
    FTitle.clear();
    FANS_Q12.clear();
    FisAdmin = false;
    QuarnwIni = TQuarnwIni {};
    NowUserInfo = TNowUserInfo {};
    // The closing slash is part of FRootPath, so names can be appended to it directly.
    FRootPath = m_host.ProgramFolder() + QLatin1Char('/');
    ResetQuarnSetInfo();
}

// Besides the settings record this switches the version check and the online check of the host
// back on, so a call affects more than this object.
void TWorkStatus::ResetQuarnSetInfo()
{
    QuarnSetInfo = TQuarnSetInfo {};
    QuarnSetInfo.Company = CompanyReset;
    m_host.setIsVerCheck(true);
    m_host.setOnlineCheck(true);
}

// ReadReg may call this twice, so each value is taken afresh from the given store. ZOXID has to be
// read before MemberType, because the type depends on whether a person code is left.
void TWorkStatus::readAccount(const RegistryStore &reg)
{
    TNowUserInfo &u = NowUserInfo;
    u.LOGINID = reg.readString(QuarnRegKey, QStringLiteral("LoginID"));
    u.PW = SecretStore::unprotectPassword(
        reg.readString(QuarnRegKey, QStringLiteral("LoginPW")), SecretStore::LegacyForm::Scrambled);
    u.TANTOUID = reg.readString(QuarnRegKey, QStringLiteral("ZOXID"));
    // With a ZOXID such as "a@b" the person code is emptied and the flag is set, and a stored type
    // "ZOX" then becomes tECUser.
    m_staleCustomer = u.TANTOUID.contains(QLatin1Char('@'));
    if (m_staleCustomer) {
        u.TANTOUID.clear();
        u.UserInfo.TokuCD = QString();
    }
    u.MC = reg.readString(QuarnRegKey, QStringLiteral("MC"));
    const QString type = reg.readString(QuarnRegKey, QStringLiteral("MemberType"));
    if (type == QLatin1String("EC"))
        u.MemberType = tECUser;
    else if (type == QLatin1String("ZOX"))
        u.MemberType = u.TANTOUID.isEmpty() ? tECUser : tZOXUser;
    else if (type == QLatin1String("NOHAVE"))
        u.MemberType = tNohaveID;
    else
        u.MemberType = tFirstLogin;
    // UserInfo holds copies of the customer number, login and person code, so they must be
    // assigned after the originals have their final values.
    u.CUST_NO = reg.readString(QuarnRegKey, QStringLiteral("CST_NO"));
    u.UserInfo.CST_CD = u.CUST_NO;
    u.UserInfo.LOGINID = u.LOGINID;
    u.UserInfo.TantouCD = u.TANTOUID;
}

void TWorkStatus::ReadReg()
{
    RegistryStore &user = m_host.UserRegistry();
    const RegistryStore &machine = m_host.MachineRegistry();
    // The administrator mode is the installation's to grant: read from its read-only store,
    // never from the user's own values.
    FisAdmin = machine.readString(QuarnRegKey, QStringLiteral("Admin_Level")) == AdminLevelValue;
    FOrderedGetAdminPW
        = machine.readString(QuarnRegKey, QStringLiteral("OrderedGet_AdminPW"), DefaultOrderedGetAdminPW);

    FREG_SysVer = user.readString(QuarnRegKey, QStringLiteral("SYS_Version"));
    FREG_ExeVer = user.readString(QuarnRegKey, QStringLiteral("EXE_Version"));
    m_installPath = user.readString(QuarnRegKey, QStringLiteral("InstallPath"));
    readAccount(user);

    // The installation's values are taken over when the user has no version or no path yet, or
    // when the installation's version sorts higher as text: "1240" over a stored "1230" migrates,
    // an equal one does not. An empty installation version never counts as newer.
    const QString machineSys = machine.readString(QuarnRegKey, QStringLiteral("SYS_Version"));
    const bool migrate = FREG_SysVer.isEmpty() || m_installPath.isEmpty()
        || (!machineSys.isEmpty() && QString::compare(machineSys, FREG_SysVer, Qt::CaseSensitive) > 0);
    if (!migrate)
        return;

    FREG_SysVer = machineSys;
    FREG_ExeVer = machine.readString(QuarnRegKey, QStringLiteral("EXE_Version"));
    m_installPath = machine.readString(QuarnRegKey, QStringLiteral("InstallPath"));
    if (FREG_SysVer.isEmpty() || m_installPath.isEmpty())
        ShowErrMsg(NoInstallText);

    // The chain stops at the first failed write, and the loop below then writes nothing more.
    bool ok = user.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), FREG_SysVer)
        && user.writeString(QuarnRegKey, QStringLiteral("EXE_Version"), FREG_ExeVer)
        && user.writeString(QuarnRegKey, QStringLiteral("InstallPath"), m_installPath);
    for (const char *name : { "CST_NO", "LoginID", "LoginPW", "MC", "MemberType", "ZOXID" }) {
        const QString v = machine.readString(QuarnRegKey, QLatin1String(name));
        // Empty installation values are skipped, as writing them would wipe the user's own login.
        if (ok && !v.isEmpty())
            ok = user.writeString(QuarnRegKey, QLatin1String(name), v);
    }
    // After a failed write the account from the first readAccount call stays in use.
    if (!ok) {
        ShowErrMsg(RegErrorText);
        return;
    }
    // Read back from the user's key: the installation's values where it has them, and the
    // user's own where it has none (so an update never drops a stored login).
    readAccount(user);
}

void TWorkStatus::WriteReg()
{
    RegistryStore &reg = m_host.UserRegistry();
    const TNowUserInfo &u = NowUserInfo;
    QString storedPw;
    bool ok = true;
    if (!u.PW.isEmpty()) {
        storedPw = SecretStore::protectPassword(u.PW);
        ok = !storedPw.isEmpty(); // never stored in the clear
    }
    // tFirstLogin has no text of its own and is stored as "NOHAVE", so the next start reads it as
    // tNohaveID.
    const QString type = u.MemberType == tECUser ? QStringLiteral("EC")
        : u.MemberType == tZOXUser               ? QStringLiteral("ZOX")
                                                 : QStringLiteral("NOHAVE");
    // The password result is tested last so that the other values are still written when
    // protecting it failed; LoginPW is then stored empty and the error is shown.
    ok = reg.writeString(QuarnRegKey, QStringLiteral("LoginID"), u.LOGINID)
        && reg.writeString(QuarnRegKey, QStringLiteral("LoginPW"), storedPw)
        && reg.writeString(QuarnRegKey, QStringLiteral("ZOXID"), u.TANTOUID)
        && reg.writeString(QuarnRegKey, QStringLiteral("MC"), u.MC)
        && reg.writeString(QuarnRegKey, QStringLiteral("MemberType"), type)
        && reg.writeString(QuarnRegKey, QStringLiteral("CST_NO"), u.CUST_NO) && ok;
    if (!ok)
        ShowErrMsg(RegErrorText);
}

void TWorkStatus::ReadIni()
{
    MemIniFile &ini = m_host.QuarnIni();
    ini.reload();
    TNowUserInfo &u = NowUserInfo;
    u.TokuNM = ini.readString(SecUser, QStringLiteral("TokuName"));
    u.Koujou = ini.readString(SecUser, QStringLiteral("Koujou"));
    u.BushoNM = ini.readString(SecUser, QStringLiteral("BukaName"));
    u.TantouNM = ini.readString(SecUser, QStringLiteral("TantouName"));
    u.Tel = ini.readString(SecUser, QStringLiteral("TEL"));
    u.Fax = ini.readString(SecUser, QStringLiteral("FAX"));
    u.EMail = ini.readString(SecUser, QStringLiteral("EMail"));
    // A person code with "@" was discarded by the registry reading, and its customer code
    // with it, also when the profile is read after the registry.
    u.UserInfo.TokuCD = m_staleCustomer ? QString() : ini.readString(SecUser, QStringLiteral("TOKUCD"));
    // These copies follow the profile fields only at load time. WriteINi saves the fields of
    // NowUserInfo itself, so a change made just in UserInfo is lost, except for TokuCD.
    u.UserInfo.Company = u.TokuNM;
    u.UserInfo.Chubuka = u.BushoNM;
    u.UserInfo.ChuName = u.TantouNM;
    u.UserInfo.Tel = u.Tel;
    u.UserInfo.Fax = u.Fax;
    u.UserInfo.EMail = u.EMail;

    TQuarnSetInfo &s = QuarnSetInfo;
    // The numbers are the defaults for missing keys.
    s.MirvTanKeta = ini.readInteger(SecSetInfo, QStringLiteral("MirvTanKeta"), 74);
    s.Company = ini.readString(SecSetInfo, CompanyKey);
    s.Kenzu = ini.readString(SecSetInfo, QStringLiteral("Kenzu"));
    s.Sekkei = ini.readString(SecSetInfo, QStringLiteral("Sekkei"));
    s.Seizu = ini.readString(SecSetInfo, QStringLiteral("Seizu"));
    s.VaskOpenNum = ini.readInteger(SecSetInfo, QStringLiteral("VaskOpenNum"), 3);
    s.DulmOpenNum = ini.readInteger(SecSetInfo, QStringLiteral("DulmOpenNum"), 3);
}

void TWorkStatus::WriteINi()
{
    MemIniFile &ini = m_host.QuarnIni();
    const TNowUserInfo &u = NowUserInfo;
    // The customer code exists only in UserInfo. If ReadIni dropped it as stale, this stores the
    // empty text and so removes it from the profile as well.
    ini.writeString(SecUser, QStringLiteral("TOKUCD"), u.UserInfo.TokuCD.toString());
    ini.writeString(SecUser, QStringLiteral("TokuName"), u.TokuNM);
    ini.writeString(SecUser, QStringLiteral("Koujou"), u.Koujou);
    ini.writeString(SecUser, QStringLiteral("BukaName"), u.BushoNM);
    ini.writeString(SecUser, QStringLiteral("TantouName"), u.TantouNM);
    ini.writeString(SecUser, QStringLiteral("TEL"), u.Tel);
    ini.writeString(SecUser, QStringLiteral("FAX"), u.Fax);
    ini.writeString(SecUser, QStringLiteral("EMail"), u.EMail);

    const TQuarnSetInfo &s = QuarnSetInfo;
    ini.writeInteger(SecSetInfo, QStringLiteral("MirvTanKeta"), s.MirvTanKeta);
    ini.writeString(SecSetInfo, CompanyKey, s.Company);
    ini.writeString(SecSetInfo, QStringLiteral("Kenzu"), s.Kenzu);
    ini.writeString(SecSetInfo, QStringLiteral("Sekkei"), s.Sekkei);
    ini.writeString(SecSetInfo, QStringLiteral("Seizu"), s.Seizu);
    ini.writeInteger(SecSetInfo, QStringLiteral("VaskOpenNum"), s.VaskOpenNum);
    ini.writeInteger(SecSetInfo, QStringLiteral("DulmOpenNum"), s.DulmOpenNum);
    QString error;
    if (!ini.updateFile(&error))
        ShowErrMsg(error);
}

void TWorkStatus::IniConvert()
{
    MemIniFile &ini = m_host.QuarnIni();
    ini.reload();
    // Any text under UPDATE means the profile is already converted. This method does not set the
    // key itself, so the converter is started again at the next start while it stays empty.
    if (!ini.readString(SecUser, QStringLiteral("UPDATE")).isEmpty())
        return;
    bool stillRuns = true;
    try {
        stillRuns = ExecProgramWait(
            m_host.ProgramFolder() + QStringLiteral("/QuarnConvData"), { QStringLiteral("/cnv") }, 10000, true, false);
    } catch (const std::exception &e) {
        // Caught here so that construction goes on with the unconverted profile.
        ShowErrMsg(QString::fromUtf8(e.what())); // the converter could not be started
        return;
    }
    // A converter still running after the wait counts as failed; once it has ended, the profile is
    // reloaded to pick up what it wrote.
    if (stillRuns)
        ShowErrMsg(QStringLiteral("INIファイル更新失敗"));
    else
        ini.reload();
}

// Returns the kind and also keeps its message and number in FMyMessage and FDriveType. The file
// system type and device are queried only for a mount that is valid and ready; otherwise the empty
// type leads to tError.
TQuarnInstType TWorkStatus::CheckInstType()
{
    const QStorageInfo info(FRootPath);
    const bool valid = info.isValid() && info.isReady();
    const TInstKindResult r = InstKindOfMount(
        valid, valid ? info.fileSystemType() : QByteArray(), valid && deviceIsRemovable(info.device()));
    FMyMessage = r.message;
    FDriveType = int(r.kind);
    return r.kind;
}

// Creates the folder as a side effect, including missing parents, so that a save dialog or writer
// can use it at once. The path is returned even if creating it failed: "/tmp/out" and "a.pdf" give
// "/tmp/out/a.pdf". Without a folder the bare name comes back, and an absolute fileName is
// returned unchanged.
QString ProposedSavePath(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return fileName;
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}
