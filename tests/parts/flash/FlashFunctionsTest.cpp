// The page functions over the sample catalogue: every answer as the page receives it.
#include "Cp932.h"
#include "FakePage.h"
#include "QuarnPaths.h"
#include "Quarn_FlashMan.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Sends requests to the page functions and compares the XML that reaches the page. expectAnswers
// walks a table of Golden cases and calls ask for each; ask builds the request, has TFlashData
// take it in, wires a TVaskXML to a FakePage, calls SendResponse and turns the recorded script
// back into XML. Through its setUp callback a test can plug in a form, a drawing runner or a
// program folder first. Expected answers rest on the sample tables or, in FlashListFixtures, on
// files written to a temporary folder.
const QString Sample = QStringLiteral(QUARN_SAMPLE_DIR);
// Every answer starts with this text, so the expected strings of the cases leave it out.
const QString Head = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response>");

// Keeps what SendResponse returned apart from the text that arrived, so a test can tell a refused
// request from an answer that reports a failure.
struct Answer
{
    // Also true for answers with a negative status: a failure told to the page still counts as
    // sent.
    bool sent = false;
    QString xml; // the answer when sent
    QString resMes; // the reason when not
};

// Sends a request with the given elements (name, value pairs) to the bridge and returns what
// reached the page.
Answer ask(const QString &fname, const QList<QPair<QString, QString>> &params,
    const std::function<void(TVaskXML &)> &setUp = {}, const QString &folder = Sample)
{
    // Values are escaped because they become XML text; element names are inserted as they are, so
    // callers must pass valid ones.
    QString xml = QStringLiteral("<request><fname>") + fname + QStringLiteral("</fname>");
    for (const auto &p : params)
        xml += u'<' + p.first + u'>' + p.second.toHtmlEscaped() + QStringLiteral("</") + p.first + u'>';
    xml += QStringLiteral("</request>");
    TFlashData data;
    // The first folder can be replaced by a test, while the parts selection stays with the sample.
    data.setFolders(folder, Sample + QStringLiteral("/select-parts"));
    data.isCommand(QStringLiteral("$FLASH:") + xml);
    // Declared before the bridge, so it is destroyed after it: attach gives the bridge a pointer
    // to the page's guard and a callback that uses the page.
    FakePage page;
    TVaskXML x;
    page.attach(x);
    x.setRequestData(&data);
    // Runs after the page and the request are in place but before the answer is made, so it can
    // still change the bridge's settings.
    if (setUp)
        setUp(x);
    Answer a;
    // The page has no answer function here, so it records the script and stays silent. FResMes is
    // read afterwards, when the reason for a refusal has been set.
    a.sent = x.SendResponse();
    a.resMes = x.FResMes;
    if (!page.scripts.isEmpty()) {
        // Back from the script literal to the text the page's function receives.
        const QString s = page.scripts.last();
        // Starts after the first comma, blank and quote, which skips the arguments before the XML.
        // The last three characters, the tail of the call, are cut off below.
        const QString lit = s.mid(s.indexOf(QStringLiteral(", \"")) + 3);
        // Each replacement works on the result of the one before. The doubled backslash is undone
        // last, which brings a path back as Doc\kikaku.
        a.xml = lit.left(lit.size() - 3)
                    .replace(QStringLiteral("\\x3C"), QStringLiteral("<"))
                    .replace(QStringLiteral("\\x3E"), QStringLiteral(">"))
                    .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\'"), QStringLiteral("'"))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return a;
}

// Points the program folder to the sample before each test, so that no test depends on a folder
// set by an earlier one.
class FlashFunctions : public ::testing::Test
{
protected:
    void SetUp() override { QuarnPaths::setProgramFolder(Sample); }
};

} // namespace

using P = QList<QPair<QString, QString>>;

// One request and its exact answer. The expected text is a bare pointer, so a QByteArray that
// supplies it must live until expectAnswers returns; the tests keep these in local variables.
struct Golden
{
    const char *fname;
    P params;
    const char *expected; // the answer after the head; nullptr: no answer
};

// Runs the cases one after another, each with its own bridge and page from ask, so no state of one
// request is carried to the next through them.
void expectAnswers(const QList<Golden> &cases, const QString &folder = Sample)
{
    for (const Golden &c : cases) {
        // Labels a failure with the function name and the first parameter's value, which tells
        // apart cases of the same function.
        SCOPED_TRACE(std::string(c.fname) + " " + (c.params.isEmpty() ? "" : c.params[0].second.toStdString()));
        const Answer a = ask(QString::fromLatin1(c.fname), c.params, {}, folder);
        if (!c.expected) {
            // Both are checked: SendResponse must report that nothing was sent, and no script may
            // have carried any text.
            EXPECT_FALSE(a.sent);
            EXPECT_TRUE(a.xml.isEmpty());
            continue;
        }
        EXPECT_TRUE(a.sent);
        // Compares the full text, so the order of the elements and the empty ones count as well.
        EXPECT_EQ(a.xml, Head + QString::fromUtf8(c.expected));
    }
}

