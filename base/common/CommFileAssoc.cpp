// File associations over the shared-mime-info database and a desktop entry, both under
// $XDG_DATA_HOME, the way the desktop looks them up ("Shared MIME-info Database", "Desktop
// Entry Specification" and "Association between MIME types and applications" of
// freedesktop.org). The query reads the files itself: it runs at every start, before the main
// window, where the desktop's query tool would start a score of processes.
#include "CommFunction.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString bareExtension(const QString &ext) { return ext.startsWith(u'.') ? ext.mid(1) : ext; }

QString mimeTypeOf(const QString &progId) { return QStringLiteral("application/x-") + progId.toLower(); }

QString desktopIdOf(const QString &progId) { return progId.toLower() + QStringLiteral(".desktop"); }

// Runs a desktop tool; its output when it ended with status 0.
std::optional<QString> runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The MIME type whose glob "*.ext" has the highest weight in the globs2 files, the user's
// own database first.
QString mimeTypeForExtension(const QString &ext)
{
    const QString glob = QStringLiteral("*.") + ext;
    QString best;
    int bestWeight = -1;
    for (const QString &file :
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"))) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QStringList fields = QString::fromUtf8(f.readLine()).trimmed().split(u':');
            if (fields.size() < 3 || fields[0].startsWith(u'#'))
                continue;
            const bool caseSensitive = fields.size() > 3 && fields[3].split(u',').contains(QLatin1String("cs"));
            if (fields[2].compare(glob, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
                continue;
            const int weight = fields[0].toInt();
            if (weight > bestWeight) {
                bestWeight = weight;
                best = fields[1];
            }
        }
    }
    return best;
}

// The Exec value of a desktop entry's main group, string escapes undone.
QString execOfDesktopEntry(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inMain = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain || !line.startsWith(QLatin1String("Exec")))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec"))
            continue;
        const QString raw = line.mid(eq + 1).trimmed();
        QString out;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                out += raw[i];
                continue;
            }
            const QChar e = raw[++i];
            out += e == u's' ? QChar(u' ')
                : e == u'n'  ? QChar(u'\n')
                : e == u't'  ? QChar(u'\t')
                : e == u'r'  ? QChar(u'\r')
                             : e;
        }
        return out;
    }
    return {};
}

// The program as the first argument of an Exec value: quoted, with the quoting escapes, then
// the string escapes of the file applied over them.
QString execQuoted(const QString &program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'%', QLatin1String("%%"));
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return quoted;
}

