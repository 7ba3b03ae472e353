// The association query reads the XDG files itself (the desktop's query tool starts a score of
// processes, which once cost a tenth of a second at every start). Its answers must be the
// tool's: each row builds a set of association files and compares with xdg-mime.

#include "CommFunction.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The globs2 line written for each case ties *.qmf to this type, so QueryFileAssoc, asked by
// extension, and xdg-mime, asked by type, look for the same thing.
const QString Type = QStringLiteral("application/x-quarnqmf");

struct AssocCase
{
    const char *name;
    // Files below the case folder: path, text. "@" in a text stands for the case folder.
    std::vector<std::pair<QString, QString>> files;
    // Value for XDG_CURRENT_DESKTOP, a colon-separated list. With X-Other:Test, the lower-case
    // form of the second name leads to config/test-mimeapps.list, which wins over
    // config/mimeapps.list.
    QString currentDesktop;
    QString expected; // the entry whose program the query names, or "" for "Error"
};

class CommFileAssocTest : public TempDirTest
{
protected:
    // A failed ASSERT_TRUE leaves just this helper, not the test that called it, so the test runs
    // on with the file missing.
    void write(const QString &path, const QString &text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // The child process inherits the environment as it is at its start, so the XDG variables must
    // be set before the call. A tool that can't be started or prints nothing yields an empty
    // string.
    QString xdgMimeDefault()
    {
        QProcess p;
        p.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), Type });
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

// An entry for the type whose program is root/bin/<name>; quoted or not, present or not.
QString entry(const QString &name, bool quoted = false, const QString &extra = {})
{
    // The @ stays in the text until the test puts the case folder in its place; that folder isn't
    // known when the table is built.
    const QString program = QStringLiteral("@/bin/") + name;
    // arg() with several strings fills the numbered places in one pass and leaves %f alone, so the
    // field code reaches the Exec line. extra comes last and must bring its own line end.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\nMimeType=%3;\n%4")
        .arg(name, quoted ? u'"' + program + u'"' : program, Type, extra);
}

QString defaults(const QString &group, const QString &list)
{
    // The list goes in unchanged, so a row can end it with or without a semicolon.
    return u'[' + group + QStringLiteral("]\n") + Type + u'=' + list + u'\n';
}