TEST_F(FlashFunctions, RuleChecksAnswerTheFirstRuleThatApplies)
{
    // The closing sentence shared by the four refusals below. Inside this test the name hides the
    // ask function, which is reached through expectAnswers instead.
    const char *ask = "詳しくはソランデ窓口までお問い合わせ下さい。";
    const QByteArray mitaiou
        = QByteArray("<fname>VASK_ValidCheck</fname><status>-2</status><message>型式PLXは、未サポートです。") + ask
        + "</message><sinacd></sinacd></response>";
    const QByteArray mate = QByteArray("<fname>VASK_ValidCheck</fname><status>-3</status><message>ご指定の商品 "
                                       "SFA-SUM24L の指定材質は廃止となっております。")
        + ask + "</message><sinacd></sinacd></response>";
    // Here the answer's sinacd names the discontinued option, KC, and not the code that was asked
    // for.
    const QByteArray opt = QByteArray("<fname>VASK_ValidCheck</fname><status>-4</status><message>ご指定の KC "
                                      "オプションは規格廃止となっております。")
        + ask + "</message><sinacd>KC</sinacd></response>";
    const QByteArray type
        = QByteArray(
              "<fname>VASK_ValidCheck</fname><status>-5</status><message>ご指定の型式BRXは廃止となっております。")
        + ask + "</message><sinacd></sinacd></response>";
    // The first case shows that the code is trimmed and put into upper case before the rules are
    // tried: " plx-ss400 " is refused as PLX. A positive status carries a hint, such as PLB
    // replaced by PLA with the rest of the code kept; a negative one is a refusal; 0 means no rule
    // applied. A code of blanks gets no answer at all.
    expectAnswers({
        { "VASK_ValidCheck", { { "sinacd", " plx-ss400 " } }, mitaiou.constData() },
        { "VASK_ValidCheck", { { "sinacd", "SFA-SUM24L-D10" } }, mate.constData() },
        // A changed type is answered before its discontinued options are looked at.
        { "VASK_ValidCheck", { { "sinacd", "PLB-SS400-T10-KC" } },
            "<fname>VASK_ValidCheck</fname><status>1</status><message>型式 PLB は、型式 PLA "
            "に変更されました。</message><sinacd>PLA-SS400-T10-KC</sinacd></response>" },
        { "VASK_ValidCheck", { { "sinacd", "SFS-S45C-D20-KC" } }, opt.constData() },
        { "VASK_ValidCheck", { { "sinacd", "BRX-SS400" } }, type.constData() },
        { "VASK_ValidCheck", { { "sinacd", "BRL-SS400" } },
            "<fname>VASK_ValidCheck</fname><status>2</status><message>MIRV-BRL100-STD-{SS400}</message><sinacd></"
            "sinacd></response>" },
        // Three parts never take the product-code form; a listed value of blanks counts as none.
        { "VASK_ValidCheck", { { "sinacd", "BRL-SS400-T6" } },
            "<fname>VASK_ValidCheck</fname><status>0</status><message></message><sinacd></sinacd></response>" },
        { "VASK_ValidCheck", { { "sinacd", "PLA-A5052" } },
            "<fname>VASK_ValidCheck</fname><status>0</status><message></message><sinacd></sinacd></response>" },
        { "VASK_ValidCheck", { { "sinacd", "PLW-SS400" } },
            "<fname>VASK_ValidCheck</fname><status>-6</status><message>ご指定の形状PLWは、ご利用できません。</"
            "message><sinacd></sinacd></response>" },
        { "VASK_ValidCheck", { { "sinacd", "  " } }, nullptr },
        { "VASK_TValCheck", { { "sinacd", "pla-ss400-t1.5" } },
            "<fname>VASK_TValCheck</fname><status>1</status><message>型式PLA板厚Tの値に少数が含みます。</message></"
            "response>" },
        { "VASK_TValCheck", { { "sinacd", "SFA-S45C" } },
            "<fname>VASK_TValCheck</fname><status>0</status><message></message></response>" },
        { "VASK_TValCheck", {}, nullptr }, { "VASK_GetTypeInfo", { { "mirvcd", "" } }, nullptr },
        { "VASK_GetTypeInfo", { { "mirvcd", "ZZZ-1" } }, nullptr },
        { "VASK_GetTypeInfo", { { "mirvcd", "PLX-1" } }, nullptr }, // two fields only
    });
}

