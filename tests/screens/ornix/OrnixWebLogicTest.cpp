// The plain rules of the additional-machining window: hosts and login address, the address
// guard, the part-file name, the states and the stored placement.

#include "OrnixWebLogic.h"

#include "MemIniFile.h"
#include "ServerSettings.h"

#include <QSet>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const TOrnixHosts Maker = OrnixHosts(false, {});

} // namespace

TEST(OrnixLoginUrl, DebugAndProductionHostsAndAnEncodedCode)
{
    EXPECT_EQ(OrnixHosts(false, {}).loginHost, ServerSettings::ProductionHost);
    EXPECT_EQ(OrnixHosts(true, {}).loginHost, ServerSettings::DebugHost);
    EXPECT_EQ(OrnixLoginUrl(ServerSettings::ProductionHost, QStringLiteral("PLA-SS400-T10")),
        QStringLiteral("https://") + ServerSettings::ProductionHost
            + QStringLiteral("/ornix/quarn-login.php?PAGEID=27&ORDER=PLA-SS400-T10"));
    // Characters with a meaning in an address are escaped, and a space becomes %20. A bare + could
    // be read back as a space, and a bare # would cut off the rest of the code.
    EXPECT_EQ(OrnixLoginUrl(QStringLiteral("h.example"), QStringLiteral("A+B#C&D%E F")),
        QStringLiteral("https://h.example/ornix/quarn-login.php?PAGEID=27&ORDER=A%2BB%23C%26D%25E%20F"));

    // The address reads back with the one ORDER value and nothing smuggled into the query.
    const QString code = QStringLiteral("PLA-1+2#x&PAGEID=99%");
    const QUrl url(OrnixLoginUrl(ServerSettings::DebugHost, code));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ORDER"), QUrl::FullyDecoded), code);
    // Asks for all values of the name, since reading a single one would not reveal a duplicate.
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("PAGEID")), QStringList { QStringLiteral("27") });
    EXPECT_TRUE(url.fragment().isEmpty());
}

TEST(OrnixLoginUrl, TheLocalStandInReplacesTheMakersHosts)
{
    const TOrnixHosts local = OrnixHosts(true, QStringLiteral(" localhost:8443 "));
    EXPECT_EQ(local.loginHost, QLatin1String("localhost:8443"));
    // The domain drops the port because it is compared with the host of an address, which does not
    // contain one; the login host needs it to connect.
    EXPECT_EQ(local.domain, QLatin1String("localhost"));
    EXPECT_TRUE(OrnixAddressAllowed(QUrl(QStringLiteral("https://localhost:8443/ornix/saved.html")), local));
    EXPECT_FALSE(OrnixAddressAllowed(QUrl(QStringLiteral("https://quarn.korvel.example/")), local));
}

