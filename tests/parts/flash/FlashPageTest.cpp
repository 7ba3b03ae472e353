// The sample design page in the real web engine, offscreen.
#include "PageHost.h"
#include "QuarnPaths.h"
#include "QuarnWebEngine.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The build must define QUARN_SAMPLE_DIR as a quoted string, since QStringLiteral works at compile
// time.
const QString Sample = QStringLiteral(QUARN_SAMPLE_DIR);

// The tests here share one PageHost whose page is loaded once, so page variables, counters and the
// guard's interval carry over from test to test. A test that changes packetSize, timeoutMs, silent
// or the interval sets it back at its end.
class FlashPage : public ::testing::Test
{
protected:
    // The init values are filled in before open(), because the page asks for them while it starts.
    static void SetUpTestSuite()
    {
        QuarnPaths::setProgramFolder(Sample);
        host = new PageHost(Sample);
        host->init
            = { QStringLiteral("PLA-SS400-T10-A100-B50"), {}, QStringLiteral("panel"), QStringLiteral("pos"), false };
        ASSERT_TRUE(host->open(Sample + QStringLiteral("/vask/VASK.html")));
    }
    static void TearDownTestSuite()
    {
        delete host;
        host = nullptr;
    }
    static PageHost *host;
};
PageHost *FlashPage::host = nullptr;

} // namespace

// The page fills itself from answers that arrive later, so the values are polled for with waitFor.
// The first check is an ASSERT because the reads after it need init to exist.
TEST_F(FlashPage, StartsFromTheProgramsValues)
{
    // Initial parameters (67), then the type (60), its materials (64), its shape (72) and holes (69).
    ASSERT_TRUE(host->waitFor(QStringLiteral("VaskPage.page.init !== undefined")));
    EXPECT_EQ(
        host->js(QStringLiteral("VaskPage.page.init.catalogcd")).toString(), QStringLiteral("PLA-SS400-T10-A100-B50"));
    EXPECT_EQ(host->js(QStringLiteral("VaskPage.page.init.stackpanel")).toString(), QStringLiteral("panel"));
    ASSERT_TRUE(host->waitFor(QStringLiteral("document.getElementById('sinacd').value === 'PLA-SS400-T10-A100-B50'")));
    EXPECT_TRUE(host->waitFor(QStringLiteral("document.getElementById('typename').textContent === '平板プレート'")));
    EXPECT_TRUE(host->waitFor(QStringLiteral("document.getElementById('holes').children.length === 3")));
    EXPECT_TRUE(host->waitFor(QStringLiteral("document.getElementById('material').options.length === 5")));
}

// Sends the same request in one, two and three packets and expects the same weight each time, so
// the pieces must have been joined in full. For about 180 characters, 180/120 rounds up to 2
// packets and 180/70 to 3.
TEST_F(FlashPage, MessagesOfOneTwoAndThreePackets)
{
    const QString params = QStringLiteral("{sinacd: 'PLA-SS400-T10-A100-B50'}");
    // The request is about 180 characters encoded.
    for (int size : { 4000, 120, 70 }) {
        SCOPED_TRACE(size);
        host->js(QStringLiteral("VaskFlash.packetSize = %1").arg(size));
        // The counter runs on in the shared host, so only the difference belongs to this request.
        const int before = host->flashNavigations;
        EXPECT_EQ(host->pageRequest(QStringLiteral("VASK_CalcWeight"), params, QStringLiteral("weight")),
            QStringLiteral("393"));
        const int packets = size == 4000 ? 1 : size == 120 ? 2 : 3;
        EXPECT_EQ(host->flashNavigations - before, packets);
    }
    host->js(QStringLiteral("VaskFlash.packetSize = 1800"));
}

