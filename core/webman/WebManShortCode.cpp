// TZoxDBMan: short order codes for catalogue codes too long to order. A code is reused when
// the catalogue code already has a live row in ORNIXDRAW, else a new one is numbered and
// registered; either way it is written into the part and its part file.

#include "Quarn_WebMan.h"

#include "WebManSupport.h"

#include <OstrelInf.h>
#include <QuarnError.h>
#include <QuarnMessageDlg.h>
#include <Quarn_FileMan.h>

#include <QFileInfo>

using namespace WebMan;

namespace {

// These texts appear in the log and also steer the flow: MirvTanAtWeb registers a row exactly when
// the status equals StatusNew. After an exception in GetMirvtanCode the status holds the error
// text instead.
const QString StatusExisting = QStringLiteral("既存");
const QString StatusNew = QStringLiteral("新規");

// Prices of ranges 1 to 5 from the current row of set 0: the special prices into PriceRange2,
// or the ordinary ones into PriceRange.
void readShortCodeRanges(TVaskParts &part, bool special)
{
    const QString siirecd = SqlGetValueAsString(0, QStringLiteral("SIIRECD"));
    // Has to be a reference, as the loop writes through it into the part. The array not chosen
    // keeps its former prices.
    auto &ranges = special ? part.PriceRange2 : part.PriceRange;
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        // The columns count from 1 and the array from 0, so NUMMIN3 lands in ranges[2].
        TPriceRange &range = ranges[std::size_t(k - 1)];
        range.Siirecd = siirecd;
        range.NUMMIN = columnInt(0, QStringLiteral("NUMMIN") + n);
        range.NUMMAX = columnInt(0, QStringLiteral("NUMMAX") + n);
        // Only the two price columns have a special variant; the quantity limits, NOUKI and the
        // supplier code are shared by both kinds.
        range.Uri = columnInt(0, (special ? QStringLiteral("NBK_URI") : QStringLiteral("URI")) + n);
        range.Sitanka = columnInt(0, (special ? QStringLiteral("NBK_SITANKA") : QStringLiteral("SITANKA")) + n);
        range.Nouki = columnInt(0, QStringLiteral("NOUKI") + n);
    }
}

bool isSpecialFlag(const QString &flag) { return flag == QLatin1String("1") || flag == QLatin1String("2"); }

} // namespace

// Prices the whole array first, then takes each part through three steps: find or number a code,
// register it if new, and save it to the file. A part without a code or with an unusable file is
// noted and the run goes on; a failed registration, a failed write or a stop ends it, leaving
// later parts without a code.
int TZoxDBMan::MirvTanAtWeb(TVaskFILERec &AVaskFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("MirvTanAtWeb:");
    const int check = checkRecords(AVaskFILERec.size(), prefix, sMes);
    if (check <= 0)
        return check;
    try {
        // The prices of every part, asked once for the whole array.
        if (CalcPriceAtWeb(0, AVaskFILERec, sMes) != 0)
            return -1;
        // A text left by the price step must not stand beside a result of 0.
        sMes.clear();
        QStringList notDone;
        for (qsizetype i = 0; i < AVaskFILERec.size(); ++i) {
            TVaskFILE &record = AVaskFILERec[i];
            TVaskParts &part = firstPart(record, i);
            QString code, status;
            GetMirvtanCode(record, code, status);
            // An empty code is the one sign of failure from GetMirvtanCode. The status then gives
            // the reason, or is empty too, for example when the part has no SinaCD.
            if (code.isEmpty()) {
                AddLog(prefix + QStringLiteral("Mirv短コードを発行できませんでした：") + status);
                notDone << part.SinaCD.toString() + QStringLiteral("：") + status;
                continue;
            }
            AddLog(prefix + QStringLiteral("Mirv短コード発行(") + status + QStringLiteral(")：") + code);
            // Must precede InsertOrnixDraw, which registers the code it finds in the part.
            part.MirvTanCode = code;
            QString message;
            // A reused code already has its row, so a second insert would duplicate it.
            if (status == StatusNew && InsertOrnixDraw(record, message) != 0) {
                AddLog(prefix + QStringLiteral("部品データのデータ処理が失敗しました：") + message);
                sMes = message;
                return -1;
            }
            const int written = MirvTanSetToFile(record, code, message);
            // 1 concerns this file alone, so the next part follows. With -1 or -2 the run ends,
            // although a new code is already registered by then.
            if (written == 1) {
                notDone << code + QStringLiteral("：") + message;
            } else if (written != 0) {
                AddLog(prefix + QStringLiteral("ファイルの更新ができませんでした：") + message);
                sMes = message;
                return -1;
            }
        }
        if (!notDone.isEmpty()) {
            sMes = QStringLiteral("Mirv短コードを発行または保存できなかった部品があります：\r\n")
                + notDone.join(QStringLiteral("\r\n"));
            AddLog(prefix + sMes);
            return -1;
        }
        return 0;
    } catch (const std::exception &e) {
        return failed(prefix, e, sMes);
    }
}

