// The start-up step's remote statements against the local remote database: the user-update
// row once per changed check flag, and the server switch that turns the new login on.

#include "AppTestSupport.h"
#include "QuarnMain.h"
#include "RegistryStore.h"
#include "RemoteDbTest.h"

#include "OstrelInf.h"

namespace {

// Starts the main window against a remote test database and checks what that start writes there,
// which messages it shows and which mode flags it sets in ctx. SetUp gives ctx a known customer,
// login and version numbers, so the row a start adds to QUARN_USER_UPDATE can be compared value by
// value. Both tests put CHECK_DONE to 0 in the registry before a window is built, because that
// flag decides whether the row is sent, and they serve events after show() before looking at the
// results.
class StartUpRemoteTest : public AppTestOn<RemoteDbTest>
{
protected:
    void SetUp() override
    {
        AppTestOn<RemoteDbTest>::SetUp();
        ctx.isVerCheck = false;
        ctx.PDFCatalogVer = QStringLiteral("0");
        ctx.MemberType = tECUser;
        ctx.CUST_NO = QStringLiteral("1001");
        // The apostrophe has to survive the trip through the SQL text: unescaped, it would end the
        // string literal early.
        ctx.TANTOUID = QStringLiteral("T'01");
        ctx.LOGINID = QStringLiteral("user01");
        ctx.REG_SysVer = 5031;
        ctx.REG_ExeVer = 1100;
        // Panels are answered at once, as nobody is there to close them. The hook is static, so
        // TearDown must empty it again.
        TfrmQuarnwMain::setPanelAnswer([](QDialog *) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        TfrmQuarnwMain::setPanelAnswer({});
        AppTestOn<RemoteDbTest>::TearDown();
    }
    int userUpdateRows()
    {
        return firstValue(QStringLiteral("SELECT COUNT(*) AS N FROM QUARN_USER_UPDATE"), QStringLiteral("N")).toInt();
    }
};

} // namespace

TEST_F(StartUpRemoteTest, UserUpdateRowAndServerSwitches)
{
    // The table may already hold rows, so later counts are compared with this one.
    const int before = userUpdateRows();
    RegistryStore::currentUser().writeString(
        QStringLiteral("Software\\KORVEL CORP\\QuarnW"), QStringLiteral("CHECK_DONE"), QStringLiteral("0"));
    {
        // Leaving the block destroys the window, so the second start below is a separate one.
        TfrmQuarnwMain main({ QStringLiteral("QuarnW") });
        main.show();
        serveEvents(400);
    }
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_EQ(userUpdateRows(), before + 1);
    runBatch({ QStringLiteral(
        "SELECT CST_CD, TANTOUID, MEMBERTYPE, SYSVER FROM QUARN_USER_UPDATE WHERE LOGINID = 'user01'") });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CST_CD")), QStringLiteral("1001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TANTOUID")), QStringLiteral("T'01"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SYSVER")), QStringLiteral("5031"));
    EXPECT_EQ(RegistryStore::currentUser().readString(
                  QStringLiteral("Software\\KORVEL CORP\\QuarnW"), QStringLiteral("CHECK_DONE")),
        QStringLiteral("1"));
    EXPECT_TRUE(ctx.NewAuthMode); // the sample switch table has EC70_START = "1"
    EXPECT_TRUE(ctx.NewMasterMode);

    // The flag is set now: the next start sends no row.
    {
        TfrmQuarnwMain main({ QStringLiteral("QuarnW") });
        main.show();
        serveEvents(400);
    }
    EXPECT_EQ(userUpdateRows(), before + 1);
}

TEST_F(StartUpRemoteTest, AFailedUserUpdateSaysSoAndTheStartGoesOn)
{
    RegistryStore::currentUser().writeString(
        QStringLiteral("Software\\KORVEL CORP\\QuarnW"), QStringLiteral("CHECK_DONE"), QStringLiteral("0"));
    // Only this table goes; the server switches must still be readable afterwards.
    runBatch({ QStringLiteral("DROP TABLE QUARN_USER_UPDATE") });
    TfrmQuarnwMain main({ QStringLiteral("QuarnW") });
    main.show();
    serveEvents(400);
    const QStringList texts = TQuarnMessageDlg::shownTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("利用状況の登録に失敗しました")));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("バージョンアップを確認しました")));
    EXPECT_TRUE(ctx.NewAuthMode); // the switch table was still read
    EXPECT_TRUE(main.isVisible());
}
