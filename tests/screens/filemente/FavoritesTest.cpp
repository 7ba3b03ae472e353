/*
 * Checks the list of favourite part folders at two levels: the form's menu, loaded from the
 * PARTSMAN section of the ini, and the dialog that edits the list. The section holds a count in
 * CNT and the paths under the keys 1, 2 and so on. A test that needs a stored list writes it
 * before opening the form, because opening loads it. The dialog takes its rows from the menu, and
 * applying them changes the menu, the section and the QmfPath setting together.
 */
#include "FileMenteTestSupport.h"

#include "UnitSetSaveFolder.h"

namespace {

const QString Man = QStringLiteral("PARTSMAN");

TEST_F(FileMenteTest, FirstStartOffersQmfPathAndStoresIt)
{
    open();
    EXPECT_EQ(form->FavoritePaths(), QStringList { partsDir });
    EXPECT_EQ(ctx.quarnwIni().readInteger(Man, QStringLiteral("CNT"), 0), 1);
    EXPECT_EQ(ctx.quarnwIni().readString(Man, QStringLiteral("1")), partsDir);
    // The stored file holds the section too.
    MemIniFile onDisk(tempPath(QStringLiteral("QuarnW.ini")));
    EXPECT_EQ(onDisk.readString(Man, QStringLiteral("1")), partsDir);
}

TEST_F(FileMenteTest, ChangedListFlagOffersOnlyQmfPathAfterReloads)
{
    // With CHG at 1 the stored entries are passed over: otherDir is not offered although CNT is 2,
    // and a second load must not bring it back.
    ctx.quarnwIni().writeInteger(Man, QStringLiteral("CHG"), 1);
    ctx.quarnwIni().writeInteger(Man, QStringLiteral("CNT"), 2);
    ctx.quarnwIni().writeString(Man, QStringLiteral("1"), otherDir);
    ctx.quarnwIni().writeString(Man, QStringLiteral("2"), partsDir);
    open();
    form->LoadFavorites();
    EXPECT_EQ(form->FavoritePaths(), QStringList { partsDir });
}

TEST_F(FileMenteTest, FavouriteItemsOpenTheirFolderAndAreStored)
{
    // Qt reads an ampersand in an action text as a shortcut mark, so this name shows whether the
    // path comes back whole from the menu.
    const QString amp = tempPath(QStringLiteral("R&D"));
    QDir().mkpath(amp);
    ctx.quarnwIni().writeInteger(Man, QStringLiteral("CNT"), 3);
    ctx.quarnwIni().writeString(Man, QStringLiteral("1"), partsDir);
    // A blank path is skipped, so three stored entries give two favourites.
    ctx.quarnwIni().writeString(Man, QStringLiteral("2"), QStringLiteral("  "));
    ctx.quarnwIni().writeString(Man, QStringLiteral("3"), amp);
    open();
    EXPECT_EQ(form->FavoritePaths(), (QStringList { partsDir, amp }));
    QAction *item = form->FavoriteMenu()->actions().last();
    EXPECT_EQ(item->property("tag").toInt(), 5);
    form->FavoriteClick(item);
    serve(50);
    EXPECT_EQ(form->CurrentFolder(), amp);

    // "Add the current place" appends it; the close stores the list.
    form->OpenFolder(otherDir);
    serve(50);
    form->FavoriteClick(form->FavoriteMenu()->actions().at(0));
    form->close();
    // The count is 3 again, but the entries are renumbered: the blank one is gone, and key 3,
    // which held the ampersand folder, now holds otherDir.
    EXPECT_EQ(ctx.quarnwIni().readInteger(Man, QStringLiteral("CNT"), 0), 3);
    EXPECT_EQ(ctx.quarnwIni().readString(Man, QStringLiteral("3")), otherDir);
    EXPECT_EQ(ctx.quarnwIni().readString(QStringLiteral("SETTING"), QStringLiteral("QmfPath")), partsDir);
}

class FavoritesEditorTest : public FileMenteTest
{
protected:
    void SetUp() override
    {
        FileMenteTest::SetUp();
        ctx.quarnwIni().writeInteger(Man, QStringLiteral("CNT"), 2);
        ctx.quarnwIni().writeString(Man, QStringLiteral("1"), partsDir);
        ctx.quarnwIni().writeString(Man, QStringLiteral("2"), otherDir);
        open();
        dlg = std::make_unique<TfrmSetSaveFolder>(form.get());
        dlg->setDirList(form->FavoriteMenu());
    }
    void TearDown() override
    {
        // The dialog was built with the form as its parent, so it must go first. If the form went
        // first, Qt would delete the dialog as its child and the unique_ptr would delete it again.
        dlg.reset();
        FileMenteTest::TearDown();
    }
    std::unique_ptr<TfrmSetSaveFolder> dlg;
};

TEST_F(FavoritesEditorTest, OpensWithTheMenuInOrder)
{
    ASSERT_EQ(dlg->RowCount(), 2);
    // The columns are the mark, the path, a flag that is 1 in the first row, and a four-digit
    // number that a move rewrites.
    EXPECT_EQ(
        dlg->Row(0), (QStringList { QStringLiteral("○"), partsDir, QStringLiteral("1"), QStringLiteral("0040") }));
    EXPECT_EQ(
        dlg->Row(1), (QStringList { QStringLiteral("○"), otherDir, QStringLiteral("0"), QStringLiteral("0050") }));
    EXPECT_EQ(dlg->findChild<QLabel *>(QStringLiteral("lbCnt"))->text(), QStringLiteral("2件"));
}

TEST_F(FavoritesEditorTest, AddingRefusesBadFolders)
{
    const struct
    {
        QString path;
        const char *message;
    } cases[] = {
        { tempPath(QStringLiteral("nowhere")), "有効なパスではありません" },
        { QStringLiteral("/"), "ルートドライブは登録できません" },
        { otherDir.toUpper() == otherDir ? otherDir.toLower() : otherDir.toUpper(), nullptr },
        { otherDir + u'/', "既に登録済です" },
    };
    for (const auto &c : cases) {
        if (!c.message)
            continue; // a differently cased path only exists where names ignore case
        // The texts pile up from call to call, so without clearing them value(0) would still be
        // the message of an earlier case.
        TQuarnMessageDlg::clearShownTexts();
        EXPECT_FALSE(dlg->AddFolder(c.path)) << c.path.toStdString();
        EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QString::fromUtf8(c.message));
    }
    const QString fresh = tempPath(QStringLiteral("fresh"));
    QDir().mkpath(fresh);
    EXPECT_TRUE(dlg->AddFolder(fresh));
    // The new third row gets 0030 although the rows loaded from the menu started with 0040 and
    // 0050, so these numbers need not rise down the list.
    EXPECT_EQ(dlg->Row(2), (QStringList { QStringLiteral("○"), fresh, QStringLiteral("0"), QStringLiteral("0030") }));
}