TEST_F(FlashFunctions, TypeInfoListsPagesAndCatalogues)
{
    // These three general documents end the list of both PLA and PLH, after the rows that belong
    // to the type itself.
    const char *pdfs = "<row><title>材質・表面処理一覧</title><path>Doc\\kikaku\\material.pdf</path></row>"
                       "<row><title>寸法公差表</title><path>Doc\\kikaku\\tolerance.pdf</path></row>"
                       "<row><title>追加工オプション一覧</title><path>Doc\\kikaku\\option.pdf</path></row>";
    // The count covers both groups: three rows of its own and the three general ones make 6. The
    // lower-case request comes back in upper case.
    const QByteArray pla
        = QByteArray("<fname>VASK_GetTypeInfo</fname><message></message><mirvcd>PLA-SS400</mirvcd><page>101</"
                     "page><rtpage>101</rtpage>"
                     "<path>P\\PLA</path><sinaname>平板プレート</sinaname><extra></extra><site>LOCAL</site><count>6</"
                     "count><status>0</status><data>"
                     "<row><title>商品ページ</title><path>Doc\\catalogpdf\\C0101.pdf</path></row><row><title>価格表</"
                     "title><path>Doc\\Price\\P0101.pdf</path></row>"
                     "<row><title>Quarn専用オプション</title><path>Doc\\kikaku\\101-O.pdf</path></row>")
        + pdfs + "</data></response>";
    // One row of its own and the three general ones make 4.
    const QByteArray plh = QByteArray("<fname>VASK_GetTypeInfo</fname><message></message><mirvcd>PLH-X</"
                                      "mirvcd><page>0101</page><rtpage>0101</rtpage><path>P\\PLH</path>"
                                      "<sinaname>穴付きプレート</sinaname><extra>MECHA:2011</extra><site>LOCAL</"
                                      "site><count>4</count><status>0</status><data>"
                                      "<row><title>商品ページ</title><path>Doc\\catalogpdf\\P0101.pdf</path></row>")
        + pdfs + "</data></response>";
    // BRG shows the case without documents: its count is 0, yet data still holds one empty row,
    // and the general documents are left out too.
    expectAnswers({
        { "VASK_GetTypeInfo", { { "mirvcd", "pla-ss400" } }, pla.constData() },
        // "M" pages are four digits and MECHA; a code not in the product table gets its page PDF.
        { "VASK_GetTypeInfo", { { "mirvcd", "PLH-X" } }, plh.constData() },
        { "VASK_GetTypeInfo", { { "mirvcd", "BRG-X" } },
            "<fname>VASK_GetTypeInfo</fname><message></message><mirvcd>BRG-X</mirvcd><page>000</page><rtpage>0000000</"
            "rtpage><path>B\\BRG</path>"
            "<sinaname>軸受ユニット</sinaname><extra></extra><site>LOCAL</site><count>0</count><status>0</"
            "status><data><row></row></data></response>" },
    });
}

TEST_F(FlashFunctions, MaterialsAndPatterns)
{
    // The material lookup ignores letter case but returns partsid and codename as they were sent:
    // "pla" stays "pla". Without a match it answers with count 0 and one empty row, and status
    // then stands before the titles instead of after them. An unknown motor pattern, by contrast,
    // gets no answer. The sensor pattern has no p05 element, so p04 is followed by p06.
    expectAnswers({
        { "vask_getmaterial_m", { { "partsid", "pla" }, { "codename", "ss41" } },
            "<fname>vask_getmaterial_m</fname><message></message><count>1</count><title3>表面処理</"
            "title3><title4>熱処理</title4><status>0</status><data>"
            "<row><partsid>pla</partsid><codename>ss41</codename><matename>一般構造用圧延鋼材（旧）</"
            "matename><surface>なし</surface><heat>なし</heat>"
            "<matekind>鉄</matekind><note>(受注終了)</note><mark>×(×)</mark></row></data></response>" },
        // Empty titles of the first row get their default names.
        { "vask_getmaterial_m", { { "partsid", "PLA" }, { "codename", "SUS304" } },
            "<fname>vask_getmaterial_m</fname><message></message><count>1</count><title3>表面処理</"
            "title3><title4>熱処理</title4><status>0</status><data>"
            "<row><partsid>PLA</partsid><codename>SUS304</codename><matename>ステンレス鋼</"
            "matename><surface>電解研磨</surface><heat>なし</heat>"
            "<matekind>ステンレス</matekind><note>標準</note><mark>B</mark></row></data></response>" },
        { "vask_getmaterial_m", { { "partsid", "ZZZ" } },
            "<fname>vask_getmaterial_m</fname><message></message><count>0</count><status>0</status><title3></"
            "title3><title4></title4><data><row></row></data></response>" },
        { "vask_getpattern_sensor", { { "mount_type", "SN1" } },
            "<fname>vask_getpattern_sensor</fname><message></message><count>1</count><status>0</"
            "status><data><row><mount_type>SN1</mount_type>"
            "<p01>ねじ取付</p01><p02>M12</p02><p03>P1.0</p03><p04>2</p04><p06>25</p06><p07>12</p07></row></data></"
            "response>" },
        { "vask_getpattern_moter", { { "mount_type", "MF2" } },
            "<fname>vask_getpattern_moter</fname><message></message><count>1</count><status>0</"
            "status><data><row><mount_type>MF2</mount_type>"
            "<p01>フランジ取付</p01><p02>4</p02><p03>M5</p03><p04>φ70</p04><p05>30</p05><p06>φ8</p06><p07>40</"
            "p07><p08>12</p08><p09>6</p09></row></data></response>" },
        { "vask_getpattern_moter", { { "mount_type", "NONE" } }, nullptr },
        { "vask_getpattern_center_cyl", {}, nullptr },
    });
}

