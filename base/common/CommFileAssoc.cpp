// File associations over the shared-mime-info database and a desktop entry, both under
// $XDG_DATA_HOME, the way the desktop looks them up ("Shared MIME-info Database" and
// "Desktop Entry Specification" of freedesktop.org).
#include "CommFunction.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <optional>

namespace {

QString bareExtension(const QString &ext)
{
    return ext.startsWith(u'.') ? ext.mid(1) : ext;
}

QString mimeTypeOf(const QString &progId)
{
    return QStringLiteral("application/x-") + progId.toLower();
}

QString desktopIdOf(const QString &progId)
{
    return progId.toLower() + QStringLiteral(".desktop");
}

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
    for (const QString &file : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"))) {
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
            out += e == u's' ? QChar(u' ') : e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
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

} // namespace

QString QueryFileAssoc(const QString &ext)
{
    static const QString kError = QStringLiteral("Error");
    const QString type = mimeTypeForExtension(bareExtension(ext));
    if (type.isEmpty())
        return kError;
    const std::optional<QString> desktopId = runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!desktopId || desktopId->isEmpty())
        return kError;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId->section(u';', 0, 0));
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
    if (!writeFileAtomically(mimeDir + QStringLiteral("/packages/") + progId.toLower() + QStringLiteral(".xml"), package))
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
    if (!runTool(QStringLiteral("update-mime-database"), {mimeDir}))
        return false;
    runTool(QStringLiteral("update-desktop-database"), {apps});
    return runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), desktopIdOf(progId), type}).has_value();
}

bool UnregisterFileAssoc(const QString &ext, const QString &progId)
{
    Q_UNUSED(ext) // the extension keeps its MIME type, as it keeps its key on Windows
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entry = apps + u'/' + desktopIdOf(progId);
    if (QFile::exists(entry) && !QFile::remove(entry))
        return false;
    runTool(QStringLiteral("update-desktop-database"), {apps});
    return true;
}
