// Short order codes, orders and the additional-machining parts of the web, against the
// sample rows: J8-SFJ-26000001 is the live code of SFJ10-100-M5-KC5, J8-PSFJ-26000004 a code
// of customer 100003 with special prices, and three web parts of 1, 11 and 13 days ago.

#include "WebManTest.h"

#include <OstrelInf.h>
#include <QuarnMessageDlg.h>

namespace {

// Counts statements, not occurrences: a statement that holds the part twice still adds one. With 0
// expected, it proves that no such statement was sent.
qsizetype countContaining(const QStringList &statements, const QString &part)
{
    qsizetype n = 0;
    for (const QString &s : statements)
        n += s.contains(part) ? 1 : 0;
    return n;
}

// The two users differ in the customer, 100001 and 100003. The sample's special prices belong to
// 100003, so the same catalogue code must give NoltUser a special price and ZoxUser none.
const TZoxWebUser ZoxUser { QStringLiteral("10000001"), QStringLiteral("10000001"), QStringLiteral("100001"), 1520 };
const TZoxWebUser NoltUser { QStringLiteral("10000003"), QStringLiteral("10000003"), QStringLiteral("100003"), 1520 };

} // namespace

class WebShortCode : public WebManTest
{
};

TEST_F(WebShortCode, ReusesALiveCodeAndIssuesANewOneWithOnePriceRequestForAll)
{
    const QString kc5 = writePartFile(QStringLiteral("kc5.qmf"), QStringLiteral("SFJ10-100-M5-KC5"));
    const QString abc = writePartFile(QStringLiteral("abc.qmf"), QStringLiteral("ABC-10-20"));
    // The first part has a live code in the sample rows, the second has none, so one call goes
    // through both the reuse and the issue of a code. The second part's longer catalogue code
    // differs from its short one, which shows below which of the two is registered.
    TVaskFILERec files { record(QStringLiteral("SFJ10-100-M5-KC5"), QStringLiteral("SFJ10-100-M5-KC5"), kc5),
        record(QStringLiteral("ABC-10-20"), QStringLiteral("ABC-10-20-LONG"), abc) };
    files[1].PartsRec[0].SinaNm = QStringLiteral("ブラケット");
    QString mes;
    ASSERT_EQ(m_man.MirvTanAtWeb(files, mes), 0) << mes.toStdString();
    const QStringList sent = statements();
    // One row per part: the part whose code is reused is priced again as well, not only the new
    // one.
    EXPECT_EQ(countContaining(sent, QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL")), 2);

    // The live code, its row refreshed, its ordinary prices.
    const TVaskParts &reused = files[0].PartsRec[0];
    EXPECT_EQ(reused.MirvTanCode.toString(), QLatin1String("J8-SFJ-26000001"));
    // u'0' goes with ordinary prices only; the special price test below expects u'1' where the
    // second price table is filled.
    EXPECT_EQ(reused.NBK_Flg, u'0');
    EXPECT_EQ(reused.PriceRange[0].Uri, 5200);
    EXPECT_EQ(reused.PriceRange[1].NUMMIN, 5);
    EXPECT_EQ(reused.PriceRange[0].Siirecd.toString(), QLatin1String("6999"));
    // The fixed clock stands at 2026/01/20 10:30:00. The part keeps it as yyMMddHHmmss, here
    // 260120103000, while the database rows hold the day as yyyyMMdd, here 20260120.
    EXPECT_EQ(reused.SaveDate.toString(), QLatin1String("260120103000"));
    EXPECT_EQ(values(QStringLiteral("Select KOUSINDAY, SEND_TO_DRAW from ORNIXDRAW Where SEQ = 1"),
                  QStringLiteral("KOUSINDAY")),
        QStringList { QStringLiteral("20260120") });
    EXPECT_EQ(values(QStringLiteral("Select KOUSINDAY from ORNIXDRAW Where SEQ = 2"), QStringLiteral("KOUSINDAY")),
        QStringList { QStringLiteral("20260110") }); // the deleted one is left alone

    // A new code from the series, the year and the sequence, registered with the part's prices.
    const TVaskParts &issued = files[1].PartsRec[0];
    // The number runs on across the series: the sample's J8-PSFJ-26000004 is followed by 26000005
    // for ABC, two digits for the year and six for the sequence.
    EXPECT_EQ(issued.MirvTanCode.toString(), QLatin1String("J8-ABC-26000005"));
    runBatch({ QStringLiteral("Select * from ORNIXDRAW Where SINACD = 'J8-ABC-26000005'") });
    // Exactly one row may carry the new code. The assertion also stops the test before values are
    // read from an empty result.
    ASSERT_EQ(SqlGetRecordCount(0), 1);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOKUCD")), QLatin1String("100001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SCATALOG")), QLatin1String("ABC-10-20-LONG"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SINANM")), QStringLiteral("ブラケット"));
    // The four-digit supplier code is kept as it is; the TRI part further down shows what happens
    // to a shorter one.
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SIIRECD")), QLatin1String("1001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("URI1")), QLatin1String("1200"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CST_CD")), QLatin1String("10000001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOUROKUDAY")), QLatin1String("20260120"));

    // Both files carry their code and prices.
    EXPECT_EQ(readPartFile(kc5).PartsRec.value(0).MirvTanCode.toString(), QLatin1String("J8-SFJ-26000001"));
    // The part is read back from disk because the code and prices must reach the file as well as
    // the record in memory. The two are filled separately: a file that can't be written makes the
    // call fail though the code is registered.
    const TVaskParts savedAbc = readPartFile(abc).PartsRec.value(0);
    EXPECT_EQ(savedAbc.MirvTanCode.toString(), QLatin1String("J8-ABC-26000005"));
    EXPECT_EQ(savedAbc.PriceRange[0].Uri, 1200);
    EXPECT_EQ(savedAbc.Kousinday.toString(), QLatin1String("260120103000"));

    const QStringList log = logTexts();
    // The log tells a reused code (既存) from a newly issued one (新規), each with the code itself.
    EXPECT_TRUE(log.contains(QStringLiteral("MirvTanAtWeb:Mirv短コード発行(既存)：J8-SFJ-26000001")));
    EXPECT_TRUE(log.contains(QStringLiteral("MirvTanAtWeb:Mirv短コード発行(新規)：J8-ABC-26000005")));
}

