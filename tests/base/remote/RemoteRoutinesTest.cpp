// The remote-SQL routines: batch and result-set numbering, cursors, named columns,
// errors as exceptions with the library's message, fault injection, recording, the
// drawing uploads, quoting and the code-page conversions.

#include "RemoteDbTest.h"

#include <OstrelInf.h>
#include <TROVUtils.h>

#include <QFile>

#include <zlib.h>

namespace {

class RemoteRoutines : public RemoteDbTest
{
protected:
    // The file is closed when f goes out of scope, so the bytes are written before the caller
    // uploads them.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = tempPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

// A statement that finds nothing still takes its number: the query for nobody is set 1, and the
// customers stay set 2.
TEST_F(RemoteRoutines, ResultSetsAreNumberedInAppendOrderWithTheirOwnCursors)
{
    runBatch({ QStringLiteral("Select LOGINID from MS_USER_MST Order by USER_CODE"),
        QStringLiteral("Select * from MS_USER_MST Where LOGINID = 'nobody'"),
        QStringLiteral("Select CUSTOMER_CODE from EC_CUSTOMER_MST Order by CUSTOMER_CODE") });
    EXPECT_EQ(SqlGetRecordCount(0), 4);
    EXPECT_EQ(SqlGetRecordCount(1), 0);
    EXPECT_TRUE(SqlIsEof(1));
    // Column names match in either case, here customer_code for CUSTOMER_CODE and LoginId for
    // LOGINID below.
    EXPECT_EQ(SqlGetValueAsString(2, QStringLiteral("customer_code")), QLatin1String("100001"));
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("LoginId")), QLatin1String("ec-user"));
    EXPECT_EQ(SqlGetValueAsString(2, QStringLiteral("CUSTOMER_CODE")), QLatin1String("100001")); // its own cursor
    // One of the four rows is already passed, so reading from the current row gives the other
    // three.
    EXPECT_EQ(columnValues(0, QStringLiteral("LOGINID")),
        (QStringList { QStringLiteral("ec-user"), QStringLiteral("nolt-user"), QStringLiteral("o'brien") }));
    EXPECT_TRUE(SqlIsEof(0));
    SqlMoveNext(0); // past the end stays at the end
    EXPECT_TRUE(SqlIsEof(0));
}

TEST_F(RemoteRoutines, ReadingWhatIsNotThereRaisesTheLibraryMessage)
{
    runBatch({ QStringLiteral("Select LOGINID from MS_USER_MST Where LOGINID = 'zox-user'") });
    // One statement makes set 0 alone, so number 1 does not exist.
    EXPECT_THROW(SqlGetRecordCount(1), ESqlError);
    EXPECT_THROW(SqlGetValueAsString(0, QStringLiteral("NO_SUCH")), ESqlError);
    SqlMoveNext(0);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well; FAIL
    // marks the case where nothing was thrown.
    try {
        SqlGetValueAsString(0, QStringLiteral("LOGINID"));
        FAIL() << "read past the end";
    } catch (const ESqlError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
}

// The statements run in order without a common rollback: the first insert stays, the second
// statement fails, and the third never runs, so LOGINID first is the only row read back.
TEST_F(RemoteRoutines, FailedStatementRaisesKeepsTheEarlierOnesAndTheNextClearStartsClean)
{
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Insert into QUARN_USER_UPDATE (CST_CD, LOGINID) VALUES (1, 'first')"));
    SqlAppendSQL(QStringLiteral("Select * from NO_SUCH_TABLE"));
    SqlAppendSQL(QStringLiteral("Insert into QUARN_USER_UPDATE (CST_CD, LOGINID) VALUES (2, 'after')"));
    try {
        SqlExecute();
        FAIL() << "the batch ran";
    } catch (const ESqlError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("2"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QLatin1String("NO_SUCH_TABLE"))) << qPrintable(e.message());
    }
    EXPECT_THROW(SqlGetRecordCount(0), ESqlError); // no results of a failed batch
    runBatch({ QStringLiteral("Select LOGINID from QUARN_USER_UPDATE") });
    EXPECT_EQ(columnValues(0, QStringLiteral("LOGINID")), QStringList { QStringLiteral("first") });
}

