// The navigation guide driven through its controls on the sample catalogue, offscreen.

#include "Cp932.h"
#include "GuideFixture.h"
#include "MemIniFile.h"
#include "MruList.h"
#include "PageCells.h"
#include "QuarnMain.h"
#include "UnitPartsDisp.h"
#include "UnitPartsFind.h"
#include "UnitPopWinBase.h"
#include "UnitSelNode.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Searches the whole depth of the tree for the exact text in the first column. With equal texts
// the first match is returned, and with none value(0) gives a null pointer, so callers check the
// result where they go on to use it.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.value(0);
}

// A file that cannot be opened reads as empty text, which makes the comparison in the test fail.
// It is opened without text mode, so the expected strings must spell out "\r\n".
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? Cp932::decode(f.readAll()) : QString();
}

// The cell of a grid whose hidden data names code; (-1, -1) when none.
QPoint cellOf(TQuarnHtmlGrid *grid, const QString &code)
{
    // Goes row by row, so the topmost and then leftmost cell wins when a code appears in several.
    // Note the order of the arguments: cell() and the returned point take the column first.
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            if (PageCells::ParseHidden(grid->cell(c, r)).Codes.contains(code))
                return QPoint(c, r);
    return QPoint(-1, -1);
}

} // namespace

TEST_F(GuideTest, MainWindowSearchButtonOpensTheCategoryTree)
{
    ctx.isVerCheck = false;
    ctx.MemberType = tECUser;
    ctx.PDFCatalogVer = QStringLiteral("0");
    ctx.REG_SysVer = 5031;
    // Stands in for the user at the dialogs the main window opens: the panel gets job 1 and is
    // accepted, and other dialogs are rejected. The function is static, so it outlives this test's
    // windows until it is replaced.
    TfrmQuarnwMain::setPanelAnswer([](QDialog *d) {
        if (auto *panel = qobject_cast<TfrmPopWinBase *>(d)) {
            panel->FJobNo = 1;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    auto *main = new TfrmQuarnwMain({ QStringLiteral("QuarnW") });
    main->show();
    main->findChild<QToolButton *>(QStringLiteral("tbtnKensaku"))->click();
    // The guide is looked up by its class name rather than opened through openGuide(), because the
    // test is about the button creating it.
    auto *guide = qobject_cast<TfrmQuarnGuide *>(TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")));
    ASSERT_NE(guide, nullptr);
    auto *tree = child<QTreeWidget>(guide, "tvBunrui");
    // The tree may still be empty when the click returns, so events are served until its single
    // root is there.
    ASSERT_TRUE(serveUntil([&] { return tree->topLevelItemCount() == 1; }));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("取扱商品一覧"));
    QStringList top;
    for (int i = 0; i < root->childCount(); ++i)
        top << root->child(i)->text(0);
    EXPECT_EQ(top,
        (QStringList { QStringLiteral("プレート・板金"), QStringLiteral("シャフト"),
            QStringLiteral("スペーサ・ブロック"), QStringLiteral("伝動・回転部品") }));
    EXPECT_TRUE(root->child(0)->isExpanded());
    EXPECT_EQ(guide->guideMes(), QStringLiteral("<A href=\"0\">取扱商品一覧</A>"));
    delete frmQuarnWork;
    delete main;
    // An empty function removes the answer, which would otherwise also serve the tests that
    // follow.
    TfrmQuarnwMain::setPanelAnswer({});
}

// The main window's code search reaches the guide while the guide still shows the result list
// of its own search: the search runs on the new code, also when it is the text the guide holds.
TEST_F(GuideTest, MainWindowCodeSearchEndsTheGuidesResultList)
{
    ctx.isVerCheck = false;
    ctx.MemberType = tECUser;
    ctx.PDFCatalogVer = QStringLiteral("0");
    ctx.REG_SysVer = 5031;
    QString typed;
    // Holds typed by reference, so each round of the loop below can put another code into the
    // panel without setting a new answer.
    TfrmQuarnwMain::setPanelAnswer([&typed](QDialog *d) {
        auto *panel = qobject_cast<TfrmPopKensaku *>(d);
        if (!panel)
            return int(QDialog::Rejected);
        // The panel runs its own search handler and the test returns the result that handler has
        // set, so the panel itself decides whether it was accepted.
        panel->edtMirvCode->setText(typed);
        panel->sbtnFindMirvClick();
        return panel->result();
    });
    auto *main = new TfrmQuarnwMain({ QStringLiteral("QuarnW") });
    main->show();
    TfrmQuarnGuide *guide = openGuide();
    auto *edit = child<QLineEdit>(guide, "edtMirvCode");
    auto *combo = child<QComboBox>(guide, "cmbMirvCode");
    auto *button = child<QToolButton>(guide, "sbtnFindMirv");
    // Brings the guide into the state under test: "SLV-D1*" has several hits, so the list is up
    // and the button reads "クリア". Pressed in this state, the guide's own button would empty the
    // list instead of searching.
    edit->setText(QStringLiteral("SLV-D1*"));
    guide->sbtnFindMirvClick();
    ASSERT_EQ(button->text(), QStringLiteral("クリア"));
    // From here on messages are collected afresh, so the check after the loop covers only the
    // searches from the main window.
    TQuarnMessageDlg::clearShownTexts();

    const struct
    {
        const char *code;
        const char *page;
        // The first case repeats the very text the guide holds; the second is a single hit, which
        // must take the list away.
        bool list; // several hits: the result list again
    } cases[] = { { "SLV-D1*", "0303", true }, { "BLK-SS400", "0302", false } };
    for (const auto &c : cases) {
        typed = QString::fromUtf8(c.code);
        // Moves to another page first. Otherwise page 0303, left from the guide's own search,
        // would satisfy the check below even if no new search had run.
        guide->partsDisp()->DispPage(QStringLiteral("0101"));
        main->findChild<QToolButton *>(QStringLiteral("tbtnKensaku"))->click();
        EXPECT_EQ(edit->text(), typed) << c.code;
        EXPECT_EQ(guide->partsDisp()->NowPage(), QString::fromUtf8(c.page)) << c.code;
        // The code just searched for stands first in the stored list of recent codes.
        EXPECT_EQ(TMruList(QStringLiteral("frmQuarnGuide.MRUListMirv")).items().value(0), typed) << c.code;
        EXPECT_EQ(combo->isVisible(), c.list) << c.code;
        EXPECT_EQ(button->text(), c.list ? QStringLiteral("クリア") : QStringLiteral("検索")) << c.code;
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString(); // no "not found"
    delete frmQuarnWork;
    delete main;
    TfrmQuarnwMain::setPanelAnswer({});
}

// Every row of the sample similar-code table leads to a category of the sample catalogue
// (the similar-product window's "②").
TEST_F(GuideTest, SimilarCodeRowsNameCategoriesOfTheCatalogue)
{
    TfrmQuarnGuide *guide = openGuide();
    const MemIniFile table(quarndb() + QStringLiteral("QUARN_NEARLY_CODE.ini"));
    const QStringList types = table.readSection(QStringLiteral("DATA"));
    // With an empty section the loop would check nothing and the test would still pass.
    ASSERT_FALSE(types.isEmpty());
    for (const QString &type : types) {
        // The category code is the sixth of the comma-separated fields, so its index is 5.
        const QString category = table.readString(QStringLiteral("DATA"), type).split(u',').value(5);
        EXPECT_TRUE(guide->SelectBunruiByCode(category)) << type.toStdString() << " " << category.toStdString();
    }
}

// A catalogue page shown in a narrow work window leaves the window as wide as it was: the
// page header gives way.
TEST_F(GuideTest, PageHeaderDoesNotWidenTheWorkWindow)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmQuarnWork *w = work();
    w->resize(700, 700);
    // The layout needs the event loop to settle. The width is measured afterwards because the
    // window may end up at another width than the 700 asked for.
    serveFor(50);
    const int width = w->width();
    for (const char *page : { "0101", "0106", "0303" }) {
        ASSERT_TRUE(guide->setPage(QString::fromUtf8(page)));
        serveFor(50);
        EXPECT_EQ(w->width(), width) << page;
        auto *name = child<QLabel>(guide->partsDisp(), "lbPageName");
        // Measures the label's text in its own font: what is displayed has to fit into the width
        // the label was given. A tooltip must be there for each of the pages as well.
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width()) << page;
        EXPECT_FALSE(name->toolTip().isEmpty()) << page;
    }
}

TEST_F(GuideTest, CategoryShowsTilesAndAPageTileOpensItsGroups)
{
    TfrmQuarnGuide *guide = openGuide();
    ASSERT_TRUE(guide);
    auto *tree = child<QTreeWidget>(guide, "tvBunrui");
    QTreeWidgetItem *shaft = findItem(tree, QStringLiteral("シャフト"));
    ASSERT_TRUE(shaft);
    // Selecting the node is enough to show its category; no click is needed.
    tree->setCurrentItem(shaft);
    TfrmPartsFind *find = guide->partsFind();
    EXPECT_EQ(guide->activePage(), find);
    // Cell (0, 0) holds the heading with the number of hits, and the tiles begin in row 1, so cell
    // (1, 1) is the second category.
    EXPECT_EQ(find->categoryGrid()->cell(0, 0), QStringLiteral("■カテゴリーの一覧 （2件一致）"));
    EXPECT_TRUE(find->categoryGrid()->cell(1, 1).contains(QStringLiteral("段付きシャフト")));
    QStringList pages;
    for (const TPageInfo &p : find->pages())
        pages << p.Page;
    // The order counts too, and it is not that of the page numbers: 0203 comes before 0202.
    EXPECT_EQ(pages, (QStringList { "0201", "0203", "0202", "0204" }));
    EXPECT_EQ(guide->guideMes(), QStringLiteral("<A href=\"0\">取扱商品一覧</A> ＞ <A href=\"7\">シャフト</A>"));
    serveFor(100);
    guide->grab().save(artefact(QStringLiteral("guide-category-tiles.png")));

    // A category tile opens that category.
    ASSERT_TRUE(clickAnchor(find->categoryGrid(), 0, 1, QStringLiteral("8")));
    ASSERT_TRUE(serveUntil([&] { return tree->currentItem()->text(0) == QStringLiteral("直シャフト"); }));
    EXPECT_FALSE(find->categoryGrid()->isVisible()); // a leaf lists only its pages
    EXPECT_EQ(find->pages().size(), 2);

    // The page tile of the brackets opens its three groups, the first one drawn.
    tree->setCurrentItem(findItem(tree, QStringLiteral("L形・T形ブラケット")));
    TQuarnHtmlGrid *pageGrid = find->pageGrid();
    // Looks for the tile by its link instead of assuming a column. If it is missing, the column
    // stays -1 and the assertion stops the test before the click.
    QPoint tile(-1, -1);
    for (int c = 0; c < pageGrid->ColCount(); ++c)
        if (pageGrid->cell(c, 1).contains(QStringLiteral("href=\"0106\"")))
            tile = QPoint(c, 1);
    ASSERT_GE(tile.x(), 0);
    ASSERT_TRUE(clickAnchor(pageGrid, tile.x(), tile.y(), QStringLiteral("0106")));
    TfrmPartsDisp *disp = guide->partsDisp();
    EXPECT_EQ(guide->activePage(), disp);
    EXPECT_EQ(disp->NowPage(), QStringLiteral("0106"));
    EXPECT_EQ(disp->groupGrid()->ColCount(), 3);
    // The filled circle marks the group being shown and the open circle the others, so group one
    // of three is active.
    EXPECT_TRUE(disp->groupGrid()->cell(0, 0).contains(QStringLiteral(" ● L形ステー")));
    EXPECT_TRUE(disp->groupGrid()->cell(2, 0).contains(QStringLiteral(" ○ コの字ステー")));
    EXPECT_NE(cellOf(disp->matrixGrid(), QStringLiteral("STL-SS400")), QPoint(-1, -1));
    // The first cell beyond the headings becomes current only while events are served, hence the
    // wait. The model's index() takes the row first, unlike cell(); at (1, 1) the two agree.
    ASSERT_TRUE(
        serveUntil([&] { return disp->matrixGrid()->currentIndex() == disp->matrixGrid()->model()->index(1, 1); }));

    // Another group, then back twice: the previous group, then the category.
    ASSERT_TRUE(clickAnchor(disp->groupGrid(), 2, 0, QStringLiteral("G01063")));
    EXPECT_NE(cellOf(disp->matrixGrid(), QStringLiteral("STU-SS400")), QPoint(-1, -1));
    serveFor(100);
    guide->grab().save(artefact(QStringLiteral("guide-page.png")));
    auto *back = child<QToolButton>(guide, "sbtnBack");
    ASSERT_TRUE(back->isEnabled());
    // Showing another group counts as a step of its own in the history, so the first click stays
    // on the page and only the second one leaves it for the category.
    back->click();
    EXPECT_TRUE(disp->groupGrid()->cell(0, 0).contains(QStringLiteral(" ● ")));
    EXPECT_NE(cellOf(disp->matrixGrid(), QStringLiteral("STL-SS400")), QPoint(-1, -1));
    back->click();
    EXPECT_EQ(guide->activePage(), find);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("L形・T形ブラケット"));
}

TEST_F(GuideTest, CodeSearchesOpenTheGroupOfTheCode)
{
    TfrmQuarnGuide *guide = openGuide();
    auto *edit = child<QLineEdit>(guide, "edtMirvCode");
    // The code is typed in full-width characters and still has to find the half-width
    // "STU-SUS304".
    edit->setText(QStringLiteral("ＳＴＵ－ＳＵＳ３０４"));
    guide->sbtnFindMirvClick();
    TfrmPartsDisp *disp = guide->partsDisp();
    EXPECT_EQ(disp->NowPage(), QStringLiteral("0106"));
    EXPECT_TRUE(disp->groupGrid()->cell(2, 0).contains(QStringLiteral(" ● ")));
    int col = 0, row = 0;
    // The search also selects the cell of the code. The hidden data of that cell tells which of
    // its codes is chosen, which the position alone would not.
    ASSERT_TRUE(disp->matrixGrid()->selectedCell(&col, &row));
    EXPECT_EQ(PageCells::ParseHidden(disp->matrixGrid()->cell(col, row)).selectedCode(), QStringLiteral("STU-SUS304"));
    // The tree and the guide text follow the code search to the category of the page found.
    EXPECT_EQ(child<QTreeWidget>(guide, "tvBunrui")->currentItem()->text(0), QStringLiteral("L形・T形ブラケット"));
    EXPECT_TRUE(guide->guideMes().endsWith(
        QStringLiteral("＞ <A href=\"5\">ブラケット</A> ＞ <A href=\"6\">L形・T形ブラケット</A>")));

    // Several hits: the list over the edit, and "クリア" empties it again.
    edit->setText(QStringLiteral("SLV-D1*"));
    // The asterisk matches several codes: five entries fill the list, and the page of a hit, 0303,
    // is already open behind it.
    guide->sbtnFindMirvClick();
    auto *combo = child<QComboBox>(guide, "cmbMirvCode");
    auto *button = child<QToolButton>(guide, "sbtnFindMirv");
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(button->text(), QStringLiteral("クリア"));
    EXPECT_EQ(disp->NowPage(), QStringLiteral("0303"));
    // The same handler now clears, because the list is showing; the button's text tells which of
    // the two a press will do.
    guide->sbtnFindMirvClick();
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(button->text(), QStringLiteral("検索"));

    // Hidden and unknown codes are not found; the page search formats the number.
    TQuarnMessageDlg::clearShownTexts();
    edit->setText(QStringLiteral("PLA-SUS316"));
    guide->sbtnFindMirvClick();
    // The whole list of messages is compared, so a second message would fail the test as well.
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("PLA-SUS316は見つかりませんでした。") });
    auto *page = child<QLineEdit>(guide, "edtPage");
    // "303" is filled up with a zero to page "0303".
    page->setText(QStringLiteral("303"));
    guide->sbtnFindPageClick();
    EXPECT_EQ(disp->NowPage(), QStringLiteral("0303"));
    TQuarnMessageDlg::clearShownTexts();
    // Page "0" is passed over without a message: after both searches the list holds only the one
    // for 12, which quotes the number as typed, without leading zeros.
    page->setText(QStringLiteral("0"));
    guide->sbtnFindPageClick();
    page->setText(QStringLiteral("12"));
    guide->sbtnFindPageClick();
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("12ページは、見つかりませんでした。") });
}

