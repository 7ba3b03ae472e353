// TZoxDBMan: writing the calculated prices into the part files.

#include "Quarn_WebMan.h"

#include "WebManSupport.h"

#include <QuarnError.h>
#include <Quarn_FileMan.h>

#include <QFileInfo>

using namespace WebMan;

// An empty array gives -1 without a message. A missing file is logged and passed over, which does
// not lower the result; an exception is collected per file and turns the final result into -1.
int TZoxDBMan::FileUpdate(TVaskFILERec &AVaskFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("FileUpdate:");
    if (AVaskFILERec.isEmpty())
        return -1;
    AddLog(prefix + QStringLiteral("該当するファイルの更新を開始しました"));
    int result = -1;
    QStringList failed;
    for (qsizetype i = 0; i < AVaskFILERec.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString path = AVaskFILERec[i].Prop.Memo.toString();
        // Asked before each file, so a stop never interrupts a write, and files already written
        // stay updated.
        if (FStop) {
            sMes = CancelText;
            AddLog(prefix + CancelText);
            return -2;
        }
        AddLog(prefix + QStringLiteral("更新中→") + n + QStringLiteral("番目のファイル：") + path);
        try {
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                AddLog(prefix + QStringLiteral("エラー発生！：") + n
                    + QStringLiteral("番目のファイルが見つかりませんでした。"));
            } else {
                TVaskFILE file;
                // An existing file that cannot be read ends the run at once, unlike an exception,
                // after which the next file is tried.
                if (!readPartFile(path, file)) {
                    AddLog(prefix + QStringLiteral("更新失敗→") + n + QStringLiteral("番目のファイル：") + path);
                    sMes = QStringLiteral("ファイルを読み込めませんでした：") + path;
                    return -3;
                }
                const TVaskParts &from = firstPart(AVaskFILERec[i], i);
                if (file.PartsRec.isEmpty())
                    throw EQuarnError(QStringLiteral("部品データがないファイルです：") + path);
                // The prices go into a fresh copy of the file, so its other contents survive even
                // where the caller's record differs.
                TVaskParts &to = file.PartsRec[0];
                to.ERNO = from.ERNO;
                to.IDX = from.IDX;
                to.PriceRange = from.PriceRange;
                to.PriceRange2 = from.PriceRange2;
                to.PriceBikou = from.PriceBikou;
                to.DataPath = from.DataPath;
                to.NBK_Flg = from.NBK_Flg;
                to.Kousinday = stamp();
                TQuarnQMF qmf;
                qmf.WriteFileQMF(path, &file);
                AddLog(prefix + QStringLiteral("更新完了→") + n + QStringLiteral("番目のファイル：") + path);
            }
            result = 0;
            AddLog(prefix + QStringLiteral("該当するファイルの更新が終了しました"));
        } catch (const std::exception &e) {
            // The run goes on with the next file; the failure is reported at the end.
            AddLog(prefix + QStringLiteral("エラー発生！：\r\n") + exceptionText(e));
            failed << path;
        }
    }
    // Overrides a 0 from other files: if the second of three throws, the first and third are
    // written, the message counts one file and the result is -1.
    if (!failed.isEmpty()) {
        sMes = QStringLiteral("%1件のファイルを更新できませんでした：\r\n").arg(failed.size())
            + failed.join(QStringLiteral("\r\n"));
        AddLog(prefix + sMes);
        return -1;
    }
    return result;
}
