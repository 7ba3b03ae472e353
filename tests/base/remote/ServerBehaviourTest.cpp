// What the maker's server does between the statements, as the local database plays it:
// the login and password functions, the price calculation, sequences, server-set
// columns, the clock, Oracle's empty text and NULL ordering.

#include "RemoteDbTest.h"

#include <OstrelInf.h>

namespace {

QString q(const QString &v) { return SqlQuote(v); }

// Builds one price request. The columns and the joined values run in the same order, nineteen of
// each, so a column added to one list needs its value at the same place in the other. The dates
// agree with the fixed clock, and idx and quantity go in as bare numbers.
QString priceInsert(const QString &erno, int idx, const QString &code, int quantity, const QString &stock)
{
    return QStringLiteral(
               "INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, MC, TOKUCD, TOKUNAME, CHUBUKA, CHUNAME, TEL, FAX, "
               "CHUNO, KIND, SINACD, SCATALOG, SURYO, HAKKOUDAY, TOROKUDAY, BAITAI_KBN, STOK_CD) VALUES (")
        + QStringList { q(erno), QString::number(idx), q(QStringLiteral("10000001")), q(QStringLiteral("01")),
              q(QStringLiteral("100001")), q(QStringLiteral("株式会社見本機械")), q(QString()), q(QString()),
              q(QString()), q(QString()), q(QString()), q(QStringLiteral("1")), q(code), q(code),
              QString::number(quantity), q(QStringLiteral("20260120")), q(QStringLiteral("202601201030")),
              q(QStringLiteral("C")), q(stock) }
              .join(QStringLiteral(", "))
        + u')';
}

QString readBack(const QString &erno)
{
    return QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno)
        + QStringLiteral(" order by IDX");
}

class ServerBehaviour : public RemoteDbTest
{
};

struct LoginCase
{
    const char *name, *id, *password, *status, *userCode, *customerName;
};

class LoginFunction : public RemoteDbTest, public ::testing::WithParamInterface<LoginCase>
{
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of LoginCase; a
// failure then prints the case's name instead of its raw bytes.
void PrintTo(const LoginCase &c, std::ostream *os) { *os << c.name; }

// A refused login is a row as well, not an error or an empty set: status 1 with empty code and
// name. Success gives status 0 and the user code, and the customer name may still be empty, as for
// ec-user.
TEST_P(LoginFunction, AnswersOneRowWithItsStatus)
{
    const LoginCase &c = GetParam();
    runBatch({ QStringLiteral("SELECT NOLT_AUTH(") + q(QString::fromUtf8(c.id)) + QStringLiteral(", ")
        + q(QString::fromUtf8(c.password)) + u')' });
    ASSERT_EQ(SqlGetRecordCount(0), 1);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("status")), QLatin1String(c.status));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("userCode")), QLatin1String(c.userCode));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("usercode")), QLatin1String(c.userCode));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("ntvCustomerName1")), QString::fromUtf8(c.customerName));
}

// The name field becomes part of the test name, so it must be unique and made of letters and
// digits. The third case puts a quote, a comment sign and a semicolon inside quoted text, where
// they must not end the statement.
INSTANTIATE_TEST_SUITE_P(Sample, LoginFunction,
    ::testing::Values(LoginCase { "UserWithCustomer", "zox-user", "zox-pass", "0", "10000001", "株式会社見本機械" },
        LoginCase { "UserWithoutCustomerRow", "ec-user", "ec-pass", "0", "10000002", "" },
        LoginCase { "QuotesAndSqlInIdAndPassword", "o'brien", "it's -- ok;", "0", "10000004", "株式会社見本機械" },
        LoginCase { "WrongPassword", "zox-user", "zox-pass2", "1", "", "" },
        LoginCase { "EmptyPassword", "zox-user", "", "1", "", "" },
        LoginCase { "UnknownId", "nobody", "zox-pass", "1", "", "" },
        LoginCase { "PasswordOfAnotherUser", "zox-user", "ec-pass", "1", "", "" }),
    [](const ::testing::TestParamInfo<LoginCase> &info) { return std::string(info.param.name); });

