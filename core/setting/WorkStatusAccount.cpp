// The account operations of the work status: SQL login, stored-credential login, the login
// dialog fallback and the registration row.

#include "Quarn_Setting.h"

#include "OstrelInf.h"
#include "QuarnMessageDlg.h"
#include "RegistryStore.h"
#include "SecretStore.h"
#include "WaitCursor.h"

#include <QDate>

#include <exception>

namespace {

// Shorthand for SqlQuote. The statements in this file are assembled as text, so a value that goes
// into one, typed or read back from the server, passes through here first.
QString q(const QString &text) { return SqlQuote(text); }

// The columns of set 0 that a login answers with (telephone, fax and e-mail are named alike).
struct UserColumns
{
    // Only the columns whose names differ between the two login queries are listed, which lets
    // takeUser serve both.
    const char *tantouId, *tantouName, *deptName, *custNo, *tokuCD;
};

// Copies the login answer out of result set 0 into u. It must run before the next SQL call,
// because customerStep issues its own query and replaces that set. Nothing is checked here:
// GetTokuInfo calls it only once the login has been accepted.
void takeUser(TNowUserInfo &u, const UserColumns &c, const QString &id, const QString &password)
{
    auto value = [](const char *column) { return SqlGetValueAsString(0, QLatin1String(column)); };
    u.TANTOUID = value(c.tantouId);
    u.LOGINID = id;
    u.PW = password;
    u.TantouNM = value(c.tantouName);
    u.BushoNM = value(c.deptName);
    u.Tel = value("TEL");
    u.Fax = value("FAX");
    u.CUST_NO = value(c.custNo);
    u.EMail = value("EMAIL");
    // The array holds six characters. customerStep takes its search key from this field, not from
    // the query result.
    u.UserInfo.TokuCD = value(c.tokuCD);
}

TWorkStatus::LoginDialog &loginDialog()
{
    // Constructed on first use, so a dialog unit can register itself during static initialisation
    // whatever the order of the units. It stays empty until setLoginDialog is called.
    static TWorkStatus::LoginDialog dialog;
    return dialog;
}

} // namespace

void TWorkStatus::setLoginDialog(LoginDialog dialog) { loginDialog() = std::move(dialog); }

// Second half of a login: looks up the customer row for the code that takeUser stored, then saves
// the user to registry and ini. It returns true even when no row is found; the user is then logged
// in as tECUser instead of tZOXUser. SQL errors travel up to the catch in GetTokuInfo.
bool TWorkStatus::customerStep(bool newerMaster)
{
    TNowUserInfo &u = NowUserInfo;
    const QString tokuCD = u.UserInfo.TokuCD.toString();
    SqlClearSQL();
    // Both queries rename their columns to EIGYOCD, TOKUNAME, CHUBUKA and so on, so the reading
    // code below is the same for either master.
    if (newerMaster)
        SqlAppendSQL(
            QStringLiteral("Select MC_PLANT_CODE EIGYOCD, NTV_CUSTOMER_NAME1 TOKUNAME, NTV_ORDER_DEPARTMENT CHUBUKA, "
                           "NTV_ORDER_PERSON CHUNAME, NTV_DELIVELY_DEPARTMENT NOUBUKA, NTV_DELIVELY_PERSON NOUNAME "
                           "from EC_CUSTOMER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND CUSTOMER_CODE = ")
            + q(tokuCD));
    else
        SqlAppendSQL(
            QStringLiteral("Select EIGYOCD,TOKUNAME,CHUBUKA,CHUNAME,NOUBUKA,NOUNAME from EC_TOKUISAKI_MST@LINK_ORCL "
                           "where TOKUCD = ")
            + q(tokuCD));
    SqlExecute();
    // Exactly one row makes a tZOXUser; zero rows, or two for the same code, lead to the other
    // branch.
    if (SqlGetRecordCount(0) == 1) {
        u.MemberType = tZOXUser;
        u.TokuNM = SqlGetValueAsString(0, QStringLiteral("TOKUNAME"));
        u.MC = SqlGetValueAsString(0, QStringLiteral("EIGYOCD"));
        u.UserInfo.CST_CD = u.CUST_NO;
        u.UserInfo.TantouCD = u.TANTOUID;
        u.UserInfo.EMail = u.EMail;
        u.UserInfo.Tel = u.Tel;
        u.UserInfo.Fax = u.Fax;
        u.UserInfo.LOGINID = u.LOGINID;
        u.UserInfo.Company = u.TokuNM;
        u.UserInfo.Chubuka = SqlGetValueAsString(0, QStringLiteral("CHUBUKA"));
        u.UserInfo.ChuName = SqlGetValueAsString(0, QStringLiteral("CHUNAME"));
        u.UserInfo.Noubuka = SqlGetValueAsString(0, QStringLiteral("NOUBUKA"));
        u.UserInfo.NouName = SqlGetValueAsString(0, QStringLiteral("NOUNAME"));
    } else {
        // The customer texts are emptied so that those of a previously logged-in user are not
        // saved under the new one.
        u.MemberType = tECUser;
        u.TokuNM.clear();
        u.MC.clear();
        u.UserInfo.Company = QString();
        u.UserInfo.Chubuka = QString();
        u.UserInfo.ChuName = QString();
        u.UserInfo.Noubuka = QString();
        u.UserInfo.NouName = QString();
    }
    WriteReg();
    WriteINi();
    return true;
}