TEST_F(FavoritesEditorTest, MovingTheSecondUpAndApplyingMakesItTheDefault)
{
    dlg->setCurrentRow(1);
    // The argument 20 moves the current row up. Both rows are then numbered afresh from the top in
    // steps of ten, 0010 and 0020.
    dlg->MoveRow(20);
    EXPECT_EQ(dlg->Row(0).value(1), otherDir);
    EXPECT_EQ(dlg->Row(0).value(3), QStringLiteral("0010"));
    EXPECT_EQ(dlg->Row(1).value(3), QStringLiteral("0020"));
    dlg->setCurrentRow(0);
    dlg->MoveRow(20); // already first: nothing happens
    EXPECT_EQ(dlg->Row(0).value(1), otherDir);

    // The answer has to be set beforehand, because Apply asks its question before it returns.
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    EXPECT_TRUE(dlg->btnAplyClick());
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts().contains(QStringLiteral("2個の保存先フォルダーを登録します\nよろしいですか？")));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("適用しました")));
    EXPECT_EQ(form->FavoritePaths(), (QStringList { otherDir, partsDir }));
    EXPECT_EQ(ctx.quarnwIni().readString(QStringLiteral("SETTING"), QStringLiteral("QmfPath")), otherDir);
    EXPECT_EQ(ctx.quarnwIni().readString(Man, QStringLiteral("1")), otherDir);
}

TEST_F(FavoritesEditorTest, RemovedRowsGoOnApplyAndAnEmptyListIsRefused)
{
    dlg->setCurrentRow(0);
    // Deleting just marks the row with × and turns the button into one that restores it; the row
    // stays until Apply.
    dlg->btnDeleteClick();
    EXPECT_EQ(dlg->Row(0).value(0), QStringLiteral("×"));
    EXPECT_EQ(dlg->findChild<QPushButton *>(QStringLiteral("btnDelete"))->text(), QStringLiteral("登録復活"));
    dlg->setCurrentRow(1);
    dlg->btnDeleteClick();
    TQuarnMessageDlg::clearShownTexts();
    // With both rows marked, Apply stops at this one message without asking for confirmation, and
    // the menu keeps its two folders.
    EXPECT_FALSE(dlg->btnAplyClick());
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("登録するフォルダーがありません") });
    EXPECT_EQ(form->FavoritePaths(), (QStringList { partsDir, otherDir }));

    dlg->btnDeleteClick(); // restore the second
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    EXPECT_TRUE(dlg->btnAplyClick());
    EXPECT_EQ(dlg->RowCount(), 1);
    EXPECT_EQ(form->FavoritePaths(), QStringList { otherDir });
    EXPECT_EQ(ctx.quarnwIni().readInteger(Man, QStringLiteral("CNT"), 0), 1);
}

} // namespace
