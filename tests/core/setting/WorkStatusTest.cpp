/*
 * Checks how TWorkStatus builds the state of the program from the user's registry, the
 * installation's registry and the profile in QuarnW.ini, and how it decides whether the network
 * can be reached. The constructor reads these sources and the destructor writes them back, so many
 * tests keep the object in an inner block and look at the stored values after it. A second object
 * then shows what the next start would see. The online probe and its addresses are static and
 * outlive the object that uses them.
 */
#include "WorkStatusFixture.h"

#include "SecretStore.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

TEST(InstKind, MountsGiveTheKindAndItsText)
{
    // The file system type decides the kind, and the removable flag only changes the text of a
    // local drive: vfat on a removable drive is still tNormal. A network file system stays tNetUse
    // whatever the flag says. A type that is not known, such as tmpfs, ends as tError just like an
    // invalid mount.
    const struct
    {
        bool valid;
        const char *fs;
        bool removable;
        TQuarnInstType kind;
        const char *message;
    } cases[] = {
        { true, "ext4", false, tNormal, "ハードディスクドライブ起動されました" },
        { true, "vfat", true, tNormal, "リムーバブルドライブ起動されました" },
        { true, "nfs4", false, tNetUse, "ネットワークドライブ起動されました" },
        { true, "cifs", false, tNetUse, "ネットワークドライブ起動されました" },
        { true, "iso9660", true, tCDstart, "CD起動されました" },
        { true, "tmpfs", false, tError, "未知、不定、又は存在しないドライブです" },
        { false, "", false, tError, "未知、不定、又は存在しないドライブです" },
    };
    for (const auto &c : cases) {
        const TInstKindResult r = InstKindOfMount(c.valid, c.fs, c.removable);
        EXPECT_EQ(r.kind, c.kind) << c.fs;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.fs;
    }
}

TEST(CustomDragObj, CursorFollowsAcceptanceAndTheCtrlKey)
{
    // A refused drop wins over the Ctrl key. Ctrl is tested as one bit among the modifiers, so
    // holding Shift as well still means copy.
    EXPECT_EQ(TCustomDragObj::GetDragCursor(false, Qt::ControlModifier), Qt::ForbiddenCursor);
    EXPECT_EQ(TCustomDragObj::GetDragCursor(true, Qt::ControlModifier | Qt::ShiftModifier), Qt::DragCopyCursor);
    EXPECT_EQ(TCustomDragObj::GetDragCursor(true, Qt::NoModifier), Qt::DragMoveCursor);
}

TEST_F(WorkStatusTest, RegistryValuesReadAsTheirMemberTypes)
{
    // ZOX counts only together with an ID, and without one the user falls back to EC. The
    // comparison minds upper and lower case, so "zox" is unknown and reads as a first login, which
    // is stored as NOHAVE.
    const struct
    {
        const char *memberType;
        const char *zoxId;
        TMemberType expected;
        const char *writtenBack;
    } cases[] = {
        { "EC", "T001", tECUser, "EC" },
        { "ZOX", "T001", tZOXUser, "ZOX" },
        { "ZOX", "", tECUser, "EC" },
        { "ZOX", "a@b", tECUser, "EC" }, // an ID with "@" is discarded
        { "NOHAVE", "", tNohaveID, "NOHAVE" },
        { "", "", tFirstLogin, "NOHAVE" },
        { "zox", "T001", tFirstLogin, "NOHAVE" },
    };
    for (const auto &c : cases) {
        // The object of the round before has written its own values back, so each round sets all
        // three inputs again.
        host->user.writeString(QuarnRegKey, "MemberType", c.memberType);
        host->user.writeString(QuarnRegKey, "ZOXID", c.zoxId);
        host->ini.writeString("USER_V2", "TOKUCD", "100001");
        host->ini.updateFile();
        {
            TWorkStatus ws(*host);
            EXPECT_EQ(ws.NowUserInfo.MemberType, c.expected) << c.memberType << "/" << c.zoxId;
            // An ID with "@" is dropped together with the customer code from the profile; in the
            // other cases the code stays, even when the ID is empty.
            const bool discarded = QString(c.zoxId).contains('@');
            EXPECT_EQ(ws.NowUserInfo.TANTOUID.isEmpty(), QString(c.zoxId).isEmpty() || discarded);
            EXPECT_EQ(ws.NowUserInfo.UserInfo.TokuCD.toString(), discarded ? "" : "100001") << c.zoxId;
        }
        EXPECT_EQ(host->user.readString(QuarnRegKey, "MemberType"), c.writtenBack) << c.memberType;
    }
}

