#pragma once
// Copying, moving and removing part files without losing data: a copy is written under a
// temporary name in the target folder and renamed only when complete, a name already taken
// gets a free name beside it, and a source is removed only after its copy is complete.

#include <QString>
#include <QStringList>

class QFileSystemModel;
class QTreeView;
class QWidget;

namespace FileMenteOps {

// A free path for fileName in folder: the name itself, else "name - コピー.ext",
// "name - コピー (2).ext", ... Only the file name part of fileName is used, so the result
// never leaves folder.
QString freeTargetPath(const QString &folder, const QString &fileName);

// Copies source into folder (under a free name); the new path, or empty with error set.
QString copyInto(const QString &source, const QString &folder, QString *error);

// Moves source into folder: a rename when possible, else a copy and the removal of the
// source once the copy is whole. A source already in folder stays where it is. The new path,
// or empty with error set (the source is then untouched).
QString moveInto(const QString &source, const QString &folder, QString *error);

// Copies the folder source with everything in it into parent (under a free name): written
// below a temporary name and renamed when whole. A folder is never copied into itself or
// below itself. The new path, or empty with error set.
QString copyFolderInto(const QString &source, const QString &parent, QString *error);

// Moves a file or folder to the desktop's trash; false (and the file left in place) when the
// trash cannot take it.
bool moveToTrash(const QString &path, QString *error);

// The path without trailing "/" or "\\" (the root itself stays).
QString withoutTrailingDelimiter(QString path);

// Two paths name the same folder (letter case and trailing delimiters aside).
bool sameFolder(const QString &a, const QString &b);

// A folder tree over the whole file system: folders only, names without further columns.
QTreeView *makeFolderTree(QWidget *parent, QFileSystemModel *model);

} // namespace FileMenteOps
