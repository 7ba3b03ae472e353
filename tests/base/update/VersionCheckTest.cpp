/*
 * Checks the update decision from the parsed text up to the real fetch. The table cases hand
 * VerCheck ready text through a lambda, so parsing, version comparison and choice of address run
 * without a network. GetVersionInfo and BuildUpdaterArguments are tested on plain values. The last
 * tests fetch ver.txt from a local HTTPS server that the fixture starts anew for each test, so a
 * failure there points at transport, certificate or decoding.
 */
#include "VersionCheck.h"

#include "Cp932.h"
#include "HttpClient.h"

#include "TestHttpsServer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The first five lines are read by position: 5032 becomes NEW_SysVer, 1100 NEW_ExeVer, then the
// message and the two flags. Pattern lines follow. An x stands for a digit, so 503x fits 5031, and
// 9999 is the catch-all.
const char *kLines = "5032\r\n1100\r\nお知らせ\r\nNewLogin=ON\r\nHTTPS=OFF\r\n503x,https://up.example/"
                     "U1\r\n9999,https://up.example/U2\r\n";

// A result of 1 means the server's version is newer, 0 the same, and -1 that it is older or cannot
// be compared. An empty updateFile means that no address may be offered, which can happen together
// with a result of 1.
struct ChoiceRow
{
    const char *name;
    int installed;
    const char *text;
    int result;
    const char *updateFile;
};

const ChoiceRow kChoices[] = {
    { "PatternWithOneX", 5031, kLines, 1, "https://up.example/U1" },
    { "InstalledNewerThanServer", 5040, kLines, -1, "" },
    { "SameVersion", 5032, kLines, 0, "" },
    { "CatchAllOnly", 5031, "5032\n1100\nm\nNewLogin=ON\nHTTPS=ON\n9999,https://up.example/U2\n", 1,
        "https://up.example/U2" },
    { "ExactBeforeWider", 5031, "5032\n1\nm\nx\ny\n50xx,https://up.example/A\n5031,https://up.example/B\n", 1,
        "https://up.example/B" },
    { "LaterDuplicateReplaces", 5031, "5032\n1\nm\nx\ny\n503X,https://up.example/A\n503x,https://up.example/C\n", 1,
        "https://up.example/C" },
    { "UrlWithCommas", 5031, "5032\n1\nm\nx\ny\n5xxx,https://up.example/a,b,c\n", 1, "https://up.example/a,b,c" },
    { "NoPatternFits", 5031, "5032\n1\nm\nx\ny\n4xxx,https://up.example/A\n", 1, "" },
    { "FewerThanFiveLines", 5031, "5032\n1100\nm\nNewLogin=ON\n", -1, "" },
    { "NotANumberCountsAsZero", 5031, "abc\n1100\nm\nNewLogin=ON\nHTTPS=ON\n9999,https://up.example/U2\n", -1, "" },
    { "InstalledUnknown", 0, kLines, -1, "https://up.example/U2" },
    { "OtherHostIsNotUsed", 5031, "5032\n1\nm\nx\ny\n9999,https://evil.example/U\n", 1, "" },
    { "PlainHttpIsNotUsed", 5031, "5032\n1\nm\nx\ny\n9999,http://up.example/U\n", 1, "" },
};

class VersionChoice : public ::testing::TestWithParam<ChoiceRow>
{
};

TEST_P(VersionChoice, PicksTheUpdateFileForTheInstalledVersion)
{
    const ChoiceRow &r = GetParam();
    // The lambda takes the place of the download: it fills the text and leaves the last string
    // untouched.
    const TVerCheck c = VerCheck(QStringLiteral("https://up.example/ver.txt"), {}, 0, r.installed,
        [&](const QString &, const QString &, int, QString &text, QString &) { text = QString::fromUtf8(r.text); });
    EXPECT_EQ(c.result, r.result);
    EXPECT_EQ(c.info.UpdateFilePath, QString::fromUtf8(r.updateFile));
}

// Row names become test names, so they must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionChoice, ::testing::ValuesIn(kChoices), [](const auto &info) { return std::string(info.param.name); });