TEST_F(GuideTest, TwelfthCodeOfASharedCellGoesToThePartDesign)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmPartsDisp *disp = guide->partsDisp();
    ASSERT_TRUE(disp->DispPage(QStringLiteral("0303")));
    TQuarnHtmlGrid *grid = disp->matrixGrid();
    EXPECT_EQ(PageCells::ParseHidden(grid->cell(1, 1)).Codes.size(), 12);
    // 12 * 12 + 249 = 393 is the least height accepted for the row that holds the cell with twelve
    // codes.
    EXPECT_GE(grid->rowHeight(1), 12 * 12 + 249);
    // The number at the end of the link counts from 0, so 11 picks the twelfth code, SLV-D14.
    ASSERT_TRUE(clickAnchor(grid, 1, 1, QStringLiteral("クリックして選択11")));
    // Parsed again after the click, because the choice is kept in the text of the cell; data read
    // before it would still show the old choice.
    const PageCells::THiddenData data = PageCells::ParseHidden(grid->cell(1, 1));
    EXPECT_EQ(data.selectedCode(), QStringLiteral("SLV-D14"));
    EXPECT_TRUE(grid->cell(1, 1).contains(QStringLiteral("evt_icon2.jpg"))); // the twelfth code's icon

    // The link names SLV-D03, but the part design has to receive SLV-D14, the code chosen in the
    // cell. The choice therefore has to be made before this click.
    ASSERT_TRUE(clickAnchor(grid, 1, 1, QStringLiteral("DE:SLV-D03")));
    auto *vask = qobject_cast<TfrmVask *>(TfrmQuarnWork::Instance(QStringLiteral("TfrmVask")));
    ASSERT_TRUE(vask);
    EXPECT_EQ(vask->args.value(0), QStringLiteral("SLV-D14"));
    EXPECT_EQ(frmQuarnWork->VASK_QueryMode(), tSinacd);

    // The catalogue PDF of a single cell opens with its program; the photo switch draws shapes.
    const QPoint single = cellOf(grid, QStringLiteral("SLV-DL"));
    ASSERT_TRUE(clickAnchor(grid, single.x(), single.y(), QStringLiteral("CT:SLV-DL")));
    // The fixture's list shows what was opened. Exactly one entry is required before opened[0] is
    // read.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("catalogpdf/C0303.pdf")));
    ASSERT_TRUE(clickAnchor(grid, single.x(), single.y(), PageCells::PictureLink));
    // After the switch the text of the cell points to the picture in the draw folder.
    EXPECT_TRUE(grid->cell(single.x(), single.y()).contains(QStringLiteral("/draw/SLV-DL.jpg")));
}

