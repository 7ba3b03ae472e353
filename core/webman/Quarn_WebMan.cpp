// TZoxDBMan: the class, its log and common rules, and the price calculation of part records.

#include "Quarn_WebMan.h"

#include "WebManSupport.h"

#include <OstrelInf.h>
#include <QuarnError.h>
#include <Quarn_Setting.h>
#include <ServerSettings.h>
#include <UnitCommDataM.h>

#include <QPlainTextEdit>
#include <QTimer>

using namespace WebMan;

namespace {

// The columns of the current row of set 0 that carry the seven price ranges of a part.
void readPriceRanges(TVaskParts &part)
{
    // Read once, since the row has a single such column that applies to each range filled below.
    const QString siirecd = SqlGetValueAsString(0, QStringLiteral("Siirecd"));
    // Column numbers start at 1 and the array at 0: k = 3 reads NUMMIN3, NUMMAX3 and so on into
    // PriceRange[2].
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        const QString numMin = SqlGetValueAsString(0, QStringLiteral("NUMMIN") + n).trimmed();
        if (numMin.isEmpty() || numMin == QLatin1String("0"))
            continue; // an unused range keeps what the part had
        TPriceRange &range = part.PriceRange[std::size_t(k - 1)];
        range.NUMMIN = columnInt(0, QStringLiteral("NUMMIN") + n);
        range.NUMMAX = columnInt(0, QStringLiteral("NUMMAX") + n);
        range.Uri = columnInt(0, QStringLiteral("Uri") + n);
        range.Sitanka = columnInt(0, QStringLiteral("Sitanka") + n);
        range.Nouki = columnInt(0, QStringLiteral("Nouki") + n);
        range.Siirecd = siirecd;
        range.NounyuKbn = u'0';
    }
}

} // namespace

// Takes a copy of the user's data at construction, so a login made later does not reach this
// object. Without a work status the fields keep their defaults.
TZoxDBMan::TZoxDBMan()
    : FClock([] { return QDateTime::currentDateTime(); })
{
    if (WorkStatus) {
        const TNowUserInfo &now = WorkStatus->NowUserInfo;
        FUser.CUST_NO = now.CUST_NO;
        FUser.TANTOUID = now.TANTOUID;
        FUser.TokuCD = now.UserInfo.TokuCD.toString();
        FUser.SysVer = WorkStatus->REG_SysVer();
    }
    // Without a data module the production host is used.
    FOrderHost = CommDataM && CommDataM->DebugMode() ? ServerSettings::DebugHost : ServerSettings::ProductionHost;
}

// Takes over a timer set up elsewhere: stops it, sets one second and cuts every receiver of its
// timeout signal, whoever connected it. Connections must therefore be made after this call. Null
// only forgets the timer.
void TZoxDBMan::setTimer(QTimer *timer)
{
    FTimer = timer;
    if (timer) {
        timer->stop();
        timer->setInterval(1000);
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    }
}

// Same handover as setTimer, with an interval of one minute.
void TZoxDBMan::setTimeOut(QTimer *timer)
{
    FTimeOut = timer;
    if (timer) {
        timer->stop();
        timer->setInterval(60000);
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    }
}

void TZoxDBMan::setClock(Clock clock)
{
    // An empty clock falls back to the system time, so FClock stays callable.
    FClock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QString TZoxDBMan::today() const { return now().toString(QStringLiteral("yyyyMMdd")); }

// Twelve digits with a two-digit year and a 24-hour clock; registrationTime relies on this form
// when it puts "20" in front.
QString TZoxDBMan::stamp() const { return now().toString(QStringLiteral("yyMMddhhmmss")); }

// Turns a part's date into yyyyMMddhhmm, taking the present time for an empty one. "24/03/05
// 14:07:09" becomes "20240305140709" and is cut to "202403051407", without the seconds. The year
// must come in with two digits, because "20" is put in front unconditionally.
QString TZoxDBMan::registrationTime(const QString &kousinday) const
{
    QString t = kousinday;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        t = stamp();
    t = QStringLiteral("20") + t;
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char(':'));
    return t.left(12);
}

// A user without TANTOUID counts as not logged in and gets the anonymous code, even if a customer
// code is present.
QString TZoxDBMan::ownTokuCD() const { return FUser.TANTOUID.isEmpty() ? AnonymousTokuCD : FUser.TokuCD; }