TEST_F(WorkStatusTest, InstallationValuesComeOverWhenNewerOrMissing)
{
    // Nothing in the user's key yet: the installation's values and account come over.
    host->machineWriter.writeString(QuarnRegKey, "LoginID", "zox-user");
    // The installation's CST_NO arrives in the user's profile under another name, CST_CD.
    host->machineWriter.writeString(QuarnRegKey, "CST_NO", "10000001");
    {
        TWorkStatus ws(*host);
        // Versions are compared as whole numbers of thousandths, so "1.52" reads as 1520.
        EXPECT_EQ(ws.REG_SysVer(), 1520);
        EXPECT_EQ(ws.REG_ExeVer(), 2100);
        EXPECT_EQ(ws.NowUserInfo.LOGINID, "zox-user");
        EXPECT_EQ(ws.NowUserInfo.UserInfo.CST_CD.toString(), "10000001");
    }
    EXPECT_EQ(host->user.readString(QuarnRegKey, "SYS_Version"), "1.52");
    EXPECT_EQ(host->user.readString(QuarnRegKey, "InstallPath"), "/opt/quarn");

    // An update of the installation without account values keeps the user's own login.
    host->user.writeString(QuarnRegKey, "LoginID", "own-id");
    // Without this the newer installation would bring its own login along. Only values that the
    // installation really has may replace those of the user.
    host->machineWriter.deleteValue(QuarnRegKey, "LoginID");
    installed("1.60", "/opt/quarn");
    {
        TWorkStatus ws(*host);
        EXPECT_EQ(ws.REG_SysVer(), 1600);
        EXPECT_EQ(ws.NowUserInfo.LOGINID, "own-id");
    }
    // An older installation value does not replace the user's.
    installed("1.40", "/opt/quarn");
    // 1.40 is older than the 1.60 taken over before, so the user's version stays at 1600.
    TWorkStatus ws(*host);
    EXPECT_EQ(ws.REG_SysVer(), 1600);
}

TEST_F(WorkStatusTest, AdministratorModeOnlyFromTheInstallation)
{
    // The user can write this key, so the right value in it must not switch the mode on. The same
    // value in the installation's key does.
    host->user.writeString(QuarnRegKey, "Admin_Level", AdminLevelValue);
    {
        TWorkStatus ws(*host);
        EXPECT_FALSE(ws.isAdmin());
    }
    host->machineWriter.writeString(QuarnRegKey, "Admin_Level", AdminLevelValue);
    TWorkStatus ws(*host);
    EXPECT_TRUE(ws.isAdmin());
}

TEST_F(WorkStatusTest, LoginPasswordIsNeverStoredInTheClear)
{
    const QString password = QString::fromUtf8("pa$$-秘密-word");
    {
        TWorkStatus ws(*host);
        ws.NowUserInfo.LOGINID = "zox-user";
        ws.NowUserInfo.PW = password;
    }
    const QByteArray reg = fileBytes("registry.ini");
    // The ASCII part is searched for by itself because a settings file may store the other
    // characters in escaped form. A search for the whole password alone could then miss it.
    EXPECT_FALSE(reg.contains("pa$$")) << reg.constData();
    EXPECT_FALSE(reg.contains(password.toUtf8()));
    EXPECT_TRUE(SecretStore::isProtected(host->user.readString(QuarnRegKey, "LoginPW")));
    // A second start must get the original text back, including the characters outside ASCII.
    TWorkStatus ws(*host);
    EXPECT_EQ(ws.NowUserInfo.PW, password);
}

TEST_F(WorkStatusTest, OlderScrambledPasswordIsReadAndStoredProtected)
{
    // The older form is still understood when it is read. Ending the object stores the password
    // again, now in the protected form.
    const QString old = SecretStore::scramble("zox-pass", SecretStore::legacyKey());
    host->user.writeString(QuarnRegKey, "LoginPW", old);
    {
        TWorkStatus ws(*host);
        EXPECT_EQ(ws.NowUserInfo.PW, "zox-pass");
    }
    const QString stored = host->user.readString(QuarnRegKey, "LoginPW");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(fileBytes("registry.ini").contains("zox-pass"));
}

