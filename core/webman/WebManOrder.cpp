// TZoxDBMan: uploading an order with its confirmation page, and the additional-machining
// parts that the user registered on the web.

#include "Quarn_WebMan.h"

#include "OrderWindow.h"
#include "WebManSupport.h"

#include <OstrelInf.h>

using namespace WebMan;

namespace {

} // namespace

// Page and mode are fixed and just the number varies: 57 gives the query PAGEID=32, SEQ=57,
// ORDER_MODE=2. The cast to int matches the %d of asprintf, which cannot check its arguments.
QString TZoxDBMan::OrderConfirmUrl(qint32 seq) const
{
    return QStringLiteral("https://") + FOrderHost
        + QString::asprintf("/ornix/quarn-login.php?PAGEID=%s&SEQ=%d&ORDER_MODE=%d", "32", int(seq), 2);
}

// Works in two stages, uploading the rows and then opening the confirmation page. A failure in the
// second stage does not take the rows back, so a repeated call uploads them again under a new
// sequence number.
int TZoxDBMan::ZOXOrder(int Mode, TOrderFILERec &AOrderFILERec, QString &sMes)
{
    sMes.clear();
    WaitCursor cursor;
    const QString prefix = QStringLiteral("ZOXOrder:");
    const int check = checkRecords(AOrderFILERec.size(), prefix, sMes, Mode, 20);
    if (check <= 0)
        return check;
    try {
        AddLog(prefix + QStringLiteral("注文データをアップロード中です"));
        if (InsertQUARN_ORDER_TBL(AOrderFILERec, sMes) != 0)
            return -1;
        AddLog(prefix + QStringLiteral("注文データをアップロード完了しました"));
        // Valid only after the upload, which writes the new sequence number into the records.
        const QString url = OrderConfirmUrl(firstPart(AOrderFILERec[0], 0).SEQ);
        bool opened = false;
        // A starter that is set is the sole way tried: when it returns false, the program's own
        // window is not used instead, and the user gets the address in the message.
        if (FStarter) {
            opened = FStarter(url);
            if (opened)
                AddLog(prefix + QStringLiteral("注文データ確認画面表示のため、ブラウザを起動しました"));
        } else {
            opened = OpenOrderWindow(url);
        }
        if (!opened) {
            // The order rows are on the server, but the order is placed only on that page.
            sMes = QStringLiteral("注文データはアップロードしましたが、注文確認画面を開けませんでした。\r\n"
                                  "次のアドレスをブラウザで開いて注文を確定してください。\r\n")
                + url;
            AddLog(prefix + sMes);
            return -1;
        }
        return 0;
    } catch (const std::exception &e) {
        return failed(prefix, e, sMes);
    }
}

// An empty std::function tests false, so setting an empty opener brings back the default window.
bool TZoxDBMan::OpenOrderWindow(const QString &url)
{
    return FOrderWindowOpener ? FOrderWindowOpener(url) : OrderWindow::open(url);
}