// Text behind a semicolon is refused as a whole, so the DELETE has no effect and the four users
// remain. An empty statement is refused too, while a closing semicolon with nothing after it is
// accepted.
TEST_F(RemoteRoutines, OneAppendCarriesOneStatement)
{
    EXPECT_THROW(runBatch({ QStringLiteral("Select * from DUAL; DELETE FROM MS_USER_MST") }), ESqlError);
    EXPECT_EQ(
        firstValue(QStringLiteral("Select Count(*) Cnt From MS_USER_MST"), QStringLiteral("Cnt")), QLatin1String("4"));
    EXPECT_THROW(runBatch({ QString() }), ESqlError);
    EXPECT_EQ(firstValue(QStringLiteral("Select DUMMY From DUAL;"), QStringLiteral("DUMMY")), QLatin1String("X"));
}

TEST_F(RemoteRoutines, InjectedFaultsFailWithTheirMessage)
{
    // The pattern is searched in the statement text, so only the second statement below matches
    // it; the price sequence keeps working while the fault stands.
    OstrelServer::failStatementsMatching(
        QRegularExpression(QStringLiteral("QUARN_ORDER_SEQ")), QStringLiteral("ORA-00001: 一意制約"));
    try {
        runBatch({ QStringLiteral("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"),
            QStringLiteral("Select QUARN_ORDER_SEQ.NEXTVAL SEQ From DUAL") });
        FAIL();
    } catch (const ESqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-00001: 一意制約"));
    }
    EXPECT_EQ(firstValue(QStringLiteral("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"), QStringLiteral("SEQ")),
        QLatin1String("1"));

    OstrelServer::setUnreachable(true, QStringLiteral("サーバーが応答しません"));
    try {
        runBatch({ QStringLiteral("Select * From DUAL") });
        FAIL();
    } catch (const ESqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("サーバーが応答しません"));
    }
    // Lifts both faults, the unreachable server and the failing pattern, which is why the order
    // sequence can be read again.
    OstrelServer::clearFaults();
    EXPECT_NO_THROW(runBatch({ QStringLiteral("Select QUARN_ORDER_SEQ.NEXTVAL SEQ From DUAL") }));
}

TEST_F(RemoteRoutines, EveryBatchIsRecordedInOrder)
{
    m_records.clear();
    runBatch({ QStringLiteral("Select * From DUAL"), QStringLiteral("Select 1 N From DUAL") });
    SqlClearSQL();
    SqlExecute(); // an empty batch is sent too
    // One record per SqlExecute, not per statement: the batch of two gives one and the empty batch
    // another.
    ASSERT_EQ(m_records.size(), 2);
    EXPECT_EQ(m_records[0].statements,
        (QStringList { QStringLiteral("Select * From DUAL"), QStringLiteral("Select 1 N From DUAL") }));
    EXPECT_TRUE(m_records[1].statements.isEmpty());
}

TEST_F(RemoteRoutines, TextsCrossInCodePage932)
{
    // A character outside the code page becomes "?", it does not raise; NULL and '' read as empty.
    runBatch({ QStringLiteral("Insert into QUARN_USER_UPDATE (CST_CD, LOGINID, SYSVER, EXEVER) VALUES (5, ")
            + SqlQuote(QStringLiteral("表示😀")) + QStringLiteral(", NULL, '')"),
        QStringLiteral("Select LOGINID, SYSVER, EXEVER, CST_CD from QUARN_USER_UPDATE Where CST_CD = '5'") });
    // The insert takes set 0, so the query's results are in set 1. The emoji is two UTF-16 units
    // but turns into one question mark.
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("LOGINID")), QStringLiteral("表示?"));
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("SYSVER")), QString());
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("EXEVER")), QString());
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("CST_CD")), QLatin1String("5"));
}