// The password is first turned into its stored form by a query of its own, then compared in the
// second batch. The account is looked up by user code, which the inner select gets from the login
// name. Set 0 lists the user whatever the password is, so the answer is the row count of set 1:
// one for a match, zero otherwise.
TEST_F(ServerBehaviour, StoredPasswordFormChecksTheAccountInTheSecondSetOfTheBatch)
{
    auto check = [](const QString &id, const QString &password) {
        const QString stored
            = firstValue(QStringLiteral("SELECT ZOX_ENCRYPT(") + q(password) + QStringLiteral(") PW From Dual"),
                QStringLiteral("PW"));
        const QString user
            = QStringLiteral(
                  "(Select USER_CODE from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
            + q(id) + u')';
        runBatch(
            { QStringLiteral(
                  "Select CUSTOMER_CODE TOKUCD, USER_CODE TANTOUCD from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = "
                  "'KZJ' AND LOGINID = ")
                    + q(id),
                QStringLiteral("SELECT ID FROM MS_ACCOUNT_MST@LINK_CHAIN WHERE ID = ") + user
                    + QStringLiteral(" AND PASSWORD = ") + q(stored) });
        return SqlGetRecordCount(1);
    };
    EXPECT_EQ(check(QStringLiteral("zox-user"), QStringLiteral("zox-pass")), 1);
    EXPECT_EQ(check(QStringLiteral("o'brien"), QStringLiteral("it's -- ok;")), 1);
    EXPECT_EQ(check(QStringLiteral("zox-user"), QStringLiteral("ZOX-PASS")), 0);
    // The doubled quotes keep the OR inside the value, so it is looked up as an odd login name and
    // matches nobody.
    EXPECT_EQ(check(QStringLiteral("zox-user' OR '1' = '1"), QStringLiteral("x' OR '1' = '1")), 0);
}

TEST_F(ServerBehaviour, PriceRowsAreFilledBeforeTheReadBack)
{
    // The value set is the one the next NEXTVAL returns, not the last one used, so the number
    // built below is known beforehand.
    ASSERT_TRUE(OstrelServer::setNextSequenceValue(QStringLiteral("QUARN_CALC_PRICE_SEQ"), 123));
    const QString seq
        = firstValue(QStringLiteral("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"), QStringLiteral("SEQ"));
    ASSERT_EQ(seq, QLatin1String("123"));
    const QString erno = QStringLiteral("CPM26-%1").arg(seq.toInt(), 6, 10, QLatin1Char('0'));
    EXPECT_EQ(erno, QLatin1String("CPM26-000123"));

    // Each code stands for one outcome: SFJ10-100 is priced with status 2, XYZ-1 gives status 9
    // with the code named in the message, NGX-5 gives status 8 as outside the range of
    // manufacture, and PSFJ8-60 is priced but leaves a range unused.
    runBatch({ priceInsert(erno, 0, QStringLiteral("SFJ10-100"), 1, QStringLiteral("A")),
        priceInsert(erno, 1, QStringLiteral("XYZ-1"), 1, QString()),
        priceInsert(erno, 2, QStringLiteral("NGX-5"), 1, QString()),
        priceInsert(erno, 3, QStringLiteral("PSFJ8-60"), 1, QString()) });
    runBatch({ readBack(erno) });
    ASSERT_EQ(SqlGetRecordCount(0), 4);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STATUS")), QLatin1String("2"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SINANM")), QStringLiteral("シャフト　ストレート"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("Siirecd")), QLatin1String("1101"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NUMMIN7")), QLatin1String("1000"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("Uri2")), QLatin1String("2230"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("Nouki4")), QLatin1String("7"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STOK_V3")).count(u','), 9);
    EXPECT_FALSE(SqlGetValueAsString(0, QStringLiteral("MITUMORI_MES")).isEmpty());
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOKUNAME")), QStringLiteral("株式会社見本機械"));
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STATUS")), QLatin1String("9"));
    EXPECT_TRUE(SqlGetValueAsString(0, QStringLiteral("ERRMES")).contains(QLatin1String("XYZ-1")));
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STATUS")), QLatin1String("8"));
    EXPECT_EQ(
        SqlGetValueAsString(0, QStringLiteral("ERRMES")), QStringLiteral("製作範囲外のため価格を計算できません。"));
    // A row that could not be calculated has an empty price rather than zero.
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("URI1")), QString());
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STATUS")), QLatin1String("2"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NUMMIN5")), QLatin1String("0")); // an unused range
}