TEST(VersionInfo, FlagsNeedTheirExactText)
{
    const TVersionInfo a = GetVersionInfo(QString::fromUtf8(kLines), 5031);
    EXPECT_EQ(a.NEW_SysVer, 5032);
    EXPECT_EQ(a.NEW_ExeVer, 1100);
    EXPECT_EQ(a.Mes, QStringLiteral("お知らせ"));
    EXPECT_TRUE(a.NewLogin);
    EXPECT_FALSE(a.isHTTPS);
    // Letter case and trailing blanks count: newlogin=on and "HTTPS=ON " both leave their flag
    // false.
    const TVersionInfo b = GetVersionInfo(QStringLiteral("1\n2\nm\nnewlogin=on\nHTTPS=ON \n"), 5031);
    EXPECT_FALSE(b.NewLogin);
    EXPECT_FALSE(b.isHTTPS);
}

TEST(UpdaterArguments, ProxyAndCredentialsRules)
{
    const QString url = QStringLiteral("https://up.example/Update file.bin");
    const TUpdaterStart configured = BuildUpdaterArguments(
        url, true, QStringLiteral("proxy.local"), 8080, QStringLiteral("user"), QStringLiteral("p w"));
    // The address stays one argument despite its blank, as the arguments are a list and not a
    // joined command line. Host and port follow as two more.
    EXPECT_EQ(configured.arguments, (QStringList { url, "TfrmQuarnwMain", "proxy.local", "8080" }));
    EXPECT_TRUE(configured.hasCredentials());
    for (const QString &a : configured.arguments)
        EXPECT_FALSE(a.contains(QStringLiteral("p w")) || a == QLatin1String("user")) << "a secret on the command line";

    const TUpdaterStart none = BuildUpdaterArguments(
        url, false, QStringLiteral("proxy.local"), 8080, QStringLiteral("user"), QStringLiteral("pw"));
    EXPECT_EQ(none.arguments, (QStringList { url, "TfrmQuarnwMain" }));
    EXPECT_FALSE(none.hasCredentials());

    // Without a host the proxy switch has no effect: port and credentials are dropped too.
    const TUpdaterStart noHost
        = BuildUpdaterArguments(url, true, QString(), 0, QStringLiteral("user"), QStringLiteral("pw"));
    EXPECT_EQ(noHost.arguments.size(), 2);
    EXPECT_FALSE(noHost.hasCredentials());
}

class HttpGetTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << qPrintable(error);
        QFile f(server.root() + QStringLiteral("/ver.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written as raw bytes because the client side decodes the body with Cp932. The file is
        // closed when f goes out of scope, before a test body asks for it.
        f.write("5032\r\n1100\r\n\x82\xa8\x92\x6d\x82\xe7\x82\xb9\r\nNewLogin=ON\r\nHTTPS=ON\r\n"); // お知らせ in code
                                                                                                    // page 932
    }
    TestHttpsServer server;
};

TEST_F(HttpGetTextTest, AnUnknownCertificateIsRefused)
{
    QString text, error;
    // HttpGetText is not given the test server's own authority, so the certificate cannot be
    // verified and no text may be handed out.
    HttpGetText(server.url(QStringLiteral("/ver.txt")), {}, 0, text, error, true, 5000);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(HttpGetTextTest, PlainHttpIsRefusedWithTls)
{
    QString text, error;
    HttpGetText(QStringLiteral("http://localhost:1/ver.txt"), {}, 0, text, error, true, 2000);
    // The start of the message shows that the scheme was refused, not that connecting to port 1
    // failed.
    EXPECT_TRUE(error.startsWith(QStringLiteral("HTTPS以外"))) << qPrintable(error);
}

// The trusted-authority cases go through the client with the test authority added.
TEST_F(HttpGetTextTest, TrustedServerRedirectMissingAndStall)
{
    HttpOptions o;
    o.requireHttps = true;
    o.extraCaCertificates = server.ca();
    o.timeoutMs = 1500;

    HttpResult r = HttpClient::get(QUrl(server.url(QStringLiteral("/ver.txt"))), o);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(GetVersionInfo(Cp932::decode(r.body), 5031).Mes, QStringLiteral("お知らせ"));

    r = HttpClient::get(QUrl(server.url(QStringLiteral("/redirect?to=/ver.txt"))), o);
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_TRUE(r.body.startsWith("5032"));

    // An answered request still counts as failed when its status is 404, and it must carry an
    // error text.
    r = HttpClient::get(QUrl(server.url(QStringLiteral("/missing.txt"))), o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(r.error.isEmpty());

    // Here timeoutMs ends the request, so its 1500 ms is about how long this step takes.
    r = HttpClient::get(QUrl(server.url(QStringLiteral("/stall"))), o);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("タイムアウト"))) << qPrintable(r.error);
}

} // namespace