TEST_F(RemoteRoutines, DrawingUploadsStoreTheFileWithTheFieldsAndReadBackAsBytes)
{
    // The 2016 bytes hold what text handling would spoil: zero bytes that end a C string, a byte
    // over 127, a quote and a backslash.
    QByteArray pdf("%PDF-1.4\n");
    pdf.append(QByteArray(2000, '\0'));
    pdf.append("\xFF\x27\x5C end");
    const QString path = writeFile(QStringLiteral("図面.pdf"), pdf);

    SqlUpdDrawDataNonCmpress(QStringLiteral("QUARN_ER_DETAIL"), QStringLiteral("SEQ = 1"),
        { QStringLiteral("DRAW_KIND") }, { QStringLiteral("4") }, QStringLiteral("DRAWDATA"), path);
    ASSERT_EQ(m_records.last().kind, OstrelServer::Record::Upload);
    EXPECT_EQ(m_records.last().content, pdf);
    EXPECT_EQ(m_records.last().condition, QLatin1String("SEQ = 1"));
    runBatch({ QStringLiteral("SELECT DRAW_KIND, DRAWDATA FROM QUARN_ER_DETAIL WHERE SEQ = 1") });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("DRAW_KIND")), QLatin1String("4"));
    QByteArray block;
    EXPECT_EQ(SqlGetValueAsBinary(0, QStringLiteral("DRAWDATA"), block), pdf.size());
    EXPECT_EQ(block, pdf);

    // The compressing form stores zlib data.
    runBatch({ QStringLiteral("INSERT INTO QUARN_DRAWH (SINACD, SEQH) VALUES ('T1-CODE', QUARN_DRAWH_SEQ.NEXTVAL)"),
        QStringLiteral("SELECT SEQH FROM QUARN_DRAWH WHERE SINACD = 'T1-CODE'") });
    // The number comes from the sequence inside the insert, so it has to be read back before the
    // upload can name the row.
    const QString seqh = SqlGetValueAsString(1, QStringLiteral("SEQH"));
    SqlUpdateDrawData(QStringLiteral("QUARN_DRAWH"), QStringLiteral("SEQH = ") + seqh, { QStringLiteral("DRAW_KIND") },
        { QStringLiteral("2") }, QStringLiteral("CHANGEDATA"), path);
    runBatch({ QStringLiteral("SELECT DRAW_KIND, CHANGEDATA FROM QUARN_DRAWH WHERE SEQH = ") + seqh });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("DRAW_KIND")), QLatin1String("2"));
    SqlGetValueAsBinary(0, QStringLiteral("CHANGEDATA"), block);
    // The 2000 equal bytes shrink, which tells compressed from plain storage.
    EXPECT_LT(block.size(), pdf.size());
    // uncompress needs a buffer large enough for the whole result, since zlib data does not tell
    // its unpacked length; size goes in as the capacity and comes out as the length.
    QByteArray unpacked(pdf.size(), Qt::Uninitialized);
    uLongf size = uLongf(unpacked.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(unpacked.data()), &size,
                  reinterpret_cast<const Bytef *>(block.constData()), uLong(block.size())),
        Z_OK);
    EXPECT_EQ(unpacked, pdf);

    // An empty column gives no block.
    runBatch({ QStringLiteral("SELECT CHANGEDATA FROM QUARN_DRAWH WHERE SEQH = -1 UNION ALL SELECT NULL FROM DUAL") });
    // The second half of the union gives a row with NULL, and block still holds the compressed
    // bytes from above, so it must be emptied by the call.
    EXPECT_EQ(SqlGetValueAsBinary(0, QStringLiteral("CHANGEDATA"), block), 0);
    EXPECT_TRUE(block.isEmpty());
}