TEST_F(GuideTest, FavouritesAreSavedAfterEveryChange)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmPartsDisp *disp = guide->partsDisp();
    // With an empty page number the page is found from the code alone.
    ASSERT_TRUE(disp->DispPage(QString(), QStringLiteral("PLA-SS400")));
    TQuarnHtmlGrid *grid = disp->matrixGrid();
    const QPoint cell = cellOf(grid, QStringLiteral("PLA-SS400"));
    ASSERT_TRUE(clickAnchor(grid, cell.x(), cell.y(), QStringLiteral("FV:PLA-SS400")));
    const QString entry = QStringLiteral("PLA-SS400: 平板・穴付きプレート [平板 平板プレート(鉄 黒皮)]");
    // Each level of the tree adds one tab in the file: the root has none and the entry has one.
    // The file is read straight after the click, so the change must have been written by then.
    EXPECT_EQ(fileText(favoritesFile()), QStringLiteral("お気に入り\r\n\t") + entry + QStringLiteral("\r\n"));
    TQuarnMessageDlg::clearShownTexts();
    // The same code a second time is refused with a message.
    ASSERT_TRUE(clickAnchor(grid, cell.x(), cell.y(), QStringLiteral("FV:PLA-SS400")));
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("PLA-SS400は登録済みです") });

    // Folders: new names, a colon and characters outside the code page refused.
    auto *fav = child<QTreeWidget>(guide, "tvFavorite");
    fav->setCurrentItem(fav->topLevelItem(0));
    child<QAbstractButton>(guide, "sbtnNewFolder")->click();
    // A new folder becomes the current item, so the root is selected again to put the second
    // folder beside the first. "New Folder" is taken by then, which gives "New Folder1".
    fav->setCurrentItem(fav->topLevelItem(0));
    child<QAbstractButton>(guide, "sbtnNewFolder")->click();
    QTreeWidgetItem *second = fav->currentItem();
    EXPECT_EQ(second->text(0), QStringLiteral("New Folder1"));
    EXPECT_TRUE(fileText(favoritesFile()).contains(QStringLiteral("\tNew Folder1\r\n")));
    TQuarnMessageDlg::clearShownTexts();
    // Setting the text of an item has the same effect as renaming it by hand. The colon is dropped
    // and the rest of the name kept.
    second->setText(0, QStringLiteral("治具:部品"));
    EXPECT_EQ(second->text(0), QStringLiteral("治具部品"));
    EXPECT_TRUE(fileText(favoritesFile()).contains(QStringLiteral("\t治具部品\r\n")));
    // This name is refused as a whole and the previous one comes back. With the colon before it,
    // that makes two messages, one for each rename.
    second->setText(0, QStringLiteral("治具🙂"));
    EXPECT_EQ(second->text(0), QStringLiteral("治具部品"));
    EXPECT_EQ(shownTexts().size(), 2);
    EXPECT_TRUE(shownTexts()[1].startsWith(QStringLiteral("フォルダー名に使用できない文字")));

    // Move the entry into the folder through the dialog, with its refusals.
    QTreeWidgetItem *entryItem = findItem(fav, entry);
    // The dialog is given the tree but no item, so the entry to be moved has to be the current one
    // beforehand.
    fav->setCurrentItem(entryItem);
    TfrmSelNode dialog(guide);
    dialog.SrcTree(fav);
    auto *targets = child<QTreeWidget>(&dialog, "tvFavorite");
    TQuarnMessageDlg::clearShownTexts();
    // Pressing the button without a target, and then with the parent the entry already has, moves
    // nothing and gives one message each.
    targets->setCurrentItem(nullptr);
    dialog.btnSelClick();
    targets->setCurrentItem(targets->topLevelItem(0)); // its own parent
    dialog.btnSelClick();
    EXPECT_EQ(shownTexts(),
        (QStringList {
            QStringLiteral("移動先を選択してください"), QStringLiteral("移動先が同じです。他を選択してください") }));
    targets->setCurrentItem(findItem(targets, QStringLiteral("治具部品")));
    dialog.btnSelClick();
    // The entry now has two tabs and follows its folder; "New Folder" stays empty at the first
    // level.
    EXPECT_EQ(fileText(favoritesFile()),
        QStringLiteral("お気に入り\r\n\tNew Folder\r\n\t治具部品\r\n\t\t") + entry + QStringLiteral("\r\n"));

    // A folder cannot go below itself; "全削除" leaves the root, saved at once.
    QTreeWidgetItem *folder = findItem(fav, QStringLiteral("治具部品"));
    // The target is the entry inside the folder itself. Moving there would cut the folder off from
    // the root, so it has to stay where it is.
    guide->MoveFolder(folder, findItem(fav, entry));
    EXPECT_TRUE(findItem(fav, QStringLiteral("治具部品"))->parent() == fav->topLevelItem(0));
    // The answer must be set before the click, because the question is asked while the click is
    // being handled.
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    child<QAbstractButton>(guide, "sbtnAllDelete")->click();
    EXPECT_EQ(fileText(favoritesFile()), QStringLiteral("お気に入り\r\n"));
}

