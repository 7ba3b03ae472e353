/*
 * Checks the pop-up panels and the top menu by calling their slots directly and reading the state
 * they leave, without a main window. A panel answers in two parts that belong together: FJobNo
 * names the job, and the dialog result says whether the caller is to run it. Messages are read
 * from the record of TQuarnMessageDlg and opened documents from the fixture's list, so both are
 * cleared before a step that looks at the first entry or the count. The plain TEST cases use
 * static functions only and need no context.
 */
#include "AppTestSupport.h"
#include "QuarnMainLogic.h"
#include "TopMenu.h"
#include "UnitPopWinBase.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

// The point is the panel's left edge for 'L', its right edge for 'R' and its middle for 'C': from
// x = 100 and width 301 come 100, 100 - 301 = -201 and 100 - 150 = -50. An unknown letter such as
// 'x' is placed like 'L', and y stays as given.
TEST(PopWinBaseTest, PanelPlacementModes)
{
    struct Case
    {
        char mode;
        QPoint pos;
    };
    // width 301: the centred panel's half width is truncated to 150
    const Case cases[] = { { 'L', { 100, 50 } }, { 'x', { 100, 50 } }, { 'R', { -201, 50 } }, { 'C', { -50, 50 } } };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmPopWinBase::PanelPos({ 100, 50 }, c.mode, 301), c.pos) << c.mode;
}

// A refused code stays in the edit exactly as typed, while an accepted one is trimmed and put in
// capitals: " pla-ss400\r\n" becomes "PLA-SS400".
TEST_F(AppTest, DesignPanelRefusesFullWidthAndInvalidCodes)
{
    struct Case
    {
        QString typed;
        QString error;
        int job;
        QString kept;
    };
    // The first letter of the first code is a full-width Ｐ, easily taken for the ASCII letter. The
    // row of blanks is turned down without any message.
    const Case cases[] = {
        { QStringLiteral("ＰLA"), QStringLiteral("入力したコードに全角文字が含まれています"), 0,
            QStringLiteral("ＰLA") },
        { QStringLiteral("PLA_1"), QStringLiteral("入力したコードに不正な文字が含まれています→\"_\""), 0,
            QStringLiteral("PLA_1") },
        { QStringLiteral(" pla-ss400\r\n"), {}, 1, QStringLiteral("PLA-SS400") },
        { QStringLiteral("   "), {}, 0, {} },
    };
    for (const Case &c : cases) {
        TQuarnMessageDlg::clearShownTexts();
        TfrmPopDesign panel(nullptr, { 0, 0 }, 'L');
        panel.edtInputCode->setText(c.typed);
        panel.sbtnGoVaskClick();
        // value(0) is empty when no box was shown, so the rows without an error also check that
        // none came up.
        EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), c.error) << c.typed.toStdString();
        EXPECT_EQ(panel.FJobNo, c.job);
        EXPECT_EQ(panel.edtInputCode->text(), c.kept);
        EXPECT_EQ(panel.result(), c.job ? QDialog::Accepted : QDialog::Rejected);
    }
    // The accepted code went into the panel's recent codes.
    TfrmPopDesign again(nullptr, { 0, 0 }, 'L');
    // A new panel starts with its own edit, so the code found here can only have come from the
    // stored list.
    auto *go = again.findChild<QToolButton *>(QStringLiteral("sbtnGoVask"));
    ASSERT_NE(go->menu(), nullptr);
    // The signal is sent by hand to have the menu filled without popping it up.
    emit go->menu()->aboutToShow();
    ASSERT_FALSE(go->menu()->actions().isEmpty());
    go->menu()->actions().first()->trigger();
    EXPECT_EQ(again.edtInputCode->text(), QStringLiteral("PLA-SS400"));
}

TEST_F(AppTest, SearchPanelJobsAndClose)
{
    TfrmPopKensaku panel(nullptr, { 0, 0 }, 'L');
    // -1 means that no job was chosen, and closing the panel must leave it so.
    EXPECT_EQ(panel.FJobNo, -1);
    // The code and the name edit tell which is which while empty.
    EXPECT_EQ(panel.edtMirvCode->placeholderText(), QStringLiteral("Mirvコード"));
    EXPECT_EQ(panel.edtPartsName->placeholderText(), QStringLiteral("商品名"));
    panel.lbCloseClick();
    EXPECT_EQ(panel.result(), QDialog::Rejected);
    EXPECT_EQ(panel.FJobNo, -1);
    panel.edtMirvCode->setText(QStringLiteral("  ＰＬＡ＊ "));
    panel.sbtnFindMirvClick();
    EXPECT_EQ(panel.FJobNo, 2);
    EXPECT_EQ(panel.edtMirvCode->text(), QStringLiteral("  ＰＬＡ＊ ")); // kept as typed
    // The list stores the normalised code: outer blanks removed, full-width letters and star
    // turned into ASCII.
    EXPECT_EQ(TMruList(QStringLiteral("frmPopKensaku.MRUListMirv")).items().value(0), QStringLiteral("PLA*"));
}

