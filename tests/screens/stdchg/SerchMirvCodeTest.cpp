#include "ScreenFixture.h"
#include "UnitSerchMirvCode.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kNoHit = QStringLiteral("ＴＹＰＥがないか、Quarnの類似商品がありません。\r\n"
                                      "※ＴＹＰＥの先頭２～３文字で検索するとヒットしやすくなります。");

// The row number picks the send case: row 0 has a category code and a page, row 1 only a page, row
// 2 neither.
class SerchMirvCodeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The sample's own rows must go first, or the exact hit counts and column lists below
        // would not hold.
        QFile::remove(quarndb() + "QUARN_NEARLY_CODE.ini");
        // caption, then index, page, name, product code, category code, local page, spare
        addRows("QUARN_NEARLY_CODE.ini",
            { { "DATA", "NPA", "idx2,0102,b-name,PLA,PLA-SS400,1,p0.html," },
                { "DATA", "NPB", "Idx1,0101,a-name,PLB,PLB-SS400,,p1.html," },
                { "DATA", "NPC", "idx3,0103,c-name,PLC,PLC-SS400,,," } });
        guide = qobject_cast<TfrmQuarnGuide *>(work()->OpenShohinKensaku(nullptr));
        ASSERT_TRUE(guide);
    }
    void TearDown() override
    {
        // Deleting null does nothing, so this also suits a test that has already closed the
        // window.
        delete frmSerchMirvCode;
        ScreenTest::TearDown();
    }
    // ShowSingle hands back the existing window, so a pointer from an earlier search stays good
    // after the next one.
    TfrmSerchMirvCode *search(const QString &text)
    {
        TfrmSerchMirvCode *f = TfrmSerchMirvCode::ShowSingle(&mainWindow);
        child<QLineEdit>(f, "edtTypeCD")->setText(text);
        f->sbtnKensakuClick();
        return f;
    }
    // Reads rows in their present order, which lets the same helper check sorting. The column
    // number is the logical one and does not change when the header is rearranged.
    QStringList column(TfrmSerchMirvCode *f, int c)
    {
        auto *list = child<QTreeWidget>(f, "lvList");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    void select(TfrmSerchMirvCode *f, int row)
    {
        auto *list = child<QTreeWidget>(f, "lvList");
        list->setCurrentItem(list->topLevelItem(row));
    }
    bool enabled(TfrmSerchMirvCode *f, const char *name) { return child<QWidget>(f, name)->isEnabled(); }
    // Owned by the work window. A test that deletes it must set it to null.
    TfrmQuarnGuide *guide = nullptr;
};

TEST_F(SerchMirvCodeTest, SearchFillsTheListOrSaysThereIsNoHit)
{
    TfrmSerchMirvCode *f = search(QStringLiteral("ZZZ"));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { shown(kNoHit) });
    EXPECT_FALSE(enabled(f, "sbtnFind1"));
    EXPECT_FALSE(enabled(f, "sbtnFind2"));
    EXPECT_FALSE(child<QWidget>(guide, "sbtnRuiji")->isEnabled()); // while the window shows

    TQuarnMessageDlg::clearShownTexts();
    search(QStringLiteral(" NP\r\n"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    EXPECT_EQ(child<QLineEdit>(f, "edtTypeCD")->text(), QStringLiteral("NP"));
    EXPECT_EQ(column(f, 0), (QStringList { "PLA", "PLB", "PLC" }));
    // Column 3 is the name. The order b, a, c shows that hits stay in table order and are not
    // sorted by name.
    EXPECT_EQ(column(f, 3), (QStringList { "b-name", "a-name", "c-name" }));
    EXPECT_EQ(child<QLabel>(f, "lbResult")->text(), QStringLiteral("3 件"));
    EXPECT_TRUE(enabled(f, "sbtnFind1")); // first row selected
    EXPECT_TRUE(enabled(f, "sbtnFind2"));
    select(f, 2); // no category code and no local page
    EXPECT_TRUE(enabled(f, "sbtnFind1"));
    EXPECT_FALSE(enabled(f, "sbtnFind2"));

    // "equals" through the match method: the change searches again.
    child<QLineEdit>(f, "edtTypeCD")->setText(QStringLiteral("NPB"));
    // The text is set first because the index change starts the search at once and reads the edit.
    child<QComboBox>(f, "cbxJoken")->setCurrentIndex(2);
    EXPECT_EQ(column(f, 0), QStringList { "PLB" });

    child<QLineEdit>(f, "edtTypeCD")->setText(QStringLiteral("NPＢ"));
    f->sbtnKensakuClick();
    EXPECT_EQ(
        TQuarnMessageDlg::shownTexts().last(), QStringLiteral("入力したコードに不正な文字が含まれています→\"Ｂ\""));
}

TEST_F(SerchMirvCodeTest, SendingToTheGuide)
{
    TfrmSerchMirvCode *f = search(QStringLiteral("NP"));
    f->sbtnFind1Click();
    EXPECT_EQ(guide->calls, QStringList { "mirv:PLA-SS400" });
    EXPECT_TRUE(f->isHidden());
    EXPECT_TRUE(f->FdoSerch);
    EXPECT_TRUE(child<QWidget>(guide, "sbtnRuiji")->isEnabled());
    EXPECT_TRUE(child<QTimer>(guide, "Timer1")->isActive());

    struct Case
    {
        int row;
        QStringList categories;
        QStringList calls;
        bool error;
    };
    const QString online = QuarnPaths::programFolder() + QStringLiteral("doc/products/p0.html");
    // The second case matters most: row 0 also has a page, yet when its node is missing the page
    // search is not tried instead.
    const Case cases[] = {
        { 0, { "1" }, { "bunrui:1", "online:" + online }, false }, // category node found, its page shown
        { 0, {}, { "bunrui:1" }, true }, // no such node
        { 1, {}, { "page:p1.html" }, false }, // only a local page: the page search
        { 2, {}, {}, true }, // neither
    };
    for (const Case &c : cases) {
        guide->calls.clear();
        guide->categories = c.categories;
        TQuarnMessageDlg::clearShownTexts();
        // A successful send has hidden the window, so it is shown again. No new search runs; the
        // rows are those of the first one.
        f = TfrmSerchMirvCode::ShowSingle(&mainWindow);
        select(f, c.row);
        f->sbtnFind2Click();
        EXPECT_EQ(guide->calls, c.calls) << c.row;
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
            c.error ? QStringList { QStringLiteral("Quarnの類似コードがありませんでした") } : QStringList {})
            << c.row;
        EXPECT_EQ(f->isHidden(), !c.error) << c.row;
    }
}

