// Price calculation, writing prices into part files, and estimates, against the sample
// database's price rules: SFJ codes have seven ranges, other letters four, NGX fails with a
// server message, X has no price.

#include "WebManTest.h"

#include <OstrelInf.h>
#include <PartFileFormat.h>
#include <QuarnMessageDlg.h>

#include <QFile>

namespace {

// Sorted by IDX, the rows come in the order of the parts in the request, so a test can step
// through rows and parts together.
QString rowsOf(const QString &erno)
{
    return QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + SqlQuote(erno)
        + QStringLiteral(" order by IDX");
}

// Compares only the beginning of each statement, so the values that follow the head do not matter.
qsizetype countStarting(const QStringList &statements, const QString &head)
{
    qsizetype n = 0;
    for (const QString &s : statements)
        n += s.startsWith(head) ? 1 : 0;
    return n;
}

const QString Insert = QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL");
const QString NgxMessage = QStringLiteral("製作範囲外のため価格を計算できません。");

} // namespace

class WebPrice : public WebManTest
{
};

TEST_F(WebPrice, InsertsOneRowPerPartUnderANewEstimateNumberAndReadsThePricesBack)
{
    // The second record has no catalogue code, which makes the calculation fall back to its order
    // code.
    TVaskFILERec files { record(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100-M5")),
        record(QStringLiteral("ABC-10-20")) };
    files[1].PartsRec[0].PriceRange[5].NUMMIN = 77; // the rule has no sixth range: kept
    QString mes;
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, files, mes), 0) << mes.toStdString();
    EXPECT_TRUE(mes.isEmpty());

    const TVaskParts &sfj = files[0].PartsRec[0];
    const TVaskParts &abc = files[1].PartsRec[0];
    // Both parts share the estimate number; IDX, counted from 0, tells their rows apart.
    EXPECT_EQ(sfj.ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(abc.ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(sfj.IDX, 0);
    EXPECT_EQ(abc.IDX, 1);
    // The first range covers 1 to 9 pieces at 2480. Comparing the five fields as one array checks
    // them in a single expectation.
    const TPriceRange &first = sfj.PriceRange[0];
    EXPECT_EQ((std::array<qint32, 5> { first.NUMMIN, first.NUMMAX, first.Uri, first.Sitanka, first.Nouki }),
        (std::array<qint32, 5> { 1, 9, 2480, 1650, 3 }));
    EXPECT_EQ(first.Siirecd.toString(), QLatin1String("1101"));
    EXPECT_EQ(first.NounyuKbn, u'0');
    EXPECT_EQ(sfj.PriceRange[6].NUMMIN, 1000);
    EXPECT_EQ(sfj.DataPath.toString(), QLatin1String("1,1,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(abc.PriceRange[0].Uri, 1200);
    EXPECT_EQ(abc.PriceRange[5].NUMMIN, 77);
    EXPECT_EQ(m_man.Mitumori_Mes(), QStringLiteral("お見積りの有効期限は発行日から30日間です。"));

    // The number, the batch of inserts and the read-back; nothing else.
    const QStringList sent = statements();
    // Two parts make four statements: one for the number, two inserts and one select. The inserts
    // travel together, which is why there are only three records.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], QLatin1String("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"));
    EXPECT_EQ(countStarting(sent, Insert), 2);
    EXPECT_EQ(m_records.size(), 3);

    runBatch({ rowsOf(QStringLiteral("CPM26-000001")) });
    // The customer code comes from the user given to the manager in SetUp, not from the part.
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CST_CD")), QLatin1String("10000001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SCATALOG")), QLatin1String("SFJ10-100-M5"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("HAKKOUDAY")), QLatin1String("20260120"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("BAITAI_KBN")), QLatin1String("C"));

    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("InsertCALC_PRICE_TBL:追加対象コード：ABC-10-20")));
    EXPECT_EQ(log.last(), QStringLiteral("CalcPriceAtWeb:処理終了"));
    EXPECT_TRUE(
        m_memo.toPlainText().startsWith(QStringLiteral("[26/01/20 10:30:00]CalcPriceAtWeb:価格計算のみの処理中です")));
}

// Each row of the table is one part of a single request. The prefixes W9- and ORNIX- give kind 3
// and keep the order code, even when the part also has a short code. The part with the short code
// J8-SFJ-26000001 gives kind 2 and is sent under that short code. The plain SFJ8-50 gives kind 1.
TEST_F(WebPrice, RequestKindCodeAndRegistrationTimeOfEachPart)
{
    struct Case
    {
        QString sinaCD, catalogCD, shortCode, kousinday;
        const char *kind, *code, *catalog, *torokuday;
    };
    // The registration time is taken from Kousinday, with the century added and the seconds
    // dropped: both "260115090807" and "260115 09:08" become 202601150908. An empty or blank value
    // gives the clock's time, 202601201030.
    const QList<Case> cases {
        { QStringLiteral("W9-000101"), QStringLiteral("SFJ10-100-M5-WT1"), QStringLiteral("J8-X"), {}, "3", "W9-000101",
            "SFJ10-100-M5-WT1", "202601201030" },
        { QStringLiteral("ORNIX-5"), {}, {}, QStringLiteral("260115090807"), "3", "ORNIX-5", "ORNIX-5",
            "202601150908" },
        { QStringLiteral("SFJ10-100-M5-KC5"), QStringLiteral("SFJ10-100-M5-KC5"), QStringLiteral("J8-SFJ-26000001"),
            QStringLiteral("260115 09:08"), "2", "J8-SFJ-26000001", "SFJ10-100-M5-KC5", "202601150908" },
        { QStringLiteral("SFJ8-50"), {}, {}, QStringLiteral("  "), "1", "SFJ8-50", "SFJ8-50", "202601201030" },
    };
    TVaskFILERec files;
    for (const Case &c : cases) {
        files << record(c.sinaCD, c.catalogCD);
        files.last().PartsRec[0].MirvTanCode = c.shortCode;
        files.last().PartsRec[0].Kousinday = c.kousinday;
    }
    QString mes;
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, files, mes), 0) << mes.toStdString();
    runBatch({ rowsOf(files[0].PartsRec[0].ERNO.toString()) });
    // The index and the row cursor advance together, which works because rowsOf sorts by IDX.
    for (qsizetype i = 0; i < cases.size(); ++i, SqlMoveNext(0)) {
        SCOPED_TRACE(cases[i].sinaCD.toStdString());
        EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("KIND")), QLatin1String(cases[i].kind));
        EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SINACD")), QLatin1String(cases[i].code));
        EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SCATALOG")), QLatin1String(cases[i].catalog));
        EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOROKUDAY")), QLatin1String(cases[i].torokuday));
        // The catalogue code is also filled in on the caller's part, not only in the row, when it
        // was empty.
        EXPECT_EQ(files[i].PartsRec[0].CatalogCD.toString(), QLatin1String(cases[i].catalog));
    }
}