TEST_F(GuideTest, NameSearchListsThePagesFound)
{
    TfrmQuarnGuide *guide = openGuide();
    child<QLineEdit>(guide, "edtPartsName")->setText(QStringLiteral("からー"));
    guide->sbtnFindNameClick();
    TfrmPartsFind *find = guide->partsFind();
    EXPECT_EQ(guide->activePage(), find);
    EXPECT_EQ(find->pages().size(), 2);
    // The heading of the page list ends with a space, unlike that of the category list, and the
    // comparison is exact.
    EXPECT_EQ(find->pageGrid()->cell(0, 0), QStringLiteral("■ページの一覧 （2件一致） "));
    EXPECT_EQ(find->categories().size(), 1);
    // The progress bar is hidden again by the time the search returns.
    EXPECT_FALSE(child<QWidget>(guide, "ProgressBar")->isVisible());
    EXPECT_FALSE(guide->backEnabled()); // the search itself adds no history
}

TEST_F(GuideTest, CategoryCodesSelectTheirNode)
{
    TfrmQuarnGuide *guide = openGuide();
    auto *tree = child<QTreeWidget>(guide, "tvBunrui");
    EXPECT_TRUE(guide->SelectBunruiByCode(QStringLiteral("1010100")));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("平板・穴付きプレート"));
    EXPECT_EQ(guide->BunruiCode(), QStringLiteral("1010100"));
    // Characters 4 and 5 "00": the property shows the parent of the node, the selection the
    // node itself.
    guide->setBunruiCode(QStringLiteral("1010000"));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("プレート・板金"));
    EXPECT_TRUE(guide->SelectBunruiByCode(QStringLiteral("1010000")));
    EXPECT_EQ(guide->BunruiCode(), QStringLiteral("1010000"));
    // An unknown code returns false here and is ignored by the property below; both leave the node
    // selected before in place.
    EXPECT_FALSE(guide->SelectBunruiByCode(QStringLiteral("8888888")));
    guide->setBunruiCode(QStringLiteral("8888888"));
    EXPECT_EQ(guide->BunruiCode(), QStringLiteral("1010000"));
    // The index of the node already shown shows it again.
    guide->setBunruiIndex(1);
    // The current item of the tree does not change here, and Qt sends no signal for that. The list
    // still has to appear, which is waited for.
    ASSERT_TRUE(serveUntil([&] { return guide->activePage() == guide->partsFind(); }));
    EXPECT_EQ(guide->partsFind()->categories().size(), 2);
}

