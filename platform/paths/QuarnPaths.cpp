/*
 * Composes the program's folder paths and finds files below them whatever letter case a stored
 * name uses. Asking for a user or configuration path also creates the folder, while document and
 * data paths are only put together. The program folder is the one set in g_programFolder or else
 * that of the running executable, and programFile() searches from there. Names can be appended
 * directly because the folder paths carry their final "/".
 */
#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace QuarnPaths {

namespace {

const QString kMakerFolder = QStringLiteral("KORVEL CORP");
const QString kProgramName = QStringLiteral("QuarnW");

// Empty means not set; otherwise withSlash() has given it a final "/".
QString g_programFolder;

// An empty path stays empty, since adding "/" would turn it into the root folder.
QString withSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

bool makeFolder(const QString &path, QString *error)
{
    if (QDir().mkpath(path))
        return true;
    if (error)
        *error = path + QStringLiteral(": フォルダーを作成できません");
    return false;
}

// The folder below an XDG base folder, made when missing.
QString programFolderBelow(QStandardPaths::StandardLocation base)
{
    return withSlash(QStandardPaths::writableLocation(base)) + kMakerFolder + u'/' + kProgramName + u'/';
}

} // namespace

QStringList userSubfolders()
{
    return { QStringLiteral("CustomCache"), QStringLiteral("tmp"), QStringLiteral("Update"), QStringLiteral("pdfs"),
        QStringLiteral("Print_Data") };
}

bool makeUserFolder(QString *error)
{
    const QString root = programFolderBelow(QStandardPaths::GenericDataLocation);
    if (!makeFolder(root, error))
        return false;
    for (const QString &sub : userSubfolders())
        if (!makeFolder(root + sub, error))
            return false;
    return true;
}

// The result of makeUserFolder() is ignored, so the path comes back even when the folder could not
// be made.
QString userFolder()
{
    makeUserFolder();
    return programFolderBelow(QStandardPaths::GenericDataLocation);
}

QString userSubfolder(const QString &name)
{
    const QString path = userFolder() + name + u'/';
    QDir().mkpath(path);
    return path;
}

QString configFolder()
{
    const QString path = programFolderBelow(QStandardPaths::GenericConfigLocation);
    // Permissions are set only on a folder made here; an existing one keeps its own.
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString documentsFolder() { return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)); }

QString dataFolder() { return documentsFolder() + QStringLiteral("Quarnデータ/"); }

QString dataSubfolder(const QString &name) { return dataFolder() + name + u'/'; }

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    // Before the application object exists the link of the running process tells.
    return withSlash(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(fromWindowsPath(folder)));
}

QString fromWindowsPath(const QString &path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

// Walks the names from left to right, correcting each against the parent folder found so far. With
// base "/opt/q" and relative "Doc\A.TXT", where the disk has "doc/a.txt", the result is
// "/opt/q/doc/a.txt".
QString findCaseInsensitive(const QString &base, const QString &relative)
{
    const QString rel = fromWindowsPath(relative);
    QString path = rel.startsWith(u'/') ? QStringLiteral("/") : withSlash(fromWindowsPath(base));
    const QStringList names = rel.split(u'/', Qt::SkipEmptyParts);
    bool onDisk = true; // false once a name was not found: the rest cannot exist either
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names[i];
        // An exact spelling wins before the folder is listed. "." and ".." are passed over because
        // NoDotAndDotDot keeps them out of the listing.
        if (onDisk && name != QLatin1String(".") && name != QLatin1String("..") && !QFileInfo::exists(path + name)) {
            const QStringList entries
                = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            auto hit = std::find_if(entries.begin(), entries.end(),
                [&](const QString &e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
            if (hit != entries.end())
                name = *hit;
            else
                onDisk = false;
        }
        path += name;
        if (i + 1 < names.size())
            path += u'/';
    }
    // When relative holds only separators, path is already "/" and needs no second one.
    if (rel.endsWith(u'/') && !names.isEmpty())
        path += u'/';
    return path;
}

QString programFile(const QString &relative) { return findCaseInsensitive(programFolder(), relative); }

} // namespace QuarnPaths