TEST_F(WebShortCode, SpecialPricesComeOnlyFromTheUsersOwnRows)
{
    struct Case
    {
        const char *name;
        TZoxWebUser user;
        const char *catalog;
        char16_t flag;
        // The first range of the ordinary and of the special price table. A special price of 0
        // means that the part got none.
        qint32 ordinaryUri, specialUri;
    };
    // The first two cases ask for the same catalogue code and differ only in the user, so any
    // difference in the flag and special price comes from who asks. In the third the special price
    // is worked out from the ordinary one: 2480 * 0.9 = 2232.
    const Case cases[] = {
        // the customer's own code with special prices
        { "own special row", NoltUser, "PSFJ8-60-F10-KC3", u'1', 1200, 5040 },
        // another customer asks for the same catalogue code: the ordinary prices only
        { "other customer's row", ZoxUser, "PSFJ8-60-F10-KC3", u'0', 5600, 0 },
        // a new code of the customer with special prices: the server's 90 %
        { "new code with special prices", NoltUser, "SFJ20-200-M8", u'1', 2480, 2232 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all the cases, so the user has to be switched before each call;
        // otherwise the second case would run as the customer of the first.
        m_man.setUser(c.user);
        // The part file has to exist although its content doesn't matter here: the call writes the
        // code into it and returns -1 when it is missing. Each case writes the same name anew.
        TVaskFILERec files { record(
            QString::fromUtf8(c.catalog), QString::fromUtf8(c.catalog), writePartFile(QStringLiteral("p.qmf"), {})) };
        QString mes;
        ASSERT_EQ(m_man.MirvTanAtWeb(files, mes), 0) << mes.toStdString();
        const TVaskParts &part = files[0].PartsRec[0];
        EXPECT_EQ(part.NBK_Flg, c.flag);
        EXPECT_EQ(part.PriceRange[0].Uri, c.ordinaryUri);
        // PriceRange2 holds the special prices beside the ordinary ones in PriceRange, so a part
        // with special prices carries both.
        EXPECT_EQ(part.PriceRange2[0].Uri, c.specialUri);
    }
}

TEST_F(WebShortCode, PartsWithoutAFirstRangeAreRefusedAndAShortSupplierCodeIsReplaced)
{
    // X codes have no price: the part has no first range and is not registered.
    TVaskFILERec files { record(
        QStringLiteral("XYZ-1"), QStringLiteral("XYZ-1"), writePartFile(QStringLiteral("x.qmf"), {})) };
    QString mes;
    // A part without a price range ends the registration with -1. The same text goes to the caller
    // in mes and to the user in a dialog, and no drawing row is inserted.
    EXPECT_EQ(m_man.MirvTanAtWeb(files, mes), -1);
    EXPECT_EQ(mes, QStringLiteral("データが不正です。Mirv短コードの登録処理を中止します"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(mes));
    EXPECT_EQ(countContaining(statements(), QStringLiteral("INSERT INTO NOLTUSER.ORNIXDRAW")), 0);

    // Adds a price rule for the prefix TRI with a valid first range, 1 to 99 pieces at 300, so
    // that this part gets past the check that stopped XYZ-1. Only its supplier code is unusual:
    // 101 has three digits.
    runBatch({ QStringLiteral(
        "INSERT INTO QUARN_PRICE_RULE (CODE_PREFIX, SINANM, SIIRECD, NUMMIN1, NUMMAX1, URI1, SITANKA1, NOUKI1) "
        "VALUES ('TRI', '三角', '101', 1, 99, 300, 200, 3)") });
    files = { record(QStringLiteral("TRI-1"), QStringLiteral("TRI-1"), writePartFile(QStringLiteral("t.qmf"), {})) };
    ASSERT_EQ(m_man.MirvTanAtWeb(files, mes), 0) << mes.toStdString();
    // The supplier 101 from the rule is stored as 6999, whereas the four-digit 1001 of the ABC
    // part above went in unchanged.
    EXPECT_EQ(
        values(QStringLiteral("Select SIIRECD from ORNIXDRAW Where SCATALOG = 'TRI-1'"), QStringLiteral("SIIRECD")),
        QStringList { QStringLiteral("6999") });
}

TEST_F(WebShortCode, ACodeNotIssuedOrNotStoredInItsFileIsReported)
{
    const QString missing = tempPath(QStringLiteral("gone.qmf"));
    // Two different failures in one call: the first part gets a code but its file doesn't exist,
    // the second has a blank catalogue code and gets no code at all.
    TVaskFILERec files { record(QStringLiteral("ABC-1"), QStringLiteral("ABC-1"), missing),
        record(QStringLiteral(" "), {}, {}) };
    QString mes;
    EXPECT_EQ(m_man.MirvTanAtWeb(files, mes), -1);
    // The message names both the issued code and the file that lacks it, so the user can still
    // make use of the code.
    EXPECT_TRUE(mes.contains(QLatin1String("J8-ABC-26000005"))) << mes.toStdString();
    EXPECT_TRUE(mes.contains(missing));
    EXPECT_TRUE(logTexts().contains(
        QStringLiteral("MirvTanSetToFile:エラー発生！：ファイルが見つかりませんでした:") + missing));
    // The part with the blank code leaves its own log line, apart from the missing file's.
    EXPECT_TRUE(logTexts().contains(QStringLiteral("MirvTanAtWeb:Mirv短コードを発行できませんでした：")));
    // The new code is registered all the same, so that asking again reuses it.
    EXPECT_EQ(values(QStringLiteral("Select SINACD from ORNIXDRAW Where SCATALOG = 'ABC-1'"), QStringLiteral("SINACD")),
        QStringList { QStringLiteral("J8-ABC-26000005") });
}

// ---------------------------------------------------------------------------------------

class WebOrder : public WebManTest
{
};

TEST_F(WebOrder, UploadsTheOrderRowsAndOpensTheConfirmationPage)
{
    TOrderFILERec orders { order(QStringLiteral("SFJ10-100"), 3), order(QStringLiteral("J8-SFJ-26000001"), 2) };
    // Set on the second part only; it must come back as STOK_CD in that part's row.
    orders[1].PartsRec[0].Stoke = u'1';
    QStringList opened;
    // The starter stands in for the browser: it records the address and returns true, which the
    // order code takes as a page that opened.
    m_man.setStarter([&](const QString &url) {
        opened << url;
        return true;
    });
    QString mes;
    ASSERT_EQ(m_man.ZOXOrder(0, orders, mes), 0) << mes.toStdString();
    // SEQ in the address is the number under which the rows were uploaded; the page finds the
    // order by it, so it must agree with the SEQ written back to the parts and with the rows read
    // below.
    EXPECT_EQ(opened,
        QStringList { QStringLiteral("https://web.example/ornix/quarn-login.php?PAGEID=32&SEQ=1&ORDER_MODE=2") });
    // SEQ is shared by the whole order, while IDX counts its parts from 0, so the second part has
    // 1.
    EXPECT_EQ(orders[1].PartsRec[0].SEQ, 1);
    EXPECT_EQ(orders[1].PartsRec[0].IDX, 1);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ZOXOrder:注文データ確認画面表示のため、ブラウザを起動しました")));

    // The order by IDX matters: the checks below take the first row for SFJ10-100 and the second
    // for the short code.
    runBatch({ QStringLiteral("Select * from QUARN_ORDER_TBL Where SEQ = 1 order by IDX") });
    ASSERT_EQ(SqlGetRecordCount(0), 2);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CST_CD")), QLatin1String("10000001"));
    // The apostrophes in the order number must arrive intact; pasted into a statement unescaped
    // they would end its string literal early.
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CHUNO")), QLatin1String("PO-'1'"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("CHUNAME")), QStringLiteral("見本 太郎"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("TOUROKUDAY")), QLatin1String("20260120"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("KOUSINTIME")), QLatin1String("2026/01/20 10:30:00"));
    // Values are read from the current row, so the second part's row can be read only after this
    // step.
    SqlMoveNext(0);
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SINACD")), QLatin1String("J8-SFJ-26000001"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("SURYO")), QLatin1String("2"));
    EXPECT_EQ(SqlGetValueAsString(0, QStringLiteral("STOK_CD")), QLatin1String("1"));
}

TEST_F(WebOrder, AConfirmationPageThatDoesNotOpenIsReported)
{
    struct Case
    {
        const char *name;
        // starter tells whether a starter is set at all, starterOpens what it returns, and
        // windowOpens what the program's own window opener returns.
        bool starter, starterOpens, windowOpens;
        int result;
    };
    const Case cases[] = {
        { "starter fails", true, false, false, -1 },
        { "no starter, no window", false, false, false, -1 },
        { "no starter, own window", false, false, true, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, since a starter set in the first would otherwise remain in
        // the two that need none. Clock and host therefore have to be set again.
        TZoxDBMan man;
        man.setClock(&RemoteDbTest::fixedNow);
        man.setOrderHost(QStringLiteral("web.example"));
        if (c.starter)
            man.setStarter([&](const QString &) { return c.starterOpens; });
        QString windowUrl;
        man.setOrderWindowOpener([&](const QString &url) {
            windowUrl = url;
            return c.windowOpens;
        });
        TOrderFILERec orders { order(QStringLiteral("SFJ10-100"), 3) };
        QString mes;
        EXPECT_EQ(man.ZOXOrder(0, orders, mes), c.result);
        // The sequence number is written back to the parts even when the page doesn't open, so the
        // address can be rebuilt from it here.
        const QString url = man.OrderConfirmUrl(orders[0].PartsRec[0].SEQ);
        // The window is only the fallback for a missing starter. In the first case the starter is
        // there but fails, and the window must still not be tried, which leaves windowUrl empty.
        EXPECT_EQ(windowUrl, c.starter ? QString() : url);
        if (c.result != 0) {
            // The failure message ends with the address, so the user can open the page by hand.
            EXPECT_TRUE(mes.endsWith(url)) << mes.toStdString();
        }
    }
}

TEST_F(WebOrder, ModeAndRecordLimits)
{
    TOrderFILERec orders;
    // 101 parts, one more than the limit of 100.
    for (int i = 0; i < 101; ++i)
        orders << order(QStringLiteral("ABC-1"), 1);
    QString mes;
    EXPECT_EQ(m_man.ZOXOrder(0, orders, mes), -1);
    EXPECT_EQ(mes, QStringLiteral("一度に処理出来る部品数は100件までです。(件数＝101）"));
    // Cut back to one part, so that the next refusal can come only from the mode and not from the
    // count.
    orders.resize(1);
    EXPECT_EQ(m_man.ZOXOrder(21, orders, mes), -1);
    // Both refusals come before anything is sent, so nothing has been recorded.
    EXPECT_TRUE(m_records.isEmpty());
}

// ---------------------------------------------------------------------------------------

class WebOrnixParts : public WebManTest
{
};

TEST_F(WebOrnixParts, TheNewestPartOfTheLastTwelveDaysFillsTheRecord)
{
    // The record starts with two parts of old values. The call must replace the list rather than
    // add to it, which leaves one part.
    TVaskFILE file = record(QStringLiteral("OLD"));
    const TVaskParts second = file.PartsRec[0];
    file.PartsRec << second;
    QString mes;
    ASSERT_EQ(m_man.GetOrnixParts(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), &file, mes), 1)
        << mes.toStdString();
    EXPECT_EQ(file.Prop.PrtCount, 1);
    EXPECT_EQ(file.Ver, 200);
    ASSERT_EQ(file.PartsRec.size(), 1);
    const TVaskParts &p = file.PartsRec[0];
    // Of the sample's three web parts this is the one registered yesterday, 2026/01/19, as the
    // dates below confirm.
    EXPECT_EQ(p.MirvCode.toString(), QLatin1String("P000101"));
    EXPECT_EQ(p.SinaCD.toString(), QLatin1String("W9-000101"));
    EXPECT_EQ(p.CatalogCD.toString(), QLatin1String("SFJ10-100-M5-WT1"));
    EXPECT_EQ(p.QuarnCD.toString(), QLatin1String("SFJ10-100"));
    EXPECT_EQ(p.SinaNm.toString(), QStringLiteral("シャフト　Web追加工"));
    EXPECT_EQ(p.UserSinacd.toString(), QLatin1String("WU-101"));
    EXPECT_EQ(p.Shamei.toString(), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(p.Kenzu.toString(), QStringLiteral("検図 一"));
    EXPECT_EQ(p.Buban.toString(), QLatin1String("DP-10")); // the field holds five characters
    EXPECT_EQ(quint16(p.Suryo), 2);
    EXPECT_EQ(p.SaveDate.toString(), QLatin1String("260119103000"));
    EXPECT_EQ(p.Kousinday.toString(), QLatin1String("260119103000"));
    EXPECT_EQ(p.Sysver, 1520);
    EXPECT_TRUE(p.isOrnix);
    EXPECT_EQ((std::array<char16_t, 3> { p.Mode, p.Kind, p.DrawKind }), (std::array<char16_t, 3> { u'0', u'1', u'0' }));
}

TEST_F(WebOrnixParts, OnlyPartsRegisteredInTheLastTwelveDaysAreFound)
{
    runBatch({ QStringLiteral("Select 1 X From DUAL") }); // the database is made with the sample's dates now
    struct Case
    {
        int daysLater;
        const char *found; // empty: none
    };
    // The newest part is one day old at the start. Moved on by 11 days it is 12 days old and still
    // found; by 12 days it is 13 days old and out of range, and the other two parts are older
    // still.
    for (const Case c : { Case { 0, "P000101" }, Case { 11, "P000101" }, Case { 12, "" } }) {
        SCOPED_TRACE(c.daysLater);
        // Only the server's clock moves. The rows keep the dates they were made with, so the parts
        // grow older.
        OstrelServer::setClock([c] { return RemoteDbTest::fixedNow().addDays(c.daysLater); });
        TVaskFILE file;
        QString mes;
        const int result = m_man.GetOrnixParts(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), &file, mes);
        if (*c.found) {
            ASSERT_EQ(result, 1);
            EXPECT_EQ(file.PartsRec.value(0).MirvCode.toString(), QLatin1String(c.found));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(mes,
                QStringLiteral(
                    "対象データが見つかりでした。（下記の基本形状コードの分）\r\nSFJ10-100\r\n"
                    "追加工Ornix部品のダウンロードができませんでした。\r\nWeb側のエクスポート機能をご利用ください"));
        }
    }
    // Another base code, or no code or record at all.
    TVaskFILE file;
    QString mes;
    // Back to the day on which P000101 is found, so that the next call fails because of the base
    // code and not because of the date.
    OstrelServer::setClock(&RemoteDbTest::fixedNow);
    EXPECT_EQ(m_man.GetOrnixParts(QStringLiteral("SFJ8-50"), QStringLiteral("SFJ8-50"), &file, mes), -1);
    // Drops what the calls above recorded, so that the last check covers only the two calls with
    // an empty code and a null record. Those must be refused before any request is made.
    m_records.clear();
    EXPECT_EQ(m_man.GetOrnixParts(QString(), QStringLiteral("SFJ10-100"), &file, mes), -1);
    EXPECT_EQ(m_man.GetOrnixParts(QStringLiteral("SFJ10-100"), QStringLiteral("SFJ10-100"), nullptr, mes), -1);
    EXPECT_TRUE(m_records.isEmpty());
}
