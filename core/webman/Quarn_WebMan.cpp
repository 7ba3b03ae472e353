// TZoxDBMan: the class, its log and common rules, and the price and estimate operations.

#include "Quarn_WebMan.h"

#include "WebManSupport.h"

#include <OstrelInf.h>
#include <QuarnError.h>
#include <Quarn_FileMan.h>
#include <Quarn_Setting.h>
#include <ServerSettings.h>
#include <UnitCommDataM.h>

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>

using namespace WebMan;

namespace {

const QString CancelText = QStringLiteral("ユーザにより処理がキャンセルされました");

// The columns of the current row of set 0 that carry the seven price ranges of a part.
void readPriceRanges(TVaskParts &part)
{
    const QString siirecd = SqlGetValueAsString(0, QStringLiteral("Siirecd"));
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

TZoxDBMan::TZoxDBMan() : FClock([] { return QDateTime::currentDateTime(); })
{
    if (WorkStatus) {
        const TNowUserInfo &now = WorkStatus->NowUserInfo;
        FUser.CUST_NO = now.CUST_NO;
        FUser.TANTOUID = now.TANTOUID;
        FUser.TokuCD = now.UserInfo.TokuCD.toString();
        FUser.SysVer = WorkStatus->REG_SysVer();
    }
    FOrderHost = CommDataM && CommDataM->DebugMode() ? ServerSettings::DebugHost : ServerSettings::ProductionHost;
}

void TZoxDBMan::setTimer(QTimer *timer)
{
    FTimer = timer;
    if (timer) {
        timer->stop();
        timer->setInterval(1000);
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    }
}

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
    FClock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QString TZoxDBMan::today() const
{
    return now().toString(QStringLiteral("yyyyMMdd"));
}

QString TZoxDBMan::stamp() const
{
    return now().toString(QStringLiteral("yyMMddhhmmss"));
}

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

QString TZoxDBMan::ownTokuCD() const
{
    return FUser.TANTOUID.isEmpty() ? AnonymousTokuCD : FUser.TokuCD;
}

void TZoxDBMan::AddLog(const QString &sMem)
{
    if (!FMemo)
        return;
    if (FMemo->document()->blockCount() > MemoMaxLines)
        FMemo->clear();
    if (sMem.isEmpty())
        FMemo->appendPlainText(QString());
    else
        FMemo->appendPlainText(QLatin1Char('[') + now().toString(QStringLiteral("yy/MM/dd hh:mm:ss")) + QLatin1Char(']') + sMem);
}

int TZoxDBMan::checkRecords(qsizetype count, const QString &prefix, QString &sMes, int mode, int maxMode)
{
    if (mode > maxMode || count == 0)
        return -1;
    if (count > MaxRecords) {
        sMes = QStringLiteral("一度に処理出来る部品数は100件までです。(件数＝") + QString::number(count) + QStringLiteral("）");
        AddLog(prefix + sMes);
        return -1;
    }
    if (FStop) {
        AddLog(prefix + CancelText);
        return 0;
    }
    return 1;
}

bool TZoxDBMan::stoppedDuring(const QString &prefix, QString &sMes)
{
    if (!FStop)
        return false;
    sMes = CancelText;
    AddLog(prefix + CancelText);
    return true;
}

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
        throw EQuarnError(QStringLiteral("見積Noを採番できませんでした（番号が範囲外です：") + text + QStringLiteral("）"));
    return QString::asprintf("CPM%s-%.6d", qPrintable(now().toString(QStringLiteral("yy"))), int(seq));
}

// ---------------------------------------------------------------------------------------
// Price calculation of part records

int TZoxDBMan::CalcPriceAtWeb(int Mode, TVaskFILERec &AVaskFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("CalcPriceAtWeb:");
    int result = -1;
    if (Mode > 10 || Mode < 0) {
        AddLog(prefix + QStringLiteral("処理終了"));
        return -1;
    }
    const int check = checkRecords(AVaskFILERec.size(), prefix, sMes);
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
            if (step == 0 && !firstPart(AVaskFILERec[0], 0).ERNO.isEmpty())
                return 0;
            sMes = QStringLiteral("価格計算に失敗しました（") + sMes + QStringLiteral("）");
            AddLog(prefix + sMes);
            return -1;
        };
        switch (Mode) {
        case 0:
            AddLog(prefix + QStringLiteral("価格計算のみの処理中です"));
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
            if (CalcKakaku(AVaskFILERec, sMes) == 0 && FileUpdate(AVaskFILERec, sMes) == 0) {
                result = 0;
                AddLog(prefix + QStringLiteral("一括価格計算の処理を終了しました"));
            }
            break;
        default: // 3 to 9
            result = 0;
            break;
        }
    } catch (const std::exception &e) {
        result = failed(prefix, e, sMes);
    }
    AddLog(prefix + QStringLiteral("処理終了"));
    return result;
}

