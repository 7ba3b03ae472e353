/*
 * Checks the message dialog's captions, layout, focus and results, mostly without showing it, and
 * then the preset answers that let code with message boxes run unattended. Widgets are found by
 * object name, so a renamed label or button breaks these tests. The default answer and the list of
 * shown texts are static and outlive a dialog, hence the clean-up in the fixture.
 */
#include "QuarnMessageDlg.h"

#include "TestHome.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *btn(QDialog &d, int i) { return d.findChild<QPushButton *>(QStringLiteral("Btn%1").arg(i)); }

QList<QPushButton *> visibleButtons(QDialog &d)
{
    QList<QPushButton *> out;
    // isHidden tells whether a button itself was hidden; isVisible would be false for each of them
    // while the dialog isn't shown.
    for (int i = 0; i < 3; ++i)
        if (!btn(d, i)->isHidden())
            out.append(btn(d, i));
    return out;
}

class MessageDlgTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
    }
};

} // namespace

TEST_F(MessageDlgTest, KindSetsCaptionAndTheLabelGrowsWithTheText)
{
    struct Row
    {
        TQuarnMsgDlgType type;
        const char16_t *caption;
    } kinds[] = { { cmtWarning, u"警告" }, { cmtError, u"エラー" }, { cmtInformation, u"情報" },
        { cmtConfirmation, u"確認" } };
    for (const Row &r : kinds) {
        TQuarnMessageDlg d(nullptr, QStringLiteral("短い"), r.type, { cmbOK }, { cmbOK }, cmbOK);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf16(r.caption));
        EXPECT_FALSE(d.findChild<QLabel *>(QStringLiteral("ImageIcon"))->pixmap().isNull());
        const QLabel *label = d.findChild<QLabel *>(QStringLiteral("lbMesText"));
        // This is the label's least size; the dialog is 72 wider, 330 + 72 = 402.
        EXPECT_EQ(label->geometry(), QRect(48, 16, 330, 55));
        EXPECT_EQ(d.width(), 402);
    }

    const QString longLine(80, u'W');
    // The empty dialog is there for its font, from which the expected sizes are worked out.
    TQuarnMessageDlg probe(nullptr, QString(), cmtWarning, {}, {}, cmbOK);
    const QFontMetrics fm(probe.font());
    // If the line fitted into 330, the label wouldn't grow and the width checks would test
    // nothing. The same goes for the 56 below against the least height of 55.
    ASSERT_GE(fm.horizontalAdvance(longLine), 331);
    const QString text = longLine + QStringLiteral("\r\n2\r\n3\r\n4\r\n5\r\n6");
    TQuarnMessageDlg wide(nullptr, text, cmtWarning, { cmbOK }, { cmbOK }, cmbOK);
    const QLabel *label = wide.findChild<QLabel *>(QStringLiteral("lbMesText"));
    EXPECT_EQ(label->width(), fm.horizontalAdvance(longLine) + 16);
    EXPECT_EQ(wide.width(), label->width() + 72);
    const int height = 6 * fm.height();
    ASSERT_GE(height, 56);
    EXPECT_EQ(label->height(), height);
    EXPECT_EQ(btn(wide, 0)->y(), height + 32);
    // The line ends given as CR LF reach the label as plain LF.
    EXPECT_EQ(label->text(), longLine + QStringLiteral("\n2\n3\n4\n5\n6"));
}