// Without the guide neither button sends anywhere: the user is told and the window stays.
TEST_F(SerchMirvCodeTest, WithoutTheGuideTheButtonsSayWhy)
{
    TfrmSerchMirvCode *f = search(QStringLiteral("NP"));
    delete guide;
    guide = nullptr;
    for (auto click : { &TfrmSerchMirvCode::sbtnFind1Click, &TfrmSerchMirvCode::sbtnFind2Click }) {
        TQuarnMessageDlg::clearShownTexts();
        // Row 0 could be sent by both buttons, so only the missing guide can be the reason for the
        // refusal.
        select(f, 0);
        (f->*click)();
        ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].startsWith(
            QStringLiteral("商品ナビゲーションガイドが開かれていないため")));
        EXPECT_FALSE(f->isHidden());
        EXPECT_FALSE(f->FdoSerch);
    }
}

TEST_F(SerchMirvCodeTest, HeaderClicksSortAscendingThenDescending)
{
    TfrmSerchMirvCode *f = search(QStringLiteral("NP"));
    f->lvListColumnClick(1);
    EXPECT_EQ(column(f, 1), (QStringList { "Idx1", "idx2", "idx3" })); // letter case ignored
    f->lvListColumnClick(1);
    EXPECT_EQ(column(f, 1), (QStringList { "idx3", "idx2", "Idx1" }));
    // Another column starts ascending again, although the last sort was descending.
    f->lvListColumnClick(0);
    EXPECT_EQ(column(f, 0), (QStringList { "PLA", "PLB", "PLC" }));
}

TEST_F(SerchMirvCodeTest, ColumnLayoutAndPlacementSurviveARestart)
{
    // Pairs of column and width in display order: here column 1 comes first, 150 wide. Written
    // before the window is created, which is when it takes effect.
    ctx.quarnwIni().writeString("frmSerchMirvCode", "ListViewColInfo1", "1,150;0,80;2,60;3,200");
    TfrmSerchMirvCode *f = TfrmSerchMirvCode::ShowSingle(&mainWindow);
    auto *header = child<QTreeWidget>(f, "lvList")->header();
    EXPECT_EQ(header->logicalIndex(0), 1);
    EXPECT_EQ(f->FListViewColOrder, (QVector<int> { 1, 0, 2, 3 }));
    header->resizeSection(3, 120);
    f->close();
    // Outside an event loop a deferred delete is not carried out by itself. Without this call the
    // window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSerchMirvCode, nullptr);
    // A second reader on the file shows that the layout reached the disk and not just the
    // context's copy. Only the last width differs, 200 to 120.
    MemIniFile saved(tempPath(QStringLiteral("QuarnW.ini")));
    EXPECT_EQ(saved.readString("frmSerchMirvCode", "ListViewColInfo1", ""), QStringLiteral("1,150;0,80;2,60;3,120"));
    EXPECT_EQ(saved.readInteger("frmSerchMirvCode", "Width", 0), f ? 580 : 0);

    // A damaged layout keeps the default order.
    ctx.quarnwIni().writeString("frmSerchMirvCode", "ListViewColInfo1", "0,80;0,x");
    // The text names column 0 twice, gives a width that is no number and leaves out two columns.
    // None of it may be applied.
    f = TfrmSerchMirvCode::ShowSingle(&mainWindow);
    EXPECT_EQ(f->FListViewColOrder, (QVector<int> { 0, 1, 2, 3 }));
}

} // namespace
