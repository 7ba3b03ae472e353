// The logins and the registration row against the local remote database.

#include "WorkStatusFixture.h"

#include "OstrelInf.h"
#include "OstrelServer.h"
#include "QuarnMessageDlg.h"
#include "SecretStore.h"

#include <gtest/gtest.h>

// Logs in against a local database file filled from the sample folder. The two mode switches are
// globals, so they are set to false before and after each test.
class LoginTest : public WorkStatusTest
{
protected:
    void SetUp() override
    {
        WorkStatusTest::SetUp();
        OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
        SqlInitialize();
        SqlSetHost(tempPath("remote.db"));
        // Message boxes get a preset answer, so no test waits for a user, and the list of shown
        // texts starts empty.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TQuarnMessageDlg::clearShownTexts();
        NewAuthMode = false;
        NewMasterMode = false;
        // Created last, when the database, the message answers and the modes are already in place.
        ws = std::make_unique<TWorkStatus>(*host);
    }
    void TearDown() override
    {
        // A TWorkStatus writes its values back when it is destroyed, so it has to go while the
        // host and its files still exist.
        ws.reset();
        SqlTerminate();
        OstrelServer::clearFaults();
        NewAuthMode = false;
        NewMasterMode = false;
        WorkStatusTest::TearDown();
    }
    std::unique_ptr<TWorkStatus> ws;
};

TEST_F(LoginTest, UserWithCustomerRowInEitherMasterIsAZoxUser)
{
    // The same login must give the same customer data from the older and the newer master.
    for (bool newer : { false, true }) {
        NewMasterMode = newer;
        ASSERT_TRUE(ws->GetTokuInfo("zox-user", "zox-pass")) << newer;
        const TNowUserInfo &u = ws->NowUserInfo;
        EXPECT_EQ(u.MemberType, tZOXUser);
        EXPECT_EQ(u.TANTOUID, "10000001");
        EXPECT_EQ(u.CUST_NO, "10000001");
        EXPECT_EQ(u.TantouNM, QString::fromUtf8("見本 太郎"));
        EXPECT_EQ(u.TokuNM, QString::fromUtf8("株式会社見本機械"));
        EXPECT_EQ(u.MC, "01");
        EXPECT_EQ(u.UserInfo.TokuCD.toString(), "100001");
        EXPECT_EQ(u.UserInfo.Company.toString(), QString::fromUtf8("株式会社見本機械"));
        EXPECT_EQ(u.UserInfo.NouName.toString(), QString::fromUtf8("納品 三郎"));
        EXPECT_EQ(u.UserInfo.LOGINID.toString(), "zox-user");
    }
    // Written at once: registry and profile.
    EXPECT_EQ(host->user.readString(QuarnRegKey, "MemberType"), "ZOX");
    EXPECT_EQ(host->user.readString(QuarnRegKey, "ZOXID"), "10000001");
    // The work status is still alive here, so these values were stored by the login itself and not
    // on destruction. A new MemIniFile reads what is really on the disk.
    EXPECT_EQ(MemIniFile(tempPath("QuarnW.ini")).readString("USER_V2", "TOKUCD"), "100001");
}

TEST_F(LoginTest, UserWithoutCustomerRowStillLogsInAsEcUser)
{
    // The old company must be emptied by the login. Otherwise a user without a customer row would
    // keep the data of the one before.
    ws->NowUserInfo.UserInfo.Company = "stale";
    ASSERT_TRUE(ws->GetTokuInfo("ec-user", "ec-pass"));
    EXPECT_EQ(ws->NowUserInfo.MemberType, tECUser);
    EXPECT_EQ(ws->NowUserInfo.TokuNM, "");
    EXPECT_EQ(ws->NowUserInfo.MC, "");
    EXPECT_EQ(ws->NowUserInfo.UserInfo.Company.toString(), "");
    EXPECT_EQ(host->user.readString(QuarnRegKey, "MemberType"), "EC");
}