// Counts the live rows for the catalogue code and, if there are some, takes code and prices from
// the newest; otherwise it draws a number for a new code. It only numbers: registering is left to
// InsertOrnixDraw. No std::exception leaves it; the text comes back in status with an empty code.
void TZoxDBMan::GetMirvtanCode(TVaskFILE &record, QString &code, QString &status)
{
    const QString prefix = QStringLiteral("GetMirvtanCode:");
    code.clear();
    status.clear();
    if (record.PartsRec.isEmpty())
        return;
    TVaskParts &part = record.PartsRec[0];
    const QString sinaCD = part.SinaCD.toString().trimmed();
    if (sinaCD.isEmpty())
        return;
    try {
        QString catalog = part.CatalogCD.toString().trimmed();
        // The fallback is also stored in the part, so that InsertOrnixDraw registers the same
        // catalogue code that was searched for here.
        if (catalog.isEmpty()) {
            catalog = part.SinaCD.toString();
            part.CatalogCD = catalog;
        }
        // Begins with the comparison itself, to be appended to the SUBSTR expression. The count,
        // the update and the select share this filter and so address the same rows.
        const QString rest = QStringLiteral(" = ") + q(QStringLiteral("J8-")) + QStringLiteral(" AND SCATALOG = ")
            + q(catalog) + QStringLiteral(" AND ERRKBN = '0' AND DELFLG = '0' AND MUKOU = '0'");
        const QString condition = QStringLiteral("SUBSTR(SINACD, 1, 3)") + rest;

        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select Count(*) CNT From ORNIXDRAW Where ") + condition);
        AddLog(prefix + QStringLiteral("既存レコードチェック開始"));
        SqlExecute();
        AddLog(prefix + QStringLiteral("既存レコードチェック終了"));
        const QString count = SqlGetValueAsString(0, QStringLiteral("CNT")).trimmed();

        // The count is compared as text, and an empty answer is treated like 0.
        if (!count.isEmpty() && count != QLatin1String("0")) {
            SqlClearSQL();
            // Marks all matching rows, not just the one chosen below, and runs before the select,
            // which therefore reads the updated rows.
            SqlAppendSQL(QStringLiteral("Update ORNIXDRAW SET  KOUSINDAY = ") + q(today()) + QStringLiteral(",")
                + QStringLiteral(" KBN = '941', SEND_TO_DRAW = '1' ") + QStringLiteral(" where ")
                + QStringLiteral(" SUBSTR(SINACD, 1, 3)") + rest);
            SqlExecute();
            SqlClearSQL();
            SqlAppendSQL(
                QStringLiteral("Select *  From ORNIXDRAW Where ") + condition + QStringLiteral(" order by SEQ DESC"));
            AddLog(prefix + QStringLiteral("Mirv短コード既存検索開始"));
            SqlExecute();
            AddLog(prefix + QStringLiteral("Mirv短コード既存検索終了"));
            // The rows can vanish between the count and this select. Code and status are still
            // empty then, so the caller lists the part as not done.
            if (SqlIsEof(0))
                return;
            code = SqlGetValueAsString(0, QStringLiteral("SINACD"));
            // The row may be another customer's: its special prices are that customer's, so
            // they are taken only from the user's own rows.
            QString flag = SqlGetValueAsString(0, QStringLiteral("NBK_FLG")).trimmed();
            if (SqlGetValueAsString(0, QStringLiteral("TOKUCD")).trimmed() != ownTokuCD())
                flag.clear();
            // "0" is not a special flag. A row of another customer with flag 1 therefore arrives
            // here empty, becomes "0", and its ordinary prices go into PriceRange.
            if (flag.isEmpty())
                flag = QStringLiteral("0");
            part.SaveDate = stamp();
            part.NBK_Flg = firstChar(flag);
            part.MirvTanCode = code;
            readShortCodeRanges(part, isSpecialFlag(flag));
            status = StatusExisting;
        } else {
            SqlClearSQL();
            SqlAppendSQL(QStringLiteral("Select QUARN_DRAW_SEQ.NEXTVAL SEQ From DUAL"));
            AddLog(prefix + QStringLiteral("Mirv短コード採番開始"));
            SqlExecute();
            AddLog(prefix + QStringLiteral("Mirv短コード採番終了"));
            bool ok = false;
            const qint64 seq = SqlGetValueAsString(0, QStringLiteral("SEQ")).trimmed().toLongLong(&ok);
            // Text that is no number leaves ok false. The exception is caught at the end of this
            // method and becomes the status text.
            if (!ok || seq < 0)
                throw EQuarnError(QStringLiteral("Mirv短コードを採番できませんでした"));
            // The series is the text before the first hyphen, or the whole code if there is none.
            // SinaCD AB-12-3 with sequence 1234 in 2025 gives J8-AB-25001234. Six digits are a
            // minimum width: a longer number is not cut. The J8- prefix is what the search above
            // looks for.
            const QString series = part.SinaCD.toString().section(QLatin1Char('-'), 0, 0);
            code = QStringLiteral("J8-%1-%2%3")
                       .arg(series, now().toString(QStringLiteral("yy")))
                       .arg(seq, 6, 10, QLatin1Char('0'));
            status = StatusNew;
        }
    } catch (const std::exception &e) {
        code.clear();
        status = exceptionText(e);
    }
}