// The estimate number left in the part by the first call is what ties the second call to the
// existing row. It is used only for a request of one part; two parts get a new number even if both
// carry an old one.
TEST_F(WebPrice, ASingleExistingRequestIsUpdatedAndSeveralAreAlwaysInsertedAnew)
{
    TVaskFILERec one { record(QStringLiteral("ABC-1")) };
    QString mes;
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, one, mes), 0);
    ASSERT_EQ(one[0].PartsRec[0].PriceRange[0].Uri, 1200);

    // Now the part is a shaft: the same request row gets the new code and its prices.
    one[0].PartsRec[0].CatalogCD = QStringLiteral("SFJ10-100");
    // Drops the statements of the first call, so the count of zero inserts below speaks for the
    // second call alone.
    m_records.clear();
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, one, mes), 0) << mes.toStdString();
    const QStringList sent = statements();
    EXPECT_EQ(countStarting(sent, Insert), 0);
    EXPECT_EQ(
        countStarting(sent,
            QStringLiteral("UPDATE QUARN_CALC_PRICE_TBL SET KIND = '1', SINACD = 'ABC-1', SCATALOG = 'SFJ10-100'")),
        1);
    EXPECT_EQ(one[0].PartsRec[0].ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(one[0].PartsRec[0].PriceRange[0].Uri, 2480);
    // Still a single row with IDX 0: the update replaced the old request instead of adding one
    // beside it.
    EXPECT_EQ(
        values(rowsOf(QStringLiteral("CPM26-000001")), QStringLiteral("IDX")), QStringList { QStringLiteral("0") });

    // Both copies carry CPM26-000001, yet they are inserted under CPM26-000002 with IDX 0 and 1.
    TVaskFILERec two { one[0], one[0] };
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, two, mes), 0);
    EXPECT_EQ(two[0].PartsRec[0].ERNO.toString(), QLatin1String("CPM26-000002"));
    EXPECT_EQ(two[1].PartsRec[0].IDX, 1);
}

