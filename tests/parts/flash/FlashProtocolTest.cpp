// The message protocol: parsing, packets, the page check, the guard and the program requests.
#include "FakePage.h"
#include "FlashChannel.h"
#include "QuarnPaths.h"
#include "Quarn_FlashMan.h"

#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString Sample = QStringLiteral(QUARN_SAMPLE_DIR);

// isCommand finds the $FLASH: marker behind the leading address and parses what follows into d.
// Its result is dropped, so callers must check the fields, FisOK above all.
TFlashData parsed(const QString &xml)
{
    TFlashData d;
    d.setFolders(Sample, Sample + QStringLiteral("/select-parts"));
    d.isCommand(QStringLiteral("about:blank?$FLASH:") + xml);
    return d;
}

} // namespace

TEST(FlashData, ParsesRequestsWithParametersAndRows)
{
    // FName here and fname elsewhere both name the function, but ROW is passed over, so three row
    // elements give two rows. FFuncname keeps the odd spelling although the lookup still finds
    // number 50.
    const TFlashData d = parsed(
        QStringLiteral("<request><FName>VASK_validCHECK</FName><sinacd>PLA-SS400</sinacd><empty/>"
                       "<DATA><row><a>1</a><b/></row><ROW><c>x</c></ROW><row><d>2</d></row></DATA></request>"));
    EXPECT_EQ(d.FXMLNodeKind, TXMLNodeKind::tRequ);
    EXPECT_EQ(d.FFuncname, QStringLiteral("VASK_validCHECK"));
    EXPECT_EQ(d.FFuncNo, 50);
    EXPECT_EQ(d.FRequestType, TRequestType::tVask);
    // An empty element stays in the list with nothing after its equals sign; the function name and
    // DATA are not listed.
    EXPECT_EQ(d.FParamList, QStringList({ QStringLiteral("sinacd=PLA-SS400"), QStringLiteral("empty=") }));
    ASSERT_EQ(d.FarrayCnt, 2); // "ROW" is not a row
    EXPECT_EQ(d.FRowList[0], QStringList({ QStringLiteral("a=1"), QStringLiteral("b=") }));
    EXPECT_TRUE(d.FisOK);
}