// Inserts the row with the prices in PriceRange, then reads it back, because the insert supplies
// no NBK_FLG and the flag comes from the stored row. Expects MirvTanCode to be set in the part.
int TZoxDBMan::InsertOrnixDraw(TVaskFILE &record, QString &message)
{
    const QString prefix = QStringLiteral("InsertOrnixDraw:");
    TVaskParts &part = firstPart(record, 0);
    const QString tokuCD = ownTokuCD();
    // Without a customer number the bare word NULL goes into the statement; quoted, it would be
    // stored as text.
    const QString custNo = FUser.CUST_NO.isEmpty() ? QStringLiteral("NULL") : q(FUser.CUST_NO);
    // A supplier code that is not exactly four characters long, including an empty one, is
    // replaced by 6999.
    QString supplier = part.PriceRange[0].Siirecd.toString();
    if (supplier.size() != 4)
        supplier = QStringLiteral("6999");
    // Refuses a first range that starts at quantity 0 before anything is sent. The message is
    // shown here as well as returned.
    if (part.PriceRange[0].NUMMIN == 0) {
        message = QStringLiteral("データが不正です。Mirv短コードの登録処理を中止します");
        ShowErrMsg(message);
        return -1;
    }
    try {
        // The order must match the column list below: 7 leading values, 5 ranges of 5, and 11
        // closing ones, 43 in all. A change on one side needs the same change on the other.
        QStringList values { q(QStringLiteral("941")), q(QStringLiteral("8")), q(tokuCD),
            q(part.MirvTanCode.toString()), q(part.SinaNm.toString()), q(part.CatalogCD.toString()), q(supplier) };
        for (int k = 0; k < 5; ++k) {
            const TPriceRange &r = part.PriceRange[std::size_t(k)];
            values << QString::number(r.NUMMIN) << QString::number(r.NUMMAX) << QString::number(r.Uri)
                   << QString::number(r.Sitanka) << QString::number(r.Nouki);
        }
        // The two zeros after the dates fill DELFLG and MUKOU; with other values the row would be
        // missed by the select below and by later searches for a reusable code.
        values << q(today()) << q(today()) << q(QStringLiteral("0")) << q(QStringLiteral("0")) << q(QStringLiteral("1"))
               << q(part.UserSinacd.toString()) << q(part.UserSinaNm.toString()) << q(QStringLiteral("2")) << custNo
               << q(part.QuarnCD.toString()) << q(QStringLiteral("1"));
        SqlClearSQL();
        SqlAppendSQL(
            QStringLiteral("INSERT INTO NOLTUSER.ORNIXDRAW (KBN, GYOUMKBN, TOKUCD, SINACD, SINANM, SCATALOG, SIIRECD, "
                           "NUMMIN1, NUMMAX1, URI1, SITANKA1, NOUKI1, NUMMIN2, NUMMAX2, URI2, SITANKA2, NOUKI2, "
                           "NUMMIN3, NUMMAX3, URI3, SITANKA3, NOUKI3, NUMMIN4, NUMMAX4, URI4, SITANKA4, NOUKI4, "
                           "NUMMIN5, NUMMAX5, URI5, SITANKA5, NOUKI5, TOUROKUDAY, KOUSINDAY, DELFLG, MUKOU, "
                           "SEND_TO_DRAW, USER_SINACD, USER_SINANM, DRAW_KIND, CST_CD, QUARNCD, BAITAI_KBN) VALUES (")
            + joinValues(values, QStringLiteral(",")) + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("インサート実行開始"));
        SqlExecute();

        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select * from NOLTUSER.ORNIXDRAW Where  TOKUCD = ") + q(tokuCD)
            + QStringLiteral(" AND SINACD = ") + q(part.MirvTanCode.toString())
            + QStringLiteral(" AND DELFLG = '0' AND MUKOU = '0' ORDER BY SEQ DESC"));
        SqlExecute();
        // Without a row the calculated prices and the former flag stay, and the registration still
        // counts as done.
        if (!SqlIsEof(0)) {
            const QString flag = SqlGetValueAsString(0, QStringLiteral("NBK_FLG")).trimmed();
            part.NBK_Flg = firstChar(flag.isEmpty() ? QStringLiteral("0") : flag);
            // Special prices go into PriceRange2 beside the calculated ones in PriceRange. This
            // must happen before MirvTanSetToFile, which copies both arrays into the file.
            if (isSpecialFlag(flag)) {
                part.MirvTanCode = SqlGetValueAsString(0, QStringLiteral("SINACD"));
                readShortCodeRanges(part, true);
            }
        }
        AddLog(prefix + QStringLiteral("インサート実行終了"));
        return 0;
    } catch (const std::exception &e) {
        message = exceptionText(e);
        return -1;
    }
}