TEST_F(AppTest, OrderPanelOpensPriceLists)
{
    // The sample folder takes the place of the temporary one, because this test needs the sample's
    // price tables.
    ctx.programFolder = QStringLiteral(QUARN_SAMPLE_DIR "/");
    struct Case
    {
        QString page;
        QString file;
    };
    // Page numbers are filled up to three digits, so 7 gives P007, and longer ones such as 1234
    // stay whole.
    const Case cases[] = { { QStringLiteral("7"), QStringLiteral("P007-P.pdf") },
        { QStringLiteral("1234"), QStringLiteral("P1234-P.pdf") } };
    for (const Case &c : cases) {
        opened.clear();
        TfrmPopOrder panel(nullptr, { 0, 0 }, 'L');
        panel.edtKakakuPage->setText(c.page);
        panel.sbtnGoKakakuPageClick();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/Doc/Price/") + c.file)) << opened[0].toStdString();
        EXPECT_EQ(panel.result(), QDialog::Rejected); // the main window runs no job
    }
    // The additional price lists come from the type-check table.
    opened.clear();
    TfrmPopOrder panel(nullptr, { 0, 0 }, 'L');
    EXPECT_EQ(panel.cmbTuikaPrice->count(), 3);
    panel.cmbTuikaPriceClick(QStringLiteral("PLA"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/Doc/Price/P0101-P.pdf")));
    // A type without a price list opens nothing, so the count stays at the one from before.
    panel.cmbTuikaPriceClick(QStringLiteral("NONE"));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AppTest, InsertUserUpdateStatement)
{
    // "12a" is no number, so CST_CD becomes 0. The apostrophe is doubled as SQL requires inside a
    // literal, and the numbers after the names are written as quoted text.
    EXPECT_EQ(InsertUserUpdateSQL(QStringLiteral("12a"), QStringLiteral("O'Neil"), QStringLiteral("id"), 2, 5031, 1100),
        QStringLiteral("Insert into QUARN_USER_UPDATE (CST_CD, TANTOUID, LOGINID, MEMBERTYPE, SYSVER, EXEVER) VALUES "
                       "(0, 'O''Neil', 'id', '2', '5031', '1100')"));
    // Blanks around a customer number are ignored, and a null string is written as ''.
    EXPECT_TRUE(
        InsertUserUpdateSQL(QStringLiteral(" 123 "), {}, {}, 0, 0, 0).contains(QStringLiteral("VALUES (123, '', ")));
}

TEST(TopMenuTest, CategoryLinks)
{
    struct Case
    {
        const char *url;
        int index;
    };
    // The results fit a number taken from the three characters after the mark: "012" gives 12 and
    // "100x" gives 100, but "7ab" is no number and gives -1. The mark is also found when its #
    // arrives encoded as %23.
    const Case cases[] = {
        { "file:///x/index.html#QUARN:012", 12 },
        { "file:///x/cat.html#QUARN:7ab", -1 },
        { "file:///x/cat.html%23QUARN:003", 3 },
        { "file:///x/cat.html", -1 },
        { "file:///x/cat.html#QUARN:", -1 },
        { "https://h/a#QUARN:100x", 100 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmQuarnTop::CategoryIndexOf(QUrl(QString::fromLatin1(c.url))), c.index) << c.url;
}

TEST_F(AppTest, TopMenuPriceListsAdminControlsAndFullScreen)
{
    ctx.programFolder = QStringLiteral(QUARN_SAMPLE_DIR "/");
    EXPECT_TRUE(
        TfrmQuarnTop::PriceListFile(QStringLiteral("PLA-SS400")).endsWith(QStringLiteral("/Doc/Price/P0101.pdf")));
    EXPECT_TRUE(TfrmQuarnTop::PriceListFile(QStringLiteral("NO-SUCH")).isEmpty());

    TfrmQuarnTop top;
    auto *edit = top.findChild<QLineEdit *>(QStringLiteral("edtKakakuPage"));
    edit->setText(QStringLiteral("NO-SUCH"));
    top.sbtnGoKakakuPageClick();
    EXPECT_EQ(
        TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("Mirvコード「NO-SUCH」の価格表は見つかりませんでした"));
    EXPECT_TRUE(opened.isEmpty());
    edit->setText(QStringLiteral("PLA-SS400"));
    top.sbtnGoKakakuPageClick();
    ASSERT_EQ(opened.size(), 1);

    for (bool admin : { false, true }) {
        ctx.isAdmin = admin;
        top.FormShow();
        // isHidden() and not isVisible(): the window itself has not been shown, so isVisible()
        // would be false for every control.
        for (const char *name : { "lbErno", "edtErno", "sbtnErDisp" })
            EXPECT_EQ(!top.findChild<QWidget *>(QLatin1String(name))->isHidden(), admin) << name;
    }

    top.btnZengamenClick();
    EXPECT_TRUE(top.isFullScreen());
    EXPECT_TRUE(top.findChild<QWidget *>(QStringLiteral("plLeft"))->isHidden());
    auto *blink = top.findChild<QTimer *>(QStringLiteral("BlinkTimer"));
    // The shorter interval only saves time; the timer still has to stop by itself after its five
    // blinks.
    blink->setInterval(5);
    EXPECT_TRUE(serveEventsUntil([&] { return !blink->isActive(); }));
    EXPECT_EQ(top.blinkCount(), 5);
    EXPECT_FALSE(blink->isActive());
    EXPECT_TRUE(top.isFullScreen()); // it stops blinking but stays in full-screen view
    // The same button leads back, and its caption must again offer the full-screen view.
    top.btnZengamenClick();
    EXPECT_FALSE(top.isFullScreen());
    EXPECT_EQ(top.findChild<QPushButton *>(QStringLiteral("btnZengamen"))->text(), QStringLiteral("全画面表示"));
}