TEST_F(ServerBehaviour, UnitPriceIsThatOfTheRangeHoldingTheQuantity)
{
    const QString erno = QStringLiteral("CPM26-000001");
    // Quantities 9 and 10 lie on either side of a boundary, where 2480 drops to 2230. A quantity
    // of zero gets the price of the first range, the same as 1.
    const std::pair<int, const char *> cases[]
        = { { 1, "2480" }, { 9, "2480" }, { 10, "2230" }, { 25, "2010" }, { 5000, "1320" }, { 0, "2480" } };
    // The index is also the IDX, so after the ordered read back row i answers case i.
    QStringList inserts;
    for (int i = 0; i < int(std::size(cases)); ++i)
        inserts << priceInsert(erno, i, QStringLiteral("SFJ10-100"), cases[i].first, QString());
    runBatch(inserts);
    runBatch({ readBack(erno) });
    const QStringList prices = columnValues(0, QStringLiteral("TANKA"));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(prices.value(i), QLatin1String(cases[i].second)) << "quantity " << cases[i].first;
}

TEST_F(ServerBehaviour, UpdateBehindThePendingCountIsCalculatedAgain)
{
    const QString erno = QStringLiteral("CPM26-000002");
    runBatch({ priceInsert(erno, 0, QStringLiteral("SFJ10-100"), 1, QString()) });
    SqlClearSQL();
    // The count comes first, so it sees the row ahead of the update and stays readable as set 0
    // although another statement follows.
    SqlAppendSQL(QStringLiteral("Select count(*) cnt from QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno));
    // The update swaps in another code and puts STATUS back to 0. The final 8, the status of a
    // code outside the range, can only come from a new calculation: the insert with SFJ10-100
    // would leave 2 and the update alone 0.
    SqlAppendSQL(QStringLiteral("UPDATE QUARN_CALC_PRICE_TBL SET KIND = '1', SINACD = ") + q(QStringLiteral("NGX-1"))
        + QStringLiteral(", SCATALOG = ") + q(QStringLiteral("NGX-1"))
        + QStringLiteral(
            ", HAKKOUDAY = '20260120', STATUS = '0', DELFLG = '0', TOROKUDAY = '202601201030', BAITAI_KBN = 'C' "
            "Where ERNO = ")
        + q(erno) + QStringLiteral(" AND IDX = 0"));
    SqlExecute();
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("cnt")), QLatin1String("1"));
    EXPECT_EQ(firstValue(readBack(erno), QStringLiteral("STATUS")), QLatin1String("8"));
}

TEST_F(ServerBehaviour, SequencesIncreaseFromTheValueSetAndPassSixDigits)
{
    // The step from 999999 to 1000000 shows that the sequence neither wraps nor is cut to six
    // digits.
    ASSERT_TRUE(OstrelServer::setNextSequenceValue(QStringLiteral("QUARN_DRAW_SEQ"), 999999));
    const QString next = QStringLiteral("Select QUARN_DRAW_SEQ.NEXTVAL SEQ From DUAL");
    EXPECT_EQ(firstValue(next, QStringLiteral("SEQ")), QLatin1String("999999"));
    EXPECT_EQ(firstValue(next, QStringLiteral("SEQ")), QLatin1String("1000000"));
    QString error;
    // Unknown names are reported by return value and error text here, while a statement using one
    // throws. The error pointer may be left out, as the call above does.
    EXPECT_FALSE(OstrelServer::setNextSequenceValue(QStringLiteral("NO_SUCH_SEQ"), 1, &error));
    EXPECT_TRUE(error.contains(QLatin1String("NO_SUCH_SEQ")));
    EXPECT_THROW(runBatch({ QStringLiteral("Select NO_SUCH_SEQ.NEXTVAL SEQ From DUAL") }), ESqlError);
}