// Draws one sequence number for the whole order, sends one INSERT per record in a single batch,
// then writes the number and position back into the records. Failures leave as exceptions for
// ZOXOrder to catch.
int TZoxDBMan::InsertQUARN_ORDER_TBL(TOrderFILERec &orders, QString &)
{
    const QString prefix = QStringLiteral("InsertQUARN_ORDER_TBL:");
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Select QUARN_ORDER_SEQ.NEXTVAL SEQ From DUAL"));
    AddLog(prefix + QStringLiteral("見積No採番開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("見積No採番終了"));
    // Taken from set 0 before the next batch is built and run, since every row below needs it.
    const qint32 seq = columnInt(0, QStringLiteral("SEQ"));

    SqlClearSQL();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const TOderParts &part = firstPart(orders[i], i);
        const TQuarnUserInfo &u = orders[i].UserInfo;
        // TOUROKUDAY is the date of the program's clock, while KOUSINTIME is the database's own
        // time, so the two can differ around midnight or with a wrong local clock.
        SqlAppendSQL(QStringLiteral(
                         "INSERT INTO QUARN_ORDER_TBL (SEQ, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, TEL, "
                         "FAX, CHUNO, SINACD, SURYO, TOUROKUDAY, KOUSINTIME, STOK_CD) VALUES (")
            + joinValues({ QString::number(seq), QString::number(i), q(QString::number(u.CST_CD)), q(u.MC.toString()),
                q(u.TokuCD.toString()), q(u.Company.toString()), q(u.Chubuka.toString()), q(u.ChuName.toString()),
                q(u.Tel1.toString()), q(u.Fax1.toString()), q(part.ChuNO.toString()), q(part.SinaCD.toString()),
                QString::number(quint16(part.Suryo)), q(today()), QStringLiteral("SYSDATE"), q(charText(part.Stoke)) })
            + QLatin1Char(')'));
        AddLog(prefix + QStringLiteral("注文対象コード：") + part.SinaCD.toString());
    }
    AddLog(prefix + QStringLiteral("インサート実行開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("インサート実行終了"));
    // Runs after the execute, so an exception leaves SEQ and IDX unchanged. The direct index
    // relies on firstPart having yielded a part for each order above, and IDX fits its byte
    // because ZOXOrder admits at most 100 records.
    for (qsizetype i = 0; i < orders.size(); ++i) {
        TOderParts &part = orders[i].PartsRec[0];
        part.SEQ = seq;
        part.IDX = quint8(i);
    }
    AddLog(prefix + QStringLiteral("注文追加処理終了"));
    return 0;
}

// Looks the part up with one query and copies the newest hit into AVaskFILE, which stays untouched
// when nothing is found. Database exceptions pass through to the caller.
int TZoxDBMan::GetOrnixParts(const QString &ASinacd, const QString &ASinacd_Org, TVaskFILE *AVaskFILE, QString &sMes)
{
    sMes.clear();
    if (ASinacd.isEmpty() || !AVaskFILE)
        return -1;
    WaitCursor cursor;
    const QString prefix = QStringLiteral("GetOrnixParts:");
    const QString custNo = q(FUser.CUST_NO);
    SqlClearSQL();
    // H holds the user's W9- registrations, D the drawings whose catalogue code begins with the
    // base code, A the title block texts. INSTR = 1 demands a match at the start: for base AB-10,
    // AB-10-X fits and X-AB-10 does not. The date is formatted year first, so sorting it as text
    // also puts the newest row on top.
    SqlAppendSQL(
        QStringLiteral("SELECT H.PARTSID, TO_CHAR(H.REGISTRATIONDATE, 'YYMMDDHH24MISS') REGISTRATIONDATE, H.SINACD, "
                       "H.CATALOGCODE, D.SINANM, D.SCATALOG, A.MEMO, A.USER_SINACD, A.USER_SINANM, A.DRAWING_CHECK, "
                       "A.DESIGN, A.DRAFTING, A.COMPANY_NAME, A.DRAW_PART_NO, A.AMOUNT FROM (SELECT * FROM "
                       "KELDWEB.TB_CABINET WHERE CST_CD = ")
        + custNo
        + QStringLiteral(" AND SUBSTR(SINACD, 1, 3) = 'W9-' AND REGISTRATIONDATE >= SYSDATE - 12) H, "
                         "(SELECT SINACD, SINANM, SCATALOG FROM ORNIXDRAW WHERE BAITAI_KBN = '1' AND CST_CD = ")
        + custNo + QStringLiteral(" AND INSTR(SCATALOG, ") + q(ASinacd_Org)
        + QStringLiteral(") = 1) D, (SELECT * FROM KELDWEB.TB_CABINET_DRAWATTRIBUTE) A  WHERE H.SESSIONID = "
                         "A.SESSIONID AND H.SINACD = D.SINACD ORDER BY REGISTRATIONDATE DESC"));
    AddLog(prefix + QStringLiteral("対象の部品検索開始"));
    SqlExecute();
    AddLog(prefix + QStringLiteral("対象の部品検索終了"));
    if (SqlIsEof(0)) {
        sMes = QStringLiteral("対象データが見つかりでした。（下記の基本形状コードの分）\r\n") + ASinacd
            + QStringLiteral("\r\n") + QStringLiteral("追加工Ornix部品のダウンロードができませんでした。")
            + QStringLiteral("\r\n") + QStringLiteral("Web側のエクスポート機能をご利用ください");
        return -1;
    }
    TVaskFILE &file = *AVaskFILE;
    file.Prop.PrtCount = 1;
    file.Ver = 200;
    // Drops further parts but keeps an existing first one, so fields not set below hold what the
    // caller passed in.
    file.PartsRec.resize(1);
    TVaskParts &part = file.PartsRec[0];
    auto value = [](const char *column) { return SqlGetValueAsString(0, QString::fromLatin1(column)); };
    // The field has 16 bits: 1520 passes unchanged, and a negative version becomes 0 instead of
    // wrapping.
    part.Sysver = quint16(qBound(0, FUser.SysVer, 65535));
    part.IDX = 0;
    part.MirvCode = value("PARTSID");
    part.SinaCD = value("SINACD");
    part.SinaNm = value("SINANM");
    part.CatalogCD = value("SCATALOG");
    const QString quarnCD = value("CATALOGCODE");
    // Rows without a catalogue code fall back to the base code that the search was made with.
    part.QuarnCD = quarnCD.isEmpty() ? ASinacd_Org : quarnCD;
    part.UserSinacd = value("USER_SINACD");
    part.UserSinaNm = value("USER_SINANM");
    part.Shamei = value("COMPANY_NAME");
    part.Seizu = value("DRAFTING");
    part.Sekkei = value("DESIGN");
    part.Kenzu = value("DRAWING_CHECK");
    part.ZuBikou = value("MEMO");
    part.Buban = value("DRAW_PART_NO");
    part.Suryo = columnInt(0, QStringLiteral("AMOUNT"));
    // The query delivers twelve digits from year to second, the same layout that stamp() gives.
    part.SaveDate = value("REGISTRATIONDATE");
    part.Kousinday = value("REGISTRATIONDATE");
    part.isDelete = false;
    part.isOrnix = true;
    part.Mode = u'0';
    part.Kind = u'1';
    part.DrawKind = u'0';
    return 1;
}
