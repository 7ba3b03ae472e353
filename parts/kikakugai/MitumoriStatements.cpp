/*
 * Builds the SQL text that lists, opens, changes and logs special-order requests; the functions
 * return strings and run nothing. A request is a head row in QUARN_ER_LIST, tied by UKE_NO to its
 * detail in QUARN_ER_DETAIL, with its history in QUARN_ER_REV. The batches that change data put
 * their updates first and end with a SetRevSQL row. They contain no transaction statement, so
 * whoever runs a batch decides whether it succeeds or fails as a whole.
 */
#include "MitumoriStatements.h"

#include "OstrelInf.h"

namespace {
const QString Comma = QStringLiteral(", ");
}

QString SetStatusSQL(const QString &ukeNo, const QString &status)
{
    return QStringLiteral("Update QUARN_ER_LIST SET STATUS = ") + SqlQuote(status) + QStringLiteral(", ")
        + QStringLiteral("BATFLG = '0' ") + QStringLiteral(" Where UKE_NO = ") + SqlQuote(ukeNo);
}

QString SetDelFlgSQL(const QString &ukeNo, const QString &flag)
{
    return QStringLiteral("Update QUARN_ER_LIST SET DELFLG = ") + SqlQuote(flag) + QStringLiteral(", ")
        + QStringLiteral("BATFLG = '0' ") + QStringLiteral(" Where UKE_NO = ") + SqlQuote(ukeNo);
}

QString SetUserMesSQL(qint64 seq, const QString &text)
{
    return QStringLiteral("Update QUARN_ER_DETAIL SET USER_MEMO = ") + SqlQuote(text) + QStringLiteral(" Where SEQ = ")
        + QString::number(seq);
}

// The INSERT names neither SEQ nor KOUSINTIME, although RevisionLogQuery sorts by the one and
// shows the other, so both are left to the database. The day goes in as text, for example
// '20260331'.
QString SetRevSQL(const QString &ukeNo, const QString &loginId, const QString &revision, int ver, const QDate &today)
{
    return QStringLiteral("INSERT INTO QUARN_ER_REV (UKE_NO, LOGINID, VER, REVISION, KOUSINDAY) VALUES (")
        + SqlQuote(ukeNo) + Comma + SqlQuote(loginId) + Comma + QString::number(ver) + Comma + SqlQuote(revision)
        + Comma + SqlQuote(today.toString(QStringLiteral("yyyyMMdd"))) + QStringLiteral(")");
}

// The reason is written by UKE_NO to the detail rows with DELFLG '0', so no SEQ is needed and
// replaced rows keep their old memo. CancelBatch instead addresses one detail row by its SEQ.
QStringList DiscardAnswerBatch(
    const QString &ukeNo, const QString &reason, const QString &loginId, int ver, const QDate &today)
{
    return { QStringLiteral("Update QUARN_ER_LIST SET STATUS = ") + SqlQuote(QStringLiteral("8"))
            + QStringLiteral(", BATFLG = '0' Where ") + QStringLiteral("UKE_NO = ") + SqlQuote(ukeNo),
        QStringLiteral("Update QUARN_ER_DETAIL SET USER_MEMO = ") + SqlQuote(reason)
            + QStringLiteral(" Where UKE_NO = ") + SqlQuote(ukeNo) + QStringLiteral(" AND DELFLG = '0'"),
        SetRevSQL(ukeNo, loginId, QStringLiteral("破棄（見送り）：") + reason, ver, today) };
}

QStringList SavedAsPartBatch(
    const QString &ukeNo, const QString &sinaCD, const QString &loginId, int ver, const QDate &today)
{
    // Like every other status change made here: BATFLG back to "0" and one revision row.
    return { SetStatusSQL(ukeNo, QStringLiteral("A")),
        SetRevSQL(ukeNo, loginId, QStringLiteral("見積結果部品保存：") + sinaCD, ver, today) };
}

// Sets DELFLG on the head and leaves STATUS as it was. That is enough to take the request out of
// ListQuery, while RequestQuery, which does not test the head's DELFLG, still finds it.
QStringList DiscardRefusedBatch(const QString &ukeNo, qint64 seq, const QString &loginId, int ver, const QDate &today)
{
    const QString text = QStringLiteral("製作不可確認後破棄");
    return { SetDelFlgSQL(ukeNo, QStringLiteral("1")), SetUserMesSQL(seq, text),
        SetRevSQL(ukeNo, loginId, text, ver, today) };
}