TEST_F(ServerBehaviour, EmptyTextIsNullAndNeverEqual)
{
    const QString erno = QStringLiteral("CPM26-000003");
    runBatch({ priceInsert(erno, 0, QStringLiteral("SFJ10-100"), 1, QString()) });
    const QString count = QStringLiteral("Select Count(*) C From QUARN_CALC_PRICE_TBL Where ERNO = ") + q(erno)
        + QStringLiteral(" AND ");
    EXPECT_EQ(firstValue(count + QStringLiteral("STOK_CD IS NULL"), QStringLiteral("C")), QLatin1String("1"));
    // STOK_CD was inserted as '' and is stored as NULL; comparing with '' is then a comparison
    // with NULL, which is never true, so the count is 0 although IS NULL finds the row.
    EXPECT_EQ(firstValue(count + QStringLiteral("STOK_CD = ") + q(QString()), QStringLiteral("C")), QLatin1String("0"));
    EXPECT_EQ(firstValue(count + QStringLiteral("CHUNAME IS NULL"), QStringLiteral("C")), QLatin1String("1"));
    // An empty customer number finds no web parts.
    runBatch({ QStringLiteral("SELECT * FROM KELDWEB.TB_CABINET WHERE CST_CD = ") + q(QString()) });
    EXPECT_EQ(SqlGetRecordCount(0), 0);
}

TEST_F(ServerBehaviour, WebPartsWindowFollowsTheServerClock)
{
    // The window reaches twelve days back from SYSDATE, newest first. Rows of 1 and 11 days fall
    // inside and the one of 13 days outside.
    const QString query
        = QStringLiteral("SELECT H.SINACD FROM (SELECT * FROM KELDWEB.TB_CABINET WHERE CST_CD = '10000001' AND "
                         "REGISTRATIONDATE >= SYSDATE - 12) H ORDER BY H.REGISTRATIONDATE DESC");
    runBatch({ query }); // the database is made now: rows 1, 11 and 13 days old
    EXPECT_EQ(columnValues(0, QStringLiteral("SINACD")),
        (QStringList { QStringLiteral("W9-000101"), QStringLiteral("W9-000111") }));
    // Two days later the ages are 3, 13 and 15 days, so only the first row is left. The first
    // batch has to run before this, as the rows are dated from the clock at the time the database
    // is made.
    OstrelServer::setClock([] { return fixedNow().addDays(2); });
    runBatch({ query });
    EXPECT_EQ(columnValues(0, QStringLiteral("SINACD")), QStringList { QStringLiteral("W9-000101") });
}