// Reads the file anew and replaces just the code, the prices, their remark, the flag and the time,
// so its other contents are kept. The differing results tell MirvTanAtWeb whether to go on with
// the next part.
int TZoxDBMan::MirvTanSetToFile(TVaskFILE &record, const QString &code, QString &message)
{
    const QString prefix = QStringLiteral("MirvTanSetToFile:");
    AddLog(prefix + QStringLiteral("該当するファイルの更新を開始しました"));
    // The stop is honoured before the file is touched; the code stays in the caller's record.
    if (FStop) {
        message = CancelText;
        AddLog(prefix + message);
        return -2;
    }
    const QString path = record.Prop.Memo.toString();
    AddLog(prefix + QStringLiteral("更新中→ファイル：") + path);
    try {
        if (path.isEmpty()) {
            // A part not saved yet (the design window asks before its first save): the code
            // stays in the caller's record and is saved with the part.
            AddLog(prefix + QStringLiteral("部品ファイル未保存のため、Mirv短コードは部品データにのみ設定しました"));
            AddLog(prefix + QStringLiteral("該当するファイルの更新が終了しました"));
            return 0;
        }
        if (!QFileInfo(path).isFile()) {
            message = QStringLiteral("ファイルが見つかりませんでした:") + path;
            AddLog(prefix + QStringLiteral("エラー発生！：") + message);
            AddLog(prefix + QStringLiteral("該当するファイルの更新が終了しました"));
            return 1;
        }
        TVaskFILE file;
        // A file without any part is handled like an unreadable one, which also makes the index 0
        // below valid.
        if (!readPartFile(path, file) || file.PartsRec.isEmpty()) {
            message = QStringLiteral("読込失敗ファイル：") + path;
            AddLog(prefix + message);
            AddLog(prefix + QStringLiteral("該当するファイルの更新が終了しました"));
            return 1;
        }
        const TVaskParts &from = firstPart(record, 0);
        TVaskParts &to = file.PartsRec[0];
        to.MirvTanCode = code;
        to.Kousinday = stamp();
        // Taken from the record after the code lookup or registration, which may have changed flag
        // and prices since the price calculation.
        to.NBK_Flg = from.NBK_Flg;
        to.PriceRange = from.PriceRange;
        to.PriceRange2 = from.PriceRange2;
        to.PriceBikou = from.PriceBikou;
        TQuarnQMF qmf;
        qmf.WriteFileQMF(path, &file);
        AddLog(prefix + QStringLiteral("更新完了→ファイル：") + path);
        AddLog(prefix + QStringLiteral("該当するファイルの更新が終了しました"));
        return 0;
    } catch (const std::exception &e) {
        message = exceptionText(e);
        AddLog(prefix + QStringLiteral("エラー発生！：\r\n") + message);
        return -1;
    }
}