QStringList CancelBatch(
    const QString &ukeNo, qint64 seq, const QString &reason, const QString &loginId, int ver, const QDate &today)
{
    return { SetStatusSQL(ukeNo, QStringLiteral("9")), SetUserMesSQL(seq, reason),
        SetRevSQL(ukeNo, loginId, QStringLiteral("依頼取消：") + reason, ver, today) };
}

namespace {

// Ends with the FROM clause, so a WHERE must follow directly. The dates come back as text under
// the names of their own columns; a WHERE at this level still compares the real date column,
// whereas an enclosing query sees the text.
const QString HeadColumns = QStringLiteral(
    "UKE_NO, ERKANRI_KEY, QUENO, VER, QUARN_VER, STATUS, TO_CHAR(IRAI_DAY, 'YYYY/MM/DD HH24:MI') IRAI_DAY, "
    "TO_CHAR(ANS_DAY, 'YYYY/MM/DD HH24:MI') ANS_DAY, TO_CHAR(REQANS_DAY, 'YYYY/MM/DD HH24:MI') REQANS_DAY, TIMELIMIT, "
    "IS_NOUKI, TO_CHAR(NOUKI, 'YYYY/MM/DD') NOUKI, CST_CD, MC, TOKUCD, TOKUNM, BUSHO, YAKU, TANTOUCD, TANTOUNM, "
    "LOGINID, "
    "TEL, FAX, EMAIL, BAITAI_KBN, SERVICEID, FAXFLG, EMAIL2 FROM QUARN_ER_LIST ");

// Yields the columns R1_MIN to R5_MEMO. The text ends with a comma, so the caller must append at
// least one more column.
QString rangeColumns(bool withLimit)
{
    QString s;
    for (int n = 1; n <= 5; ++n) {
        const QString r = QStringLiteral("R%1_").arg(n);
        s += r + QStringLiteral("MIN, ") + r + QStringLiteral("MAX, ") + r + QStringLiteral("URI, ") + r
            + QStringLiteral("SIRE, ") + r + QStringLiteral("NOKI, ") + r + QStringLiteral("SDAY, ");
        if (withLimit)
            s += r + QStringLiteral("LIMIT, ");
        s += r + QStringLiteral("MEMO, ");
    }
    return s;
}

} // namespace

// The from day counts from midnight and the to day gets 23:59:59 appended, so "2026/03/31" becomes
// '2026/03/31 235959' and requests made during that last day are still found. Both dates are
// always put into the statement, so the caller has to fill them.
QString ListQuery(const TERSearch &s)
{
    QString q = QStringLiteral("SELECT * FROM (SELECT ") + HeadColumns
        + QStringLiteral("WHERE STATUS <> '0' AND DELFLG = '0' AND IRAI_DAY BETWEEN TO_DATE(") + SqlQuote(s.fromDate)
        + QStringLiteral(", 'YYYY/MM/DD') AND TO_DATE(") + SqlQuote(s.toDate + QStringLiteral(" 235959"))
        + QStringLiteral(", 'YYYY/MM/DD HH24MISS') ");
    // An empty value adds no condition. With like set, the value is a prefix: "12" becomes '12%'
    // and finds 12, 120 and 1234.
    auto add = [&q](const QString &value, const char *cond, bool like) {
        if (!value.isEmpty())
            q += QString::fromLatin1(cond) + SqlQuote(like ? value + QLatin1Char('%') : value);
    };
    add(s.cstCd, " AND CST_CD = ", false);
    add(s.loginIdUser, " AND LOGINID = ", false);
    add(s.tokuCdUser, " AND TOKUCD = ", false);
    add(s.queNo, " AND QUENO LIKE ", true);
    add(s.kanriKey, " AND ERKANRI_KEY LIKE ", true);
    QStringList codes;
    for (const QString &c : s.statuses)
        codes << SqlQuote(c);
    // With no status ticked, a fixed set applies that leaves out 3, 5 and A; those appear only
    // when ticked. A ticked "0" would find nothing, because the condition STATUS <> '0' above
    // always holds as well.
    q += QStringLiteral(" AND ") + QStringLiteral("STATUS IN (")
        + (codes.isEmpty() ? QStringLiteral("'1', '2', '6', '7', '8', '9'") : codes.join(Comma)) + QStringLiteral(") ");
    // This is an inner join: a request without a detail row at DELFLG '0' does not appear, and one
    // with two such rows appears twice. H.IRAI_DAY is text here, but year-first with fixed width,
    // so descending text order is also newest first.
    q += QStringLiteral(") H, ") + QStringLiteral("(SELECT ")
        + QStringLiteral("UKE_NO, SEQ, IRAI_MTD, SINACD, CATALOGCODE, SINANM, SIIRECD, ") + rangeColumns(false)
        + QStringLiteral("BIKOU, DRAWNM, USER_PDF, DRAW_KIND, MUKOU, DRAW_ATTRIBUTE, DEF_RANGE_CNT ")
        + QStringLiteral("FROM QUARN_ER_DETAIL ") + QStringLiteral("WHERE DELFLG = '0' ") + QStringLiteral(") B ")
        + QStringLiteral("WHERE H.UKE_NO = B.UKE_NO ") + QStringLiteral("ORDER BY H.IRAI_DAY DESC ");
    return q;
}