// The part in the middle fails. Its neighbours must still get their own prices, so a failed row
// has to use up its part: were it skipped without moving on, the prices of the shaft would land on
// the NGX part.
TEST_F(WebPrice, AFailedRowLeavesItsPartWithoutNumberAndTheNextRowGoesToTheNextPart)
{
    TVaskFILERec files { record(QStringLiteral("ABC-1")), record(QStringLiteral("NGX-1")),
        record(QStringLiteral("SFJ10-100")) };
    QString mes;
    // In mode 0 a failed part does not fail the call; the result stays 0 and the message tells
    // which estimate failed and why.
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, files, mes), 0);
    EXPECT_EQ(mes, QStringLiteral("CPM26-000001→") + NgxMessage);
    // With the number left empty the part does not look calculated, while PriceBikou keeps the
    // server's reason.
    EXPECT_TRUE(files[1].PartsRec[0].ERNO.isEmpty());
    EXPECT_EQ(files[1].PartsRec[0].PriceBikou.toString(), NgxMessage);
    EXPECT_EQ(files[1].PartsRec[0].PriceRange[0].NUMMIN, 0);
    EXPECT_EQ(files[2].PartsRec[0].ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(files[2].PartsRec[0].PriceRange[0].Uri, 2480);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("CalcKakaku:CPM26-000001→") + NgxMessage));
}

// Mode 0 reports a failed price with result 0 and the bare reason, mode 1 with -1 and the reason
// inside a sentence. Modes 3 and 9 succeed without sending anything; 11 and -1 are refused, also
// without sending anything.
TEST_F(WebPrice, ModesDecideWhatIsDoneAndHowAFailureIsReported)
{
    struct Case
    {
        int mode;
        const char *code;
        int result;
        bool sends;
        const char *message; // empty: none
        const char *logged; // a line the mode writes
    };
    // All cases run on one database, so each one that calculates draws the next number. The
    // failing case of mode 1 is the third of them, hence CPM26-000003 in its message.
    const Case cases[] = {
        { 0, "NGX-1", 0, true, "CPM26-000001→製作範囲外のため価格を計算できません。",
            "CalcPriceAtWeb:価格計算のみの処理終了" },
        { 1, "ABC-1", 0, true, "", "CalcPriceAtWeb:価格計算書表示処理を開始しました" },
        { 1, "NGX-1", -1, true, "価格計算に失敗しました（CPM26-000003→製作範囲外のため価格を計算できません。）",
            "CalcPriceAtWeb:価格計算の処理終了しました" },
        { 2, "ABC-1", 0, true, "", "CalcPriceAtWeb:見積書表示処理を開始しました" },
        { 3, "ABC-1", 0, false, "", "CalcPriceAtWeb:処理終了" },
        { 9, "ABC-1", 0, false, "", "CalcPriceAtWeb:処理終了" },
        { 11, "ABC-1", -1, false, "", "CalcPriceAtWeb:処理終了" },
        { -1, "ABC-1", -1, false, "", "CalcPriceAtWeb:処理終了" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.code);
        m_records.clear();
        m_memo.clear();
        TVaskFILERec files { record(QString::fromUtf8(c.code)) };
        // Starts with old text to show that every mode replaces or empties the message, even when
        // it sends nothing.
        QString mes = QStringLiteral("old");
        EXPECT_EQ(m_man.CalcPriceAtWeb(c.mode, files, mes), c.result);
        EXPECT_EQ(mes, QString::fromUtf8(c.message));
        EXPECT_EQ(!m_records.isEmpty(), c.sends);
        EXPECT_TRUE(logTexts().contains(QString::fromUtf8(c.logged)));
    }
}