// isCommand tells only whether the marker was there, so a malformed message still returns true.
// Whether the message can be used is told by FisOK, which is false in each case here.
TEST(FlashData, RejectsWhatItCannotUse)
{
    struct Case
    {
        const char *text;
        bool command;
        TXMLNodeKind kind;
        int no;
        TRequestType type;
        // Null stands for the XML parser's own wording, which belongs to the library, so that case
        // only asks for some text. An empty string asks for no message.
        const char *mes;
    };
    const Case cases[] = {
        { "no marker here", false, TXMLNodeKind::tRequ, -1, TRequestType::tErr, "" },
        { "$FLASH:<request><fname>vask_nothing</fname></request>", true, TXMLNodeKind::tRequ, -1, TRequestType::tErr,
            "引数がありません" },
        { "$FLASH:<request><sinacd>x</sinacd></request>", true, TXMLNodeKind::tRequ, -1, TRequestType::tErr,
            "関数名がセットされていません" },
        { "$FLASH:<request><fname>VASK_CalcWeight</fname>", true, TXMLNodeKind::tRequ, -1, TRequestType::tErr,
            nullptr },
        { "$FLASH:<other><fname>VASK_CalcWeight</fname></other>", true, TXMLNodeKind::tUnknown, -1, TRequestType::tErr,
            "" },
        { "$FLASH:<response><fname>VASK_CodeInput</fname><status>0</status></response>", true, TXMLNodeKind::tResp, -1,
            TRequestType::tErr, "引数がありません" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TFlashData d;
        d.setFolders(Sample, Sample);
        EXPECT_EQ(d.isCommand(QString::fromUtf8(c.text)), c.command);
        EXPECT_EQ(d.FXMLNodeKind, c.kind);
        EXPECT_EQ(d.FFuncNo, c.no);
        EXPECT_EQ(d.FRequestType, c.type);
        EXPECT_FALSE(d.FisOK);
        if (c.mes)
            EXPECT_EQ(d.FResMes, QString::fromUtf8(c.mes));
        else
            EXPECT_FALSE(d.FResMes.isEmpty()); // the parser's message
    }
}

// The lookup ignores letter case and sets FRequestType as a side effect. Since d is used twice,
// the failed lookup must replace the tVask left by the first one with tErr.
TEST(FlashData, RequestTypeFollowsTheNumberRange)
{
    TFlashData d;
    d.setFolders(Sample, Sample);
    EXPECT_EQ(d.LookupFuncNo(QStringLiteral("VASK_GETB64FILE")), 72);
    EXPECT_EQ(d.FRequestType, TRequestType::tVask);
    EXPECT_EQ(d.LookupFuncNo(QStringLiteral("unknown")), -1);
    EXPECT_EQ(d.FRequestType, TRequestType::tErr);
}

TEST(FlashPackets, JoinsCancelsAndDropsByTheRules)
{
    using R = TFlashPacketJoiner::Result;
    const QString msg = QStringLiteral("<request><fname>x</fname></request>");
    // The message is encoded whole and then cut. The pieces are %3Crequest, %3E%3Cfnam and the
    // rest, so no percent escape is split here.
    const QString enc = QString::fromLatin1(QUrl::toPercentEncoding(msg));
    const QString a = enc.left(10), b = enc.mid(10, 10), c = enc.mid(20);
    struct Step
    {
        QString url;
        R result;
    };
    const QString base = QStringLiteral("file:///p/VASK.html?");
    // In the fourth run the bad header discards piece 1, so the valid second packet has nothing to
    // join and is dropped too. In the fifth, the new packet 1 replaces zzz, or the joined text
    // would not match. In the last, packet 2 of 1 and a marker without its colon are dropped,
    // while a URL with no marker is NotFlash.
    const QList<QList<Step>> runs = {
        { { base + QStringLiteral("$FLASH:") + enc, R::Complete } },
        { { base + QStringLiteral("$FLASH,1,2:") + a, R::Partial },
            { base + QStringLiteral("$FLASH,2,2:") + b + c, R::Complete } },
        { { base + QStringLiteral("$FLASH,1,3:") + a, R::Partial },
            { base + QStringLiteral("$FLASH,2,3:") + b, R::Partial },
            { base + QStringLiteral("$FLASH,3,3:") + c, R::Complete } },
        // A damaged header drops the pieces so far; packet 1 always starts anew.
        { { base + QStringLiteral("$FLASH,1,2:") + a, R::Partial },
            { base + QStringLiteral("$FLASH,x,2:") + b, R::Dropped },
            { base + QStringLiteral("$FLASH,2,2:") + b + c, R::Dropped } },
        { { base + QStringLiteral("$FLASH,1,2:zzz"), R::Partial },
            { base + QStringLiteral("$FLASH,1,2:") + a, R::Partial },
            { base + QStringLiteral("$FLASH,2,2:") + b + c, R::Complete } },
        { { base + QStringLiteral("$FLASH,2,1:") + a, R::Dropped }, { base + QStringLiteral("$FLASH") + a, R::Dropped },
            { base + QStringLiteral("other"), R::NotFlash } },
    };
    for (const auto &run : runs) {
        // The joiner keeps pieces between calls, so the steps of a run share one and each run
        // starts with a new one.
        TFlashPacketJoiner j;
        for (const Step &s : run) {
            SCOPED_TRACE(s.url.toStdString());
            QString out;
            EXPECT_EQ(j.take(QUrl(s.url), &out), s.result);
            if (s.result == R::Complete) {
                // The joined text is decoded and carries the one-packet marker, whatever the
                // number of pieces, which is the form isCommand takes.
                EXPECT_EQ(out, QStringLiteral("$FLASH:") + msg);
            }
        }
    }
}

// navigationStarting takes the target and the page that navigates. It returns true for a message,
// heard or dropped, and false for a plain navigation; a message from the wrong page goes to
// onDropped and not to onRequest.
TEST(FlashChannel, OnlyTheDesignPageIsHeard)
{
    TFlashChannel channel;
    channel.setDesignPage(QUrl::fromLocalFile(QStringLiteral("/prog/vask/VASK.html")));
    channel.setFolders(Sample, Sample);
    int requests = 0;
    QStringList dropped;
    channel.onRequest = [&](TFlashData &d) {
        ++requests;
        EXPECT_EQ(d.FFuncNo, 67);
    };
    channel.onDropped = [&](const QString &why) { dropped << why; };
    const QUrl message(QStringLiteral("file:///prog/vask/VASK.html?$FLASH:")
        + QString::fromLatin1(
            QUrl::toPercentEncoding(QStringLiteral("<request><fname>VASK_GetInitParam</fname></request>"))));
    EXPECT_FALSE(channel.navigationStarting(
        QUrl(QStringLiteral("file:///prog/vask/next.html")), QUrl(QStringLiteral("file:///prog/vask/VASK.html"))));
    // A matching file name is not enough: this sender differs in scheme, host and folder, the next
    // one only in its file name.
    EXPECT_TRUE(channel.navigationStarting(message, QUrl(QStringLiteral("https://example.invalid/VASK.html"))));
    EXPECT_TRUE(channel.navigationStarting(message, QUrl(QStringLiteral("file:///prog/vask/other.html"))));
    EXPECT_EQ(dropped.size(), 2);
    // The fragment on the sender's address does not count in the comparison.
    EXPECT_TRUE(channel.navigationStarting(message, QUrl(QStringLiteral("file:///prog/vask/VASK.html#top"))));
    // A request queued on the event loop is delivered here, before it is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
}

// The guard has one slot and keeps the address of the caller's object, not a copy, so that object
// must live while the guard is busy. A second StackSet is refused and leaves the first request in
// place.
TEST(FlashGuard, OneRequestAtATimeReleasedByResetOrTimer)
{
    TQStack guard;
    EXPECT_EQ(guard.interval(), 30000);
    TFlashData a, b;
    EXPECT_TRUE(guard.StackSet(&a));
    EXPECT_FALSE(guard.StackSet(&b));
    EXPECT_EQ(guard.RequestData(), &a);
    guard.ResetStack();
    EXPECT_FALSE(guard.isBusy());
    guard.setInterval(50);
    EXPECT_TRUE(guard.StackSet(&b));
    QElapsedTimer t;
    t.start();
    // Nobody calls ResetStack here, so this returns only once the 50 ms timer has freed the slot.
    guard.waitWhileBusy();
    EXPECT_FALSE(guard.isBusy());
    EXPECT_EQ(guard.RequestData(), nullptr);
    EXPECT_GE(t.elapsed(), 40);
}

TEST(FlashRequests, CodeInputResultFollowsTheResponse)
{
    struct Case
    {
        const char *body;
        int result;
        const char *message;
    };
    // A readable status is returned as it is, 7 and -3 included. Text that is no number gives
    // -998; a missing status, an answer for another function or no answer gives -999. The page's
    // message gets through only with a readable status, so m is replaced by the general text.
    const Case cases[] = {
        { "<fname>VASK_CodeInput</fname><status>0</status><message>ok</message>", 0, "ok" },
        // The page's status is reported even when a message comes with it.
        { "<fname>VASK_CodeInput</fname><status>-3</status><message>bad</message>", -3, "bad" },
        { "<fname>VASK_CodeInput</fname><status>7</status>", 7, "処理中にエラーが発生しました" },
        { "<fname>VASK_CodeInput</fname><status>x</status>", -998, "処理中にエラーが発生しました" },
        { "<fname>VASK_CodeInput</fname><message>m</message>", -999, "処理中にエラーが発生しました" },
        { "<fname>VASK_GetPartsInfo</fname><status>0</status><message>m</message>", -999,
            "処理中にエラーが発生しました" },
        { "", -999, "処理中にエラーが発生しました" }, // silent page: the guard's time-out
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        FakePage page;
        page.guard.setInterval(100);
        const QString body = QString::fromUtf8(c.body);
        page.answer = [&](const QString &) { return body.isEmpty() ? QString() : responseXml(body); };
        TVaskXML x;
        page.attach(x);
        QString message;
        // The call takes position, stack panel and input parts in the reverse of their order in
        // the script, so a&b ends up fourth and the position last.
        const int r = x.VASK_CodeInput(QStringLiteral("S'1"), QStringLiteral("C\\2"), &page.response, message,
            QStringLiteral("pos\r\n"), QStringLiteral("<p>"), QStringLiteral("a&b"), QStringLiteral("0"));
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_FALSE(page.guard.isBusy());
        ASSERT_EQ(page.scripts.size(), 1);
        // Six string literals in the order sinacd, catalogcd, mode, inputparts, stackpanel,
        // position, each escaped whole: one line, no quote or backslash left bare.
        const QString &s = page.scripts[0];
        EXPECT_TRUE(s.startsWith(QStringLiteral("VASK_CodeInput(\"S\\'1\", \"C\\\\2\", \"0\", \"a&b\", ")));
        EXPECT_TRUE(s.endsWith(QStringLiteral(", \"pos\\r\\n\");")));
        EXPECT_FALSE(s.contains(u'\n') || s.contains(u'\r'));
    }
}

TEST(FlashRequests, ARequestWhileAnotherIsOpenIsNotSent)
{
    FakePage page;
    TFlashData other;
    page.guard.StackSet(&other);
    TVaskXML x;
    page.attach(x);
    QString message;
    EXPECT_EQ(x.VASK_FlashReset(message, &page.response), -999);
    TVaskParts parts;
    EXPECT_EQ(x.VASK_GetPartsInfo(parts, 1, &page.response), -1);
    EXPECT_TRUE(page.scripts.isEmpty());
    // A refused call must not release a guard it did not get, or the open request would lose its
    // slot.
    EXPECT_EQ(page.guard.RequestData(), &other);
}

TEST(FlashRequests, PartsInfoMapsAndClipsTheFields)
{
    // The line end is written as character references because an XML parser turns a raw CR LF into
    // a single LF. %1 takes the catalogue code and %2 the weight element.
    const QString all = QStringLiteral(
        "<fname>VASK_GetPartsInfo</fname><mode>9x</mode><mirvcode>PLA</mirvcode><sinacd>PLA-S'1</sinacd>"
        "<catalogcd>%1</catalogcd><partsname>板&amp;</partsname><page>123456</page><checkstatus>3z</checkstatus>"
        "<inputparts>a&#xD;&#xA;b</inputparts><stackpanel>&lt;s&gt;</stackpanel><position>p\\q</position>%2");
    struct Case
    {
        QString catalog, weight;
        int result;
        char16_t mode;
        QString quarn, catalogOut;
        int w;
    };
    // The catalogue code decides the mapping: MIRV-PLA100 and DULM-SBR-A go to QuarnCD with Mode
    // 1, and CatalogCD takes sinacd instead. PLA-SS400-T10 stays in CatalogCD with Mode 0. The
    // page's own mode, 9x, shows in none of the rows.
    const Case cases[] = {
        { QStringLiteral("PLA-SS400-T10"), QStringLiteral("<weight>120</weight>"), 0, u'0', {},
            QStringLiteral("PLA-SS400-T10"), 120 },
        { QStringLiteral("MIRV-PLA100"), QStringLiteral("<weight>x</weight>"), 0, u'1', QStringLiteral("MIRV-PLA100"),
            QStringLiteral("PLA-S'1"), 0 },
        { QStringLiteral("DULM-SBR-A"), QString(), 0, u'1', QStringLiteral("DULM-SBR-A"), QStringLiteral("PLA-S'1"),
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.catalog.toStdString());
        FakePage page;
        page.answer = [&](const QString &) { return responseXml(all.arg(c.catalog, c.weight)); };
        TVaskXML x;
        page.attach(x);
        TVaskParts parts;
        // With 5 preset, the 0 expected for an unreadable or missing weight shows that the call
        // overwrites the old value.
        parts.Weight = 5;
        ASSERT_EQ(x.VASK_GetPartsInfo(parts, 2, &page.response), c.result);
        EXPECT_EQ(page.scripts, QStringList { QStringLiteral("VASK_GetPartsInfo(2);") });
        EXPECT_EQ(parts.Mode, c.mode);
        EXPECT_EQ(parts.QuarnCD.toString(), c.quarn);
        EXPECT_EQ(parts.CatalogCD.toString(), c.catalogOut);
        EXPECT_EQ(parts.SinaNm.toString(), QStringLiteral("板&"));
        EXPECT_EQ(parts.Page.toString(), QStringLiteral("1234")); // clipped to the field
        EXPECT_EQ(parts.Kind, u'3');
        EXPECT_EQ(parts.InputParts.toString(), QStringLiteral("a\r\nb"));
        EXPECT_EQ(parts.StackPanel.toString(), QStringLiteral("<s>"));
        EXPECT_EQ(parts.Position.toString(), QStringLiteral("p\\q"));
        // The answer carries no dates, so the call fills both itself; only their length is
        // checked.
        EXPECT_EQ(parts.SaveDate.toString().size(), 12);
        EXPECT_EQ(parts.Kousinday.toString().size(), 12);
        EXPECT_EQ(int(parts.Weight), c.w);
    }
}

// An answer with an error status is a failure, and the record keeps its data.
TEST(FlashRequests, PartsInfoWithAnErrorStatusFails)
{
    // Both answers carry the same fields, so only the status can cause the failure. The answers in
    // the test above have no status and succeed, so it is optional.
    for (const char *status : { "<status>0</status>", "<status>5</status>" }) {
        FakePage page;
        page.answer = [&](const QString &) {
            return responseXml(QStringLiteral("<fname>VASK_GetPartsInfo</fname>") + QLatin1String(status)
                + QStringLiteral("<message>エラー</message><mode>0</mode><mirvcode>PLA</mirvcode><sinacd>S</sinacd>"
                                 "<catalogcd>C</catalogcd><partsname>n</partsname><page>1</page>"
                                 "<checkstatus>1</checkstatus><inputparts>i</inputparts>"
                                 "<stackpanel>s</stackpanel><position>p</position>"));
        };
        TVaskXML x;
        page.attach(x);
        TVaskParts parts;
        parts.SinaCD = QStringLiteral("OLD");
        const bool ok = QLatin1String(status).contains(QLatin1String(">0<"));
        EXPECT_EQ(x.VASK_GetPartsInfo(parts, 2, &page.response), ok ? 0 : -1) << status;
        EXPECT_EQ(parts.SinaCD.toString(), ok ? QStringLiteral("S") : QStringLiteral("OLD")) << status;
    }
}

// Fields are stored one at a time, so a failure can leave a half-filled record: mirvcode is
// stored, sinacd is missing, and catalogcd is not stored although the answer has it. After -1 the
// record must not be taken as complete.
TEST(FlashRequests, PartsInfoStopsAtTheFirstMissingField)
{
    FakePage page;
    page.answer = [](const QString &) {
        return responseXml(QStringLiteral(
            "<fname>VASK_GetPartsInfo</fname><mode>0</mode><mirvcode>PLA</mirvcode><catalogcd>X</catalogcd>"));
    };
    TVaskXML x;
    page.attach(x);
    TVaskParts parts;
    parts.SinaCD = QStringLiteral("keep");
    parts.SaveDate = QStringLiteral("010101000000");
    EXPECT_EQ(x.VASK_GetPartsInfo(parts, 0, &page.response), -1);
    EXPECT_EQ(parts.MirvCode.toString(), QStringLiteral("PLA"));
    EXPECT_EQ(parts.SinaCD.toString(), QStringLiteral("keep"));
    EXPECT_EQ(parts.CatalogCD.toString(), QString());
    EXPECT_EQ(parts.SaveDate.toString(), QStringLiteral("010101000000"));
}

// SendWebResponse passes the XML as the second argument of one VASK_SetResult call, behind a "0".
// It returns false for an empty answer, and also when no page is attached, with a text in FResMes.
TEST(FlashAnswers, TheAnswerIsOneEscapedScriptLine)
{
    FakePage page;
    TVaskXML x;
    page.attach(x);
    QStringList log;
    x.FMemo = [&](const QString &l) { log << l; };
    EXPECT_FALSE(SendWebResponse(x, QString()));
    ASSERT_TRUE(SendWebResponse(x, QStringLiteral("<a>it's \\ \"q\"</a>")));
    const QString &s = page.scripts.last();
    EXPECT_TRUE(s.startsWith(QStringLiteral("VASK_SetResult(\"0\", \"")));
    // The page runs this text as script, so a bare quote would end the literal early. The
    // apostrophe and both double quotes get a backslash, and the backslash itself is doubled.
    EXPECT_TRUE(s.contains(QStringLiteral("it\\'s \\\\ \\\"q\\\"")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("\");")));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Res→VASK_SetResult(")));
    TVaskXML noPage;
    EXPECT_FALSE(SendWebResponse(noPage, QStringLiteral("<a/>")));
    EXPECT_FALSE(noPage.FResMes.isEmpty());
}

// The channel and the program side meet in two shared objects set by pointer, the guard and the
// response string. While the guard is busy, page requests are queued, but a response is let
// through and stored in the string.
TEST(FlashChannel, PageRequestsWaitForTheOpenProgramRequest)
{
    TQStack guard;
    QString response;
    TFlashChannel channel;
    channel.setFolders(Sample, Sample);
    channel.FQStack = &guard;
    channel.FResPonseXML = &response;
    QStringList order;
    channel.onRequest = [&](TFlashData &d) { order << d.param(QStringLiteral("n")); };
    TFlashData open;
    guard.StackSet(&open);
    for (const char *n : { "1", "2" })
        channel.handleMessage(
            QStringLiteral("$FLASH:<request><fname>VASK_CalcWeight</fname><n>%1</n></request>").arg(QLatin1String(n)));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(channel.heldRequests(), 2);
    // The page's response releases the guard; the held requests follow in their order.
    channel.handleMessage(
        QStringLiteral("$FLASH:<response><fname>VASK_FlashReset</fname><status>0</status></response>"));
    EXPECT_FALSE(guard.isBusy());
    EXPECT_TRUE(response.contains(QStringLiteral("VASK_FlashReset")));
    // Lets the event loop deliver the held requests, so that their order can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, QStringList({ QStringLiteral("1"), QStringLiteral("2") }));
}
