// TZoxDBMan: estimates of order records, and loading a stored estimate.

#include "Quarn_WebMan.h"

#include "WebManSupport.h"

#include <OstrelInf.h>

using namespace WebMan;

// Runs CalcKakaku2 and turns its outcome into 0 or -1. A stop noticed inside the run also ends
// here as -1, because a nonzero step falls through to the common failure text, which wraps
// whatever message was left in brackets.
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
        // The first record decides the result: CalcKakaku2 empties ERNO for a row that was not
        // calculated. When a later record fails, the call still returns 0, and the failure shows
        // in that record's empty ERNO, its PriceBikou and sMes.
        if (step == 0 && !firstPart(AOrderFILERec[0], 0).ERNO.isEmpty())
            return 0;
    } catch (const std::exception &e) {
        sMes = exceptionText(e);
    }
    sMes = QStringLiteral("価格計算に失敗しました（") + sMes + QStringLiteral("）");
    AddLog(prefix + sMes);
    return -1;
}

// Writes one request row per order, reads the rows back under their common estimate number and
// copies each answer into the order at the same position. It catches nothing itself; exceptions go
// up to MitumoriAtWeb.
int TZoxDBMan::CalcKakaku2(TOrderFILERec &orders, QString &sMes)
{
    const QString prefix = QStringLiteral("CalcKakaku2:");
    const int step = InsertCALC_PRICE_TBL2(orders, sMes);
    if (step != 0)
        return step;
    AddLog(prefix + QStringLiteral("データを追加しました"));

    // Relies on the insert step having stamped the new number into the records, so it cannot run
    // before it.
    if (!readBack(prefix, firstPart(orders[0], 0).ERNO.toString(), sMes))
        return -1;
    // Rows and orders are paired by position, not by IDX, so set 0 must come in the order of the
    // insert. The loop ends with the shorter side: with three orders and two rows, the third order
    // keeps what it had.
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
        // IDX is one byte wide. Without the bound a column value of 300 would wrap to 44; here it
        // becomes 255.
        part.IDX = quint8(qBound(0, columnInt(0, QStringLiteral("IDX")), 255));
        part.ERNO = SqlGetValueAsString(0, QStringLiteral("ERNO"));
        part.SinaNm = SqlGetValueAsString(0, QStringLiteral("SINANM"));
        part.SinaCD = SqlGetValueAsString(0, QStringLiteral("SinaCD"));
        part.CatalogCD = SqlGetValueAsString(0, QStringLiteral("SCATALOG"));
        part.Suryo = columnInt(0, QStringLiteral("SURYO"));
        part.Urine = Currency::fromYen(columnInt(0, QStringLiteral("TANKA")));
        part.SiireCD = SqlGetValueAsString(0, QStringLiteral("SIIRECD"));
        part.Nouki = columnInt(0, QStringLiteral("NOUKI"));
        // Must follow the copying above, which has just filled ERNO from the row. The empty number
        // marks the record as having no valid estimate, and the reason is kept, cut to 200
        // characters.
        if (!calculated) {
            part.ERNO.clear();
            part.PriceBikou = errmes.left(200);
        }
        // Overwritten on each pass, so after the loop both members hold the texts of the last row
        // read.
        FPriceBikou = SqlGetValueAsString(0, QStringLiteral("PRICE_BIKOU"));
        FMitumori_Mes = SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES"));
        SqlMoveNext(0);
    }
    AddLog(prefix + QStringLiteral("価格計算書の処理が終了しました"));
    return 0;
}

// Collects one INSERT per order in the SQL buffer and sends them together with a single
// SqlExecute. The rows share one new estimate number and are told apart by IDX, the array position
// starting at 0.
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
        // The values must stay in the order of the column list. SCATALOG is cut to 256 characters,
        // and the quantity goes out as an unsigned 16-bit number, the same range 0 to 65535 that
        // DispMitumori accepts when loading.
        SqlAppendSQL(QStringLiteral(
                         "INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, "
                         "TEL, FAX, CHUNO, KIND, SINACD, SCATALOG, SURYO, HAKKOUDAY, TOROKUDAY, BAITAI_KBN, STOK_CD) "
                         "VALUES (")
            + joinValues({ q(erno), QString::number(i), q(QString::number(u.CST_CD)), q(u.MC.toString()),
                q(u.TokuCD.toString()), q(u.Company.toString()), q(u.Chubuka.toString()), q(u.ChuName.toString()),
                q(u.Tel1.toString()), q(u.Fax1.toString()), q(part.ChuNO.toString()), q(kind), q(code),
                q(part.CatalogCD.toString().left(256)), QString::number(quint16(part.Suryo)), q(today()),
                q(registrationTime(part.Kousinday.toString())), q(QStringLiteral("C")), q(charText(part.Stoke)) })
            + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("追加対象コード：") + code);
    }
    AddLog(prefix + QStringLiteral("インサート実行開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("インサート実行終了"));
    // Done after the execute, so an exception there leaves the records with their former numbers.
    stampEstimateNo(orders, erno);
    AddLog(prefix + QStringLiteral("対象データ更新終了"));
    return 0;
}

// Builds one order with one part per stored row. True means that the rows were loaded, not that
// they were calculated: sMes may then still carry the text of an uncalculated row.
bool TZoxDBMan::DispMitumori(const QString &AERNo, TOrderFILERec &AOrderFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    // A number typed as " cpm" in small letters with stray blanks still matches one stored with
    // CPM.
    const QString erno = AERNo.toUpper().trimmed();
    try {
        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select * from quarn_calc_price_tbl Where erno = ") + q(erno)
            + QStringLiteral(" order by idx"));
        SqlExecute();
        if (SqlGetRecordCount(0) <= 0) {
            sMes = QStringLiteral("該当の見積が見つかりません：") + erno;
            return false;
        }
        // Filled apart from the caller's array, so a bad row or an exception halfway leaves the
        // caller's orders as they were.
        TOrderFILERec loaded;
        for (; !SqlIsEof(0); SqlMoveNext(0)) {
            const qint32 idx = columnInt(0, QStringLiteral("IDX"));
            const qint32 suryo = columnInt(0, QStringLiteral("SURYO"));
            // Tested before IDX is narrowed to one byte below, where 256 would turn into 0. Unlike
            // CalcKakaku2, which bounds the value, one row out of range rejects the whole
            // estimate.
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
            // The part keeps its ERNO here, unlike in CalcKakaku2, so the stored number stays
            // visible. With several such rows sMes names the last one.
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