// The limit itself is still accepted: 100 parts are inserted with IDX 0 to 99, and the 101st makes
// the whole request fail before any statement is sent.
TEST_F(WebPrice, AtMostOneHundredPartsAtATime)
{
    TVaskFILERec files;
    for (int i = 0; i < 100; ++i)
        files << record(QStringLiteral("ABC-%1").arg(i));
    QString mes;
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, files, mes), 0);
    EXPECT_EQ(countStarting(statements(), Insert), 100);
    EXPECT_EQ(files[99].PartsRec[0].IDX, 99);

    files << record(QStringLiteral("ABC-100"));
    m_records.clear();
    m_memo.clear();
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, files, mes), -1);
    EXPECT_EQ(mes, QStringLiteral("一度に処理出来る部品数は100件までです。(件数＝101）"));
    EXPECT_TRUE(m_records.isEmpty());
    EXPECT_TRUE(
        logTexts().contains(QStringLiteral("CalcPriceAtWeb:一度に処理出来る部品数は100件までです。(件数＝101）")));

    TVaskFILERec none;
    // An empty list is refused like one that is too long, but without a message; the text of the
    // call before is emptied.
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, none, mes), -1);
    EXPECT_TRUE(mes.isEmpty());
    EXPECT_TRUE(m_records.isEmpty());
}

// A stop set before the start counts as success with nothing done, and only the log tells of it. A
// stop that arrives later gives -1 and a message.
TEST_F(WebPrice, StopBeforeTheStartDoesNothingAndAStopDuringTheRunFails)
{
    TVaskFILERec files { record(QStringLiteral("ABC-1")), record(QStringLiteral("ABC-2")) };
    QString mes;
    m_man.setStop(true);
    EXPECT_EQ(m_man.CalcPriceAtWeb(1, files, mes), 0);
    EXPECT_TRUE(m_records.isEmpty());
    EXPECT_TRUE(logTexts().contains(QStringLiteral("CalcPriceAtWeb:ユーザにより処理がキャンセルされました")));

    // The user stops while the answers are being read back.
    m_man.setStop(false);
    // The recorder sees each statement as it is sent, which lets the test set the stop at an exact
    // point: the rows are written by then, and their prices are just being read.
    OstrelServer::setRecorder([this](const OstrelServer::Record &r) {
        if (r.statements.value(0).startsWith(QLatin1String("Select * from QUARN_CALC_PRICE_TBL")))
            m_man.setStop(true);
    });
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, files, mes), -1);
    EXPECT_EQ(mes, QStringLiteral("ユーザにより処理がキャンセルされました"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("CalcKakaku:ユーザにより処理がキャンセルされました")));
    // The prices were not taken over into the part, although its row had been inserted.
    EXPECT_EQ(files[0].PartsRec[0].PriceRange[0].NUMMIN, 0);
}

TEST_F(WebPrice, AFailureAfterTheRowsWereWrittenIsAFailure)
{
    // Only the read-back matches this pattern, so the number and the insert go through first. The
    // star is escaped because it would otherwise be a repeat sign in the expression.
    OstrelServer::failStatementsMatching(QRegularExpression(QStringLiteral("^Select \\* from QUARN_CALC_PRICE_TBL")),
        QStringLiteral("ORA-03113: 通信チャネルでファイルの終わりが検出されました"));
    TVaskFILERec files { record(QStringLiteral("ABC-1")) };
    QString mes;
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, files, mes), -1);
    EXPECT_TRUE(mes.contains(QLatin1String("ORA-03113"))) << mes.toStdString();
    // The check below sends the same select that is made to fail above, so the fault must be
    // cleared first.
    OstrelServer::clearFaults();
    // The inserted row stays in the table after the failed call; nothing takes it back.
    EXPECT_EQ(values(rowsOf(QStringLiteral("CPM26-000001")), QStringLiteral("IDX")).size(), 1);
}