TEST_F(MessageDlgTest, ButtonsFollowTheKindsCentredWithTheirResults)
{
    struct Row
    {
        const char *name;
        TQuarnMsgDlgButtons kinds;
        TQuarnMsgDlgBtn active;
        QStringList captions;
        int focused; // index among the visible buttons
    } rows[] = {
        { "OK alone", { cmbOK }, cmbOK, { QStringLiteral("ＯＫ(&O)") }, 0 },
        { "yes and no, default no", { cmbYes, cmbNo }, cmbNo,
            { QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)") }, 1 },
        { "three with the estimate button", { cmbYes, cmbNo, cmbTokuchu }, cmbYes,
            { QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("特注見積(&M)") }, 0 },
        { "a kind without button takes no place", { cmbYes, cmbRetry, cmbOK }, cmbOK,
            { QStringLiteral("はい(&Y)"), QStringLiteral("ＯＫ(&O)") }, 1 },
        // a question with Cancel offers two answers, never one
        { "yes and cancel", { cmbYes, cmbCancel }, cmbCancel,
            { QStringLiteral("はい(&Y)"), QStringLiteral("キャンセル(&C)") }, 1 },
        { "ok and cancel", { cmbOK, cmbCancel }, cmbOK,
            { QStringLiteral("ＯＫ(&O)"), QStringLiteral("キャンセル(&C)") }, 0 },
    };
    for (const Row &r : rows) {
        TQuarnMessageDlg d(nullptr, QStringLiteral("質問"), cmtConfirmation, r.kinds, r.kinds, r.active);
        const QList<QPushButton *> shown = visibleButtons(d);
        ASSERT_EQ(shown.size(), r.captions.size()) << r.name;
        const int n = int(shown.size());
        // Buttons are 100 wide with gaps of 8 and centred as a group. Two in a dialog 402 wide
        // take 208, so the first starts at 97 and the second at 205.
        int left = (d.width() - (n * 100 + (n - 1) * 8)) / 2;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(shown[i]->text(), r.captions[i]) << r.name;
            EXPECT_EQ(shown[i]->geometry(), QRect(left, 55 + 32, 100, 25)) << r.name << " " << i;
            left += 108;
        }
        // focusWidget remembers the child that gets the focus once the dialog is active, so it
        // works before showing.
        EXPECT_EQ(d.focusWidget(), shown[r.focused]) << r.name;
    }

    struct Click
    {
        TQuarnMsgDlgBtn kind;
        TQuarnModalResult result;
    } clicks[] = { { cmbYes, cmrYes }, { cmbNo, cmrNo }, { cmbOK, cmrOK }, { cmbTokuchu, cmrTokuchu },
        { cmbCancel, cmrCancel } };
    for (const Click &c : clicks) {
        // A single kind takes the first button whichever kind it is, so button 0 is the one to
        // click.
        TQuarnMessageDlg d(nullptr, QStringLiteral("x"), cmtInformation, { c.kind }, { c.kind }, c.kind);
        d.show();
        EXPECT_EQ(d.QuarnModalResult(), cmrNone);
        btn(d, 0)->click();
        EXPECT_EQ(d.QuarnModalResult(), c.result);
        EXPECT_FALSE(d.isVisible());
    }
    TQuarnMessageDlg closed(nullptr, QStringLiteral("x"), cmtInformation, { cmbYes, cmbNo }, { cmbYes, cmbNo }, cmbYes);
    closed.show();
    closed.close();
    // Closing the window without a button leaves cmrNone, which callers must tell apart from
    // cmrNo.
    EXPECT_EQ(closed.QuarnModalResult(), cmrNone);
    // Valid indexes run from 0 to 2; the next one throws.
    EXPECT_THROW(closed.BtnArray(3), std::out_of_range);
}

TEST_F(MessageDlgTest, PresetAnswersServeTheNextBoxesWithoutShowingThem)
{
    // Answers are queued and taken in order, one for each box.
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    TQuarnMessageDlg::setNextAnswer(cmrTokuchu);
    std::unique_ptr<TQuarnMessageDlg> first(
        CreateMessageDlg(nullptr, QStringLiteral("保存しますか？"), cmtConfirmation, cmbYes, { cmbYes, cmbNo }));
    // exec gives Accepted even though the answer is No; the choice itself is in QuarnModalResult.
    EXPECT_EQ(first->exec(), QDialog::Accepted);
    EXPECT_EQ(first->QuarnModalResult(), cmrNo);
    std::unique_ptr<TQuarnMessageDlg> second(
        CreateMessageDlg(nullptr, QStringLiteral("見積"), cmtConfirmation, cmbYes, { cmbYes, cmbTokuchu }));
    second->exec();
    EXPECT_EQ(second->QuarnModalResult(), cmrTokuchu);

    // With the queue used up, the default answer serves both boxes that follow, so neither waits
    // for a click.
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    ShowErrMsg(QStringLiteral("エラーです"));
    ShowWarnMsg(QStringLiteral("注意です"));
    // Boxes answered by a preset still record their text, in the order they came up.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        (QStringList { QStringLiteral("保存しますか？"), QStringLiteral("見積"), QStringLiteral("エラーです"),
            QStringLiteral("注意です") }));
}