TEST_F(FlashFunctions, MountingTargets)
{
    // Builds d01 to d23 with the values 100 to 122. The first argument fills both tags, padded to
    // two digits; the second fills the value. Consecutive values make a shifted or skipped column
    // visible.
    QString d23;
    for (int i = 1; i <= 23; ++i)
        d23 += QStringLiteral("<d%1>%2</d%1>").arg(i, 2, 10, QChar(u'0')).arg(99 + i);
    const QByteArray motor = ("<fname>vask_gettargetinfo</fname><message></message><count>1</count><status>0</"
                              "status><data><row><seq>3001</seq>"
                              "<maker>モータ電機</maker><model>SM-42</model><flange>□42</flange><shaft></"
                              "shaft><shaft_len>20</shaft_len><frame>42</frame><pcd>31</pcd>"
                              "<tap>M3</tap><mtype>MF1</mtype>"
        + d23 + "</row></data></response>")
                                 .toUtf8();
    // The same 23 columns with the values 50 to 72, so that end-mounted cylinder data cannot be
    // mistaken for motor data.
    QString e23;
    for (int i = 1; i <= 23; ++i)
        e23 += QStringLiteral("<d%1>%2</d%1>").arg(i, 2, 10, QChar(u'0')).arg(49 + i);
    // The part of the answer that kinds 3 and 4 share for cylinder 4001. What follows differs:
    // kind 4 has position 1, a rod_dir element and 23 detail values, kind 3 has position 0 and 16
    // detail values.
    const QString cyl = QStringLiteral("<seq>4001</seq><prefix>CA</prefix><maker>シリンダ工業</maker><model>CA-20</"
                                       "model><series>CA</series><option>#</option>"
                                       "<bore>20</bore><stroke>50</stroke><rod>8</rod><rod_end>M8</rod_end><port>Rc1/"
                                       "8</port><mtype>CC1</mtype><width>30</width><center0>0</center0>"
                                       "<center1>1</center1><center2>1</center2>");
    // Kind 4 is end-mounted here: its rod direction defaults to "#".
    const QByteArray end
        = ("<fname>vask_gettargetinfo</fname><message></message><count>1</count><status>0</status><data><row>" + cyl
            + "<position>1</position><rod_dir></rod_dir>" + e23 + "</row></data></response>")
              .toUtf8();
    // The 16 columns of the centre mounting, with the values 10 to 25.
    QString c16;
    for (int i = 1; i <= 16; ++i)
        c16 += QStringLiteral("<d%1>%2</d%1>").arg(i, 2, 10, QChar(u'0')).arg(9 + i);
    const QByteArray centre
        = ("<fname>vask_gettargetinfo</fname><message></message><count>1</count><status>0</status><data><row>" + cyl
            + "<position>0</position>" + c16 + "</row></data></response>")
              .toUtf8();
    // Sequence number 4001 is asked for under three kinds: 4 and 3 find details, while 5 finds the
    // master row but no details. Number 9 under kind 2 already fails at the master row. Kind 6 is
    // no valid kind, and the page hears nothing.
    expectAnswers({
        { "vask_gettargetinfo", { { "kind", "2" }, { "seq", "3001" } }, motor.constData() },
        { "vask_gettargetinfo", { { "kind", "4" }, { "seq", "4001" } }, end.constData() },
        { "vask_gettargetinfo", { { "kind", "3" }, { "seq", "4001" } }, centre.constData() },
        // Lookup failures are answered with status 0 and the reason.
        { "vask_gettargetinfo", { { "kind", "5" }, { "seq", "4001" } },
            "<fname>vask_gettargetinfo</fname><message>詳細データが見つかりませんでした。SEQ=4001</message><count>0</"
            "count><status>0</status><data><row></row></data></response>" },
        { "vask_gettargetinfo", { { "kind", "2" }, { "seq", "9" } },
            "<fname>vask_gettargetinfo</fname><message>マスターデータが見つかりませんでした。SEQ=9</message><count>0</"
            "count><status>0</status><data><row></row></data></response>" },
        { "vask_gettargetinfo", { { "kind", "6" }, { "seq", "4001" } }, nullptr },
    });
    // The refused request leaves its reason in resMes. It is sent without a seq here, and the
    // complaint is still about the kind.
    EXPECT_EQ(ask(QStringLiteral("vask_gettargetinfo"), { { "kind", "6" } }).resMes,
        QStringLiteral("設計対象種別の指定が間違っています。KIND=6"));
}

