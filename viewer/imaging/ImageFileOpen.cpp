/*
 * Turns each outcome of openRegularFile other than Opened into an EImageError, so a normal return
 * means the file is open.
 */
#include "ImageFileOpen.h"

#include "ImageError.h"
#include "RegularFile.h"

#include <QFile>
#include <QString>

void openImageFile(QFile &file, const QString &path)
{
    QString reason;
    switch (openRegularFile(file, path, &reason)) {
    case RegularFileOpen::Opened:
        return;
    case RegularFileOpen::NotRegular:
        reason = QStringLiteral("通常のファイルではありません。");
        break;
    case RegularFileOpen::Missing:
    case RegularFileOpen::Failed:
        break;
    }
    // Both texts go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    throw EImageError(QStringLiteral("画像ファイルを開けません。\r\n%1\r\n%2").arg(path, reason));
}