// The number in CPM26-000001 has six digits. 999999 is the last that fits; the next value of the
// sequence, 1000000, is refused with an error that names it.
TEST_F(WebPrice, AnEstimateNumberPastSixDigitsIsRefusedBeforeAnyRowIsWritten)
{
    TVaskFILERec files { record(QStringLiteral("ABC-1")) };
    QString mes;
    ASSERT_TRUE(OstrelServer::setNextSequenceValue(QStringLiteral("QUARN_CALC_PRICE_SEQ"), 999999));
    ASSERT_EQ(m_man.CalcPriceAtWeb(0, files, mes), 0);
    EXPECT_EQ(files[0].PartsRec[0].ERNO.toString(), QLatin1String("CPM26-999999"));

    // Without this the single part would still have its number, and the call would update the old
    // row instead of drawing a new number.
    files[0].PartsRec[0].ERNO.clear();
    m_records.clear();
    EXPECT_EQ(m_man.CalcPriceAtWeb(0, files, mes), -1);
    EXPECT_TRUE(mes.contains(QLatin1String("1000000"))) << mes.toStdString();
    EXPECT_EQ(countStarting(statements(), Insert), 0);
    EXPECT_TRUE(files[0].PartsRec[0].ERNO.isEmpty());
}

// ---------------------------------------------------------------------------------------

class WebFileUpdate : public WebManTest
{
};