// Four refusals: a field name carrying an assignment, a condition carrying a second statement, one
// field with no value, and a file that does not exist. The row and the user count are read
// afterwards to show that nothing was changed.
TEST_F(RemoteRoutines, UploadRefusesNamesThatAreNotNamesAndMissingFiles)
{
    const QString path = writeFile(QStringLiteral("a.tif"), QByteArray("II*\0", 4));
    const QString table = QStringLiteral("QUARN_ER_DETAIL");
    EXPECT_THROW(
        SqlUpdDrawDataNonCmpress(table, QStringLiteral("SEQ = 1"), { QStringLiteral("DRAW_KIND = '9', MUKOU") },
            { QStringLiteral("4") }, QStringLiteral("DRAWDATA"), path),
        ESqlError);
    EXPECT_THROW(SqlUpdDrawDataNonCmpress(table, QStringLiteral("SEQ = 1; DELETE FROM MS_USER_MST"), {}, {},
                     QStringLiteral("DRAWDATA"), path),
        ESqlError);
    EXPECT_THROW(SqlUpdDrawDataNonCmpress(table, QStringLiteral("SEQ = 1"), { QStringLiteral("DRAW_KIND") }, {},
                     QStringLiteral("DRAWDATA"), path),
        ESqlError);
    EXPECT_THROW(SqlUpdDrawDataNonCmpress(table, QStringLiteral("SEQ = 1"), {}, {}, QStringLiteral("DRAWDATA"),
                     tempPath(QStringLiteral("missing.tif"))),
        ESqlError);
    runBatch({ QStringLiteral("SELECT DRAW_KIND, MUKOU FROM QUARN_ER_DETAIL WHERE SEQ = 1"),
        QStringLiteral("Select Count(*) C From MS_USER_MST") });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("DRAW_KIND")), QLatin1String("2"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("MUKOU")), QLatin1String("0"));
    EXPECT_EQ(SqlGetValueAsString(1, QStringLiteral("C")), QLatin1String("4"));
}

TEST(SqlQuote, DoublesEveryQuoteInsideSingleQuotes)
{
    EXPECT_EQ(SqlQuote(QString()), QLatin1String("''"));
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Neil")), QLatin1String("'O''Neil'"));
    // Two quotes become four, and the enclosing pair makes six.
    EXPECT_EQ(SqlQuote(QStringLiteral("''")), QLatin1String("''''''"));
    EXPECT_EQ(SqlQuote(QStringLiteral("a\\b\"c")), QLatin1String("'a\\b\"c'"));
}

TEST(TROVUtils, ConvertThroughCodePage932)
{
    QByteArray bytes;
    StrToCp932Bytes(QStringLiteral("表～"), bytes);
    // The second byte of 表 is 5C, the code of a backslash, so byte-wise handling of text would
    // trip over it.
    EXPECT_EQ(bytes, QByteArray("\x95\x5C\x81\x60"));
    QString text;
    Cp932BytesToStr(bytes, text);
    EXPECT_EQ(text, QStringLiteral("表～"));
    QList<QByteArray> list;
    // The empty text keeps its place, so the two lists stay parallel.
    StrArrayToBytesArray({ QStringLiteral("a"), QString(), QStringLiteral("表") }, list);
    EXPECT_EQ(list, (QList<QByteArray> { "a", "", "\x95\x5C" }));
    // Code page 0 gives the same bytes as 932 here.
    WideToMultiByteCP(QStringLiteral("表"), 0, bytes);
    EXPECT_EQ(bytes, QByteArray("\x95\x5C"));
    EXPECT_TRUE(ConvertUnicodeToMultiByte(65001, QStringLiteral("表"), bytes));
    EXPECT_EQ(bytes, QStringLiteral("表").toUtf8());
    // An unsupported code page returns false and also empties bytes, which still held the UTF-8
    // form.
    EXPECT_FALSE(ConvertUnicodeToMultiByte(50220, QStringLiteral("表"), bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