TEST_F(GuideTest, SwapAndFavouriteEntriesShowTheirPage)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmPartsDisp *disp = guide->partsDisp();
    ASSERT_TRUE(disp->DispPage(QStringLiteral("0101")));
    TQuarnHtmlGrid *grid = disp->matrixGrid();
    EXPECT_EQ(grid->ColCount(), 4); // three materials and the headings
    EXPECT_EQ(grid->RowCount(), 3);
    // Swaps the axes: 4 columns and 3 rows become 3 columns and 4 rows, headings included.
    child<QPushButton>(disp, "sbtnChgXY")->click();
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->RowCount(), 4);
    // The first code of cell (1, 1) is searched again and its cell selected.
    int col = 0, row = 0;
    ASSERT_TRUE(grid->selectedCell(&col, &row));
    EXPECT_EQ(QPoint(col, row), QPoint(1, 1));
    // The swap is not in the settings yet; it is written by SaveSettings(). A missing key also
    // reads as false through the default.
    EXPECT_TRUE(ctx.quarnwIni().readBool(QStringLiteral("frmPartsDisp"), QStringLiteral("FDispChged"), false) == false);
    disp->SaveSettings();
    EXPECT_TRUE(ctx.quarnwIni().readBool(QStringLiteral("frmPartsDisp"), QStringLiteral("FDispChged"), false));

    // A favourite entry shows the page of its code.
    ASSERT_TRUE(guide->AddFavorite(QStringLiteral("SFR-S45C: 止め輪溝付きシャフト [止め輪溝付きシャフト]")));
    auto *fav = child<QTreeWidget>(guide, "tvFavorite");
    QTreeWidgetItem *entry = fav->currentItem();
    const QRect r = fav->visualItemRect(entry);
    // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to
    // the tree.
    QTest::mouseClick(fav->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(disp->NowPage(), QStringLiteral("0203"));
    // Deleting a folder asks first; No keeps it.
    fav->setCurrentItem(fav->topLevelItem(0));
    guide->AddFavoriteFolder();
    QTreeWidgetItem *folder = fav->currentItem();
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    child<QAbstractButton>(guide, "sbtnDelete")->click();
    // Two children: the favourite added above and the folder, which "No" has kept.
    EXPECT_EQ(fav->topLevelItem(0)->childCount(), 2);
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    // The folder is selected again so that the button deletes it and not another item; the
    // favourite remains as the only child.
    fav->setCurrentItem(folder);
    child<QAbstractButton>(guide, "sbtnDelete")->click();
    EXPECT_EQ(fav->topLevelItem(0)->childCount(), 1);
}