TEST_F(FlashPage, FunctionsAnswerThePage)
{
    EXPECT_EQ(host->pageRequest(QStringLiteral("VASK_GetInitParam"), QStringLiteral("{}"), QStringLiteral("position")),
        QStringLiteral("pos"));
    // PLB goes in and PLA comes back, so the field is the program's reply and not an echo of the
    // parameter.
    EXPECT_EQ(host->pageRequest(QStringLiteral("VASK_ValidCheck"), QStringLiteral("{sinacd: 'PLB-SS400-T10'}"),
                  QStringLiteral("sinacd")),
        QStringLiteral("PLA-SS400-T10"));
    EXPECT_EQ(host->pageRequest(
                  QStringLiteral("VASK_GetTypeInfo"), QStringLiteral("{mirvcd: 'PLH-SS400'}"), QStringLiteral("extra")),
        QStringLiteral("MECHA:2011"));
    EXPECT_EQ(
        host->pageRequest(QStringLiteral("VASK_CalcWeight"), QStringLiteral("{sinacd: ''}"), QStringLiteral("message")),
        QStringLiteral("商品コードがありません"));
    EXPECT_EQ(host->pageRequest(QStringLiteral("VASK_GetB64File"), QStringLiteral("{filepath: './vask.css'}"),
                  QStringLiteral("status")),
        QStringLiteral("0"));
    EXPECT_EQ(host->pageRequest(QStringLiteral("VASK_GetB64File"), QStringLiteral("{filepath: '../../etc/passwd'}"),
                  QStringLiteral("message")),
        QStringLiteral("ファイルが見つかりません"));
    // A failing request gets no answer: the page's own time-out ends its wait.
    host->js(QStringLiteral("VaskFlash.timeoutMs = 300"));
    EXPECT_EQ(
        host->pageRequest(QStringLiteral("VASK_GetTypeInfo"), QStringLiteral("{mirvcd: ''}"), QStringLiteral("status")),
        QStringLiteral("<none>"));
    host->js(QStringLiteral("VaskFlash.timeoutMs = 10000"));
}

// Quotes, backslashes, markup and line ends go to the page as script text and come back as XML, so
// an escaping error in either direction changes a field.
TEST_F(FlashPage, CodeInputAndPartsInfoKeepEveryCharacter)
{
    ASSERT_TRUE(host->waitFor(QStringLiteral("VaskPage.page.init !== undefined")));
    const QString sinacd = QStringLiteral("ZZ'1\\2"), catalog = QStringLiteral("ZZ-<&>'\"");
    const QString parts = QStringLiteral("a\r\nb'c"), panel = QStringLiteral("</script>&amp;"),
                  pos = QStringLiteral("\\n'\\'");
    TVaskXML bridge;
    host->bind(bridge);
    QString message;
    // The strings after message are position, panel and parts. They share one type, so a swap
    // would compile and show only in the fields read back below.
    EXPECT_EQ(
        bridge.VASK_CodeInput(sinacd, catalog, &host->response, message, pos, panel, parts, QStringLiteral("0")), 0);
    // The page cannot design that type and says so.
    EXPECT_EQ(message, QStringLiteral("型式 ZZ はこのページでは設計できません"));
    TVaskParts record;
    EXPECT_EQ(bridge.VASK_GetPartsInfo(record, 1, &host->response), 0);
    EXPECT_EQ(record.SinaCD.toString(), sinacd);
    EXPECT_EQ(record.CatalogCD.toString(), catalog);
    EXPECT_EQ(record.InputParts.toString(), parts);
    EXPECT_EQ(record.StackPanel.toString(), panel);
    EXPECT_EQ(record.Position.toString(), pos);
    EXPECT_EQ(record.Mode, u'0');
    EXPECT_FALSE(host->guard.isBusy());
}

TEST_F(FlashPage, ASilentPageFailsAtTheGuardsTimeOut)
{
    host->js(QStringLiteral("VaskFlash.silent = true"));
    host->guard.setInterval(300);
    TVaskXML bridge;
    host->bind(bridge);
    QString message;
    QElapsedTimer t;
    t.start();
    // With no reply, the call lasts until the guard's 300 ms run out. The 250 below leaves slack
    // for a timer that fires early.
    EXPECT_EQ(bridge.VASK_FlashReset(message, &host->response), -999);
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_EQ(message, QStringLiteral("処理中にエラーが発生しました"));
    host->js(QStringLiteral("VaskFlash.silent = false"));
    host->guard.setInterval(30000);
    // A normal answer right after the time-out shows that the guard was released.
    EXPECT_EQ(bridge.VASK_ForceCheckCode(message, &host->response), 0);
}

TEST_F(FlashPage, AnotherPageIsNotHeard)
{
    PageHost other(Sample);
    ASSERT_TRUE(other.open(QStringLiteral(QUARN_TEST_DATA_DIR) + QStringLiteral("/parts/flash/other.html")));
    ASSERT_TRUE(other.waitFor(QStringLiteral("window.sent === true")));
    QElapsedTimer t;
    t.start();
    // The condition is never true, so each waitFor only lets events run for about 20 ms, until a
    // drop is counted or 5 seconds pass.
    while (other.dropped == 0 && t.elapsed() < 5000)
        other.waitFor(QStringLiteral("false"), 20);
    EXPECT_EQ(other.requests, 0);
    EXPECT_GE(other.dropped, 1);
    EXPECT_TRUE(other.view.view()->page()->url().path().endsWith(QStringLiteral("other.html")));
}
