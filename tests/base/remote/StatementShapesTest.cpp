// Every statement shape the program sends, built the way the program builds it (texts
// through SqlQuote, numbers formatted), runs against the sample database and gives
// the columns its reader reads.

#include "RemoteDbTest.h"

#include <OstrelInf.h>

namespace {

// Ends at the open comparison, so a caller must append a quoted login name. UserMaster uses it as
// a whole statement; OldLoginWithCustomer wraps it in brackets as an inline view. USER_CODE is
// selected twice, because the reader asks for it as both TANTOUCD and CUSTOMERCD.
const QString S3List = QStringLiteral(
    "Select CUSTOMER_CODE TOKUCD, USER_CODE TANTOUCD, NTV_USER_NAME ID_NAME_KANJ, NTV_DEPT_NAME NAME_KANJ, TEL, FAX, "
    "USER_CODE CUSTOMERCD, EMAIL from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ");

// Text values pass through here before they are joined into a statement. Numbers, SYSDATE and the
// NULL keyword must stay outside it, or the database would receive them as text.
QString q(const QString &v) { return SqlQuote(v); }

// Condition shared by ShortCodeCount, ShortCodeRefresh and ShortCodeNewest, so that all three
// select by the same rule. It holds neither WHERE nor a leading blank; the caller supplies both.
QString shortCodeCondition(const QString &catalog)
{
    return QStringLiteral("SUBSTR(SINACD, 1, 3) = ") + q(QStringLiteral("J8-")) + QStringLiteral(" AND SCATALOG = ")
        + q(catalog) + QStringLiteral(" AND ERRKBN = '0' AND DELFLG = '0' AND MUKOU = '0'");
}

// Builds one price request row, identified by erno and idx. The code goes into both SINACD and
// SCATALOG, and columns not listed, STATUS and TANKA among them, are left to the database.
QString priceInsert(const QString &erno, int idx, const QString &code)
{
    // Nine columns and nine values, matched by position alone. A column added here needs its value
    // at the same place in the list.
    return QStringLiteral(
               "INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, KIND, SINACD, SCATALOG, HAKKOUDAY, TOROKUDAY, "
               "BAITAI_KBN) VALUES (")
        + QStringList { q(erno), QString::number(idx), q(QStringLiteral("10000001")), q(QStringLiteral("1")), q(code),
              q(code), q(QStringLiteral("20260120")), q(QStringLiteral("202601201030")), q(QStringLiteral("C")) }
              .join(QStringLiteral(", "))
        + u')';
}

// Builds a drawing master row of 43 values: 7 leading ones, 25 for the five quantity ranges and 11
// trailing ones. The order must follow the column list below. SEQ and ERRKBN are not set here,
// although ShortCodeReadBack reads them.
QString ornixInsert(const QString &tokucd, const QString &code, const QString &catalog, const QString &cst)
{
    QStringList v { q(QStringLiteral("941")), q(QStringLiteral("8")), q(tokucd), q(code), q(QStringLiteral("追加工品")),
        q(catalog), q(QStringLiteral("6999")) };
    // Adds minimum, maximum, URI, SITANKA and NOUKI for each range, in column order. k = 1 gives
    // 1, 10, 999, 699, 5 and k = 5 gives 41, 50, 995, 695, 9, so the ranges join without a gap and
    // prices fall as quantities rise.
    for (int k = 1; k <= 5; ++k)
        v << QString::number(k * 10 - 9) << QString::number(k * 10) << QString::number(1000 - k)
          << QString::number(700 - k) << QString::number(k + 4);
    // An empty cst is written as the bare keyword NULL; anything else is quoted. The catalogue
    // text appears a second time here, for QUARNCD.
    v << q(QStringLiteral("20260120")) << q(QStringLiteral("20260120")) << q(QStringLiteral("0"))
      << q(QStringLiteral("0")) << q(QStringLiteral("1")) << q(QStringLiteral("U-9")) << q(QStringLiteral("客先品名"))
      << q(QStringLiteral("2")) << (cst.isEmpty() ? QStringLiteral("NULL") : q(cst)) << q(catalog)
      << q(QStringLiteral("1"));
    // The table is named with its schema here, while the short code queries use plain ORNIXDRAW.
    // The expected results need both names to be usable from the same connection.
    return QStringLiteral("INSERT INTO NOLTUSER.ORNIXDRAW (KBN, GYOUMKBN, TOKUCD, SINACD, SINANM, SCATALOG, SIIRECD, "
                          "NUMMIN1, NUMMAX1, URI1, "
                          "SITANKA1, NOUKI1, NUMMIN2, NUMMAX2, URI2, SITANKA2, NOUKI2, NUMMIN3, NUMMAX3, URI3, "
                          "SITANKA3, NOUKI3, NUMMIN4, "
                          "NUMMAX4, URI4, SITANKA4, NOUKI4, NUMMIN5, NUMMAX5, URI5, SITANKA5, NOUKI5, TOUROKUDAY, "
                          "KOUSINDAY, DELFLG, MUKOU, "
                          "SEND_TO_DRAW, USER_SINACD, USER_SINANM, DRAW_KIND, CST_CD, QUARNCD, BAITAI_KBN) VALUES (")
        + v.join(u',') + u')';
}

// Joins request headers (H) to their detail rows (B) on UKE_NO. A request with several live
// details repeats its header on each row, and one without live details does not appear at all.
// Both dates are expected as yyyy/mm/dd.
QString erListQuery(const QString &from, const QString &to)
{
    // Collects the 35 column names R1_MIN to R5_MEMO. Each one ends in a comma and a blank, so the
    // list fits between SIIRECD and BIKOU without further separators.
    QString detail;
    for (int r = 1; r <= 5; ++r)
        for (const char *f : { "MIN", "MAX", "URI", "SIRE", "NOKI", "SDAY", "MEMO" })
            detail += QStringLiteral("R%1_%2, ").arg(r).arg(QLatin1String(f));
    // The upper limit gets a time, as in '2026/01/20 235959', because a bare date means midnight
    // and would drop requests made during the last day. The WHERE clause compares the date column
    // itself, since a select alias is not visible there. The final ORDER BY sorts the formatted
    // text, which keeps time order because the format runs from year down to minute.
    return QStringLiteral("SELECT * FROM (SELECT UKE_NO, ERKANRI_KEY, QUENO, VER, QUARN_VER, STATUS, TO_CHAR(IRAI_DAY, "
                          "'YYYY/MM/DD HH24:MI') "
                          "IRAI_DAY, TO_CHAR(ANS_DAY, 'YYYY/MM/DD HH24:MI') ANS_DAY, TO_CHAR(REQANS_DAY, 'YYYY/MM/DD "
                          "HH24:MI') REQANS_DAY, "
                          "TIMELIMIT, IS_NOUKI, TO_CHAR(NOUKI, 'YYYY/MM/DD') NOUKI, CST_CD, MC, TOKUCD, TOKUNM, BUSHO, "
                          "YAKU, TANTOUCD, "
                          "TANTOUNM, LOGINID, TEL, FAX, EMAIL, BAITAI_KBN, SERVICEID, FAXFLG, EMAIL2 FROM "
                          "QUARN_ER_LIST WHERE STATUS <> '0' "
                          "AND DELFLG = '0' AND IRAI_DAY BETWEEN TO_DATE(")
        + q(from) + QStringLiteral(", 'YYYY/MM/DD') AND TO_DATE(") + q(to + QStringLiteral(" 235959"))
        + QStringLiteral(", 'YYYY/MM/DD HH24MISS') AND CST_CD = ") + q(QStringLiteral("10000001"))
        + QStringLiteral(" AND QUENO LIKE ") + q(QStringLiteral("Q-%"))
        + QStringLiteral(
            " AND STATUS IN ('1', '2', '3') ) H, (SELECT UKE_NO, SEQ, IRAI_MTD, SINACD, CATALOGCODE, SINANM, "
            "SIIRECD, ")
        + detail
        + QStringLiteral(
            "BIKOU, DRAWNM, USER_PDF, DRAW_KIND, MUKOU, DRAW_ATTRIBUTE, DEF_RANGE_CNT FROM QUARN_ER_DETAIL WHERE "
            "DELFLG = '0' ) B WHERE H.UKE_NO = B.UKE_NO ORDER BY H.IRAI_DAY DESC ");
}

// Runs the same selection over CHUMON20 and CHUMON21 and sorts the combined rows, newest MISDAY
// first. UNION ALL keeps a row that occurs in both tables.
QString orderHistory(const QString &extra)
{
    // extra follows the customer code directly, so it must start with a blank and AND. It is part
    // of the template before arg() fills in the table name: a percent sign followed by a digit
    // would be taken as a place marker, while the one in 'PO-%' is left alone because a quote
    // follows it.
    const QString part = QStringLiteral("SELECT KBN, GYOUMKBN, TOKUCD, MISNO, LTRIM(CHUNO) CHUNO, SINACD, SCATALOG, "
                                        "SURYO, MISDAY, KAKUTEINOUKI, UPDFLG, "
                                        "DAYTIME_IDX FROM %1 WHERE KBN IN ('022', '032') AND SUBSTR(SINACD, 1, 1) <> "
                                        "'%' AND DENKU = '110' AND TOKUCD = ")
        + q(QStringLiteral("100001")) + extra;
    // The sort stands outside the brackets so that it covers both halves, not just the second one.
    return QStringLiteral("SELECT * FROM (") + part.arg(QStringLiteral("CHUMON20")) + QStringLiteral(" UNION ALL ")
        + part.arg(QStringLiteral("CHUMON21")) + QStringLiteral(") ORDER BY MISDAY DESC, MISNO DESC");
}

// One test case. The entries below are filled by position, so reordering or inserting a field
// means changing every one of them.
struct Shape
{
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    QStringList setup; // run as one batch first
    QString statement;
    QStringList columns; // read from every row
    // Exact number of rows expected. Zero is used for inserts and updates and also for queries
    // that should find nothing. With zero the columns are never read, and the number of rows a
    // write changed is not checked.
    int rows;
    // Left empty where the value cannot be known beforehand, such as a sequence number, or where
    // the case only needs the columns to exist.
    QString firstColumn, firstValue; // a value of the first row, when given
};

// Lists the cases. The expected values describe the sample database as it stands before any case
// has run: several cases insert the same ERNO, yet PriceRequestExists expects a count of 1, so
// rows written by one case must not be visible to the next.
std::vector<Shape> shapes()
{
    const QString erno = QStringLiteral("CPM26-000123");
    std::vector<Shape> s;
    // The select list names no columns, so all ten must come from the function's result. Both
    // userCode and usercode are asked for, so the lookup has to succeed with either spelling.
    s.push_back({ "LoginFunction", {},
        QStringLiteral("SELECT NOLT_AUTH(") + q(QStringLiteral("nolt-user")) + QStringLiteral(", ")
            + q(QStringLiteral("nolt-pass")) + u')',
        { "status", "userCode", "usercode", "ntvUserName", "ntvDeptName", "TEL", "FAX", "EMAIL", "customerCode",
            "ntvCustomerName1" },
        1, "status", "0" });
    // Checks that one row with a PW column comes back; the encrypted text itself is not compared.
    s.push_back({ "PasswordFunction", {},
        QStringLiteral("SELECT ZOX_ENCRYPT(") + q(QStringLiteral("zox-pass")) + QStringLiteral(") PW From Dual"),
        { "PW" }, 1, {}, {} });
    s.push_back({ "UserMaster", {}, S3List + q(QStringLiteral("zox-user")),
        { "TOKUCD", "TANTOUCD", "ID_NAME_KANJ", "NAME_KANJ", "TEL", "FAX", "CUSTOMERCD", "EMAIL" }, 1, "TOKUCD",
        "100001" });
    // The password given here does not match the stored one, so no row is expected.
    // AccountCheckBySubsidiary is the matching counterpart.
    s.push_back({ "AccountCheck", {},
        QStringLiteral("SELECT ID FROM MS_ACCOUNT_MST@LINK_CHAIN WHERE ID = (Select USER_CODE from "
                       "MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
            + q(QStringLiteral("zox-user")) + QStringLiteral(") AND PASSWORD = ") + q(QStringLiteral("F00")),
        { "ID" }, 0, {}, {} });
    // The aliases turn this table's column names into the ones OldCustomerMaster selects directly,
    // so one reader can take its six fields from either customer table.
    s.push_back({ "NewCustomerMaster", {},
        QStringLiteral("Select MC_PLANT_CODE EIGYOCD, NTV_CUSTOMER_NAME1 TOKUNAME, NTV_ORDER_DEPARTMENT CHUBUKA, "
                       "NTV_ORDER_PERSON CHUNAME, NTV_DELIVELY_DEPARTMENT NOUBUKA, NTV_DELIVELY_PERSON NOUNAME from "
                       "EC_CUSTOMER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND CUSTOMER_CODE = ")
            + q(QStringLiteral("100001")),
        { "EIGYOCD", "TOKUNAME", "CHUBUKA", "CHUNAME", "NOUBUKA", "NOUNAME" }, 1, "TOKUNAME", "株式会社見本機械" });
    s.push_back({ "OldCustomerMaster", {},
        QStringLiteral(
            "Select EIGYOCD,TOKUNAME,CHUBUKA,CHUNAME,NOUBUKA,NOUNAME from EC_TOKUISAKI_MST@LINK_ORCL where TOKUCD = ")
            + q(QStringLiteral("100003")),
        { "EIGYOCD", "TOKUNAME", "CHUBUKA", "CHUNAME", "NOUBUKA", "NOUNAME" }, 1, "EIGYOCD", "02" });
    {
        // Twenty-six values in column order: these ten, the twelve added by the loop, then
        // ANS_Q12, ANS_TOKUCD, TOUROKUDAY and REGVER.
        QStringList v { q(QStringLiteral("10000001")), q(QStringLiteral("1")), q(QStringLiteral("01")),
            q(QStringLiteral("100001")), q(QStringLiteral("株式会社見本機械")), q(QStringLiteral("設計部")),
            q(QStringLiteral("見本 太郎")), q(QStringLiteral("03")), q(QStringLiteral("04")),
            q(QStringLiteral("t@example.com")) };
        for (int i = 0; i < 12; ++i) // ANS_KENGEN and ANS_Q1 to ANS_Q11
            v << q(QStringLiteral("0"));
        v << q(QStringLiteral("1")) << q(QStringLiteral("000000")) << q(QStringLiteral("20260120"))
          << q(QStringLiteral("1.52"));
        const QString insert
            = QStringLiteral(
                  "Insert into QUARN_USERREG_TBL (CST_CD, MEMBER_TYPE, MC, TOKUCD, TOKUNAME, BUSHONAME, USERNAME, TEL, "
                  "FAX, EMAIL, ANS_KENGEN, ANS_Q1, ANS_Q2, ANS_Q3, ANS_Q4, ANS_Q5, ANS_Q6, ANS_Q7, ANS_Q8, ANS_Q9, "
                  "ANS_Q10, ANS_Q11, ANS_Q12, ANS_TOKUCD, TOUROKUDAY, REGVER) VALUES (")
            + v.join(QStringLiteral(", ")) + u')';
        // The same row is inserted twice and the count must be 2. The table therefore has to
        // accept identical registrations and hold none for this customer beforehand.
        s.push_back({ "RegistrationCount", { insert, insert },
            QStringLiteral("Select Count(*) Cnt From QUARN_USERREG_TBL Where CST_CD = ")
                + q(QStringLiteral("10000001")),
            { "Cnt" }, 1, "Cnt", "2" });
    }
    // U.* passes on the eight columns of the user query and the join adds TOKUNAME as the ninth.
    // It is an inner join, so a user whose customer code has no row in the customer table would
    // give no result.
    s.push_back({ "OldLoginWithCustomer", {},
        QStringLiteral("Select U.*, C.NTV_CUSTOMER_NAME1 TOKUNAME  FROM (") + S3List + q(QStringLiteral("zox-user"))
            + QStringLiteral(") U, (Select CUSTOMER_CODE, NTV_CUSTOMER_NAME1 From EC_CUSTOMER_MST@LINK_CHAIN where "
                             "SUBSIDIARY_CODE = 'KZJ') C WHERE U.TOKUCD = C.CUSTOMER_CODE"),
        { "TOKUCD", "TANTOUCD", "ID_NAME_KANJ", "NAME_KANJ", "TEL", "FAX", "CUSTOMERCD", "EMAIL", "TOKUNAME" }, 1,
        "TOKUNAME", "株式会社見本機械" });
    // Unlike AccountCheck, this lets the database encrypt the plain password inside the comparison
    // and also filters by subsidiary. The matching password gives exactly one row.
    s.push_back({ "AccountCheckBySubsidiary", {},
        QStringLiteral("SELECT ID FROM MS_ACCOUNT_MST@LINK_CHAIN WHERE SUBSIDIARY_CODE = 'KZJ' AND ID = (Select "
                       "USER_CODE from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
            + q(QStringLiteral("zox-user")) + QStringLiteral(") AND PASSWORD = ZOX_ENCRYPT('zox-pass')"),
        { "ID" }, 1, "ID", "10000001" });
    // The setup batch supplies the only row with this ERNO, hence the count of 1.
    s.push_back({ "PriceRequestExists", { priceInsert(erno, 0, QStringLiteral("SFJ10-100")) },
        QStringLiteral("Select count(*) cnt from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno), { "cnt" }, 1, "cnt",
        "1" });
    // The sequence name serves as test name and as part of the statement. NEXTVAL moves on with
    // every call, so the number is not compared.
    for (const char *seq : { "QUARN_CALC_PRICE_SEQ", "QUARN_DRAW_SEQ", "QUARN_ORDER_SEQ", "QUARN_ER_LIST_SEQ",
             "QUARN_ER_DETAIL_SEQ", "kg_sinacd_seq" })
        s.push_back({ seq, {}, QStringLiteral("Select %1.NEXTVAL SEQ From DUAL").arg(QLatin1String(seq)), { "SEQ" }, 1,
            {}, {} });
    // Addresses a single row through ERNO and IDX, the same pair priceInsert writes. IDX is a
    // number and stays unquoted.
    const QString update = QStringLiteral("UPDATE QUARN_CALC_PRICE_TBL SET KIND = ") + q(QStringLiteral("1"))
        + QStringLiteral(", SINACD = ") + q(QStringLiteral("SFJ12-80")) + QStringLiteral(", SCATALOG = ")
        + q(QStringLiteral("SFJ12-80")) + QStringLiteral(", HAKKOUDAY = ") + q(QStringLiteral("20260120"))
        + QStringLiteral(", STATUS = ") + q(QStringLiteral("0")) + QStringLiteral(", DELFLG = ")
        + q(QStringLiteral("0")) + QStringLiteral(", TOROKUDAY = ") + q(QStringLiteral("202601201030"))
        + QStringLiteral(", BAITAI_KBN = ") + q(QStringLiteral("C")) + QStringLiteral(" Where ERNO = ") + q(erno)
        + QStringLiteral(" AND IDX = ") + QString::number(0);
    // Shared by PriceReadBack and EstimateReadBack. The spellings are mixed, with SIIRECD and
    // Siirecd both present, so the column lookup must not depend on case.
    QStringList priceColumns { "ERNO", "IDX", "STATUS", "ERRMES", "SINANM", "SinaCD", "SCATALOG", "SURYO", "TANKA",
        "SIIRECD", "NOUKI", "Siirecd", "STOK_V3", "PRICE_BIKOU", "MITUMORI_MES", "MC", "TOKUCD", "TOKUNAME", "CHUBUKA",
        "CHUNAME", "Tel", "Fax", "CST_CD" };
    // Adds NUMMIN1 to Nouki7. The price table has seven quantity ranges, against five in the
    // drawing master, which brings the list to 23 + 35 = 58 names.
    for (int k = 1; k <= 7; ++k)
        for (const char *c : { "NUMMIN", "NUMMAX", "Uri", "Sitanka", "Nouki" })
            priceColumns << QLatin1String(c) + QString::number(k);
    // The setup row gives the update something to match. An update returns no rows, so the case
    // proves that the statement is accepted, not what it changed.
    s.push_back(
        { "PriceUpdateBehindCount", { priceInsert(erno, 0, QStringLiteral("SFJ10-100")) }, update, {}, 0, {}, {} });
    // Two rows go in with IDX 0 and 1, and the sort makes IDX 0 the first row. priceInsert sets no
    // STATUS, so the expected 2 has to come from the database.
    s.push_back({ "PriceReadBack",
        { priceInsert(erno, 0, QStringLiteral("SFJ10-100")), priceInsert(erno, 1, QStringLiteral("PSFJ8")) },
        QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno) + QStringLiteral(" order by IDX"),
        priceColumns, 2, "STATUS", "2" });
    {
        // Nineteen values in the order of the column list below. Unlike priceInsert, this row
        // carries the customer's details and a quantity of 25.
        QStringList v { q(erno), QString::number(0), q(QStringLiteral("10000001")), q(QStringLiteral("01")),
            q(QStringLiteral("100001")), q(QStringLiteral("株式会社見本機械")), q(QStringLiteral("購買部")),
            q(QStringLiteral("発注 一郎")), q(QStringLiteral("03")), q(QStringLiteral("04")), q(QStringLiteral("PO-1")),
            q(QStringLiteral("1")), q(QStringLiteral("SFJ10-100")), q(QStringLiteral("SFJ10-100")), QString::number(25),
            q(QStringLiteral("20260120")), q(QStringLiteral("202601201030")), q(QStringLiteral("C")), q(QString()) };
        const QString insert
            = QStringLiteral(
                  "INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, TEL, "
                  "FAX, CHUNO, KIND, SINACD, SCATALOG, SURYO, HAKKOUDAY, TOROKUDAY, BAITAI_KBN, STOK_CD) VALUES (")
            + v.join(QStringLiteral(", ")) + u')';
        // TANKA is not among the inserted columns, so 2010 has to be worked out on the database
        // side for this code and quantity. Table and column names are in lower case here, which
        // works because unquoted names ignore case.
        s.push_back({ "EstimateReadBack", { insert },
            QStringLiteral("Select * from quarn_calc_price_tbl Where erno = ") + q(erno)
                + QStringLiteral(" order by idx"),
            priceColumns, 1, "TANKA", "2010" });
    }
    s.push_back({ "ShortCodeCount", {},
        QStringLiteral("Select Count(*) CNT From ORNIXDRAW Where ")
            + shortCodeCondition(QStringLiteral("SFJ10-100-M5-KC5")),
        { "CNT" }, 1, "CNT", "1" });
    // Writes to the rows ShortCodeCount counts. It changes none of the columns the shared
    // condition tests, so the row can still be found afterwards.
    s.push_back({ "ShortCodeRefresh", {},
        QStringLiteral("Update ORNIXDRAW SET  KOUSINDAY = ") + q(QStringLiteral("20260120"))
            + QStringLiteral(", KBN = '941', SEND_TO_DRAW = '1'  where  ")
            + shortCodeCondition(QStringLiteral("SFJ10-100-M5-KC5")),
        {}, 0, {}, {} });
    // Sorting by SEQ downwards puts the latest row first, so a reader that takes one row gets the
    // newest.
    s.push_back({ "ShortCodeNewest", {},
        QStringLiteral("Select *  From ORNIXDRAW Where ") + shortCodeCondition(QStringLiteral("SFJ10-100-M5-KC5"))
            + QStringLiteral(" order by SEQ DESC"),
        { "SINACD", "NBK_FLG", "SIIRECD", "NUMMIN1", "NUMMAX1", "URI1", "SITANKA1", "NOUKI1", "NBK_URI1",
            "NBK_SITANKA1", "NOUKI5" },
        1, "SINACD", "J8-SFJ-26000001" });
    // The empty last argument covers the NULL customer code; ShortCodeReadBack covers the quoted
    // one.
    s.push_back({ "ShortCodeInsert", {},
        ornixInsert(
            QStringLiteral("100001"), QStringLiteral("J8-SFJ-26000005"), QStringLiteral("SFJ20-100-KC9"), QString()),
        {}, 0, {}, {} });
    // One row is expected, so the sample data must not already hold this code for the customer.
    // ERRKBN is not part of the insert, and its 0 has to be supplied by the database.
    s.push_back({ "ShortCodeReadBack",
        { ornixInsert(QStringLiteral("100001"), QStringLiteral("J8-SFJ-26000005"), QStringLiteral("SFJ20-100-KC9"),
            QStringLiteral("10000001")) },
        QStringLiteral("Select * from NOLTUSER.ORNIXDRAW Where  TOKUCD = ") + q(QStringLiteral("100001"))
            + QStringLiteral(" AND SINACD = ") + q(QStringLiteral("J8-SFJ-26000005"))
            + QStringLiteral(" AND DELFLG = '0' AND MUKOU = '0' ORDER BY SEQ DESC"),
        { "SEQ", "NBK_FLG", "SINACD", "ERRKBN", "URI5" }, 1, "ERRKBN", "0" });
    // SYSDATE is added without quotes so that the database evaluates it; quoted, it would be plain
    // text. The sixteen values follow the column order.
    s.push_back({ "OrderInsert", {},
        QStringLiteral("INSERT INTO QUARN_ORDER_TBL (SEQ, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, TEL, "
                       "FAX, CHUNO, SINACD, SURYO, TOUROKUDAY, KOUSINTIME, STOK_CD) VALUES (")
            + QStringList { QString::number(7), QString::number(0), q(QStringLiteral("10000001")),
                q(QStringLiteral("01")), q(QStringLiteral("100001")), q(QStringLiteral("会社")),
                q(QStringLiteral("部")), q(QStringLiteral("人")), q(QStringLiteral("03")), q(QStringLiteral("04")),
                q(QStringLiteral("PO-9")), q(QStringLiteral("SFJ10-100")), QString::number(3),
                q(QStringLiteral("20260120")), QStringLiteral("SYSDATE"), q(QString()) }
                  .join(QStringLiteral(", "))
            + u')',
        {}, 0, {}, {} });
    // Joins cabinet entries to drawings by SINACD and to their attributes by SESSIONID. INSTR(...)
    // = 1 means that SCATALOG starts with the given text, without treating any character as a
    // wildcard. SYSDATE - 12 ties the result to the database clock: the first row dates from 19
    // January 2026, 10:30, so it drops out once the clock passes 31 January, 10:30.
    s.push_back({ "WebParts", {},
        QStringLiteral("SELECT H.PARTSID, TO_CHAR(H.REGISTRATIONDATE, 'YYMMDDHH24MISS') REGISTRATIONDATE, H.SINACD, "
                       "H.CATALOGCODE, D.SINANM, D.SCATALOG, A.MEMO, A.USER_SINACD, A.USER_SINANM, A.DRAWING_CHECK, "
                       "A.DESIGN, A.DRAFTING, A.COMPANY_NAME, A.DRAW_PART_NO, A.AMOUNT FROM (SELECT * FROM "
                       "KELDWEB.TB_CABINET WHERE CST_CD = ")
            + q(QStringLiteral("10000001"))
            + QStringLiteral(" AND SUBSTR(SINACD, 1, 3) = 'W9-' AND REGISTRATIONDATE >= SYSDATE - 12) H, (SELECT "
                             "SINACD, SINANM, SCATALOG FROM ORNIXDRAW WHERE BAITAI_KBN = '1' AND CST_CD = ")
            + q(QStringLiteral("10000001")) + QStringLiteral(" AND INSTR(SCATALOG, ") + q(QStringLiteral("SFJ10-100"))
            + QStringLiteral(") = 1) D, (SELECT * FROM KELDWEB.TB_CABINET_DRAWATTRIBUTE) A  WHERE H.SESSIONID = "
                             "A.SESSIONID AND H.SINACD = D.SINACD ORDER BY REGISTRATIONDATE DESC"),
        { "PARTSID", "REGISTRATIONDATE", "SINACD", "CATALOGCODE", "SINANM", "SCATALOG", "MEMO", "USER_SINACD",
            "USER_SINANM", "DRAWING_CHECK", "DESIGN", "DRAFTING", "COMPANY_NAME", "DRAW_PART_NO", "AMOUNT" },
        2, "REGISTRATIONDATE", "260119103000" });
    // ROWNUM = 1 limits the result to one row, however many the table holds.
    s.push_back({ "Switches", {}, QStringLiteral("SELECT VORNE_START, EC70_START FROM APCONTROL WHERE ROWNUM = 1"),
        { "VORNE_START", "EC70_START" }, 1, "EC70_START", "1" });
    // The same customer number is sent twice, as a bare number for CST_CD and as text for
    // TANTOUID.
    s.push_back({ "UserUpdateRow", {},
        QStringLiteral("Insert into QUARN_USER_UPDATE (CST_CD, TANTOUID, LOGINID, MEMBERTYPE, SYSVER, EXEVER) VALUES (")
            + QStringList { QString::number(10000001), q(QStringLiteral("10000001")), q(QStringLiteral("zox-user")),
                q(QStringLiteral("1")), q(QStringLiteral("152")), q(QStringLiteral("1000")) }
                  .join(QStringLiteral(", "))
            + u')',
        {}, 0, {}, {} });
    // Limited to KBN 942 without an error mark, which leaves one row for this code. BatchSpecCheck
    // looks up the same code without those two filters and finds two.
    s.push_back({ "TypeCodeCheck", {},
        QStringLiteral("Select * from ornixdraw where KBN = '942' and ERRKBN = '0' and mukou = '0' and sinacd = ")
            + q(QStringLiteral("SFJ12-80-M6")) + QStringLiteral(" Order by Kousintime Desc"),
        { "SINACD", "scatalog", "SINANM" }, 1, "SINANM", "シャフト　ストレート" });
    s.push_back({ "BatchSpecCheck", {},
        QStringLiteral("Select scatalog from ornixdraw where delflg = '0' and mukou = '0' and sinacd = ")
            + q(QStringLiteral("SFJ12-80-M6")) + QStringLiteral(" Order by Kousintime Desc"),
        { "scatalog" }, 2, "scatalog", "SFJ12-80-M6" });
    // The one matching request dates from 14 January 2026, inside the range. Reading R1_URI and
    // R5_MEMO confirms that the generated range columns are named as the reader expects.
    s.push_back({ "RequestList", {}, erListQuery(QStringLiteral("2026/01/01"), QStringLiteral("2026/01/20")),
        { "UKE_NO", "ERKANRI_KEY", "IRAI_DAY", "ANS_DAY", "REQANS_DAY", "NOUKI", "STATUS", "SEQ", "R1_URI", "R5_MEMO",
            "DRAW_ATTRIBUTE", "DEF_RANGE_CNT" },
        1, "IRAI_DAY", "2026/01/14 10:30" });
    // Sorted by SEQ downwards, so the first of the two entries is the latest revision.
    s.push_back({ "RequestHistory", {},
        QStringLiteral("Select TO_CHAR(KOUSINTIME, 'YY/MM/DD HH24:MI') KOUSINTIME, LOGINID, VER, REVISION from "
                       "QUARN_ER_REV Where UKE_NO = ")
            + q(QStringLiteral("2601-0001")) + QStringLiteral(" Order By SEQ DESC"),
        { "KOUSINTIME", "LOGINID", "VER", "REVISION" }, 2, "REVISION", "見積回答" });
    // Status 8 is outside the 1, 2, 3 that RequestList accepts, so a discarded request leaves that
    // list without being deleted.
    s.push_back({ "RequestDiscard", {},
        QStringLiteral("Update QUARN_ER_LIST SET STATUS = '8', BATFLG = '0' Where UKE_NO = ")
            + q(QStringLiteral("2601-0001")),
        {}, 0, {}, {} });
    // Selects by request number and so reaches all live details of the request, while
    // RequestUserMesBySeq addresses a detail by its SEQ.
    s.push_back({ "RequestMemo", {},
        QStringLiteral("Update QUARN_ER_DETAIL SET USER_MEMO = ") + q(QStringLiteral("見送り"))
            + QStringLiteral(" Where UKE_NO = ") + q(QStringLiteral("2601-0001")) + QStringLiteral(" AND DELFLG = '0'"),
        {}, 0, {}, {} });
    // SEQ and KOUSINTIME are not supplied here, although RequestHistory sorts by the first and
    // displays the second.
    s.push_back({ "RequestRevision", {},
        QStringLiteral("INSERT INTO QUARN_ER_REV (UKE_NO, LOGINID, VER, REVISION, KOUSINDAY) VALUES (")
            + QStringList { q(QStringLiteral("2601-0001")), q(QStringLiteral("zox-user")), QString::number(0),
                q(QStringLiteral("依頼取消：不要")), q(QStringLiteral("20260120")) }
                  .join(QStringLiteral(", "))
            + u')',
        {}, 0, {}, {} });
    // Only marks the header as deleted; the detail rows are untouched. RequestList then skips the
    // request because it asks for DELFLG = '0'.
    s.push_back({ "RequestDeleteFlag", {},
        QStringLiteral("Update QUARN_ER_LIST SET DELFLG = '1', BATFLG = '0'  Where UKE_NO = ")
            + q(QStringLiteral("2601-0001")),
        {}, 0, {}, {} });
    // The status may be a letter, so code that handles it has to treat it as text, not as a
    // number.
    s.push_back({ "RequestStatusA", {},
        QStringLiteral("UPDATE QUARN_ER_LIST SET STATUS = 'A' WHERE UKE_NO = ") + q(QStringLiteral("2601-0001")), {}, 0,
        {}, {} });
    s.push_back({ "RequestUserMesBySeq", {},
        QStringLiteral("Update QUARN_ER_DETAIL SET USER_MEMO = ") + q(QStringLiteral("製作不可確認後破棄"))
            + QStringLiteral(" Where SEQ = ") + QString::number(1),
        {}, 0, {}, {} });
    // DRAWDATA is read through the same string call as other columns; the case checks that this
    // does not throw, not what it contains.
    s.push_back({ "RequestDrawing", {},
        QStringLiteral("SELECT DRAW_KIND, DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = ") + QString::number(1),
        { "DRAW_KIND", "DRAWDATA" }, 1, "DRAW_KIND", "2" });
    s.push_back({ "RequestAttribute", {},
        QStringLiteral("SELECT DRAW_ATTRIBUTE FROM QUARN_ER_DETAIL WHERE UKE_NO = ") + q(QStringLiteral("2601-0001"))
            + QStringLiteral(" AND DELFLG = '0'"),
        { "DRAW_ATTRIBUTE" }, 1, {}, {} });
    // The key is selected as a constant in D so that there is a column to join on. The inner query
    // on QUARN_ER_LIST must give at most one UKE_NO for the key, because = fails on several.
    s.push_back({ "AdministratorRedraw", {},
        QStringLiteral("SELECT E.SINACD, D.CATALOGCODE FROM (SELECT ERKANRI_KEY, SINACD, CatalogNo FROM ERBUHIN WHERE "
                       "ERKANRI_KEY = ")
            + q(QStringLiteral("K26010001")) + QStringLiteral(" AND DELFLG = '0') E, (SELECT ")
            + q(QStringLiteral("K26010001"))
            + QStringLiteral(" ERKANRI_KEY, CATALOGCODE FROM QUARN_ER_DETAIL WHERE UKE_NO = (SELECT UKE_NO FROM "
                             "QUARN_ER_LIST WHERE ERKANRI_KEY = ")
            + q(QStringLiteral("K26010001")) + QStringLiteral(")) D WHERE E.ERKANRI_KEY = D.ERKANRI_KEY"),
        { "SINACD", "CATALOGCODE" }, 1, "CATALOGCODE", "SFJ10-150-M5-SP" });
    // No drawing is registered under this code, so the case checks that the query runs and finds
    // nothing.
    s.push_back({ "RegisteredDrawing", {},
        QStringLiteral("SELECT SEQH FROM QUARN_DRAWH WHERE SINACD = ") + q(QStringLiteral("T1-CODE")), { "SEQH" }, 0,
        {}, {} });
    // Calls the price function in its 'INI' form and checks that a Result column arrives; its
    // value is not compared.
    s.push_back({ "PriceFunctionIni", {},
        QStringLiteral("select quarn_calcprice_pkg.quarnpcalc(") + q(QStringLiteral("SFJ10-100")) + QStringLiteral(", ")
            + q(QStringLiteral("SFJ10-100")) + QStringLiteral(", 0, 'INI') Result From dual"),
        { "Result" }, 1, {}, {} });
    // The extra filter lands in both halves of the union, and the 14 rows are the total of the two
    // tables. KAKUTEINOUKI is compared as yyyymmdd text, where alphabetical order equals date
    // order.
    s.push_back({ "OrderHistory", {},
        orderHistory(QStringLiteral(" AND LTRIM(CHUNO) LIKE ") + q(QStringLiteral("PO-%"))
            + QStringLiteral(" AND KAKUTEINOUKI >= ") + q(QStringLiteral("20251201"))),
        { "KBN", "GYOUMKBN", "TOKUCD", "MISNO", "CHUNO", "SINACD", "SCATALOG", "SURYO", "MISDAY", "KAKUTEINOUKI",
            "UPDFLG", "DAYTIME_IDX" },
        14, "MISDAY", "20260118" });
    return s;
}

// GoogleTest finds this by argument type, so it must stay in the same namespace as Shape. Without
// it a failure would show the raw bytes of the struct instead of the case's name.
void PrintTo(const Shape &s, std::ostream *os) { *os << s.name; }

class StatementShapes : public RemoteDbTest, public ::testing::WithParamInterface<Shape>
{
};

// Runs one shape and reads its result as the program's reader would: check the count, read each
// row, move on, and finish at the end of the data.
TEST_P(StatementShapes, RunsAndGivesTheColumnsItsReaderReads)
{
    const Shape &shape = GetParam();
    // Setup goes in a batch of its own, so the tested statement is alone in the next one and its
    // result is found at index 0.
    if (!shape.setup.isEmpty())
        runBatch(shape.setup);
    runBatch({ shape.statement });
    // Stops the case on a wrong count, since reading rows that are not there would only add
    // misleading failures.
    ASSERT_EQ(SqlGetRecordCount(0), shape.rows);
    for (int row = 0; row < shape.rows; ++row) {
        ASSERT_FALSE(SqlIsEof(0));
        for (const QString &c : shape.columns) {
            // EXPECT rather than ASSERT, so one run reports every missing column, each by name.
            EXPECT_NO_THROW(SqlGetValueAsString(0, c)) << qPrintable(c);
        }
        if (row == 0 && !shape.firstColumn.isEmpty()) {
            EXPECT_EQ(SqlGetValueAsString(0, shape.firstColumn), shape.firstValue);
        }
        // Must come after all reads of the row, as the reads work on the current position.
        SqlMoveNext(0);
    }
    // After the expected number of moves nothing may be left. For shapes with zero rows this has
    // to hold straight away.
    EXPECT_TRUE(SqlIsEof(0));
}

// Uses the shape's name instead of a running number, so a case keeps its test name when others are
// added before it.
INSTANTIATE_TEST_SUITE_P(Program, StatementShapes, ::testing::ValuesIn(shapes()),
    [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

} // namespace
