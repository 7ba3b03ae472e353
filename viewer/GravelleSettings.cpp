/*
 * Keeps the window's place and the last folder in an INI file: load fills in a default for each
 * missing number or flag, and store changes the values in memory, then writes them in one go.
 */
#include "GravelleSettings.h"

#include "ImageError.h"
#include "MemIniFile.h"
#include "QuarnPaths.h"

#include <QDir>

namespace {
const QString kStatus = QStringLiteral("STATUS");
} // namespace

QString GravelleSettings::filePath()
{
    // The company folder of the local application data holds the QuarnW user folder and,
    // beside it, this program's own folder.
    const QString folder = QDir::cleanPath(QuarnPaths::userFolder() + QStringLiteral("../Gravelle"));
    // An existing folder is no error for mkpath, so this can run on each call.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Gravelle.ini");
}

GravelleSettings GravelleSettings::load(const QString &path)
{
    const MemIniFile ini(path);
    GravelleSettings s;
    s.top = ini.readInteger(kStatus, QStringLiteral("top"), 0);
    s.left = ini.readInteger(kStatus, QStringLiteral("left"), 0);
    s.width = ini.readInteger(kStatus, QStringLiteral("Width"), 700);
    s.height = ini.readInteger(kStatus, QStringLiteral("Height"), 480);
    s.iniDir = ini.readString(kStatus, QStringLiteral("FIniDir"));
    s.maximized = ini.readBool(kStatus, QStringLiteral("Maximized"), false);
    return s;
}

void GravelleSettings::store(const QString &path) const
{
    // Opened on the same path before writing, so that keys left alone below, such as the normal
    // place of a maximised window, keep their values.
    MemIniFile ini(path);
    if (maximized) {
        ini.writeBool(kStatus, QStringLiteral("Maximized"), true);
    } else {
        ini.writeInteger(kStatus, QStringLiteral("top"), top);
        ini.writeInteger(kStatus, QStringLiteral("left"), left);
        ini.writeInteger(kStatus, QStringLiteral("Width"), width);
        ini.writeInteger(kStatus, QStringLiteral("Height"), height);
        ini.writeBool(kStatus, QStringLiteral("Maximized"), false);
    }
    ini.writeString(kStatus, QStringLiteral("FIniDir"), iniDir.left(255));
    QString error;
    // Until this call the new values are only in ini; a failure goes to the caller as an exception
    // carrying the reason.
    if (!ini.updateFile(&error))
        throw EImageError(QStringLiteral("設定ファイルを保存できません。\r\n%1").arg(error));
}
