/*
 * Brings files into a folder without overwriting what is there, sends files to the trash, compares
 * folder paths and builds a folder-only tree. Copy and move both take their target name from
 * freeTargetPath; a move tries a plain rename first and falls back to copyInto plus removal of the
 * source. Failure shows as an empty string or false, with the path and the reason put into error
 * when that pointer is not null.
 */
#include "FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTemporaryFile>

namespace FileMenteOps {

QString freeTargetPath(const QString &folder, const QString &fileName)
{
    // Only the file-name part counts, so callers can pass a full source path.
    const QFileInfo name(QFileInfo(fileName).fileName());
    const QDir dir(folder);
    QString candidate = dir.filePath(name.fileName());
    if (!QFileInfo::exists(candidate))
        return candidate;
    // Only the last suffix is split off: with "a.b.txt" taken, the tries are "a.b - コピー.txt", then
    // "a.b - コピー (2).txt" and so on.
    const QString base = name.completeBaseName();
    const QString ext = name.suffix().isEmpty() ? QString() : QStringLiteral(".") + name.suffix();
    for (int n = 1;; ++n) {
        const QString copyName = n == 1 ? base + QStringLiteral(" - コピー") + ext
                                        : base + QStringLiteral(" - コピー (%1)").arg(n) + ext;
        candidate = dir.filePath(copyName);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString copyInto(const QString &source, const QString &folder, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source + QStringLiteral("\r\n") + in.errorString();
        return {};
    }
    // Writing to a temporary file in the target folder makes the last step a rename within one
    // folder, and a half-written copy never carries the target name. On an early return the
    // destructor deletes it.
    QTemporaryFile tmp(QDir(folder).filePath(QStringLiteral(".copy_XXXXXX.tmp")));
    if (!tmp.open()) {
        if (error)
            *error = folder + QStringLiteral("\r\n") + tmp.errorString();
        return {};
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            break;
        if (tmp.write(chunk) != chunk.size()) {
            if (error)
                *error = folder + QStringLiteral("\r\n") + tmp.errorString();
            return {};
        }
    }
    if (in.error() != QFile::NoError || !tmp.flush()) {
        if (error)
            *error = source + QStringLiteral("\r\n") + in.errorString();
        return {};
    }
    const QString target = freeTargetPath(folder, source);
    tmp.close();
    // rename() never overwrites: a name taken meanwhile fails here instead of being lost.
    if (!tmp.rename(target)) {
        if (error)
            *error = target + QStringLiteral("\r\n") + tmp.errorString();
        return {};
    }
    // The object follows the file to its new name, so with auto-remove left on its destructor
    // would delete the finished copy.
    tmp.setAutoRemove(false);
    QFile::setPermissions(target, in.permissions());
    return target;
}

QString moveInto(const QString &source, const QString &folder, QString *error)
{
    // Without this check the source itself would occupy the wanted name and be renamed to a copy
    // name.
    if (sameFolder(QFileInfo(source).absolutePath(), folder))
        return source;
    if (!QFileInfo::exists(source)) {
        if (error)
            *error = source + QStringLiteral("\r\n") + QStringLiteral("ファイルが見つかりません");
        return {};
    }
    const QString target = freeTargetPath(folder, source);
    if (QFile::rename(source, target))
        return target;
    const QString copied = copyInto(source, folder, error);
    if (copied.isEmpty())
        return {};
    if (!QFile::remove(source)) {
        // The source could not be removed: keep it and undo the copy, so nothing doubles.
        QFile::remove(copied);
        if (error)
            *error = source + QStringLiteral("\r\n") + QStringLiteral("ファイルを移動できませんでした");
        return {};
    }
    return copied;
}

bool moveToTrash(const QString &path, QString *error)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = path + QStringLiteral("\r\n") + QStringLiteral("ゴミ箱に移せませんでした");
    return false;
}

QString withoutTrailingDelimiter(QString path)
{
    // The size test keeps a lone "/": "/a//" becomes "/a", but "/" stays.
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

QTreeView *makeFolderTree(QWidget *parent, QFileSystemModel *model)
{
    model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model->setRootPath(QDir::rootPath());
    auto *tree = new QTreeView(parent);
    tree->setObjectName(QStringLiteral("PTShellTree"));
    tree->setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->setHeaderHidden(true);
    return tree;
}

bool sameFolder(const QString &a, const QString &b)
{
    // Paths are made absolute and "." and ".." folded as text; symbolic links are not resolved.
    const QString ca = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString cb = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
}

} // namespace FileMenteOps
