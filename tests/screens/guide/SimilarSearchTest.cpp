// The similar-product search window sending its rows to the real navigation guide, offscreen.

#include "GuideFixture.h"
#include "UnitSerchMirvCode.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// "②" selects the node of the row's category code itself, also for a code whose characters 4
// and 5 are "00" (the online page's links select that node's parent).
TEST_F(GuideTest, SimilarCategoryButtonSelectsTheNodeOfTheCode)
{
    TfrmQuarnGuide::setSimilarSearchOpener([this] { TfrmSerchMirvCode::ShowSingle(&mainWindow); });
    TfrmQuarnGuide *guide = openGuide();
    child<QPushButton>(guide, "sbtnRuiji")->click();
    TfrmSerchMirvCode *f = frmSerchMirvCode;
    ASSERT_TRUE(f);
    auto *tree = child<QTreeWidget>(guide, "tvBunrui");
    struct Case
    {
        const char *type, *category, *node;
    };
    const Case cases[] = {
        { "NSF", "2010000", "直シャフト" },
        { "NPL", "1010100", "平板・穴付きプレート" },
    };
    for (const Case &c : cases) {
        f = TfrmSerchMirvCode::ShowSingle(&mainWindow);
        child<QComboBox>(f, "cbxJoken")->setCurrentIndex(2); // "と一致する"
        child<QLineEdit>(f, "edtTypeCD")->setText(QLatin1String(c.type));
        child<QToolButton>(f, "sbtnKensaku")->click();
        ASSERT_EQ(child<QTreeWidget>(f, "lvList")->topLevelItemCount(), 1) << c.type;
        child<QPushButton>(f, "sbtnFind2")->click();
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << c.type;
        EXPECT_TRUE(f->isHidden()) << c.type;
        serveUntil([&] { return guide->BunruiCode() == QLatin1String(c.category); }, 1000);
        EXPECT_EQ(guide->BunruiCode(), QLatin1String(c.category)) << c.type;
        ASSERT_TRUE(tree->currentItem()) << c.type;
        EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8(c.node)) << c.type;
    }
    delete frmSerchMirvCode;
    TfrmQuarnGuide::setSimilarSearchOpener({});
}
