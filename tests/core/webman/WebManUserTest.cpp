// The manager takes its user from the work status when it is made.

#include <Quarn_WebMan.h>
#include <WorkStatusFixture.h>

#include <QuarnMessageDlg.h>

class WebManUser : public WorkStatusTest
{
};

TEST_F(WebManUser, TheManagerActsForTheUserOfTheWorkStatus)
{
    // Set before the manager is made, so that a message box during construction would be answered
    // instead of waiting for a click.
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TWorkStatus ws(*host);
    ws.NowUserInfo.CUST_NO = QStringLiteral("10000003");
    ws.NowUserInfo.TANTOUID = QStringLiteral("10000003");
    ws.NowUserInfo.UserInfo.TokuCD = QStringLiteral("100003");
    WorkStatus = &ws;
    const TZoxDBMan man;
    // The pointer is cleared before anything is checked, so the expectations below show that the
    // manager took the values over when it was made and does not look them up in the work status
    // later.
    WorkStatus = nullptr;
    TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
    EXPECT_EQ(man.User().CUST_NO, QLatin1String("10000003"));
    EXPECT_EQ(man.User().TANTOUID, QLatin1String("10000003"));
    EXPECT_EQ(man.User().TokuCD, QLatin1String("100003"));
    EXPECT_EQ(man.User().SysVer, 1520);
    EXPECT_EQ(man.OrderConfirmUrl(7),
        QStringLiteral("https://quarn.korvel.example/ornix/quarn-login.php?PAGEID=32&SEQ=7&ORDER_MODE=2"));
}
