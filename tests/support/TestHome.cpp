/*
 * Gives the test process a home of its own and each TempDirTest a folder of its own. The TestHome
 * constructor changes the environment of the whole process, so it has to run before anything reads
 * these variables, and the object has to outlive the test run, because its destructor looks at the
 * overall result to decide whether the folder stays.
 */
#include "TestHome.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {
TestHome *g_home = nullptr;
}

TestHome::TestHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/quarn-test-XXXXXX"))
{
    const QString base = m_dir.path();
    const char *vars[][2] = {
        { "HOME", "" },
        { "XDG_CONFIG_HOME", "/.config" },
        { "XDG_DATA_HOME", "/.local/share" },
        { "XDG_CACHE_HOME", "/.cache" },
        { "XDG_STATE_HOME", "/.local/state" },
        { "XDG_DOCUMENTS_DIR", "/Documents" },
        { "XDG_RUNTIME_DIR", "/runtime" },
    };
    for (const auto &v : vars) {
        // HOME has an empty suffix and so is the base folder itself; the others lie below it.
        const QString p = base + QString::fromLatin1(v[1]);
        QDir().mkpath(p);
        qputenv(v[0], p.toLocal8Bit());
    }
    // The XDG rules want the runtime folder open to its owner alone (mode 0700).
    QFile::setPermissions(
        base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the session's own keyring would answer; tests use the file fallback.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A platform already chosen by the caller wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_home = this;
}

TestHome::~TestHome()
{
    if (::testing::UnitTest::GetInstance()->Failed()) {
        m_dir.setAutoRemove(false);
        std::fprintf(stderr, "kept the test home %s\n", qPrintable(m_dir.path()));
    }
    g_home = nullptr;
}

TestHome *TestHome::instance() { return g_home; }

int runAllTests()
{
    const int rc = RUN_ALL_TESTS();
    return rc;
}

void TempDirTest::SetUp() { ASSERT_TRUE(m_temp.isValid()); }

void TempDirTest::TearDown()
{
    if (HasFailure()) {
        m_temp.setAutoRemove(false);
        std::fprintf(stderr, "kept the test folder %s\n", qPrintable(m_temp.path()));
    }
}

QString TempDirTest::tempPath(const QString &name) const
{
    // An empty name means the folder itself, without a trailing slash.
    return name.isEmpty() ? m_temp.path() : m_temp.filePath(name);
}

void useHomeBelow(const QString &base)
{
    const char *vars[][2] = { { "HOME", "home" }, { "XDG_DATA_HOME", "home/.local/share" },
        { "XDG_CONFIG_HOME", "home/.config" }, { "XDG_DOCUMENTS_DIR", "home/Documents" } };
    // Nothing here puts the old values back: later tests in the same process keep this home until
    // the variables are set again.
    for (const auto &v : vars) {
        const QString path = base + u'/' + QString::fromLatin1(v[1]);
        QDir().mkpath(path);
        qputenv(v[0], path.toLocal8Bit());
    }
    for (const char *proxyVar : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        qunsetenv(proxyVar);
}