TEST_F(FlashFunctions, HoleFormats)
{
    // The leading %1 is a slot for the parameter list; the later %1 and %2 belong to the format
    // text that the page receives.
    const char *n = "<row><params>%1</params><prmcount>2</prmcount><format>φ%1 穴 "
                    "%2箇所</format><values>3,4,5,6,8,10,12</values></row>";
    // Two rows that both answers share. Neither lists P, so leaving out P does not change them.
    const char *z = "<row><params>D,DD,H</params><prmcount>3</prmcount><format>φ%1 サグリφ%2 "
                    "深さ%3</format><values>M3,M4,M5,M6,M8</values></row>"
                    "<row><params>D,DD,K</params><prmcount>3</prmcount><format>φ%1 皿φ%2 "
                    "角度%3</format><values>M3,M4,M5</values></row>";
    // The slot is filled with replace on the whole tag, since arg would also fill the %1 inside
    // the format text. One row from the first text and two from the second make the count 3.
    const QByteArray standard
        = (QStringLiteral("<fname>VASK_GetHoleInfo</fname><status>0</status><message></message><count>3</count><data>")
            + QString::fromUtf8(n).replace(QStringLiteral("<params>%1"), QStringLiteral("<params>D,P"))
            + QString::fromUtf8(z) + QStringLiteral("</data></response>"))
              .toUtf8();
    // Field 5 takes P from every standard kind; field 0 adds a long hole after them.
    const QByteArray brl
        = (QStringLiteral("<fname>VASK_GetHoleInfo</fname><status>0</status><message></message><count>4</count><data>")
            + QString::fromUtf8(n).replace(QStringLiteral("<params>%1"), QStringLiteral("<params>D"))
            + QString::fromUtf8(z)
            + QStringLiteral("<row><params>LW</params><prmcount>3</prmcount><format>%1x%2 長穴 "
                             "%3箇所</format><values>3,4,5,6,8,10,12</values></row></data></response>"))
              .toUtf8();
    // A code that is not in the table is treated like PLA and gets the standard formats; an empty
    // code gets no answer.
    expectAnswers({
        { "VASK_GetHoleInfo", { { "sinacd", "PLA-SS400" } }, standard.constData() },
        { "VASK_GetHoleInfo", { { "sinacd", "NOTLISTED" } }, standard.constData() },
        { "VASK_GetHoleInfo", { { "sinacd", "BRL-SS400" } }, brl.constData() },
        { "VASK_GetHoleInfo", { { "sinacd", "" } }, nullptr },
    });
}

TEST_F(FlashFunctions, WeightConversionsAndReset)
{
    // With sizes in millimetres, T10, A100 and B50 make 50 cubic centimetres, and 393 fits a steel
    // density near 7.85 in grams, rounded to a whole number. Weight failures are answered with
    // status 1 and weight 0, even when the code is absent. The conversion to DULM needs both
    // codes: without dulmcode there is no answer, while an unusable pair is answered with -1.
    expectAnswers({
        { "VASK_CalcWeight", { { "sinacd", "PLA-SS400-T10-A100-B50" } },
            "<fname>VASK_CalcWeight</fname><status>0</status><message></message><weight>393</weight></response>" },
        { "VASK_CalcWeight", { { "sinacd", "PLA-XX-T10-A100-B50" } },
            "<fname>VASK_CalcWeight</fname><status>1</status><message>比重取得エラー：比重のデータがありません：XX</"
            "message><weight>0</weight></response>" },
        { "VASK_CalcWeight", {},
            "<fname>VASK_CalcWeight</fname><status>1</status><message>商品コードがありません</message><weight>0</"
            "weight></response>" },
        { "VASK_ConvStdToDulm",
            { { "catalogcd", "SBR-A5052-A30-B20-T3" }, { "dulmcode", "DULM-SBR-A5052-@A30-B20-T3-[1,1001]" } },
            "<fname>VASK_ConvStdToDulm</fname><status>0</status><message></"
            "message><dulmcode>DULM-SBR-A5052-@A30-B20-T3-[1,1001]</dulmcode></response>" },
        // The failure answer goes to the page too.
        { "VASK_ConvStdToDulm", { { "catalogcd", "ZZ-A5052" }, { "dulmcode", "DULM-ZZ" } },
            "<fname>VASK_ConvStdToDulm</fname><status>-1</status><message>設計対象商品情報が欠落しています</"
            "message><dulmcode></dulmcode></response>" },
        { "VASK_ConvStdToDulm", { { "catalogcd", "SBR-A5052" } }, nullptr },
        { "VASK_ConvDulmToStd", { { "dulmcode", " " } }, nullptr },
        { "VASK_CallDULM", { { "inputparts", "a=1" } },
            "<fname>VASK_CallDULM</fname><status>0</status><message></message></response>" },
        { "VASK_CallDULM", {}, nullptr },
        { "VASK_OwnerReset", {}, "<fname>VASK_OwnerReset</fname><status>0</status><message></message></response>" },
        { "VASK_Unlisted", { { "sinacd", "x" } }, nullptr },
    });
    const Answer conv
        = ask(QStringLiteral("VASK_ConvDulmToStd"), { { "dulmcode", "DULM-SBR-A5052-@A30-B20-T3-[1,1001]" } });
    EXPECT_TRUE(conv.sent);
    // Checks that the answer belongs to this function; the converted code itself is not compared
    // here.
    EXPECT_TRUE(conv.xml.contains(QStringLiteral("<fname>VASK_ConvDulmToStd</fname>")));
}