// A text as a string value of a desktop entry.
QString desktopString(QString text)
{
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// A list of folders from an XDG variable, or its default when unset or empty.
QStringList xdgDirs(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList dirs;
    for (const QString &dir : (value.isEmpty() ? fallback : value).split(u':'))
        if (!dir.isEmpty())
            dirs.append(dir);
    return dirs;
}

QString homeDir(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + underHome : value;
}

QStringList dataDirs()
{
    return QStringList { homeDir("XDG_DATA_HOME", QStringLiteral("/.local/share")) }
    + xdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share/:/usr/share/"));
}

QStringList textLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The first word of a text as the shell reads it: blanks skipped, a backslash taking the next
// character as it is.
QString firstWord(const QString &text)
{
    QString word;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    for (; i < text.size() && text[i] != u' ' && text[i] != u'\t'; ++i) {
        if (text[i] == u'\\' && i + 1 < text.size())
            ++i;
        word += text[i];
    }
    return word;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The desktop entry file of an id in one data folder: "vendor-name.desktop" also as
// vendor/name.desktop, else the name in the applications folder or one folder below.
QString desktopEntryIn(const QString &dir, const QString &name)
{
    const qsizetype dash = name.lastIndexOf(u'-');
    const char *kinds[] = { "/applications", "/applnk" };
    if (dash > 0) {
        for (const char *kind : kinds) {
            const QString candidate = dir + QLatin1String(kind) + u'/' + name.left(dash) + u'/' + name.mid(dash + 1);
            if (QFileInfo(candidate).isReadable())
                return candidate;
        }
    }
    for (const char *kind : kinds) {
        const QDir top(dir + QLatin1String(kind));
        QStringList folders { top.path() };
        for (const QString &sub : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            folders.append(top.filePath(sub));
        for (const QString &folder : folders)
            if (QFileInfo(folder + u'/' + name).isReadable())
                return folder + u'/' + name;
    }
    return {};
}

// Whether a desktop entry is installed and the program its first Exec line names can be found:
// the check by which a listed default counts.
bool desktopEntryRuns(const QString &desktopId)
{
    const QString name = QFileInfo(desktopId).fileName();
    for (const QString &dir : dataDirs()) {
        if (!QFileInfo(dir + QStringLiteral("/applications")).isDir()
            && !QFileInfo(dir + QStringLiteral("/applnk")).isDir())
            continue;
        const QString path = desktopEntryIn(dir, name);
        if (path.isEmpty())
            continue;
        static const QRegularExpression execLine(QStringLiteral("^Exec(\\[[^]=]*])?="));
        QString program;
        for (const QString &line : textLines(path)) {
            if (execLine.match(line).hasMatch()) {
                program = firstWord(line.mid(line.indexOf(u'=') + 1));
                break;
            }
        }
        if (program.isEmpty())
            return false;
        if (program.contains(u'/'))
            return isExecutableFile(program);
        for (const QString &bin : qEnvironmentVariable("PATH").split(u':'))
            if (isExecutableFile((bin.isEmpty() ? QStringLiteral(".") : bin) + u'/' + program))
                return true;
        return false;
    }
    return false;
}

// The desktop entry a MIME type opens with, found as the desktop's generic query finds it:
// first the [Default Applications] of every mimeapps.list (desktop-specific ones before the
// plain one in each folder; config folders, then the applications folders of the data
// folders), where the first listed entry counts when it is installed and runs; then the first
// defaults.list or mimeinfo.cache line of the type; last, the installed entry for the type
// with the highest InitialPreference. Empty when there is none.
QString defaultDesktopId(const QString &type)
{
    QStringList listFolders { homeDir("XDG_CONFIG_HOME", QStringLiteral("/.config")) };
    listFolders += xdgDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const QStringList data = dataDirs();
    for (const QString &dir : data)
        listFolders.append(dir + QStringLiteral("/applications"));
    QStringList prefixes;
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        prefixes.append(desktop.toLower() + u'-');
    prefixes.append(QString());

    const QString key = type + u'=';
    for (const QString &folder : listFolders) {
        for (const QString &prefix : prefixes) {
            bool inDefault = false;
            for (const QString &line : textLines(folder + u'/' + prefix + QStringLiteral("mimeapps.list"))) {
                if (line.startsWith(QLatin1String("[Default Applications]"))) {
                    inDefault = true;
                } else if (line.startsWith(u'[')) {
                    inDefault = false;
                } else if (inDefault && line.startsWith(key)) {
                    const QString first = line.mid(key.size()).section(u';', 0, 0).trimmed();
                    if (!first.isEmpty() && desktopEntryRuns(first))
                        return first;
                    break;
                }
            }
        }
    }

    // The first line of the type in defaults.list, else in mimeinfo.cache, decides for a folder.
    const QString menuPrefix = qEnvironmentVariable("XDG_MENU_PREFIX");
    for (const QString &dir : data) {
        for (const QString &prefix : { menuPrefix, QString() }) {
            QString found;
            for (const char *file : { "defaults.list", "mimeinfo.cache" }) {
                const QStringList lines
                    = textLines(dir + QStringLiteral("/applications/") + prefix + QLatin1String(file));
                const auto line
                    = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(key); });
                if (line != lines.cend()) {
                    found = line->section(u'=', 1, 1).section(u';', 0, 0).trimmed();
                    break;
                }
            }
            if (!found.isEmpty())
                return found;
        }
    }

    // Folders before their subfolders, depth first; the first of equal preference wins.
    QString best;
    int preference = -1;
    const QString listed = type + u';';
    const std::function<void(const QDir &)> search = [&](const QDir &folder) {
        for (const QString &name : folder.entryList({ QStringLiteral("*.desktop") }, QDir::Files, QDir::Name)) {
            const QStringList lines = textLines(folder.filePath(name));
            if (std::none_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(listed); }))
                continue;
            int pref = 0;
            for (const QString &l : lines)
                if (l.contains(QLatin1String("InitialPreference=")))
                    pref = l.section(u'=', 1, 1).trimmed().toInt();
            if (pref > preference) {
                preference = pref;
                best = name;
            }
        }
        for (const QString &sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            search(QDir(folder.filePath(sub)));
    };
    for (const QString &dir : data)
        search(QDir(dir + QStringLiteral("/applications")));
    return best;
}

} // namespace

QString QueryFileAssoc(const QString &ext)
{
    static const QString kError = QStringLiteral("Error");
    const QString type = mimeTypeForExtension(bareExtension(ext));
    if (type.isEmpty())
        return kError;
    const QString desktopId = defaultDesktopId(type);
    if (desktopId.isEmpty())
        return kError;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    QString command = entry.isEmpty() ? QString() : execOfDesktopEntry(entry);
    if (command.isEmpty())
        return kError;
    const qsizetype pair = command.indexOf(QLatin1String("\" "));
    if (pair >= 0)
        command.truncate(pair + 2);
    return command;
}

bool RegisterFileAssoc(const QString &exePath, const QString &ext, const QString &progId, const QString &description)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString mimeDir = data + QStringLiteral("/mime");
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (progId.isEmpty() || bareExtension(ext).isEmpty() || !QDir().mkpath(mimeDir + QStringLiteral("/packages"))
        || !QDir().mkpath(apps))
        return false;
    const QString type = mimeTypeOf(progId);

    QByteArray package;
    QXmlStreamWriter xml(&package);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeTextElement(QStringLiteral("comment"), description);
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + bareExtension(ext));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (!writeFileAtomically(
            mimeDir + QStringLiteral("/packages/") + progId.toLower() + QStringLiteral(".xml"), package))
        return false;

    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2 %f\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n")
                              .arg(desktopString(description), execQuoted(QDir::cleanPath(exePath)), type);
    if (!writeFileAtomically(apps + u'/' + desktopIdOf(progId), entry.toUtf8()))
        return false;

    // Tell the desktop: rebuild the MIME database and make the entry the type's default.
    if (!runTool(QStringLiteral("update-mime-database"), { mimeDir }))
        return false;
    runTool(QStringLiteral("update-desktop-database"), { apps });
    return runTool(QStringLiteral("xdg-mime"), { QStringLiteral("default"), desktopIdOf(progId), type }).has_value();
}

bool UnregisterFileAssoc(const QString &ext, const QString &progId)
{
    Q_UNUSED(ext) // the extension keeps its MIME type, as it keeps its key on Windows
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entry = apps + u'/' + desktopIdOf(progId);
    if (QFile::exists(entry) && !QFile::remove(entry))
        return false;
    runTool(QStringLiteral("update-desktop-database"), { apps });
    return true;
}