// Unlike ListQuery, this filters the head by UKE_NO alone, so status and delete flag do not
// matter. It also reads the LIMIT column of each range and KRV_MEMO, but not DRAW_ATTRIBUTE.
QString RequestQuery(const QString &ukeNo)
{
    return QStringLiteral("SELECT * FROM (SELECT ") + HeadColumns + QStringLiteral("WHERE UKE_NO = ") + SqlQuote(ukeNo)
        + QStringLiteral(") H, ") + QStringLiteral("(SELECT ")
        + QStringLiteral("UKE_NO, SEQ, IRAI_MTD, SINACD, CATALOGCODE, SINANM, SIIRECD, ") + rangeColumns(true)
        + QStringLiteral("BIKOU, KRV_MEMO, DRAWNM, USER_PDF, DRAW_KIND, MUKOU, DEF_RANGE_CNT  ")
        + QStringLiteral("FROM QUARN_ER_DETAIL ") + QStringLiteral("WHERE UKE_NO = ") + SqlQuote(ukeNo)
        + QStringLiteral(" AND DELFLG = '0' ") + QStringLiteral(") B ") + QStringLiteral("WHERE H.UKE_NO = B.UKE_NO");
}

QString RevisionLogQuery(const QString &ukeNo)
{
    return QStringLiteral(
               "Select TO_CHAR(KOUSINTIME, 'YY/MM/DD HH24:MI') KOUSINTIME, LOGINID, VER, REVISION from QUARN_ER_REV "
               "Where UKE_NO = ")
        + SqlQuote(ukeNo) + QStringLiteral(" Order By SEQ DESC");
}

// There is no DELFLG condition, so the drawing of a replaced detail row can still be fetched by
// its SEQ.
QString DrawingQuery(qint64 seq)
{
    return QStringLiteral("SELECT DRAW_KIND, DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = ") + QString::number(seq);
}

// The first statement finds its rows by kanriKey and the second by ukeNo; nothing here checks that
// both belong to the same request, so the caller must pass a matching pair. The key is also
// selected as a constant column named ERKANRI_KEY, because the detail table is reached through
// UKE_NO and the join needs a key on both sides. The inner SELECT UKE_NO stands after "=", so it
// must give at most one row.
QStringList ReDrawBatch(const QString &kanriKey, const QString &ukeNo)
{
    const QString key = SqlQuote(kanriKey);
    // Only the current detail row: replaced rows (DELFLG "1") keep older catalogue codes.
    return { QStringLiteral(
                 "SELECT E.SINACD, D.CATALOGCODE FROM (SELECT ERKANRI_KEY, SINACD, CatalogNo FROM ERBUHIN WHERE "
                 "ERKANRI_KEY = ")
            + key + QStringLiteral(" AND ") + QStringLiteral("DELFLG = '0') E, ") + QStringLiteral("(SELECT ") + key
            + QStringLiteral(" ERKANRI_KEY, CATALOGCODE FROM QUARN_ER_DETAIL WHERE UKE_NO = ")
            + QStringLiteral("(SELECT UKE_NO FROM QUARN_ER_LIST WHERE ERKANRI_KEY = ") + key
            + QStringLiteral(") AND DELFLG = '0') D ") + QStringLiteral("WHERE E.ERKANRI_KEY = D.ERKANRI_KEY"),
        QStringLiteral("SELECT DRAW_ATTRIBUTE FROM QUARN_ER_DETAIL WHERE UKE_NO = ") + SqlQuote(ukeNo)
            + QStringLiteral(" AND ") + QStringLiteral("DELFLG = '0'") };
}

QString DrawHQuery(const QString &sinaCD)
{
    return QStringLiteral("SELECT SEQH FROM QUARN_DRAWH WHERE SINACD = ") + SqlQuote(sinaCD);
}