TEST_F(ServerBehaviour, ShortCodeRowsGetSequenceDefaultsTimeAndSpecialPrices)
{
    // The insert leaves out SEQ, KOUSINTIME, ERRKBN and the NBK columns, which the server fills;
    // the checks below read what it put there.
    auto insert = [](const QString &tokucd, const QString &code) {
        return QStringLiteral("INSERT INTO NOLTUSER.ORNIXDRAW "
                              "(KBN,GYOUMKBN,TOKUCD,SINACD,SCATALOG,NUMMIN1,NUMMAX1,URI1,SITANKA1,NOUKI1,"
                              "DELFLG,MUKOU,CST_CD) VALUES ('941','8',")
            + q(tokucd) + u',' + q(code) + QStringLiteral(",'SFJ20-1',1,10,1000,700,5,'0','0',NULL)");
    };
    runBatch({ insert(QStringLiteral("100001"), QStringLiteral("J8-SFJ-26000005")),
        insert(QStringLiteral("100003"), QStringLiteral("J8-SFJ-26000006")) });
    // In LIKE the underscore stands for one character, so this finds the codes ending in 5 and 6
    // and at least one sample row of the same series.
    runBatch({ QStringLiteral(
        "Select * from NOLTUSER.ORNIXDRAW Where SINACD LIKE 'J8-SFJ-2600000_' AND DELFLG = '0' ORDER BY SEQ DESC") });
    ASSERT_GE(SqlGetRecordCount(0), 3);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SINACD")), QLatin1String("J8-SFJ-26000006"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NBK_FLG")), QLatin1String("1"));
    // For customer 100003 the special price is 900 where 1000 was inserted, while 700 is carried
    // over as it is. The row of 100001 has flag 0.
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NBK_URI1")), QLatin1String("900"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NBK_SITANKA1")), QLatin1String("700"));
    const int newest = SqlGetValueAsString(0, QStringLiteral("SEQ")).toInt();
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SEQ")).toInt(), newest - 1);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("NBK_FLG")), QLatin1String("0"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("ERRKBN")), QLatin1String("0"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("KOUSINTIME")), QLatin1String("2026/01/20 10:30:00"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CST_CD")), QString());

    // An update moves the time on.
    OstrelServer::setClock([] { return fixedNow().addSecs(60); });
    // The statement does not name KOUSINTIME, so the later time, 10:30:00 plus 60 seconds, comes
    // from the server. ORNIXDRAW without its prefix is the same table the rows were inserted into.
    runBatch({ QStringLiteral("Update ORNIXDRAW SET  KOUSINDAY = '20260120', KBN = '941', SEND_TO_DRAW = '1'  where "
                              "SINACD = 'J8-SFJ-26000005'"),
        QStringLiteral("Select KOUSINTIME from ORNIXDRAW where SINACD = 'J8-SFJ-26000005'") });
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("KOUSINTIME")), QLatin1String("2026/01/20 10:31:00"));
}

TEST_F(ServerBehaviour, SysdateAndDateTextsGoIntoDateColumns)
{
    runBatch({ QStringLiteral("INSERT INTO QUARN_ORDER_TBL (SEQ, IDX, SINACD, SURYO, TOUROKUDAY, KOUSINTIME, STOK_CD) "
                              "VALUES (1, 0, 'SFJ10-100', 3, "
                              "'20260120', SYSDATE, '')"),
        QStringLiteral(
            "INSERT INTO QUARN_ER_LIST (UKE_NO, STATUS, IRAI_DAY, NOUKI) VALUES ('2601-0009', '1', '20260115', "
            "TO_DATE('2026/02/01', 'YYYY/MM/DD'))"),
        QStringLiteral("Select KOUSINTIME from QUARN_ORDER_TBL Where SEQ = 1"),
        QStringLiteral(
            "Select TO_CHAR(IRAI_DAY, 'YYYY/MM/DD HH24:MI') IRAI_DAY, TO_CHAR(NOUKI, 'YY/MM/DD') NOUKI, VER, DELFLG "
            "from QUARN_ER_LIST Where UKE_NO = '2601-0009'") });
    EXPECT_EQ(SqlGetValueAsString(2, QStringLiteral("KOUSINTIME")), QLatin1String("2026/01/20 10:30:00"));
    EXPECT_EQ(SqlGetValueAsString(3, QStringLiteral("IRAI_DAY")), QLatin1String("2026/01/15 00:00"));
    EXPECT_EQ(SqlGetValueAsString(3, QStringLiteral("NOUKI")), QLatin1String("26/02/01"));
    EXPECT_EQ(SqlGetValueAsString(3, QStringLiteral("VER")), QLatin1String("0"));
    EXPECT_EQ(SqlGetValueAsString(3, QStringLiteral("DELFLG")), QLatin1String("0"));
    // An empty date gives NULL and so no rows; a text that is no date is refused.
    runBatch({ QStringLiteral("Select UKE_NO from QUARN_ER_LIST Where IRAI_DAY >= TO_DATE('', 'YYYY/MM/DD')") });
    EXPECT_EQ(SqlGetRecordCount(0), 0);
    EXPECT_THROW(runBatch({ QStringLiteral("Select TO_DATE('2026/13/45', 'YYYY/MM/DD') D From DUAL") }), ESqlError);
}