// Each row writes its files, points the XDG variables at them, asks QueryFileAssoc and then asks
// xdg-mime under the same variables. The query is held against both the fixed expectation and the
// tool, so a tool that behaves differently shows up apart from a changed query.
TEST_F(CommFileAssocTest, AnswersAsTheDesktopQueryTool)
{
    const QString apps = QStringLiteral("data/applications/");
    const QString bin = QStringLiteral("bin/");
    const AssocCase cases[] = {
        { "nothing installed", {}, {}, {} },
        { "default of the user's mimeapps.list",
            { { "config/mimeapps.list", defaults("Default Applications", "a.desktop;") },
                { apps + "a.desktop", entry("a") }, { apps + "b.desktop", entry("b") }, { bin + "a", "x" },
                { bin + "b", "x" }, { apps + "mimeinfo.cache", "[MIME Cache]\n" + Type + "=b.desktop;\n" } },
            {}, "a" },
        { "a default whose program is missing gives way to the cache",
            { { "config/mimeapps.list", defaults("Default Applications", "a.desktop;") },
                { apps + "a.desktop", entry("a") }, { apps + "b.desktop", entry("b") }, { bin + "b", "x" },
                { apps + "mimeinfo.cache", "[MIME Cache]\n" + Type + "=b.desktop;a.desktop;\n" } },
            {}, "b" },
        { "only the first listed default counts",
            { { "config/mimeapps.list", defaults("Default Applications", "gone.desktop;a.desktop;") },
                { apps + "a.desktop", entry("a") }, { apps + "b.desktop", entry("b", false, "InitialPreference=3\n") },
                { bin + "a", "x" }, { bin + "b", "x" } },
            {}, "b" },
        { "a quoted program never counts as a default",
            { { "config/mimeapps.list", defaults("Default Applications", "a.desktop") },
                { apps + "a.desktop", entry("a", true) }, { bin + "a", "x" } },
            {}, "a" }, // by the last resort: the only entry for the type
        { "the desktop's own list comes first",
            { { "config/test-mimeapps.list", defaults("Default Applications", "c.desktop") },
                { "config/mimeapps.list", defaults("Default Applications", "a.desktop") },
                { apps + "a.desktop", entry("a") }, { apps + "c.desktop", entry("c") }, { bin + "a", "x" },
                { bin + "c", "x" } },
            "X-Other:Test", "c" },
        { "config folders before data folders",
            { { "sysconfig/mimeapps.list", defaults("Default Applications", "c.desktop") },
                { apps + "mimeapps.list", defaults("Default Applications", "a.desktop") },
                { apps + "a.desktop", entry("a") }, { apps + "c.desktop", entry("c") }, { bin + "a", "x" },
                { bin + "c", "x" } },
            {}, "c" },
        { "added associations are not defaults",
            { { "config/mimeapps.list", defaults("Added Associations", "a.desktop") },
                { apps + "a.desktop", entry("a") },
                { "sysdata/applications/b.desktop", entry("b", false, "InitialPreference=9\n") }, { bin + "a", "x" },
                { bin + "b", "x" } },
            {}, "b" }, // by the last resort
        { "highest initial preference, in subfolders too",
            { { apps + "a.desktop", entry("a", false, "InitialPreference=2\n") },
                { apps + "vendor/b.desktop", entry("b", false, "InitialPreference=5\n") } },
            {}, "" },
        { "defaults.list before the cache",
            { { apps + "defaults.list", defaults("Default Applications", "b.desktop") },
                { apps + "mimeinfo.cache", "[MIME Cache]\n" + Type + "=a.desktop;\n" },
                { apps + "a.desktop", entry("a") }, { apps + "b.desktop", entry("b") } },
            {}, "b" },
        { "a cache naming a removed entry",
            { { apps + "mimeinfo.cache", "[MIME Cache]\n" + Type + "=gone.desktop;\n" },
                { apps + "a.desktop", entry("a") } },
            {}, "" },
    };
    // These variables belong to the whole process, so their old values are kept for the tests that
    // run afterwards.
    const char *vars[]
        = { "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP" };
    std::vector<QByteArray> saved;
    for (const char *v : vars)
        saved.push_back(qgetenv(v));

    int n = 0;
    for (const AssocCase &c : cases) {
        // Numbered folders keep the rows apart; a file left by one row can't answer for the next.
        const QString root = tempPath(QString::number(++n));
        write(root + "/data/mime/globs2", "50:" + Type + ":*.qmf\n");
        for (const auto &[path, text] : c.files) {
            write(root + u'/' + path, QString(text).replace(u'@', root));
            // These files stand for installed programs, so they need the execute bit, which a file
            // newly made by QFile lacks.
            if (path.startsWith(bin))
                QFile::setPermissions(root + u'/' + path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The four folder variables lead into the case folder, so associations installed on the
        // machine stay out of both answers.
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (root + "/sysconfig").toUtf8());
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("XDG_DATA_DIRS", (root + "/sysdata").toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", c.currentDesktop.toUtf8());

        const QString answer = QueryFileAssoc(QStringLiteral(".qmf"));
        // Takes the word after /bin/ whether or not the command is quoted: a path ending in
        // /bin/a, followed by a blank or a quote, gives a.
        const QRegularExpressionMatch program = QRegularExpression(QStringLiteral("/bin/(\\w+)")).match(answer);
        const QString named = answer == QLatin1String("Error") ? QString() : program.captured(1);
        EXPECT_EQ(named, c.expected) << c.name << ": " << qPrintable(answer);

        // The tool names an entry; the query answers with its program when the entry is there.
        const QString tool = xdgMimeDefault();
        // An empty tool answer would make these paths the folders themselves, which can exist,
        // hence the separate test for empty below. Just the top level is looked at, so an entry in
        // vendor/ counts as not installed.
        const bool installed = QFile::exists(root + "/data/applications/" + tool)
            || QFile::exists(root + "/sysdata/applications/" + tool);
        const QString toolEntry = !tool.isEmpty() && installed ? tool : QString();
        // named is a bare program name and the tool gives an entry name, so a becomes a.desktop
        // first; an empty name stays empty to match "no entry".
        EXPECT_EQ(named.isEmpty() ? QString() : named + QStringLiteral(".desktop"), toolEntry)
            << c.name << ": xdg-mime says " << qPrintable(tool);
    }
    // The checks in the loop are EXPECTs, which record a failure and go on, so a failed row still
    // gets here.
    for (size_t i = 0; i < std::size(vars); ++i) {
        // qgetenv returns null for an unset variable and a non-null empty array for an empty one;
        // the two must be put back differently.
        if (saved[i].isNull())
            qunsetenv(vars[i]);
        else
            qputenv(vars[i], saved[i]);
    }
}

} // namespace