void TZoxDBMan::AddLog(const QString &sMem)
{
    if (!FMemo)
        return;
    // The whole log is emptied once it exceeds the limit, before the new line is added, so the
    // newest entry is always kept.
    if (FMemo->document()->blockCount() > MemoMaxLines)
        FMemo->clear();
    // An empty text makes a blank separator line without a time.
    if (sMem.isEmpty())
        FMemo->appendPlainText(QString());
    else
        FMemo->appendPlainText(
            QLatin1Char('[') + now().toString(QStringLiteral("yy/MM/dd hh:mm:ss")) + QLatin1Char(']') + sMem);
}

// Gate before a batch: 1 means go on, 0 that the user has stopped, -1 that there is nothing to do
// or too much. Only the case of too many records fills sMes; an empty list or a mode above maxMode
// is turned down without text or log entry.
int TZoxDBMan::checkRecords(qsizetype count, const QString &prefix, QString &sMes, int mode, int maxMode)
{
    if (mode > maxMode || count == 0)
        return -1;
    if (count > MaxRecords) {
        sMes = QStringLiteral("一度に処理出来る部品数は100件までです。(件数＝") + QString::number(count)
            + QStringLiteral("）");
        AddLog(prefix + sMes);
        return -1;
    }
    if (FStop) {
        AddLog(prefix + CancelText);
        return 0;
    }
    return 1;
}

// Asked between rows. Unlike checkRecords it also puts the cancel text into sMes, as the caller
// breaks off work already begun.
bool TZoxDBMan::stoppedDuring(const QString &prefix, QString &sMes)
{
    if (!FStop)
        return false;
    sMes = CancelText;
    AddLog(prefix + CancelText);
    return true;
}