TEST_F(LoginTest, WrongOrBlankCredentialsFailWithoutMessage)
{
    EXPECT_FALSE(ws->GetTokuInfo("zox-user", "wrong"));
    EXPECT_FALSE(ws->GetTokuInfo("nobody", "zox-pass"));
    // An ID or password made of blanks fails like a wrong one. A refused login shows no message
    // and leaves the member type as it was, in both authentication modes.
    EXPECT_FALSE(ws->GetTokuInfo("   ", "zox-pass"));
    EXPECT_FALSE(ws->GetTokuInfo("zox-user", " "));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    EXPECT_EQ(ws->NowUserInfo.MemberType, tFirstLogin);
    NewAuthMode = true;
    EXPECT_FALSE(ws->GetTokuInfo("nolt-user", "wrong"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(LoginTest, QuotesInIdAndPasswordReachTheServerAsText)
{
    // The quote, the comment sign and the semicolon must be compared as plain text. In the last
    // call, quotes that ended the SQL text would make '1'='1' part of the condition, and the login
    // would succeed.
    ASSERT_TRUE(ws->GetTokuInfo("o'brien", "it's -- ok;"));
    EXPECT_EQ(ws->NowUserInfo.TANTOUID, "10000004");
    EXPECT_EQ(ws->NowUserInfo.MemberType, tZOXUser);
    EXPECT_FALSE(ws->GetTokuInfo("o' OR '1'='1", "x' OR '1'='1"));
}

TEST_F(LoginTest, ServerAuthenticationMode)
{
    NewAuthMode = true;
    ASSERT_TRUE(ws->GetTokuInfo("nolt-user", "nolt-pass"));
    EXPECT_EQ(ws->NowUserInfo.TANTOUID, "10000003");
    EXPECT_EQ(ws->NowUserInfo.MemberType, tZOXUser);
    EXPECT_EQ(ws->NowUserInfo.TokuNM, QString::fromUtf8("サンプル精機株式会社"));
    // The password stays in NowUserInfo as typed in this mode as well.
    EXPECT_EQ(ws->NowUserInfo.PW, "nolt-pass");
}

TEST_F(LoginTest, StoredCredentialsLogInAndServerFailuresAreShown)
{
    host->user.writeString(QuarnRegKey, "LoginID", "zox-user");
    host->user.writeString(QuarnRegKey, "LoginPW", SecretStore::protectPassword("zox-pass"));
    // With the ID and password cleared in memory, the login can only succeed with the values
    // stored in the registry.
    ws->NowUserInfo.LOGINID.clear();
    ws->NowUserInfo.PW.clear();
    EXPECT_TRUE(ws->isLogin());
    EXPECT_TRUE(ws->ZOXLoginCheck());

    // Unlike a wrong password, a server that cannot be reached is reported to the user with the
    // server's own text. TearDown removes the fault again.
    OstrelServer::setUnreachable(true, QString::fromUtf8("サーバーに接続できません"));
    EXPECT_FALSE(ws->GetTokuInfo("zox-user", "zox-pass"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().join("|").contains(QString::fromUtf8("サーバーに接続できません")));
}

TEST_F(LoginTest, LoginDialogFallbackReportsAFailureButNotACancel)
{
    ws->NowUserInfo.LOGINID = "zox-user";
    ws->NowUserInfo.PW = "wrong";
    QString seenTitle;
    int answer = -1;
    // Stored credentials that fail lead to this dialog. Its answer decides the result: -1 is a
    // cancel and stays silent, 0 is a failure and gives one message, and 1 counts as logged in.
    TWorkStatus::setLoginDialog([&](const QString &title) {
        seenTitle = title;
        return answer;
    });
    EXPECT_FALSE(ws->ZOXLoginCheck(QString::fromUtf8("見積にはログインが必要です")));
    EXPECT_EQ(seenTitle, QString::fromUtf8("見積にはログインが必要です"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().filter(QString::fromUtf8("ログインに失敗しました")).isEmpty());
    answer = 0;
    EXPECT_FALSE(ws->ZOXLoginCheck());
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().filter(QString::fromUtf8("ログインに失敗しました")).size(), 1);
    answer = 1;
    EXPECT_TRUE(ws->ZOXLoginCheck());
    // The dialog is static and refers to local variables of this test, so it must not stay set.
    TWorkStatus::setLoginDialog({});
}

TEST_F(LoginTest, RegistrationRowIsWrittenAndFound)
{
    ASSERT_TRUE(ws->GetTokuInfo("zox-user", "zox-pass"));
    // No row exists before the registration, and an empty customer number finds none either.
    EXPECT_FALSE(ws->GetQuarnTouroku(ws->NowUserInfo.CUST_NO));
    EXPECT_FALSE(ws->GetQuarnTouroku(""));
    ws->NowUserInfo.TantouNM = "O'Hara"; // a quote in a value
    ASSERT_TRUE(ws->QuarnTouroku());
    EXPECT_TRUE(ws->GetQuarnTouroku(ws->NowUserInfo.CUST_NO));
    // Reads the row directly from the database, to check the stored columns and not just that the
    // row is found.
    SqlClearSQL();
    SqlAppendSQL("Select USERNAME, MEMBER_TYPE, REGVER, ANS_Q12, ANS_TOKUCD, TOKUCD From QUARN_USERREG_TBL Where "
                 "CST_CD = '10000001'");
    SqlExecute();
    EXPECT_EQ(SqlGetValueAsString(0, "USERNAME"), "O'Hara");
    EXPECT_EQ(SqlGetValueAsString(0, "MEMBER_TYPE"), "1");
    EXPECT_EQ(SqlGetValueAsString(0, "REGVER"), "1.52");
    EXPECT_EQ(SqlGetValueAsString(0, "ANS_Q12"), "1");
    EXPECT_EQ(SqlGetValueAsString(0, "ANS_TOKUCD"), "000000");
    EXPECT_EQ(SqlGetValueAsString(0, "TOKUCD"), "100000"); // first six characters of the person code
}