TEST_F(FlashFunctions, InitialParametersFollowTheQueryMode)
{
    // The texts contain characters that XML must escape. The line break matters most: an XML
    // parser would turn a raw carriage return and line feed into one line feed, so they are
    // expected as character references.
    TVaskInitParam init { QStringLiteral("PLA-SS400-T10"), QStringLiteral("p'<1>"), QStringLiteral("s&"),
        QStringLiteral("a\r\nb"), false };
    auto withInit = [&](TVaskXML &x) { x.FVaskForm = &init; };
    Answer a = ask(QStringLiteral("VASK_GetInitParam"), {}, withInit);
    EXPECT_EQ(a.xml,
        Head
            + QStringLiteral("<fname>VASK_GetInitParam</fname><status>0</status><message></message><sinacd></sinacd>"
                             "<catalogcd>PLA-SS400-T10</catalogcd><inputparts>p&apos;&lt;1&gt;</inputparts>"
                             "<stackpanel>s&amp;</stackpanel><position>a&#xD;&#xA;b</position></response>"));
    // The bridge receives the address of init, so the changed flag takes effect in the next ask.
    // The same code then moves from catalogcd to sinacd, and the other element stays empty.
    init.querySinacd = true;
    a = ask(QStringLiteral("VASK_GetInitParam"), {}, withInit);
    EXPECT_TRUE(a.xml.contains(QStringLiteral("<sinacd>PLA-SS400-T10</sinacd><catalogcd></catalogcd>")));
}

namespace {

// The drawing programs as function 52 and 53 see them.
struct FakeRunner : TVaskDrawingRunner
{
    // Points to a list owned by the test, because the bridge obtains the runner from a factory and
    // the log has to be readable after the runner is gone.
    QStringList *calls;
    // check is returned by the code check, draw by both the drawing and the DXF call.
    int check, draw;
    explicit FakeRunner(QStringList *c, int checkResult, int drawResult)
        : calls(c)
        , check(checkResult)
        , draw(drawResult)
    {
    }
    int KeldCheckCode(const QString &code) override
    {
        *calls << QStringLiteral("check ") + code;
        return check;
    }
    int KeldLumisk(const QString &code, const QString &cat) override
    {
        *calls << QStringLiteral("draw ") + code + u'|' + cat;
        return draw;
    }
    int KeldMakeDXF(const QString &code, const QString &cat) override
    {
        *calls << QStringLiteral("dxf ") + code + u'|' + cat;
        return draw;
    }
    // Gives a text only when the check failed. The "<" in it lets the tests see that the message
    // is escaped on its way into the answer.
    QString ResMessage() const override { return check ? QStringLiteral("寸法A<10") : QString(); }
    QString Sinacd() const override { return QStringLiteral("JOB-1"); }
    QString GetKeldPDFPath() override { return QStringLiteral("/tmp/a.pdf"); }
    QString GetKeldDXFPath() override { return QStringLiteral("/tmp/a.dxf"); }
};

} // namespace