// Draws the next number from the database sequence. An unusable value throws, which leaves
// InsertCALC_PRICE_TBL before a row is written.
QString TZoxDBMan::nextEstimateNo(const QString &prefix)
{
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"));
    AddLog(prefix + QStringLiteral("見積No採番開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("見積No採番終了"));
    const QString text = SqlGetValueAsString(0, QStringLiteral("SEQ")).trimmed();
    bool ok = false;
    const qint64 seq = text.toLongLong(&ok);
    // Six digits are all that an estimate number holds: a seventh would be clipped into the
    // number of another estimate.
    if (!ok || seq < 0 || seq > 999999)
        throw EQuarnError(
            QStringLiteral("見積Noを採番できませんでした（番号が範囲外です：") + text + QStringLiteral("）"));
    // The precision pads with zeros: 42 drawn in 2024 gives "CPM24-000042".
    return QString::asprintf("CPM%s-%.6d", qPrintable(now().toString(QStringLiteral("yy"))), int(seq));
}

// ---------------------------------------------------------------------------------------
// Price calculation of part records

int TZoxDBMan::CalcPriceAtWeb(int Mode, TVaskFILERec &AVaskFILERec, QString &sMes)
{
    // Cleared first, so that after the call the text belongs to this run.
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("CalcPriceAtWeb:");
    int result = -1;
    if (Mode > 10 || Mode < 0) {
        AddLog(prefix + QStringLiteral("処理終了"));
        return -1;
    }
    const int check = checkRecords(AVaskFILERec.size(), prefix, sMes);
    // A stop noticed here returns 0, the same value as success, while one noticed later in
    // CalcKakaku ends as -1.
    if (check <= 0) {
        AddLog(prefix + QStringLiteral("処理終了"));
        return check;
    }
    try {
        // Modes 1 and 2 hand the first part's estimate number to the sheet that follows.
        auto sheetResult = [&](int step, const QString &doneText, const QString &sheetText) {
            if (step == 0) {
                AddLog(prefix + doneText);
                AddLog(prefix + sheetText);
            }
            // CalcKakaku returns 0 even if the server rejected a row, but it empties that part's
            // ERNO. So if the first row was rejected, step is 0 and ERNO empty, and the result is
            // -1 with the row's text wrapped in sMes.
            if (step == 0 && !firstPart(AVaskFILERec[0], 0).ERNO.isEmpty())
                return 0;
            sMes = QStringLiteral("価格計算に失敗しました（") + sMes + QStringLiteral("）");
            AddLog(prefix + sMes);
            return -1;
        };
        switch (Mode) {
        case 0:
            AddLog(prefix + QStringLiteral("価格計算のみの処理中です"));
            // Only the step result counts here: a rejected row still gives 0, with its text left
            // in sMes.
            result = CalcKakaku(AVaskFILERec, sMes) == 0 ? 0 : -1;
            if (result == 0)
                AddLog(prefix + QStringLiteral("価格計算のみの処理終了"));
            break;
        case 1:
            AddLog(prefix + QStringLiteral("価格計算の処理中です"));
            result = sheetResult(CalcKakaku(AVaskFILERec, sMes), QStringLiteral("価格計算の処理終了しました"),
                QStringLiteral("価格計算書表示処理を開始しました"));
            break;
        case 2:
            AddLog(prefix + QStringLiteral("個別の価格計算の処理を開始しました"));
            result = sheetResult(CalcKakaku(AVaskFILERec, sMes), QStringLiteral("個別の価格計算の処理終了しました"),
                QStringLiteral("見積書表示処理を開始しました"));
            break;
        case 10:
            AddLog(prefix + QStringLiteral("一括価格計算の処理を開始しました"));
            result = -1;
            // The files are updated only after a calculation that ran to its end; a stop (-2) or
            // an error skips FileUpdate.
            if (CalcKakaku(AVaskFILERec, sMes) == 0 && FileUpdate(AVaskFILERec, sMes) == 0) {
                result = 0;
                AddLog(prefix + QStringLiteral("一括価格計算の処理を終了しました"));
            }
            break;
        default: // 3 to 9
            // Nothing is calculated for these modes, though the record check above still applies
            // to them.
            result = 0;
            break;
        }
    } catch (const std::exception &e) {
        result = failed(prefix, e, sMes);
    }
    AddLog(prefix + QStringLiteral("処理終了"));
    return result;
}

// Fetches the rows of one estimate and leaves the result set on the first. The order by IDX
// matters: InsertCALC_PRICE_TBL uses the file's position as IDX, and CalcKakaku pairs rows and
// files by position.
bool TZoxDBMan::readBack(const QString &prefix, const QString &erno, QString &sMes)
{
    SqlClearSQL();
    SqlAppendSQL(
        QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno) + QStringLiteral(" order by IDX"));
    AddLog(prefix + QStringLiteral("計算結果を取得開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("計算結果を取得終了"));
    if (SqlGetRecordCount(0) > 0)
        return true;
    sMes = QStringLiteral("計算結果の取得に失敗しました");
    AddLog(prefix + sMes);
    return false;
}

int TZoxDBMan::failed(const QString &prefix, const std::exception &e, QString &sMes)
{
    sMes = exceptionText(e);
    AddLog(prefix + sMes);
    return -1;
}

// Writes the request rows, reads the results back and spreads them over the parts. Returns 0 when
// the pass completed, -1 when no result could be read and -2 when the user stopped it. A single
// rejected row does not change the 0; it shows in the part and in sMes.
int TZoxDBMan::CalcKakaku(TVaskFILERec &files, QString &sMes)
{
    const QString prefix = QStringLiteral("CalcKakaku:");
    bool existing = false;
    // Only a single file can reuse its estimate number; several files together get a new common
    // one.
    if (files.size() == 1) {
        const QString erno = firstPart(files[0], 0).ERNO.toString();
        if (!erno.isEmpty()) {
            SqlClearSQL();
            SqlAppendSQL(QStringLiteral("Select count(*) cnt from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno));
            AddLog(prefix + QStringLiteral("既存レコードチェック開始"));
            SqlExecute();
            AddLog(prefix + QStringLiteral("既存レコードチェック終了"));
            // The number must stand for exactly one row. If it belongs to an estimate of three
            // files the count is "3", and the part is inserted under a new number.
            existing = SqlGetValueAsString(0, QStringLiteral("cnt")).trimmed() == QLatin1String("1");
        }
    }
    const int step = existing ? UpdateCALC_PRICE_TBL(files, sMes) : InsertCALC_PRICE_TBL(files, sMes);
    if (step != 0)
        return step;
    AddLog(prefix + (existing ? QStringLiteral("データを更新しました") : QStringLiteral("データを追加しました")));

    // In the insert case the first part has received its number only now, through the step above.
    if (!readBack(prefix, firstPart(files[0], 0).ERNO.toString(), sMes))
        return -1;
    // Stops at the shorter of the two, so parts without a row stay as they were.
    for (qsizetype n = 0; n < files.size() && !SqlIsEof(0); ++n) {
        // Parts already handled keep their results, and the rows in the table remain.
        if (stoppedDuring(prefix, sMes))
            return -2;
        TVaskParts &part = firstPart(files[n], n);
        // Only "2" counts as a finished calculation; a row still at "0", as UpdateCALC_PRICE_TBL
        // sets it, is treated like an error.
        if (SqlGetValueAsString(0, QStringLiteral("STATUS")) != QLatin1String("2")) {
            const QString errmes = SqlGetValueAsString(0, QStringLiteral("ERRMES"));
            sMes = failedRowText(part, errmes);
            AddLog(prefix + sMes);
            // The empty number is the failure mark that CalcPriceAtWeb tests. It also makes the
            // next calculation of this part insert a new row instead of updating this one.
            part.ERNO.clear();
            part.PriceBikou = errmes.left(200);
        } else {
            readPriceRanges(part);
            part.DataPath = SqlGetValueAsString(0, QStringLiteral("STOK_V3"));
            // Members of the object, not of the part: after several rows they hold the texts of
            // the last successful one.
            FPriceBikou = SqlGetValueAsString(0, QStringLiteral("PRICE_BIKOU"));
            FMitumori_Mes = SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES"));
        }
        // Runs for good and rejected rows alike; skipping it would shift the later results onto
        // the wrong parts.
        SqlMoveNext(0);
    }
    AddLog(prefix + QStringLiteral("価格計算書の処理が終了しました"));
    return 0;
}

// Adds one row per file under one common estimate number, with the position in the list as IDX.
int TZoxDBMan::InsertCALC_PRICE_TBL(TVaskFILERec &files, QString &)
{
    const QString prefix = QStringLiteral("InsertCALC_PRICE_TBL:");
    const QString erno = nextEstimateNo(prefix);
    // Comes after nextEstimateNo, which uses the same statement buffer for its own query.
    SqlClearSQL();
    for (qsizetype i = 0; i < files.size(); ++i) {
        TVaskParts &part = firstPart(files[i], i);
        QString kind, code;
        kindAndCode(part, kind, code);
        SqlAppendSQL(
            QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, KIND, SINACD, SCATALOG, HAKKOUDAY, "
                           "TOROKUDAY, BAITAI_KBN) VALUES (")
            + joinValues({ q(erno), QString::number(i), q(FUser.CUST_NO), q(kind), q(code),
                q(part.CatalogCD.toString().left(413)), q(today()), q(registrationTime(part.Kousinday.toString())),
                q(QStringLiteral("C")) })
            + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("追加対象コード：") + code);
    }
    AddLog(prefix + QStringLiteral("インサート実行"));
    // Sends the collected inserts together. The parts are stamped only afterwards, so if this
    // throws they keep their earlier numbers.
    SqlExecute();
    AddLog(prefix + QStringLiteral("インサート終了"));
    stampEstimateNo(files, erno);
    AddLog(prefix + QStringLiteral("対象データ更新終了"));
    return 0;
}

// Reuses the row of an earlier calculation. CalcKakaku comes here only for a single file whose
// number was found.
int TZoxDBMan::UpdateCALC_PRICE_TBL(TVaskFILERec &files, QString &)
{
    const QString prefix = QStringLiteral("UpdateCALC_PRICE_TBL:");
    SqlClearSQL();
    for (qsizetype i = 0; i < files.size(); ++i) {
        TVaskParts &part = firstPart(files[i], i);
        QString kind, code;
        kindAndCode(part, kind, code);
        // STATUS goes back to "0", so the "2" of the previous run cannot be taken for a new
        // result. The row is found by the part's own ERNO and IDX, not by the loop position, so
        // both must still be those of the stored row.
        SqlAppendSQL(QStringLiteral("UPDATE QUARN_CALC_PRICE_TBL SET KIND = ") + q(kind) + QStringLiteral(", SINACD = ")
            + q(code) + QStringLiteral(", SCATALOG = ") + q(part.CatalogCD.toString())
            + QStringLiteral(", HAKKOUDAY = ") + q(today()) + QStringLiteral(", STATUS = ") + q(QStringLiteral("0"))
            + QStringLiteral(", DELFLG = ") + q(QStringLiteral("0")) + QStringLiteral(", TOROKUDAY = ")
            + q(registrationTime(part.Kousinday.toString())) + QStringLiteral(", BAITAI_KBN = ")
            + q(QStringLiteral("C")) + QStringLiteral(" Where ERNO = ") + q(part.ERNO.toString())
            + QStringLiteral(" AND IDX = ") + QString::number(part.IDX));
        AddLog(prefix + QStringLiteral("更新対象コード：") + q(code));
    }
    AddLog(prefix + QStringLiteral("更新実行"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("更新終了"));
    return 0;
}
