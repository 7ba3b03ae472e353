/*
 * Checks special folders, the proxy setting, machine-wide strings and the file association. Inputs
 * come in through environment variables and files that are set up first; results are read back
 * through the functions and, for the association, also with xdg-mime and from the desktop entry on
 * disk. The program folder outlasts a test, so the fixture resets it afterwards.
 */
#include "CommFunction.h"

#include "QuarnPaths.h"
#include "RegistryStore.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

TEST(CommSystem, SpecialFoldersAreTheXdgFolders)
{
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Personal), qEnvironmentVariable("HOME") + QStringLiteral("/Documents"));
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::LocalAppData), qEnvironmentVariable("XDG_DATA_HOME"));
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Profile), qEnvironmentVariable("HOME"));
    struct Row
    {
        // Virtual folders and unknown numbers must throw rather than return a path. 0x7F shows
        // that the message gives the number in decimal, 127.
        int folder;
        QString message;
    } rows[] = {
        { SpecialFolder::Drives, QStringLiteral("仮想フォルダのため取得できません") },
        { SpecialFolder::Printers, QStringLiteral("仮想フォルダのため取得できません") },
        { 0x7F, QStringLiteral("特殊フォルダーが見つかりません（番号 127）") },
    };
    for (const Row &r : rows) {
        try {
            GetSpecialFolder(r.folder);
            ADD_FAILURE() << r.folder;
        } catch (const EQuarnError &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
}

TEST(CommSystem, ProxyComesFromTheFirstUsableProxyVariable)
{
    const char *const vars[] = { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" };
    struct Row
    {
        const char *name;
        // values[i] is put into vars[i]; an empty or absent value unsets that variable. In the
        // third row http_proxy holds a:b, whose port is no number, HTTP_PROXY is unset, and
        // https_proxy supplies c and 81.
        QStringList values;
        bool found;
        QString host;
        int port;
    } rows[] = {
        { "old registry form", { QStringLiteral("http=proxy.local:8080") }, true, QStringLiteral("proxy.local"), 8080 },
        { "url with user", { QStringLiteral("http://u:p@10.0.0.1:3128/") }, true, QStringLiteral("10.0.0.1"), 3128 },
        { "port not a number skips to the next", { QStringLiteral("a:b"), QString(), QStringLiteral("c:81") }, true,
            QStringLiteral("c"), 81 },
        { "no port", { QStringLiteral("http://host/") }, false, QString(), 0 },
        { "nothing set", {}, false, QString(), 0 },
    };
    for (const Row &r : rows) {
        for (int i = 0; i < 6; ++i) {
            if (i < r.values.size() && !r.values[i].isEmpty())
                qputenv(vars[i], r.values[i].toUtf8());
            else
                qunsetenv(vars[i]);
        }
        // The old values show that a failed lookup clears both results, to an empty host and port
        // 0.
        QString host = QStringLiteral("old");
        int port = -1;
        EXPECT_EQ(GetIEProxy(host, port), r.found) << r.name;
        EXPECT_EQ(host, r.host) << r.name;
        EXPECT_EQ(port, r.port) << r.name;
    }
    for (const char *v : vars)
        qunsetenv(v);
}

class CommRegistryTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        // The folder set by the test is the temporary one, so the setting is dropped before the
        // base class's TearDown runs.
        QuarnPaths::setProgramFolder({});
        TempDirTest::TearDown();
    }
};

TEST_F(CommRegistryTest, LocalMachineStringsComeFromTheInstallationFile)
{
    RegistryStore(tempPath(QStringLiteral("registry.ini")), false)
        .writeString(
            QStringLiteral("Software\\KORVEL CORP\\QuarnW"), QStringLiteral("InstallPath"), QStringLiteral("/opt/q"));
    QuarnPaths::setProgramFolder(tempPath());
    // A leading backslash in the key is accepted: the value was written under the key without one.
    EXPECT_EQ(GetRegLocalString(QStringLiteral("\\Software\\KORVEL CORP\\QuarnW"), QStringLiteral("InstallPath")),
        QStringLiteral("/opt/q"));
    EXPECT_EQ(GetRegLocalString(QStringLiteral("Software\\Nothing"), QStringLiteral("InstallPath")), QString());
}

namespace {

QString xdgMime(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// Runs in the temporary XDG home of the test binary.
TEST_F(CommRegistryTest, PartFileAssociationRegistersQueriesAndRemoves)
{
    // The extension must start out unregistered, or the later answers would prove nothing about
    // the registration.
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), QStringLiteral("Error"));
    // A folder with a blank, a dollar and a quote must reach the desktop entry quoted.
    const QString exe = tempPath(QStringLiteral("Quarn $dir \"x\"/QuarnW"));
    ASSERT_TRUE(
        RegisterFileAssoc(exe, QStringLiteral("qmf"), QStringLiteral("QuarnQMF"), QStringLiteral("Quarn部品ﾌｧｲﾙ")));

    EXPECT_EQ(xdgMime({ QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-quarnqmf") }),
        QStringLiteral("quarnqmf.desktop"));
    const QString desktop
        = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/quarnqmf.desktop");
    QFile f(desktop);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(entry.contains(QStringLiteral("Name=Quarn部品ﾌｧｲﾙ\n"))) << qPrintable(entry);
    // Two layers of escaping are expected. Quoting the program puts one backslash before a dollar
    // or a quote, and the string rules of desktop entries then double it, so $dir is stored with
    // two backslashes before it. The %f stands outside the quotes, as field codes aren't allowed
    // inside them.
    EXPECT_TRUE(entry.contains(
        QStringLiteral("Exec=\"") + tempPath() + QStringLiteral("/Quarn \\\\$dir \\\\\"x\\\\\"/QuarnW\" %f\n")))
        << qPrintable(entry);
    // The query undoes the string layer, so one backslash is left before the dollar and the
    // quotes, and it drops %f, which leaves the blank at the end. The upper-case extension finds
    // the same entry.
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".QMF")),
        QStringLiteral("\"") + tempPath() + QStringLiteral("/Quarn \\$dir \\\"x\\\"/QuarnW\" "));

    ASSERT_TRUE(UnregisterFileAssoc(QStringLiteral("qmf"), QStringLiteral("QuarnQMF")));
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), QStringLiteral("Error"));
    // Removing a second time still counts as success.
    EXPECT_TRUE(UnregisterFileAssoc(QStringLiteral("qmf"), QStringLiteral("QuarnQMF")));
    // The extension keeps its type, as the extension key stays on Windows.
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/mime/packages/quarnqmf.xml")));
}