// Mode 10 calculates first and then writes the results into the files named in Prop.Memo. A
// missing file is only logged and the call still returns 0.
TEST_F(WebFileUpdate, BulkCalculationWritesThePricesIntoEachFileAndSkipsAMissingOne)
{
    const QString path = writePartFile(QStringLiteral("shaft.qmf"), QStringLiteral("SFJ10-100"));
    const QString missing = tempPath(QStringLiteral("gone.qmf"));
    TVaskFILERec files { record(QStringLiteral("SFJ10-100"), {}, path), record(QStringLiteral("ABC-1"), {}, missing) };
    // Set only in memory; finding it in the saved file shows that the update carries this flag
    // over along with the prices.
    files[0].PartsRec[0].NBK_Flg = u'1';
    QString mes;
    ASSERT_EQ(m_man.CalcPriceAtWeb(10, files, mes), 0) << mes.toStdString();

    const TVaskParts saved = readPartFile(path).PartsRec.value(0);
    EXPECT_EQ(saved.ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(saved.PriceRange, files[0].PartsRec[0].PriceRange);
    EXPECT_EQ(saved.PriceRange[0].Uri, 2480);
    EXPECT_EQ(saved.DataPath.toString(), QLatin1String("1,1,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(saved.NBK_Flg, u'1');
    // The time of the update is the fixed clock's, with seconds: 20 January 2026, 10:30:00.
    EXPECT_EQ(saved.Kousinday.toString(), QLatin1String("260120103000"));
    EXPECT_EQ(saved.SinaNm.toString(), QStringLiteral("保存済みの品名")); // the rest of the file stays
    EXPECT_EQ(quint16(saved.Suryo), 7);
    // Skipping must not create the file. The log numbers files from 1, so this one is the second.
    EXPECT_FALSE(QFile::exists(missing));

    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("FileUpdate:更新完了→1番目のファイル：") + path));
    EXPECT_TRUE(log.contains(QStringLiteral("FileUpdate:エラー発生！：2番目のファイルが見つかりませんでした。")));
    EXPECT_TRUE(log.contains(QStringLiteral("CalcPriceAtWeb:一括価格計算の処理を終了しました")));
}

// A file that exists but cannot be read ends the update, unlike a missing one, which is passed
// over. The results differ by cause: -3 for the unreadable file, -2 for a stop by the user and -1
// for an empty list.
TEST_F(WebFileUpdate, AnUnreadableFileEndsTheRun)
{
    const QString bad = tempPath(QStringLiteral("bad.qmf"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a part file at all");
    f.close();
    const QString good = writePartFile(QStringLiteral("good.qmf"), QStringLiteral("ABC-1"));
    TVaskFILERec files { record(QStringLiteral("X"), {}, bad), record(QStringLiteral("ABC-1"), {}, good) };
    // FileUpdate is called directly, without a calculation, so the number it would write has to be
    // given by hand.
    files[1].PartsRec[0].ERNO = QStringLiteral("CPM26-000009");
    QString mes;
    EXPECT_EQ(m_man.FileUpdate(files, mes), -3);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("FileUpdate:更新失敗→1番目のファイル：") + bad));
    // The good file comes after the bad one, so its empty number shows that the run ended before
    // reaching it.
    EXPECT_TRUE(readPartFile(good).PartsRec.value(0).ERNO.isEmpty());

    m_man.setStop(true);
    EXPECT_EQ(m_man.FileUpdate(files, mes), -2);
    TVaskFILERec none;
    EXPECT_EQ(m_man.FileUpdate(none, mes), -1);
}

TEST_F(WebFileUpdate, AFileThatCannotBeWrittenIsReportedAndTheOthersAreWritten)
{
    // A name so long that no temporary file can be made beside it: the save fails as it would
    // on a full or read-only disk, and the old file must stay whole.
    const QString locked = tempPath(QString(248, u'L') + QStringLiteral(".qmf"));
    TVaskFILE old = record(QStringLiteral("ABC-1"), QStringLiteral("ABC-1"));
    // Kept to compare the file byte for byte after the failed save.
    const QByteArray oldBytes = PartFileFormat::encode(old);
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldBytes);
    f.close();
    const QString good = writePartFile(QStringLiteral("good.qmf"), QStringLiteral("ABC-2"));

    TVaskFILERec files { record(QStringLiteral("ABC-1"), {}, good), record(QStringLiteral("ABC-1"), {}, locked) };
    for (auto &file : files)
        file.PartsRec[0].ERNO = QStringLiteral("CPM26-000009");
    QString mes;
    EXPECT_EQ(m_man.FileUpdate(files, mes), -1);
    // The message starts with the number of files that failed and ends with the path of the one
    // concerned.
    EXPECT_TRUE(mes.startsWith(QStringLiteral("1件のファイルを更新できませんでした："))) << mes.toStdString();
    EXPECT_TRUE(mes.endsWith(locked));
    EXPECT_EQ(readPartFile(good).PartsRec.value(0).ERNO.toString(), QLatin1String("CPM26-000009"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), oldBytes);
}

// ---------------------------------------------------------------------------------------

class WebEstimate : public WebManTest
{
};