TEST_F(WorkStatusTest, ProfileAndSettingsRoundTripThroughTheIniFile)
{
    {
        TWorkStatus ws(*host);
        EXPECT_EQ(ws.QuarnSetInfo.MirvTanKeta, 74);
        EXPECT_EQ(ws.QuarnSetInfo.VaskOpenNum, 3);
        EXPECT_EQ(ws.QuarnSetInfo.DulmOpenNum, 3);
        EXPECT_EQ(ws.QuarnSetInfo.Company, ""); // a missing company key reads empty
        EXPECT_EQ(ws.ANS_Q12(), "1");
        ws.NowUserInfo.TokuNM = QString::fromUtf8("株式会社見本機械");
        ws.NowUserInfo.Tel = "03-1234-5678";
        ws.NowUserInfo.UserInfo.TokuCD = "100001";
        // Both values are changed only so that the reset has something to undo: 60 goes back to
        // 74, and the company returns to its default.
        ws.QuarnSetInfo.MirvTanKeta = 60;
        ws.QuarnSetInfo.Company = QString::fromUtf8("見本");
        ws.ResetQuarnSetInfo();
        EXPECT_EQ(ws.QuarnSetInfo.Company, QString::fromUtf8("株式会社Korvel"));
        EXPECT_TRUE(host->verCheck);
        // Set after the reset, which would otherwise have a chance to clear it, so that it can be
        // found again at the next start.
        ws.QuarnSetInfo.Kenzu = QString::fromUtf8("検図者");
    }
    MemIniFile ini(tempPath("QuarnW.ini"));
    EXPECT_EQ(ini.readString("USER_V2", "TokuName"), QString::fromUtf8("株式会社見本機械"));
    EXPECT_EQ(ini.readString("QuarnSetInfo", QString::fromUtf8("株式会社Korvel")), QString::fromUtf8("株式会社Korvel"));
    TWorkStatus ws(*host);
    EXPECT_EQ(ws.NowUserInfo.Tel, "03-1234-5678");
    // Telephone and company were set on NowUserInfo only, but after reading they also stand in the
    // nested UserInfo.
    EXPECT_EQ(ws.NowUserInfo.UserInfo.Tel.toString(), "03-1234-5678");
    EXPECT_EQ(ws.NowUserInfo.UserInfo.Company.toString(), QString::fromUtf8("株式会社見本機械"));
    EXPECT_EQ(ws.NowUserInfo.UserInfo.TokuCD.toString(), "100001");
    EXPECT_EQ(ws.QuarnSetInfo.MirvTanKeta, 74);
    EXPECT_EQ(ws.QuarnSetInfo.Kenzu, QString::fromUtf8("検図者"));
}

TEST_F(WorkStatusTest, ReachabilityFollowsOfflineModeOnlineCheckAndTheProbes)
{
    TWorkStatus ws(*host);
    QList<QUrl> probed;
    QList<QNetworkProxy> proxies;
    QList<bool> answers;
    // Records each probe and gives the prepared answers in order. With no answer left it reports
    // offline, so an extra probe cannot pass as a success.
    TWorkStatus::setOnlineProbe([&](const QUrl &url, const QNetworkProxy &proxy) {
        probed << url;
        proxies << proxy;
        return answers.isEmpty() ? false : answers.takeFirst();
    });
    TWorkStatus::setOnlineProbeUrls(QUrl("https://first.example/"), QUrl("https://second.example/"));

    // Offline mode answers no at once, and with the online check switched off the answer is yes.
    // Neither case may send a probe.
    host->offline = true;
    host->onlineCheck = false;
    EXPECT_FALSE(ws.isOnline());
    host->offline = false;
    EXPECT_TRUE(ws.isOnline());
    EXPECT_TRUE(probed.isEmpty());

    host->onlineCheck = true;
    // The second address is asked only after the first has failed, and one answer from either is
    // enough.
    answers = { false, true };
    EXPECT_TRUE(ws.isOnline());
    EXPECT_EQ(probed, (QList<QUrl> { QUrl("https://first.example/"), QUrl("https://second.example/") }));
    answers = { false, false };
    EXPECT_FALSE(ws.isOnline());

    // Both lists are emptied so that index 0 belongs to the probe through the proxy. As that first
    // probe succeeds, the second address is not asked.
    probed.clear();
    proxies.clear();
    host->useProxy = true;
    host->proxyAddress = "proxy.example";
    host->proxyPort = 8080;
    answers = { true };
    EXPECT_TRUE(ws.isOnline());
    ASSERT_EQ(probed.size(), 1);
    EXPECT_EQ(proxies[0].type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxies[0].hostName(), "proxy.example");
    EXPECT_EQ(proxies[0].port(), 8080);
    // The probe refers to local lists of this test and would outlive them if it stayed set.
    TWorkStatus::setOnlineProbe({});
}

TEST_F(WorkStatusTest, DefaultProbeTakesAnyAnswerOfTheSiteAndNoAnswerAsOffline)
{
    // Proxy settings in the environment could send the requests for the local servers elsewhere.
    for (const char *proxyVar : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        qunsetenv(proxyVar);
    // A site that refuses the request method still answers.
    QTcpServer site;
    ASSERT_TRUE(site.listen(QHostAddress::LocalHost));
    // The server lives in the thread that calls isOnline, so it can answer only because the
    // default probe handles events while it waits.
    QObject::connect(&site, &QTcpServer::newConnection, [&site]() {
        QTcpSocket *s = site.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s]() {
            s->readAll();
            s->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        });
    });
    // Listening briefly and closing again gives a port number on which nothing answers, without
    // relying on a fixed number.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    const QUrl answers(QStringLiteral("http://127.0.0.1:%1/").arg(site.serverPort()));

    TWorkStatus ws(*host);
    TWorkStatus::setOnlineProbe({});
    // The dead address comes first, so the result also shows that the default probe moves on to
    // the second. The 405 reply counts as online because any answer proves that the site was
    // reached.
    TWorkStatus::setOnlineProbeUrls(nobody, answers);
    EXPECT_TRUE(ws.isOnline());
    TWorkStatus::setOnlineProbeUrls(nobody, nobody);
    EXPECT_FALSE(ws.isOnline());
}