TEST_F(FlashFunctions, CheckAndDrawing)
{
    // A row holds the check result, the user's reply and two bridge switches, then the calls
    // expected in order, a piece of the answer and whether the user was asked.
    struct Case
    {
        int check;
        bool yes;
        bool dxf;
        bool nocheck;
        QStringList calls;
        const char *status;
        bool asked;
    };
    const QString code = QStringLiteral("PLA-SS400-T10");
    // A request without a catalogue code hands the sinacd over in its place, hence the code on
    // both sides of the bar. A refused drawing after a failed check leaves just the check call.
    // With the DXF switch on, neither the check nor the question takes place, and the DXF call is
    // expected twice with the same arguments. With nocheck set, the runner is not called at all
    // and the answer still has status 0.
    const QList<Case> cases = {
        { 0, true, false, false, { QStringLiteral("check ") + code, QStringLiteral("draw ") + code + u'|' + code },
            "<status>0</status><message></message>", true },
        // A failed check drawn anyway hands no design code to the drawing job.
        { 5, true, false, false, { QStringLiteral("check ") + code, QStringLiteral("draw |") + code },
            "<status>5</status><message>寸法A&lt;10</message>", true },
        { 5, false, false, false, { QStringLiteral("check ") + code }, "<status>5</status>", true },
        { 0, false, true, false,
            { QStringLiteral("dxf ") + code + u'|' + code, QStringLiteral("dxf ") + code + u'|' + code },
            "<status>0</status>", false },
        { 0, true, false, true, {}, "<status>0</status><message></message></response>", false },
    };
    for (const Case &c : cases) {
        QStringList calls;
        bool asked = false;
        TVaskXML *bridge = nullptr;
        const Answer a = ask(QStringLiteral("VASK_MakeDrawing"), { { "sinacd", code } }, [&](TVaskXML &x) {
            bridge = &x;
            x.FDxf_Flg = c.dxf;
            x.FNocheck = c.nocheck;
            // A new runner for each request of the bridge. The references it captures stay valid
            // because ask returns after the answer is made.
            x.FDrawingRunner = [&] { return std::make_unique<FakeRunner>(&calls, c.check, 0); };
            x.FAskDrawing = [&](const QString &, bool) {
                asked = true;
                return c.yes;
            };
        });
        EXPECT_TRUE(a.sent);
        // Comparing the lists checks the order and number of the calls as well as their arguments.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(asked, c.asked);
        // Looks for a fragment, since the rows differ in how much of the answer they pin down.
        EXPECT_TRUE(a.xml.contains(QString::fromUtf8(c.status))) << a.xml.toStdString();
    }
    QStringList calls;
    const Answer check = ask(QStringLiteral("VASK_CheckCode"), { { "sinacd", code } },
        [&](TVaskXML &x) { x.FDrawingRunner = [&] { return std::make_unique<FakeRunner>(&calls, 3, 0); }; });
    // The result of the check, 3, becomes the status unchanged, together with the escaped message.
    EXPECT_EQ(check.xml,
        Head
            + QStringLiteral(
                "<fname>VASK_CheckCode</fname><status>3</status><message>寸法A&lt;10</message></response>"));
}