// Writes an estimate for two orders and loads it again by its number. The unit price depends on
// the quantity: 15 shafts fall past the first range of 1 to 9 pieces and cost 2230 each instead of
// 2480, and 60 pieces of ABC-1 cost 1000 instead of 1200.
TEST_F(WebEstimate, OrderRowsGetTheUnitPriceOfTheirQuantityAndLoadBackByNumber)
{
    TOrderFILERec orders { order(QStringLiteral("SFJ10-100"), 15), order(QStringLiteral("ABC-1"), 60) };
    orders[1].PartsRec[0].Stoke = u'S';
    QString mes;
    ASSERT_EQ(m_man.MitumoriAtWeb(0, orders, mes), 0) << mes.toStdString();
    const TOderParts &shaft = orders[0].PartsRec[0];
    EXPECT_EQ(shaft.ERNO.toString(), QLatin1String("CPM26-000001"));
    EXPECT_EQ(shaft.SinaNm.toString(), QStringLiteral("シャフト　ストレート"));
    EXPECT_EQ(shaft.Urine, Currency::fromYen(2230));
    EXPECT_EQ(shaft.Nouki, 4);
    EXPECT_EQ(shaft.SiireCD.toString(), QLatin1String("1101"));
    EXPECT_EQ(orders[1].PartsRec[0].Urine, Currency::fromYen(1000));
    EXPECT_EQ(orders[1].PartsRec[0].IDX, 1);

    runBatch({ rowsOf(QStringLiteral("CPM26-000001")) });
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CHUNO")), QLatin1String("PO-'1'"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOKUNAME")), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SURYO")), QLatin1String("15"));
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STOK_CD")), QLatin1String("S"));

    TOrderFILERec loaded;
    // The number is found despite the spaces around it and the small letters, as a user might type
    // it.
    ASSERT_TRUE(m_man.DispMitumori(QStringLiteral(" cpm26-000001 "), loaded, mes)) << mes.toStdString();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].UserInfo.Company.toString(), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(loaded[0].UserInfo.CST_CD, 10000001);
    EXPECT_EQ(loaded[0].PartsRec[0].Urine, Currency::fromYen(2230));
    EXPECT_EQ(quint16(loaded[1].PartsRec[0].Suryo), 60);
    EXPECT_EQ(loaded[1].PartsRec[0].IDX, 1);

    EXPECT_FALSE(m_man.DispMitumori(QStringLiteral("CPM26-999999"), loaded, mes));
    EXPECT_EQ(mes, QStringLiteral("該当の見積が見つかりません：CPM26-999999"));
    // A failed search leaves the list of the caller as it was, still with the two orders loaded
    // before.
    EXPECT_EQ(loaded.size(), 2);
}

TEST_F(WebEstimate, AFailedEstimateIsReportedWithTheServersReason)
{
    TOrderFILERec orders { order(QStringLiteral("NGX-1"), 1) };
    QString mes;
    // Here mode 0 fails with -1 when a price cannot be calculated, while CalcPriceAtWeb in mode 0
    // returns 0 for the same code.
    EXPECT_EQ(m_man.MitumoriAtWeb(0, orders, mes), -1);
    EXPECT_EQ(mes, QStringLiteral("価格計算に失敗しました（CPM26-000001→") + NgxMessage + QStringLiteral("）"));
    EXPECT_TRUE(orders[0].PartsRec[0].ERNO.isEmpty());
    EXPECT_EQ(orders[0].PartsRec[0].PriceBikou.toString(), NgxMessage);
    // A mode outside the known ones is refused as well.
    EXPECT_EQ(m_man.MitumoriAtWeb(21, orders, mes), -1);
}

// The quantity 70000 does not fit into 16 bits, where the largest value is 65535; cut down it
// would silently become 4464. The estimate is refused as a whole, and the message names its
// number.
TEST_F(WebEstimate, AStoredEstimateWithAnImpossibleLineIsNotLoaded)
{
    runBatch({ QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, SINACD, SURYO, STATUS) VALUES "
                              "('CPM26-000500', 0, 'ABC-1', 70000, '2')") });
    TOrderFILERec loaded;
    QString mes;
    EXPECT_FALSE(m_man.DispMitumori(QStringLiteral("CPM26-000500"), loaded, mes));
    EXPECT_TRUE(mes.contains(QLatin1String("CPM26-000500"))) << mes.toStdString();
    EXPECT_TRUE(loaded.isEmpty());
}

// ---------------------------------------------------------------------------------------

TEST_F(WebPrice, TheLogIsClearedAboveFiveThousandLines)
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    m_memo.setPlainText(lines.join(u'\n'));
    m_man.AddLog(QStringLiteral("kept"));
    EXPECT_EQ(m_memo.document()->blockCount(), 5001);
    m_man.AddLog(QStringLiteral("after"));
    EXPECT_EQ(m_memo.toPlainText(), QStringLiteral("[26/01/20 10:30:00]after"));
    // An empty text adds an empty line without a time stamp, which can serve as a gap in the log.
    m_man.AddLog(QString());
    EXPECT_EQ(m_memo.toPlainText(), QStringLiteral("[26/01/20 10:30:00]after\n"));

    TZoxDBMan withoutMemo;
    withoutMemo.AddLog(QStringLiteral("nowhere")); // no memo: nothing happens
}