TEST_F(GuideTest, SimilarProductButtonOpensItsWindowAndTheGuideClosesIt)
{
    // Local counters; this opened hides the fixture's list of the same name within the test.
    int opened = 0, closed = 0;
    // Counters take the place of the real window. The two functions are static and refer to local
    // variables, so they must be emptied before the test ends.
    TfrmQuarnGuide::setSimilarSearchOpener([&] { ++opened; });
    TfrmQuarnGuide::setSimilarSearchCloser([&] { ++closed; });
    TfrmQuarnGuide *guide = openGuide();
    auto *button = child<QPushButton>(guide, "sbtnRuiji");
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(button->isEnabled()); // the window enables it again
    // The window's blink: the button takes yellow and goes back to the button face.
    button->setEnabled(true);
    auto *blink = child<QTimer>(guide, "Timer1");
    // A short interval keeps the wait for the yellow phase brief.
    blink->setInterval(10);
    blink->start();
    ASSERT_TRUE(serveUntil([&] { return button->palette().color(QPalette::Button) == QColor(Qt::yellow); }));
    child<QPushButton>(guide, "sbtnClose")->click();
    // The guide goes away only while events are served. After this its controls, such as button
    // and blink, must not be used any more.
    ASSERT_TRUE(serveUntil([] { return TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")) == nullptr; }));
    EXPECT_EQ(closed, 1);
    TfrmQuarnGuide::setSimilarSearchOpener({});
    TfrmQuarnGuide::setSimilarSearchCloser({});
}

TEST_F(GuideTest, EnterMovesThroughTheRowsOfTheMatrix)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmPartsDisp *disp = guide->partsDisp();
    ASSERT_TRUE(disp->DispPage(QStringLiteral("0101"))); // two rows below the headings
    TQuarnHtmlGrid *grid = disp->matrixGrid();
    // Starts in the first row below the headings, in column 2, which all the moves have to keep.
    grid->selectCell(2, 1);
    int col = 0, row = 0;
    // With rows 1 and 2 available, Enter goes from 1 to 2 and then wraps to 1. With Shift it goes
    // backwards: from 1 it wraps to 2, then returns to 1. The heading row 0 is skipped both ways.
    const std::pair<Qt::KeyboardModifiers, int> moves[]
        = { { Qt::NoModifier, 2 }, { Qt::NoModifier, 1 }, { Qt::ShiftModifier, 2 }, { Qt::ShiftModifier, 1 } };
    for (const auto &[modifiers, expected] : moves) {
        QTest::keyClick(grid, Qt::Key_Return, modifiers);
        ASSERT_TRUE(grid->selectedCell(&col, &row));
        EXPECT_EQ(QPoint(col, row), QPoint(2, expected));
    }
}
