// The statement texts of the request screens, and the statements run against the sample
// remote database.

#include "MitumoriStatements.h"

#include <OstrelInf.h>
#include <RemoteDbTest.h>

#include <gtest/gtest.h>

// Only text is built here, so each statement can be compared character by character without a
// connection. A quote in a value has to come out doubled, as in 26'01 becoming '26''01'; left
// single, it would end the SQL literal early.
TEST(MitumoriStatements, ExactTextsWithAQuoteInAValue)
{
    const QDate d(2026, 1, 20);
    EXPECT_EQ(
        SetStatusSQL("26'01", "9"), "Update QUARN_ER_LIST SET STATUS = '9', BATFLG = '0'  Where UKE_NO = '26''01'");
    EXPECT_EQ(
        SetDelFlgSQL("26'01", "1"), "Update QUARN_ER_LIST SET DELFLG = '1', BATFLG = '0'  Where UKE_NO = '26''01'");
    EXPECT_EQ(SetUserMesSQL(12, "it's"), "Update QUARN_ER_DETAIL SET USER_MEMO = 'it''s' Where SEQ = 12");
    EXPECT_EQ(SetRevSQL("2601-0001", "o'brien", "依頼取消：a'b", 3, d),
        "INSERT INTO QUARN_ER_REV (UKE_NO, LOGINID, VER, REVISION, KOUSINDAY) VALUES ('2601-0001', 'o''brien', 3, "
        "'依頼取消：a''b', '20260120')");
    // The batch order is fixed: list status, then memo of the undeleted detail row, then the log
    // entry. The size check is fatal because the lines after it index the list.
    const QStringList discard = DiscardAnswerBatch("2601-0001", "高'い", "zox-user", 1, d);
    ASSERT_EQ(discard.size(), 3);
    EXPECT_EQ(discard[0], "Update QUARN_ER_LIST SET STATUS = '8', BATFLG = '0' Where UKE_NO = '2601-0001'");
    EXPECT_EQ(
        discard[1], "Update QUARN_ER_DETAIL SET USER_MEMO = '高''い' Where UKE_NO = '2601-0001' AND DELFLG = '0'");
    EXPECT_TRUE(discard[2].contains("'破棄（見送り）：高''い'"));
    // The empty status field does not drop the status condition; the six listed codes are searched
    // instead. An empty login, on the other hand, leaves its condition out.
    const QString list = ListQuery({ "2009/04/01", "2026/01/20", "10000001", "", "", "Q'", "", {} });
    EXPECT_TRUE(
        list.contains(" AND CST_CD = '10000001' AND QUENO LIKE 'Q''%' AND STATUS IN ('1', '2', '6', '7', '8', '9') "));
    // The upper bound carries the last second of the day, so requests made during the to-date
    // itself are still found.
    EXPECT_TRUE(list.contains("TO_DATE('2026/01/20 235959', 'YYYY/MM/DD HH24MISS')"));
    EXPECT_FALSE(list.contains("LOGINID = "));
    // The re-draw reads only the current detail row, in both statements.
    const QStringList redraw = ReDrawBatch("K'1", "2601-0001");
    EXPECT_TRUE(redraw[0].contains("WHERE ERKANRI_KEY = 'K''1') AND DELFLG = '0') D "));
    EXPECT_TRUE(redraw[1].endsWith("AND DELFLG = '0'"));
}

class MitumoriStatementsDb : public RemoteDbTest
{
};

TEST_F(MitumoriStatementsDb, StatementsRunOnTheSampleDatabase)
{
    TERSearch s { "2009/04/01", "2026/01/20", "10000001", "", "", "", "", {} };
    runBatch({ ListQuery(s) });
    EXPECT_GT(SqlGetRecordCount(0), 0);
    // Result sets are numbered by the position of their statement in the batch: 0 is the request,
    // 1 its revision log.
    runBatch({ RequestQuery("2601-0001"), RevisionLogQuery("2601-0001"), DrawingQuery(1) });
    EXPECT_EQ(SqlGetRecordCount(0), 1);
    EXPECT_EQ(SqlGetValueAsString(0, "UKE_NO"), "2601-0001");
    EXPECT_GE(SqlGetRecordCount(1), 2);
    // The reason holds a quote, a comment marker and a semicolon. It must come back unchanged from
    // both the memo and the log, which shows that it stayed one literal on its way through the
    // batch.
    runBatch(CancelBatch("2601-0001", 1, "it's -- gone;", "o'brien", 0, QDate(2026, 1, 20)));
    EXPECT_EQ(firstValue("SELECT STATUS, BATFLG FROM QUARN_ER_LIST WHERE UKE_NO = '2601-0001'", "STATUS"), "9");
    EXPECT_EQ(firstValue("SELECT USER_MEMO FROM QUARN_ER_DETAIL WHERE SEQ = 1", "USER_MEMO"), "it's -- gone;");
    EXPECT_EQ(firstValue("SELECT REVISION FROM QUARN_ER_REV WHERE LOGINID = 'o''brien'", "REVISION"),
        "依頼取消：it's -- gone;");
    runBatch(ReDrawBatch("K26010001", "2601-0001"));
    EXPECT_EQ(SqlGetRecordCount(0), 1);
}