TEST(OrnixAddressGuard, OnlyTheMakersHostsOverHttps)
{
    const QString domain = ServerSettings::MakerDomain;
    // Each row puts the maker's name in a different part of an address, and the verdict must come
    // from the parsed host alone. A sub-host needs a dot before the domain, so "evil" joined
    // directly to it is foreign. In the user-info row the text before the @ is not the host, which
    // is evil.example. The member portal and hosts below it are refused even over https.
    const struct
    {
        const char *name;
        QString url;
        bool allowed;
    } cases[] = {
        { "the maker's host", QStringLiteral("https://") + domain + QStringLiteral("/ornix/"), true },
        { "a sub-host", QStringLiteral("https://") + ServerSettings::ProductionHost + QStringLiteral("/ornix/a.php"),
            true },
        { "an upper-case host",
            QStringLiteral("https://") + ServerSettings::ProductionHost.toUpper() + QStringLiteral("/x"), true },
        { "the member portal", QStringLiteral("https://") + ServerSettings::MemberPortalHost + QStringLiteral("/login"),
            false },
        { "below the member portal",
            QStringLiteral("https://a.") + ServerSettings::MemberPortalHost + QStringLiteral("/"), false },
        { "a foreign host ending in the name", QStringLiteral("https://evil") + domain + QStringLiteral("/"), false },
        { "the name as the left part of a foreign host",
            QStringLiteral("https://") + domain + QStringLiteral(".evil.example/"), false },
        { "the name only in the query", QStringLiteral("https://evil.example/?next=") + domain, false },
        { "the name only in the path", QStringLiteral("https://evil.example/") + domain + QStringLiteral("/ornix"),
            false },
        { "the name as user info", QStringLiteral("https://") + domain + QStringLiteral("@evil.example/"), false },
        { "plain http", QStringLiteral("http://") + ServerSettings::ProductionHost + QStringLiteral("/ornix/"), false },
        { "another scheme", QStringLiteral("file:///etc/") + domain, false },
        { "no address", QString(), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrnixAddressAllowed(QUrl(c.url), Maker), c.allowed) << c.name << " " << c.url.toStdString();
}

TEST(OrnixPartFilePath, ForbiddenCharactersTakenNamesAndNoEmptyName)
{
    // The time is passed in, so the prefix can be foretold: 2026-01-20 10:30:05 becomes
    // 260120103005.
    const QDateTime now(QDate(2026, 1, 20), QTime(10, 30, 5));
    QSet<QString> taken;
    // The set plays the part of the file system. It is captured by reference, so names added later
    // count as taken.
    auto exists = [&taken](const QString &p) { return taken.contains(p); };
    // Starts as true so that the false expected below proves the function wrote it.
    bool renamed = true;

    EXPECT_EQ(OrnixPartFilePath(QStringLiteral("/q"), QStringLiteral("W9-000101"), now, exists, &renamed),
        QLatin1String("/q/W9-000101.qmf"));
    EXPECT_FALSE(renamed);
    // The folder's closing slash is not doubled, and each forbidden character becomes an
    // underscore. Dots stay, but without slashes the ".." is mere text and cannot lead out of the
    // folder.
    EXPECT_EQ(OrnixPartFilePath(QStringLiteral("/q/"), QStringLiteral("W9/../a\\b:c*d?e\"f<g>h|i"), now, exists),
        QLatin1String("/q/W9_.._a_b_c_d_e_f_g_h_i.qmf"));
    // An empty path is the sign that no name could be formed; a code of blanks counts as empty
    // too.
    EXPECT_TRUE(OrnixPartFilePath(QStringLiteral("/q"), QString(), now, exists).isEmpty());
    EXPECT_TRUE(OrnixPartFilePath(QStringLiteral("/q"), QStringLiteral("  "), now, exists).isEmpty());

    // A taken name gets the time; a name taken in the same second the next number.
    taken << QStringLiteral("/q/W9-000101.qmf");
    EXPECT_EQ(OrnixPartFilePath(QStringLiteral("/q"), QStringLiteral("W9-000101"), now, exists, &renamed),
        QLatin1String("/q/260120103005_W9-000101.qmf"));
    EXPECT_TRUE(renamed);
    // The stamped name and its (2) are both taken, so the search moves on to (3).
    taken << QStringLiteral("/q/260120103005_W9-000101.qmf") << QStringLiteral("/q/260120103005_W9-000101(2).qmf");
    EXPECT_EQ(OrnixPartFilePath(QStringLiteral("/q"), QStringLiteral("W9-000101"), now, exists),
        QLatin1String("/q/260120103005_W9-000101(3).qmf"));
}

TEST(OrnixFlow, OpensOnceDownloadsOnceAndAsksOnlyWhileDesigning)
{
    TOrnixFlow flow;
    EXPECT_EQ(flow.status(), TOrnixFlow::Idle);
    EXPECT_FALSE(flow.titleChanged(QStringLiteral("直接ORNIX 保存"))); // nothing is being designed
    // Without a code nothing starts: the state stays Idle and closing asks no question.
    EXPECT_EQ(flow.open(QString()), TOrnixFlow::Open::NoCode);
    EXPECT_EQ(flow.status(), TOrnixFlow::Idle);
    EXPECT_FALSE(flow.closeAsks());

    EXPECT_EQ(flow.open(QStringLiteral("PLA-1")), TOrnixFlow::Open::Opened);
    EXPECT_EQ(flow.status(), TOrnixFlow::Designing);
    EXPECT_TRUE(flow.closeAsks());
    // A design in progress is not replaced by another code; the caller learns of it from the
    // result.
    EXPECT_EQ(flow.open(QStringLiteral("PLA-2")), TOrnixFlow::Open::Designing);
    // The title has to contain the save mark, which may stand anywhere in it; this one, naming the
    // window, does not.
    EXPECT_FALSE(flow.titleChanged(QStringLiteral("追加工Ornix")));
    EXPECT_TRUE(flow.titleChanged(QStringLiteral("部品 直接ORNIX 保存完了")));

    // The change to Saved comes from this call, so the caller has to report the finished download.
    flow.downloaded();
    EXPECT_EQ(flow.status(), TOrnixFlow::Saved);
    EXPECT_FALSE(flow.closeAsks());
    EXPECT_FALSE(flow.titleChanged(QStringLiteral("直接ORNIX"))); // a second title downloads nothing
    // Saved does not block the window: another part can be opened from there.
    EXPECT_EQ(flow.open(QStringLiteral("PLA-3")), TOrnixFlow::Open::Opened);
}

TEST(OrnixPlacement, ZoomAndMaximisedStateComeBack)
{
    MemIniFile ini;
    // Starts at 0 so that the 1.0 below is seen to come from the function.
    double zoom = 0;
    // With nothing stored, the defaults apply: the top left corner, 940 by 666, zoom 1.0.
    const TFormPlacement fresh = OrnixReadPlacement(ini, &zoom);
    EXPECT_EQ((std::array<int, 4> { fresh.top, fresh.left, fresh.width, fresh.height }),
        (std::array<int, 4> { 0, 0, 940, 666 }));
    EXPECT_DOUBLE_EQ(zoom, 1.0);

    QWidget window;
    window.setGeometry(30, 40, 800, 600);
    OrnixWritePlacement(ini, &window, 1.25);
    const TFormPlacement back = OrnixReadPlacement(ini, &zoom);
    EXPECT_EQ((std::array<int, 2> { back.width, back.height }), (std::array<int, 2> { 800, 600 }));
    EXPECT_DOUBLE_EQ(zoom, 1.25);
    EXPECT_FALSE(back.maximized);

    // Closed maximised: only the state is written, the earlier size and zoom stay.
    window.showMaximized();
    // The zoom of 2.0 passed here must not be stored. Reading back gives the 800 and 1.25 of the
    // earlier call, so the window has a normal size to return to.
    OrnixWritePlacement(ini, &window, 2.0);
    const TFormPlacement again = OrnixReadPlacement(ini, &zoom);
    EXPECT_TRUE(again.maximized);
    EXPECT_EQ(again.width, 800);
    EXPECT_DOUBLE_EQ(zoom, 1.25);

    // A stored position above the screen is read as 0. The zoom pointer may be null when only the
    // placement is wanted.
    ini.writeInteger(QStringLiteral("frmOrnixWeb"), QStringLiteral("TOP"), -20);
    EXPECT_EQ(OrnixReadPlacement(ini, nullptr).top, 0);
}

TEST(OrnixLog, LinesAndWebErrorNames)
{
    EXPECT_EQ(OrnixLogLine(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("URL=x")),
        QStringLiteral("[26/01/02 03:04:05] URL=x"));
    // The names are those of the web engine's negative network error codes. Zero and positive
    // numbers, such as the HTTP status 404, have none.
    EXPECT_EQ(OrnixWebErrorName(-105), QLatin1String("HOST_NAME_NOT_RESOLVED"));
    EXPECT_EQ(OrnixWebErrorName(-202), QLatin1String("CERTIFICATE_IS_INVALID"));
    EXPECT_TRUE(OrnixWebErrorName(0).isEmpty());
    EXPECT_TRUE(OrnixWebErrorName(404).isEmpty());
}