// Gives each test a temporary folder that starts with the sample's function list alone, so that
// the other tables are exactly those the test writes.
class FlashListFixtures : public TempDirTest
{
protected:
    // Puts a table into quarndb in CP932. Opening for writing empties an existing file, so a
    // second call with the same name replaces the table.
    void write(const QString &name, const QString &text)
    {
        QDir().mkpath(tempPath(QStringLiteral("quarndb")));
        QFile f(tempPath(QStringLiteral("quarndb/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::encode(text));
    }
    void SetUp() override
    {
        // The base class goes first, since the paths below lie in the temporary folder. The
        // quarndb folder must exist before the copy, because QFile::copy does not create it.
        TempDirTest::SetUp();
        QDir().mkpath(tempPath(QStringLiteral("quarndb")));
        QFile::copy(
            Sample + QStringLiteral("/quarndb/FunctionList.ini"), tempPath(QStringLiteral("quarndb/FunctionList.ini")));
    }
};

TEST_F(FlashListFixtures, MalformedTablesGetTheirAnswers)
{
    // The sensor and motor tables get the same row of two fields, too few for either. The sensor
    // pattern is then answered with count 0 and an empty row, the motor pattern not at all.
    write(QStringLiteral("TB_MTYPE_SENSOR.ini"), QStringLiteral("[DATA]\r\nBAD=1,2\r\n"));
    write(QStringLiteral("TB_MTYPE_MOTER.ini"), QStringLiteral("[DATA]\r\nBAD=1,2\r\n"));
    write(QStringLiteral("TB_NAME_MATERIAL_M.ini"), QStringLiteral("[DATA]\r\nPLA-X=a,b,c,d,e,f,g,h,i\r\n"));
    // The row key joins the prefix and the sequence number with the byte 1. The literal is split
    // after \x01 because a hex escape would otherwise take in the digit 7 as well. MAKER names the
    // section, SK1, that holds the rows. The two rows differ in their last field: S1 leads on to
    // the details, S9 ends in the mounting type error.
    write(QStringLiteral("TB_SENSOR_MST.ini"),
        QStringLiteral("[MAKER]\r\nCNT=1\r\n1=SK1\r\n[SK1]\r\nPX\x01"
                       "7=m,p,n,s,k,t,0,2m,S1\r\nPX\x01"
                       "8=m,p,n,s,k,t,0,2m,S9\r\n"));
    // The details for number 7, which appear in the answer as d01 and d02.
    write(QStringLiteral("TB_MARU_SENSOR_DTL.ini"), QStringLiteral("[DATA]\r\n7=18,40\r\n"));
    // Templates 1 and 10 are present, but the standard countersunk hole finds none. One missing
    // format makes the whole request fail with status 1 and count 0, with no partial list.
    write(QStringLiteral("QUARN_HOLES_INFO.ini"),
        QStringLiteral("[STD_PARAMS]\r\n1=D\r\n[TEMPLATES]\r\n1=2,x\r\n10=3,y\r\n"));
    const QString folder = tempPath();
    expectAnswers(
        {
            { "vask_getpattern_sensor", { { "mount_type", "BAD" } },
                "<fname>vask_getpattern_sensor</fname><message></message><count>0</count><status>0</"
                "status><data><row></row></data></response>" },
            { "vask_getpattern_moter", { { "mount_type", "BAD" } }, nullptr },
            // One field more than the columns: the mismatch answer, its message once, no data.
            { "vask_getmaterial_m", { { "partsid", "PLA" } },
                "<fname>vask_getmaterial_m</fname><message></message><count>1</"
                "count><message>データ数と項目数が一致しません</message><status>-1</status>"
                "<typecd></typecd><page></page><path></path><sinaname></sinaname></response>" },
            // A round sensor: ten master fields and two detail fields.
            { "vask_gettargetinfo", { { "kind", "1" }, { "seq", "7" } },
                "<fname>vask_gettargetinfo</fname><message></message><count>1</count><status>0</"
                "status><data><row><seq>7</seq><maker>m</maker><model>p</model>"
                "<name>n</name><size>s</size><kind>k</kind><mtype_text>t</mtype_text><pitch>0</pitch><cable>2m</"
                "cable><stype>S1</stype><d01>18</d01><d02>40</d02></row></data></response>" },
            { "vask_gettargetinfo", { { "kind", "1" }, { "seq", "8" } },
                "<fname>vask_gettargetinfo</fname><message>取付タイプ種別の指定が間違っています。MTYPE=t</"
                "message><count>0</count><status>0</status><data><row></row></data></response>" },
            { "VASK_GetHoleInfo", { { "sinacd", "PLA" } },
                "<fname>VASK_GetHoleInfo</fname><status>1</status><message>標準皿穴の表示フォーマットがありません</"
                "message><count>0</count></response>" },
        },
        folder);
}

TEST_F(FlashListFixtures, FilesAreReadOnlyFromTheirFolder)
{
    // Creates the whole chain of folders, since opening a file for writing does not create missing
    // ones.
    QDir().mkpath(tempPath(QStringLiteral("prog/vask/img")));
    // Writes the bytes as given, unlike write, so the Base64 text can be compared with known
    // contents.
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(tempPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("prog/vask/img/A.txt"), "vask");
    put(QStringLiteral("prog/top.txt"), "top");
    put(QStringLiteral("secret.txt"), "secret");
    // The link lies inside the vask folder while its target is outside prog, so the name alone
    // looks acceptable.
    QFile::link(tempPath(QStringLiteral("secret.txt")), tempPath(QStringLiteral("prog/vask/link.txt")));
    // Ends with a slash. The requested paths start from the vask folder below it: ../top.txt means
    // prog/top.txt.
    const QString prog = tempPath(QStringLiteral("prog")) + u'/';
    struct Case
    {
        const char *path;
        const char *status;
        const char *b64;
    };
    // A single step up is accepted as long as the file is still below prog. The path through img
    // and two steps up leads to the same top.txt and is turned down all the same. Absolute paths,
    // the link to the outside, a folder and a missing file get the same status 1, so the page
    // cannot tell these apart. A path of blanks has a status of its own, -1.
    const Case cases[] = {
        { "./img/a.txt", "0", "dmFzaw==" }, // names match without letter case
        { "img\\A.txt", "0", "dmFzaw==" },
        { "../top.txt", "0", "dG9w" },
        { "  ", "-1", "" },
        { "../../secret.txt", "1", "" },
        { "./img/../../top.txt", "1", "" },
        { "/etc/hostname", "1", "" },
        { "./link.txt", "1", "" },
        { "../vask", "1", "" },
        { "./nothing.txt", "1", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Answer a = ask(QStringLiteral("VASK_GetB64File"), { { "filepath", QString::fromUtf8(c.path) } },
            [&](TVaskXML &x) { x.FProgramDir = prog; });
        // Failures are answered too, so each row must have been sent; without an answer the
        // comparison below would say nothing useful.
        ASSERT_TRUE(a.sent);
        const QString status = QString::fromUtf8(c.status);
        // The message follows from the status: none for 0, file not found for 1, and empty path
        // for the remaining value, -1.
        const QString message = status == u"0" ? QString()
            : status == u"1"                   ? QStringLiteral("ファイルが見つかりません")
                                               : QStringLiteral("相対パスが空です");
        EXPECT_EQ(a.xml,
            Head + QStringLiteral("<fname>VASK_GetB64File</fname><status>") + status
                + QStringLiteral("</status><message>") + message + QStringLiteral("</message><b64file>")
                + QString::fromUtf8(c.b64) + QStringLiteral("</b64file></response>"));
    }
}