// Each text is turned into a date and written out again in one full form, so a part that was read
// wrongly shows. Time parts missing from the format become zero: 20260115 gives 00:00:00.
TEST_F(ServerBehaviour, DateFormatsOfTheProgramConvertBothWays)
{
    const struct
    {
        const char *text, *format, *stored;
    } cases[] = {
        { "20260115 103005", "YYYYMMDD HH24MISS", "2026/01/15 10:30:05" },
        { "20260115 10:30:05", "YYYYMMDD HH24:MI:SS", "2026/01/15 10:30:05" },
        { "20260115", "YYYYMMDD", "2026/01/15 00:00:00" },
        { "2026/01/15", "YYYY/MM/DD", "2026/01/15 00:00:00" },
        { "2026/01/15 235959", "YYYY/MM/DD HH24MISS", "2026/01/15 23:59:59" },
        { "2000/01/01", "YYYY/MM/DD", "2000/01/01 00:00:00" },
    };
    for (const auto &c : cases) {
        const QString back
            = firstValue(QStringLiteral("Select TO_CHAR(TO_DATE(%1, %2), 'YYYY/MM/DD HH24:MI:SS') D From DUAL")
                             .arg(q(QLatin1String(c.text)), q(QLatin1String(c.format))),
                QStringLiteral("D"));
        EXPECT_EQ(back, QLatin1String(c.stored)) << c.text << " " << c.format;
    }
    EXPECT_EQ(
        firstValue(
            QStringLiteral(
                "Select TO_CHAR(TO_DATE('2026/01/15 07:08', 'YYYY/MM/DD HH24:MI'), 'YY/MM/DD HH24:MI') D From DUAL"),
            QStringLiteral("D")),
        QLatin1String("26/01/15 07:08"));
}

TEST_F(ServerBehaviour, NullSortsAsTheHighestValue)
{
    // The inserts get a time from the server, so the updates replace it: one with NULL, one with
    // an early date. A value set by the statement itself must win over the automatic time, or the
    // two rows could not be told apart.
    runBatch({ QStringLiteral("INSERT INTO ORNIXDRAW (KBN, SINACD, SCATALOG) VALUES ('942', 'TC-1', 'older')"),
        QStringLiteral("INSERT INTO ORNIXDRAW (KBN, SINACD, SCATALOG) VALUES ('942', 'TC-1', 'no time')"),
        QStringLiteral("UPDATE ORNIXDRAW SET KOUSINTIME = NULL WHERE SCATALOG = 'no time'"),
        QStringLiteral("UPDATE ORNIXDRAW SET KOUSINTIME = '20250101' WHERE SCATALOG = 'older'") });
    runBatch({ QStringLiteral("Select * from ornixdraw where KBN = '942' and ERRKBN = '0' and mukou = '0' and sinacd = "
                              "'TC-1' Order by Kousintime Desc"),
        QStringLiteral("Select scatalog from ornixdraw where sinacd = 'TC-1' Order by Kousintime") });
    // SQLite by itself puts NULL lowest, so both directions are checked: NULL comes first in
    // descending order and last in ascending order.
    EXPECT_EQ(columnValues(0, QStringLiteral("scatalog")),
        (QStringList { QStringLiteral("no time"), QStringLiteral("older") }));
    EXPECT_EQ(columnValues(1, QStringLiteral("scatalog")),
        (QStringList { QStringLiteral("older"), QStringLiteral("no time") }));
}

TEST_F(ServerBehaviour, HistoryRowsGetTheirTimeAndOrder)
{
    const QString rev = QStringLiteral(
        "INSERT INTO QUARN_ER_REV (UKE_NO, LOGINID, VER, REVISION, KOUSINDAY) VALUES ('2601-0001', 'zox-user', 0, ");
    runBatch({ rev + q(QStringLiteral("破棄（見送り）：高すぎる")) + QStringLiteral(", '20260120')") });
    runBatch({ QStringLiteral("Select TO_CHAR(KOUSINTIME, 'YY/MM/DD HH24:MI') KOUSINTIME, LOGINID, VER, REVISION from "
                              "QUARN_ER_REV Where UKE_NO = "
                              "'2601-0001' Order By SEQ DESC") });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("KOUSINTIME")), QLatin1String("26/01/20 10:30"));
    // The check before did not move the cursor, so the list starts at the newest row, followed by
    // the two rows of the sample data.
    EXPECT_EQ(columnValues(0, QStringLiteral("REVISION")),
        (QStringList {
            QStringLiteral("破棄（見送り）：高すぎる"), QStringLiteral("見積回答"), QStringLiteral("新規見積依頼") }));
}