bool TZoxDBMan::readBack(const QString &prefix, const QString &erno, QString &sMes)
{
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno) + QStringLiteral(" order by IDX"));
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

int TZoxDBMan::CalcKakaku(TVaskFILERec &files, QString &sMes)
{
    const QString prefix = QStringLiteral("CalcKakaku:");
    bool existing = false;
    if (files.size() == 1) {
        const QString erno = firstPart(files[0], 0).ERNO.toString();
        if (!erno.isEmpty()) {
            SqlClearSQL();
            SqlAppendSQL(QStringLiteral("Select count(*) cnt from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno));
            AddLog(prefix + QStringLiteral("既存レコードチェック開始"));
            SqlExecute();
            AddLog(prefix + QStringLiteral("既存レコードチェック終了"));
            existing = SqlGetValueAsString(0, QStringLiteral("cnt")).trimmed() == QLatin1String("1");
        }
    }
    const int step = existing ? UpdateCALC_PRICE_TBL(files, sMes) : InsertCALC_PRICE_TBL(files, sMes);
    if (step != 0)
        return step;
    AddLog(prefix + (existing ? QStringLiteral("データを更新しました") : QStringLiteral("データを追加しました")));

    if (!readBack(prefix, firstPart(files[0], 0).ERNO.toString(), sMes))
        return -1;
    for (qsizetype n = 0; n < files.size() && !SqlIsEof(0); ++n) {
        if (stoppedDuring(prefix, sMes))
            return -2;
        TVaskParts &part = firstPart(files[n], n);
        if (SqlGetValueAsString(0, QStringLiteral("STATUS")) != QLatin1String("2")) {
            const QString errmes = SqlGetValueAsString(0, QStringLiteral("ERRMES"));
            sMes = failedRowText(part, errmes);
            AddLog(prefix + sMes);
            part.ERNO.clear();
            part.PriceBikou = errmes.left(200);
        } else {
            readPriceRanges(part);
            part.DataPath = SqlGetValueAsString(0, QStringLiteral("STOK_V3"));
            FPriceBikou = SqlGetValueAsString(0, QStringLiteral("PRICE_BIKOU"));
            FMitumori_Mes = SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES"));
        }
        SqlMoveNext(0);
    }
    AddLog(prefix + QStringLiteral("価格計算書の処理が終了しました"));
    return 0;
}

int TZoxDBMan::InsertCALC_PRICE_TBL(TVaskFILERec &files, QString &)
{
    const QString prefix = QStringLiteral("InsertCALC_PRICE_TBL:");
    const QString erno = nextEstimateNo(prefix);
    SqlClearSQL();
    for (qsizetype i = 0; i < files.size(); ++i) {
        TVaskParts &part = firstPart(files[i], i);
        QString kind, code;
        kindAndCode(part, kind, code);
        SqlAppendSQL(QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, KIND, SINACD, SCATALOG, HAKKOUDAY, "
                                    "TOROKUDAY, BAITAI_KBN) VALUES (")
                     + joinValues({q(erno), QString::number(i), q(FUser.CUST_NO), q(kind), q(code),
                                   q(part.CatalogCD.toString().left(413)), q(today()),
                                   q(registrationTime(part.Kousinday.toString())), q(QStringLiteral("C"))})
                     + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("追加対象コード：") + code);
    }
    AddLog(prefix + QStringLiteral("インサート実行"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("インサート終了"));
    stampEstimateNo(files, erno);
    AddLog(prefix + QStringLiteral("対象データ更新終了"));
    return 0;
}

int TZoxDBMan::UpdateCALC_PRICE_TBL(TVaskFILERec &files, QString &)
{
    const QString prefix = QStringLiteral("UpdateCALC_PRICE_TBL:");
    SqlClearSQL();
    for (qsizetype i = 0; i < files.size(); ++i) {
        TVaskParts &part = firstPart(files[i], i);
        QString kind, code;
        kindAndCode(part, kind, code);
        SqlAppendSQL(QStringLiteral("UPDATE QUARN_CALC_PRICE_TBL SET KIND = ") + q(kind)
                     + QStringLiteral(", SINACD = ") + q(code)
                     + QStringLiteral(", SCATALOG = ") + q(part.CatalogCD.toString())
                     + QStringLiteral(", HAKKOUDAY = ") + q(today())
                     + QStringLiteral(", STATUS = ") + q(QStringLiteral("0"))
                     + QStringLiteral(", DELFLG = ") + q(QStringLiteral("0"))
                     + QStringLiteral(", TOROKUDAY = ") + q(registrationTime(part.Kousinday.toString()))
                     + QStringLiteral(", BAITAI_KBN = ") + q(QStringLiteral("C"))
                     + QStringLiteral(" Where ERNO = ") + q(part.ERNO.toString())
                     + QStringLiteral(" AND IDX = ") + QString::number(part.IDX));
        AddLog(prefix + QStringLiteral("更新対象コード：") + q(code));
    }
    AddLog(prefix + QStringLiteral("更新実行"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("更新終了"));
    return 0;
}

// ---------------------------------------------------------------------------------------
// Writing the answers into the part files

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
        if (FStop) {
            sMes = CancelText;
            AddLog(prefix + CancelText);
            return -2;
        }
        AddLog(prefix + QStringLiteral("更新中→") + n + QStringLiteral("番目のファイル：") + path);
        try {
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                AddLog(prefix + QStringLiteral("エラー発生！：") + n + QStringLiteral("番目のファイルが見つかりませんでした。"));
            } else {
                TVaskFILE file;
                if (!readPartFile(path, file)) {
                    AddLog(prefix + QStringLiteral("更新失敗→") + n + QStringLiteral("番目のファイル：") + path);
                    sMes = QStringLiteral("ファイルを読み込めませんでした：") + path;
                    return -3;
                }
                const TVaskParts &from = firstPart(AVaskFILERec[i], i);
                if (file.PartsRec.isEmpty())
                    throw EQuarnError(QStringLiteral("部品データがないファイルです：") + path);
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
    if (!failed.isEmpty()) {
        sMes = QStringLiteral("%1件のファイルを更新できませんでした：\r\n").arg(failed.size()) + failed.join(QStringLiteral("\r\n"));
        AddLog(prefix + sMes);
        return -1;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Estimates of order records

int TZoxDBMan::MitumoriAtWeb(int Mode, TOrderFILERec &AOrderFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("MitumoriAtWeb:");
    const int check = checkRecords(AOrderFILERec.size(), prefix, sMes, Mode, 20);
    if (check <= 0)
        return check;
    try {
        AddLog(prefix + QStringLiteral("個別の価格計算の処理を開始しました"));
        const int step = CalcKakaku2(AOrderFILERec, sMes);
        AddLog(prefix + QStringLiteral("見積書表示処理を開始しました"));
        if (step == 0 && !firstPart(AOrderFILERec[0], 0).ERNO.isEmpty())
            return 0;
    } catch (const std::exception &e) {
        sMes = exceptionText(e);
    }
    sMes = QStringLiteral("価格計算に失敗しました（") + sMes + QStringLiteral("）");
    AddLog(prefix + sMes);
    return -1;
}

int TZoxDBMan::CalcKakaku2(TOrderFILERec &orders, QString &sMes)
{
    const QString prefix = QStringLiteral("CalcKakaku2:");
    const int step = InsertCALC_PRICE_TBL2(orders, sMes);
    if (step != 0)
        return step;
    AddLog(prefix + QStringLiteral("データを追加しました"));

    if (!readBack(prefix, firstPart(orders[0], 0).ERNO.toString(), sMes))
        return -1;
    for (qsizetype n = 0; n < orders.size() && !SqlIsEof(0); ++n) {
        if (stoppedDuring(prefix, sMes))
            return -2;
        TOderParts &part = firstPart(orders[n], n);
        const QString errmes = SqlGetValueAsString(0, QStringLiteral("ERRMES"));
        const bool calculated = SqlGetValueAsString(0, QStringLiteral("STATUS")) == QLatin1String("2");
        if (!calculated) {
            sMes = failedRowText(part, errmes);
            AddLog(prefix + sMes);
        }
        part.IDX = quint8(qBound(0, columnInt(0, QStringLiteral("IDX")), 255));
        part.ERNO = SqlGetValueAsString(0, QStringLiteral("ERNO"));
        part.SinaNm = SqlGetValueAsString(0, QStringLiteral("SINANM"));
        part.SinaCD = SqlGetValueAsString(0, QStringLiteral("SinaCD"));
        part.CatalogCD = SqlGetValueAsString(0, QStringLiteral("SCATALOG"));
        part.Suryo = columnInt(0, QStringLiteral("SURYO"));
        part.Urine = Currency::fromYen(columnInt(0, QStringLiteral("TANKA")));
        part.SiireCD = SqlGetValueAsString(0, QStringLiteral("SIIRECD"));
        part.Nouki = columnInt(0, QStringLiteral("NOUKI"));
        if (!calculated) {
            part.ERNO.clear();
            part.PriceBikou = errmes.left(200);
        }
        FPriceBikou = SqlGetValueAsString(0, QStringLiteral("PRICE_BIKOU"));
        FMitumori_Mes = SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES"));
        SqlMoveNext(0);
    }
    AddLog(prefix + QStringLiteral("価格計算書の処理が終了しました"));
    return 0;
}

int TZoxDBMan::InsertCALC_PRICE_TBL2(TOrderFILERec &orders, QString &)
{
    const QString prefix = QStringLiteral("InsertCALC_PRICE_TBL2:");
    const QString erno = nextEstimateNo(prefix);
    SqlClearSQL();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        TOderParts &part = firstPart(orders[i], i);
        const TQuarnUserInfo &u = orders[i].UserInfo;
        QString kind, code;
        kindAndCode(part, kind, code);
        SqlAppendSQL(QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, "
                                    "TEL, FAX, CHUNO, KIND, SINACD, SCATALOG, SURYO, HAKKOUDAY, TOROKUDAY, BAITAI_KBN, STOK_CD) "
                                    "VALUES (")
                     + joinValues({q(erno), QString::number(i), q(QString::number(u.CST_CD)), q(u.MC.toString()),
                                   q(u.TokuCD.toString()), q(u.Company.toString()), q(u.Chubuka.toString()),
                                   q(u.ChuName.toString()), q(u.Tel1.toString()), q(u.Fax1.toString()),
                                   q(part.ChuNO.toString()), q(kind), q(code), q(part.CatalogCD.toString().left(256)),
                                   QString::number(quint16(part.Suryo)), q(today()),
                                   q(registrationTime(part.Kousinday.toString())), q(QStringLiteral("C")),
                                   q(charText(part.Stoke))})
                     + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("追加対象コード：") + code);
    }
    AddLog(prefix + QStringLiteral("インサート実行開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("インサート実行終了"));
    stampEstimateNo(orders, erno);
    AddLog(prefix + QStringLiteral("対象データ更新終了"));
    return 0;
}

bool TZoxDBMan::DispMitumori(const QString &AERNo, TOrderFILERec &AOrderFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString erno = AERNo.toUpper().trimmed();
    try {
        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select * from quarn_calc_price_tbl Where erno = ") + q(erno) + QStringLiteral(" order by idx"));
        SqlExecute();
        if (SqlGetRecordCount(0) <= 0) {
            sMes = QStringLiteral("該当の見積が見つかりません：") + erno;
            return false;
        }
        TOrderFILERec loaded;
        for (; !SqlIsEof(0); SqlMoveNext(0)) {
            const qint32 idx = columnInt(0, QStringLiteral("IDX"));
            const qint32 suryo = columnInt(0, QStringLiteral("SURYO"));
            if (idx < 0 || idx > 255 || suryo < 0 || suryo > 65535) {
                sMes = QStringLiteral("見積の内容が不正です（行番号：%1、数量：%2）：").arg(idx).arg(suryo) + erno;
                return false;
            }
            TOrderFILE order;
            TQuarnUserInfo &u = order.UserInfo;
            u.MC = SqlGetValueAsString(0, QStringLiteral("MC"));
            u.TokuCD = SqlGetValueAsString(0, QStringLiteral("TOKUCD"));
            u.Company = SqlGetValueAsString(0, QStringLiteral("TOKUNAME"));
            u.Chubuka = SqlGetValueAsString(0, QStringLiteral("CHUBUKA"));
            u.ChuName = SqlGetValueAsString(0, QStringLiteral("CHUNAME"));
            u.Tel1 = SqlGetValueAsString(0, QStringLiteral("Tel"));
            u.Fax1 = SqlGetValueAsString(0, QStringLiteral("Fax"));
            u.CST_CD = SqlGetValueAsString(0, QStringLiteral("CST_CD")).trimmed().toInt();
            TOderParts part;
            if (SqlGetValueAsString(0, QStringLiteral("STATUS")) != QLatin1String("2")) {
                const QString errmes = SqlGetValueAsString(0, QStringLiteral("ERRMES"));
                sMes = erno + QStringLiteral("→") + errmes;
                part.PriceBikou = errmes.left(200);
            }
            part.IDX = quint8(idx);
            part.ERNO = SqlGetValueAsString(0, QStringLiteral("ERNO"));
            part.SinaNm = SqlGetValueAsString(0, QStringLiteral("SINANM"));
            part.SinaCD = SqlGetValueAsString(0, QStringLiteral("SinaCD"));
            part.CatalogCD = SqlGetValueAsString(0, QStringLiteral("SCATALOG"));
            part.Suryo = suryo;
            part.Urine = Currency::fromYen(columnInt(0, QStringLiteral("TANKA")));
            part.SiireCD = SqlGetValueAsString(0, QStringLiteral("SIIRECD"));
            part.Nouki = columnInt(0, QStringLiteral("NOUKI"));
            FMitumori_Mes = SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES"));
            order.PartsRec.append(part);
            loaded.append(order);
        }
        AOrderFILERec = loaded;
        return true;
    } catch (const std::exception &e) {
        sMes = exceptionText(e);
        return false;
    }
}