// Logs in on the server and fills NowUserInfo. A blank ID or password gives false without a
// message or a query, a refused login gives false silently, and an exception is shown to the user.
// NowUserInfo is changed only after the server has accepted the login.
bool TWorkStatus::GetTokuInfo(const QString &sID, const QString &sPW)
{
    if (sID.trimmed().isEmpty() || sPW.trimmed().isEmpty())
        return false;
    WaitCursor wait;
    TNowUserInfo &u = NowUserInfo;
    try {
        if (NewAuthMode) {
            SqlClearSQL();
            SqlAppendSQL(
                QStringLiteral("SELECT NOLT_AUTH(") + q(sID) + QStringLiteral(", ") + q(sPW) + QStringLiteral(")"));
            SqlExecute();
            // Accepted only when there is a single row and its status is the text "0".
            if (SqlGetRecordCount(0) != 1 || SqlGetValueAsString(0, QStringLiteral("status")) != QLatin1String("0"))
                return false;
            static const UserColumns authColumns { "userCode", "ntvUserName", "ntvDeptName", "usercode",
                "customerCode" };
            takeUser(u, authColumns, sID, sPW);
            return customerStep(true);
        }

        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("SELECT ZOX_ENCRYPT(") + q(sPW) + QStringLiteral(") PW From Dual"));
        SqlExecute();
        // Kept in a variable because the next statements replace the result set it comes from.
        const QString storedPw = SqlGetValueAsString(0, QStringLiteral("PW"));

        SqlClearSQL();
        SqlAppendSQL(
            QStringLiteral("Select CUSTOMER_CODE TOKUCD, USER_CODE TANTOUCD, NTV_USER_NAME ID_NAME_KANJ, "
                           "NTV_DEPT_NAME NAME_KANJ, TEL, FAX, USER_CODE CUSTOMERCD, EMAIL from MS_USER_MST@LINK_CHAIN "
                           "where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
            + q(sID));
        // Second statement of the same batch, so its answer is result set 1, while the user row is
        // set 0.
        SqlAppendSQL(QStringLiteral("SELECT ID FROM MS_ACCOUNT_MST@LINK_CHAIN WHERE ID = (Select USER_CODE from "
                                    "MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
            + q(sID) + QStringLiteral(")") + QStringLiteral(" AND PASSWORD = ") + q(storedPw));
        SqlExecute();
        // Set 0 is found by login ID alone, even with a wrong password, so the decision rests on
        // set 1, which also compares the password.
        if (SqlGetRecordCount(1) != 1)
            return false;
        static const UserColumns userColumns { "TANTOUCD", "ID_NAME_KANJ", "NAME_KANJ", "CUSTOMERCD", "TOKUCD" };
        takeUser(u, userColumns, sID, sPW);
        return customerStep(NewMasterMode);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
}

// Repeats the full server login on each call; no earlier success is remembered.
bool TWorkStatus::isLogin()
{
    WaitCursor wait;
    TNowUserInfo &u = NowUserInfo;
    try {
        // If either part is missing, both are read from the registry, so an ID in memory is never
        // paired with a stored password of another login. When nothing is stored, GetTokuInfo
        // answers false quietly and ZOXLoginCheck can go on to the dialog.
        if (u.LOGINID.isEmpty() || u.PW.isEmpty()) {
            const RegistryStore &reg = m_host.UserRegistry();
            u.LOGINID = reg.readString(QuarnRegKey, QStringLiteral("LoginID"));
            u.PW = SecretStore::unprotectPassword(
                reg.readString(QuarnRegKey, QStringLiteral("LoginPW")), SecretStore::LegacyForm::Scrambled);
        }
        return GetTokuInfo(u.LOGINID.trimmed(), u.PW.trimmed());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TWorkStatus::ZOXLoginCheck(const QString &title)
{
    if (isLogin())
        return true;
    // Without a login dialog in the program there is nobody to ask: taken as cancelled.
    const int code = loginDialog() ? loginDialog()(title) : -1;
    // Result 1 is success and -1 a silent cancel; another code, such as 0, also shows the failure
    // message.
    const bool ok = code == 1;
    if (!ok && code != -1)
        ShowErrMsg(QStringLiteral("ログインに失敗しました"));
    return ok;
}

// Inserts one registration row from NowUserInfo, which a login must have filled before. The values
// are matched to the columns by position: 10 user fields, 12 zeros and 4 closing values make the
// 26 columns named below. Adding a column means adding its value at the same place.
bool TWorkStatus::QuarnTouroku()
{
    WaitCursor wait;
    const TNowUserInfo &u = NowUserInfo;
    QStringList values { q(u.CUST_NO), q(QString::number(int(u.MemberType))), q(u.MC), q(u.TANTOUID.left(6)),
        q(u.TokuNM), q(u.BushoNM), q(u.TantouNM), q(u.Tel), q(u.Fax), q(u.EMail) };
    for (int i = 0; i < 12; ++i) // ANS_KENGEN and ANS_Q1 to ANS_Q11
        values << q(QStringLiteral("0"));
    values << q(FANS_Q12) << q(QStringLiteral("000000")) << q(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
           << q(VersionNumberToText(REG_SysVer()));
    const QString sql
        = QStringLiteral("Insert into QUARN_USERREG_TBL (CST_CD, MEMBER_TYPE, MC, TOKUCD, TOKUNAME, BUSHONAME, "
                         "USERNAME, TEL, FAX, EMAIL, ANS_KENGEN, ANS_Q1, ANS_Q2, ANS_Q3, ANS_Q4, ANS_Q5, ANS_Q6, "
                         "ANS_Q7, ANS_Q8, ANS_Q9, ANS_Q10, ANS_Q11, ANS_Q12, ANS_TOKUCD, TOUROKUDAY, REGVER)")
        + QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
    try {
        SqlClearSQL();
        SqlAppendSQL(sql);
        SqlExecute();
        return true;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
}

// Tells whether the customer number has a registration row; several rows count like one. A failed
// query also answers false, after a message, so false alone does not prove that the customer is
// unregistered.
bool TWorkStatus::GetQuarnTouroku(const QString &sCust_CD)
{
    if (sCust_CD.isEmpty())
        return false;
    try {
        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select Count(*) Cnt From QUARN_USERREG_TBL Where CST_CD = ") + q(sCust_CD));
        SqlExecute();
        return SqlGetValueAsString(0, QStringLiteral("Cnt")) != QLatin1String("0");
    } catch (const std::exception &) {
        ShowErrMsg(QStringLiteral("Quarnクラブ会員登録エラー"));
        return false;
    }
}
