#pragma once
// Where the program's files live on this system:
// - the user folder "$XDG_DATA_HOME/KORVEL CORP/QuarnW/" with its working folders,
// - the user's configuration folder "$XDG_CONFIG_HOME/KORVEL CORP/QuarnW/" (registry and keys),
// - the documents folder with the program's data folder "Quarnデータ/",
// - the program folder (the folder of the running executable) with the installation's files.
// Every folder is returned with a trailing "/". Paths stored by the Windows program use "\";
// fromWindowsPath() turns them into "/" paths, and names inside the program folder are found
// without regard to letter case ("Doc\" and "doc\" are one folder).

#include <QString>
#include <QStringList>

namespace QuarnPaths {

// The working folders of the user folder, made at every start when missing.
QStringList userSubfolders();

// The user folder; it and its working folders are made when missing.
QString userFolder();
// A working folder of the user folder ("tmp", "pdfs", ...), made when missing.
QString userSubfolder(const QString &name);
// Makes the user folder and its working folders; false (with the reason) when one cannot be made.
bool makeUserFolder(QString *error = nullptr);

// The per-user configuration folder, made when missing with access for the user alone.
QString configFolder();

// The XDG documents folder.
QString documentsFolder();
// documentsFolder() + "Quarnデータ/" (not made here: callers make the folders they write to).
QString dataFolder();
// dataFolder() + name + "/", such as "部品" for the part files.
QString dataSubfolder(const QString &name);

// The folder of the running executable, or the folder set by setProgramFolder().
QString programFolder();
// Replaces the program folder (tests, tools run from elsewhere); an empty text goes back to
// the executable's folder.
void setProgramFolder(const QString &folder);

// "\" becomes "/".
QString fromWindowsPath(const QString &path);

// base + relative, each name of relative matched without letter case against what exists on
// disk. Names that exist are returned as spelt on disk; from the first name that exists in no
// spelling the rest is kept as given. relative may use "\" or "/"; an absolute relative path is
// looked up from the root. A trailing separator is kept.
QString findCaseInsensitive(const QString &base, const QString &relative);

// findCaseInsensitive(programFolder(), relative).
QString programFile(const QString &relative);

} // namespace QuarnPaths