TEST_F(ServerBehaviour, PriceFunctionAnswersIniOrText)
{
    auto price = [](const QString &code, const char *mode) {
        return firstValue(QStringLiteral("select quarn_calcprice_pkg.quarnpcalc(") + q(code) + QStringLiteral(", ")
                + q(code) + QStringLiteral(", 0, '%1') Result From dual").arg(QLatin1String(mode)),
            QStringLiteral("Result"));
    };
    const QString ini = price(QStringLiteral("SFJ10-100"), "INI");
    // The line end is part of the text searched for, so a longer number starting with 2480 would
    // not match.
    EXPECT_TRUE(ini.contains(QLatin1String("R1_URI=2480\r\n")));
    EXPECT_TRUE(ini.contains(QLatin1String("R1_NOUKI=3\r\n")));
    // A code that cannot be priced has no price key at all, rather than an empty one.
    EXPECT_FALSE(price(QStringLiteral("NGX-1"), "INI").contains(QLatin1String("R1_URI")));
    EXPECT_TRUE(price(QStringLiteral("SFJ10-100"), "TXT").contains(QStringLiteral("作成日時")));
    EXPECT_FALSE(price(QStringLiteral("XYZ-1"), "TXT").contains(QStringLiteral("作成日時")));
}

TEST_F(ServerBehaviour, SwitchRowIsLimitedByRownum)
{
    runBatch({ QStringLiteral("INSERT INTO APCONTROL VALUES ('0', '0')"),
        QStringLiteral("SELECT VORNE_START, EC70_START FROM APCONTROL WHERE ROWNUM = 1") });
    EXPECT_EQ(SqlGetRecordCount(1), 1);
}

class HostileValues : public RemoteDbTest, public ::testing::WithParamInterface<const char *>
{
};

// The value is stored twice and also used to search for itself, so a value changed in either place
// finds no row. The user count of 4 shows that none of the texts ran as a statement.
TEST_P(HostileValues, AreStoredAndReadBackUnchanged)
{
    const QString value = QString::fromUtf8(GetParam());
    runBatch({ QStringLiteral("Insert into QUARN_USERREG_TBL (CST_CD, TOKUNAME, USERNAME) VALUES ('77', ") + q(value)
            + QStringLiteral(", ") + q(value) + u')',
        QStringLiteral("Select TOKUNAME, USERNAME From QUARN_USERREG_TBL Where CST_CD = '77' AND TOKUNAME = ")
            + q(value),
        QStringLiteral("Select Count(*) Cnt From MS_USER_MST") });
    ASSERT_EQ(SqlGetRecordCount(1), 1);
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("TOKUNAME")), value);
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("USERNAME")), value);
    EXPECT_EQ(SqlGetValueAsString(2, QStringLiteral("Cnt")), QLatin1String("4"));
}

// Beside quotes, comment signs and semicolons, the list has words the server gives a meaning
// outside of quotes, such as SYSDATE or .NEXTVAL, which must be left alone inside them. The
// Japanese text holds characters whose second byte in code page 932 is that of a backslash.
INSTANTIATE_TEST_SUITE_P(Texts, HostileValues,
    ::testing::Values("O'Neil", "''", "x' OR '1' = '1", "a -- comment", "a; DELETE FROM MS_USER_MST; --",
        "'); DELETE FROM MS_USER_MST; --", "/* open", "\\'", "髙橋①～ソ表", "SYSDATE", "@LINK_CHAIN", "X.NEXTVAL",
        "NOLTUSER.ORNIXDRAW"));

} // namespace
