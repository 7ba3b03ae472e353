/*
 * Copies and moves files and folders into a target folder, sends items to the trash, and gives the
 * screens path and folder-tree helpers. Both copy routines build their result under a temporary
 * name inside the target folder, ask freeTargetPath for the final name and then rename, so a
 * failed copy leaves only temporary data that Qt deletes. moveInto tries a plain rename first and
 * falls back on copyInto. The operations that return a path signal failure by an empty string and
 * write error only when the caller passed a pointer.
 */
#include "FileOperations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTreeView>

namespace FileMenteOps {

QString freeTargetPath(const QString &folder, const QString &fileName)
{
    const QFileInfo name(QFileInfo(fileName).fileName());
    const QDir dir(folder);
    QString candidate = dir.filePath(name.fileName());
    if (!QFileInfo::exists(candidate))
        return candidate;
    // Only the last suffix counts as the extension: a.tar.gz splits into a.tar and gz, so its
    // first copy is "a.tar - コピー.gz". A name without a suffix gets no dot.
    const QString base = name.completeBaseName();
    const QString ext = name.suffix().isEmpty() ? QString() : QStringLiteral(".") + name.suffix();
    for (int n = 1;; ++n) {
        const QString copyName
            = n == 1 ? base + QStringLiteral(" - コピー") + ext : base + QStringLiteral(" - コピー (%1)").arg(n) + ext;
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
    // The temporary file lies in the target folder so that the final rename stays on one file
    // system. Until auto-removal is switched off, leaving the function deletes it.
    QTemporaryFile tmp(QDir(folder).filePath(QStringLiteral(".copy_XXXXXX.tmp")));
    if (!tmp.open()) {
        if (error)
            *error = folder + QStringLiteral("\r\n") + tmp.errorString();
        return {};
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // A failed read can leave atEnd() false, so an empty chunk with an error must end the
        // loop; the check after the loop then reports it.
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
    // After the rename tmp stands for the finished copy, which its destructor would otherwise
    // delete.
    tmp.setAutoRemove(false);
    // QTemporaryFile creates its file for the owner alone, so the permissions of the source are
    // put on the copy.
    QFile::setPermissions(target, in.permissions());
    return target;
}

QString moveInto(const QString &source, const QString &folder, QString *error)
{
    // Without this test the source would itself occupy its name, and freeTargetPath would turn the
    // move into a rename to a "コピー" name.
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

namespace {
// Fills the existing folder to with the content of from, one level per call, and stops at the
// first failure. The partial result is left to copyFolderInto, whose temporary folder takes it
// away.
bool copyTree(const QString &from, const QString &to, QString *error)
{
    const QDir src(from);
    const QFileInfoList entries
        = src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Links are tested before folders because isDir() is also true for a link to a folder.
        if (entry.isSymLink()) {
            // A link is copied as a link, never followed out of the folder.
            if (!QFile::link(entry.symLinkTarget(), target)) {
                if (error)
                    *error = entry.filePath();
                return false;
            }
        } else if (entry.isDir()) {
            if (!QDir().mkdir(target) || !copyTree(entry.filePath(), target, error))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            if (error)
                *error = entry.filePath() + QStringLiteral("\r\n") + QStringLiteral("コピーできませんでした");
            return false;
        }
    }
    return true;
}
} // namespace

QString copyFolderInto(const QString &source, const QString &parent, QString *error)
{
    const QString from = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString into = QDir::cleanPath(QFileInfo(parent).absoluteFilePath());
    if (!QFileInfo(from).isDir() || !QFileInfo(into).isDir()) {
        if (error)
            *error = (QFileInfo(from).isDir() ? into : from) + QStringLiteral("\r\n")
                + QStringLiteral("フォルダーが見つかりませんでした");
        return {};
    }
    // The added slash keeps siblings apart: with from /a/b, the parent /a/b/c is refused but /a/bc
    // is accepted. Inside its own source, the copy would meet its own temporary folder.
    if (into == from || into.startsWith(from + u'/')) {
        if (error)
            *error = QStringLiteral("同じ場所にはコピーできません");
        return {};
    }
    QTemporaryDir tmp(QDir(into).filePath(QStringLiteral(".copy_XXXXXX")));
    if (!tmp.isValid()) {
        if (error)
            *error = into + QStringLiteral("\r\n") + tmp.errorString();
        return {};
    }
    if (!copyTree(from, tmp.path(), error))
        return {}; // the temporary folder goes with everything copied so far
    const QString target = freeTargetPath(into, QFileInfo(from).fileName());
    if (!QDir().rename(tmp.path(), target)) {
        if (error)
            *error = target + QStringLiteral("\r\n") + QStringLiteral("コピーできませんでした");
        return {};
    }
    // tmp still remembers the temporary path, which no longer exists, so there is nothing left for
    // it to remove.
    tmp.setAutoRemove(false);
    return target;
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
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

QTreeView *makeFolderTree(QWidget *parent, QFileSystemModel *model)
{
    model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // QFileSystemModel reads no folders until a root path is set.
    model->setRootPath(QDir::rootPath());
    auto *tree = new QTreeView(parent);
    tree->setObjectName(QStringLiteral("PTShellTree"));
    tree->setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->setHeaderHidden(true);
    return tree;
}

// Relative paths and ".." parts are resolved before the comparison, but symbolic links are not.
bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString cb = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
}

} // namespace FileMenteOps
