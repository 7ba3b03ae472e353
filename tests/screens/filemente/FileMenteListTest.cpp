/*
 * Checks how the form lists a folder of part files: which files become rows, what the columns
 * show, how sorting, column layout and selection behave, and how the folder tree follows the
 * current folder. Tests put files or ini values in place first and then open the form, which reads
 * both. Column 0 is the row caption, so SubItem 0 stands in column 1 of the list. Settings kept
 * per list end in the number of the list kind, as in FClickColumn1 and DispGuide2, and closing the
 * form writes the sort order and the guide state back.
 */
#include "FileMenteTestSupport.h"

#include "PartFileFormat.h"
#include "PartFileTestSupport.h"
#include "PartsRow.h"
#include "QuarnPaths.h"

#include <climits>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

namespace {

TEST_F(FileMenteTest, ListsOnlyReadablePartFilesAndCountsEveryFileFound)
{
    writePart(partsDir + QStringLiteral("/b.qmf"), QStringLiteral("BBB-10"), u'0');
    // The upper-case extension must be accepted like the lower-case one. The fourth argument is a
    // short code, which the list shows in place of the long AAA-20-30.
    writePart(partsDir + QStringLiteral("/a.QMF"), QStringLiteral("AAA-20-30"), u'2', QStringLiteral("J8-1"),
        QStringLiteral("E1"));
    // This file has the right extension but cannot be read as a part, so it is counted and gets no
    // row.
    QFile junk(partsDir + QStringLiteral("/junk.qmf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a part file at all");
    junk.close();
    QFile other(partsDir + QStringLiteral("/note.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The listing does not go down into subfolders, so c.qmf is neither counted nor shown.
    QDir(partsDir).mkdir(QStringLiteral("sub"));
    writePart(partsDir + QStringLiteral("/sub/c.qmf"), QStringLiteral("CCC"));

    open();
    EXPECT_EQ(control<QLabel>("lbFilePath")->text(), partsDir);
    // Three files are found by extension, a.QMF, b.qmf and junk.qmf, but just two can be read. The
    // text file and the subfolder play no part in either number.
    EXPECT_EQ(control<QLabel>("lbPartsCount")->text(), QStringLiteral("3点"));
    ASSERT_EQ(form->RowCount(), 2);
    // Sorted by the order code, ascending: the short code "J8-1" before "BBB-10".
    EXPECT_EQ(form->SubItem(0, 0), QStringLiteral("BBB-10"));
    EXPECT_EQ(form->RowCaption(0), QStringLiteral("未"));
    EXPECT_EQ(form->SubItem(0, 6), QStringLiteral("未"));
    // The part from a.QMF is sorted by its short code: J comes after B, so it is the second row,
    // where AAA-20-30 would have been the first.
    EXPECT_EQ(form->SubItem(1, 0), QStringLiteral("J8-1"));
    EXPECT_EQ(form->SubItem(1, 1), QStringLiteral("4"));
    EXPECT_EQ(form->RowCaption(1), QStringLiteral("外"));
    EXPECT_EQ(form->SubItem(1, 6), QStringLiteral("済"));
    EXPECT_EQ(form->SubItem(1, 7), QStringLiteral("2024/01/02 03:04:05"));
    EXPECT_EQ(form->SubItem(1, 8), QStringLiteral("2025/06/07 08:09:10"));
    EXPECT_EQ(form->SubItem(1, 9), QStringLiteral("CAT-AAA-20-30"));
    EXPECT_EQ(form->SubItem(1, 11), QStringLiteral("a.QMF"));
    // Columns far to the right carry data for the program: the full path in 55, the raw kind in
    // 57, from which the caption in column 0 is made, and the code in 58.
    EXPECT_EQ(form->SubItem(1, 55), partsDir + QStringLiteral("/a.QMF"));
    EXPECT_EQ(form->SubItem(1, 57), QStringLiteral("2"));
    EXPECT_EQ(form->SubItem(1, 58), QStringLiteral("J8-1"));
    EXPECT_EQ(list()->topLevelItem(1)->background(0).color(), QColor(Qt::yellow));
    EXPECT_EQ(list()->topLevelItem(0)->background(0).color(), QColor(Qt::red));
}

// A part whose 2 MB file inflates to 2^31-1 bytes of drawing: the list never inflates a
// drawing, so the folder lists in bounded memory whether the limit refuses the file (no row) or
// a raised limit lets it stand (a row like any other, read whole only when it is selected).
TEST_F(FileMenteTest, FolderHoldingAnInflationBombListsInBoundedMemory)
{
    writePart(partsDir + QStringLiteral("/a.qmf"), QStringLiteral("AAA-10"));
    writeAll(partsDir + QStringLiteral("/bomb.qmf"), inflationBomb(INT_MAX, QStringLiteral("ZZZ-99")));
    // The default limit refuses the bomb, so two files are counted but one row appears. INT_MAX
    // lets it through, and both files get a row.
    for (const qint64 limit : { PartFileFormat::DefaultDrawingSizeLimit, qint64(INT_MAX) }) {
        SCOPED_TRACE(limit);
        PartFileFormat::setDrawingSizeLimit(limit);
        // The probe has to exist before the form opens, so that the growth it reports covers the
        // listing.
        const ResourceProbe probe;
        ASSERT_TRUE(probe.available());
        open();
        EXPECT_EQ(control<QLabel>("lbPartsCount")->text(), QStringLiteral("2点"));
        ASSERT_EQ(form->RowCount(), limit == INT_MAX ? 2 : 1);
        EXPECT_EQ(form->SubItem(0, 0), QStringLiteral("AAA-10"));
        if (limit == INT_MAX) {
            EXPECT_EQ(form->SubItem(1, 0), QStringLiteral("ZZZ-99"));
        }
        // The bound is 100 MiB, or 104,857,600 bytes, about a twentieth of what the drawing would
        // take if it were inflated.
        EXPECT_LT(probe.peakGrowth(), qint64(100) << 20);
        // The form is dropped so that the next pass opens a new one and lists the folder again
        // under the other limit.
        form.reset();
    }
    // The limit is set on PartFileFormat and not on the form, so it outlives the form and would
    // carry over into later tests in the same process.
    PartFileFormat::setDrawingSizeLimit(PartFileFormat::DefaultDrawingSizeLimit);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(FileMenteTest, EmptyFolderShowsZeroAndSelectAllDoesNothing)
{
    open();
    EXPECT_EQ(control<QLabel>("lbPartsCount")->text(), QStringLiteral("0点"));
    EXPECT_EQ(form->RowCount(), 0);
    click("sbtnSelAll");
    EXPECT_EQ(form->RowCount(), 0);
}

TEST_F(FileMenteTest, KindCaptions)
{
    // Kinds 1 and 3 share one caption, and so do 2 and 4. A kind outside 0 to 4, including the
    // null character, gives the question mark.
    const std::pair<char16_t, const char *> cases[] = { { u'0', "未" }, { u'1', "内" }, { u'3', "内" }, { u'2', "外" },
        { u'4', "外" }, { u'5', "？" }, { 0, "？" } };
    for (const auto &[kind, caption] : cases)
        EXPECT_EQ(PartsRow::KindCaption(kind), QString::fromUtf8(caption)) << int(kind);
}

TEST_F(FileMenteTest, PriceTextListsUsedRangesOnly)
{
    TVaskFILE f;
    // A new part has no range in use, so the text is empty and even the heading line is left out.
    f.PartsRec << TVaskParts();
    EXPECT_EQ(PartsRow::MakePriceText(f), QString());
    // This refers into the element of PartsRec, so nothing may be added to the list while r is in
    // use. Range 0 stays unused, which shows that a gap before a used range is skipped.
    TPriceRange &r = f.PartsRec[0].PriceRange[1];
    r.NUMMIN = 1;
    r.NUMMAX = 9;
    r.Uri = 12345;
    r.Nouki = 3;
    // The quantities are padded to five places, and the price gets a thousands separator: 12345
    // becomes 12,345.
    EXPECT_EQ(PartsRow::MakePriceText(f).toStdString(),
        std::string("■単価及び実働出荷日：表示金額は消費税含まず\r\n[    1～    9個]  単価 12,345 　(実働 3日目出荷)"));
}

TEST_F(FileMenteTest, SortingTheSameColumnTwiceReversesAndMovesTheMark)
{
    writePart(partsDir + QStringLiteral("/1.qmf"), QStringLiteral("b-code"));
    writePart(partsDir + QStringLiteral("/2.qmf"), QStringLiteral("A-code"));
    writePart(partsDir + QStringLiteral("/3.qmf"), QStringLiteral("c-code"));
    open();
    QHeaderView *header = list()->header();
    const QString caption = QStringLiteral("Korvel商品名");
    // Calling the signal stands in for a click on the header and so checks that the header is
    // connected; the later calls go straight to ColumnClick.
    header->sectionClicked(4);
    EXPECT_EQ(list()->headerItem()->text(4), QStringLiteral("▲") + caption);
    EXPECT_FALSE(list()->headerItem()->text(1).startsWith(QStringLiteral("▲")));
    // Changing to another column starts in ascending order. The same column again turns the order
    // round, and the mark changes from ▲ to ▼.
    form->ColumnClick(1);
    EXPECT_EQ(form->SubItem(0, 0), QStringLiteral("A-code"));
    EXPECT_EQ(form->SubItem(2, 0), QStringLiteral("c-code"));
    form->ColumnClick(1);
    EXPECT_TRUE(list()->headerItem()->text(1).startsWith(QStringLiteral("▼")));
    // The mark is part of the header text, so it must be taken off the old column again to leave
    // the bare caption.
    EXPECT_EQ(list()->headerItem()->text(4), caption);
    EXPECT_EQ(form->SubItem(0, 0), QStringLiteral("c-code"));
    EXPECT_EQ(form->SubItem(2, 0), QStringLiteral("A-code"));

    form->close();
    // The defaults -1 and true differ from the expected values, so a key that was never written
    // fails the test.
    EXPECT_EQ(ctx.quarnwIni().readInteger(QStringLiteral("PartsList"), QStringLiteral("FClickColumn1"), -1), 1);
    EXPECT_FALSE(ctx.quarnwIni().readBool(QStringLiteral("PartsList"), QStringLiteral("FSortjun1"), true));
}

TEST_F(FileMenteTest, StoredColumnLayoutIsAppliedAndWrittenBack)
{
    // Each pair is a column number and its width, in the order shown from left to right: column 1
    // comes first with 80, then column 0 with 40.
    ctx.quarnwIni().writeString(
        QStringLiteral("PartsList"), QStringLiteral("ListViewColInfo1A"), QStringLiteral("1,80;0,40;2,38"));
    open();
    QHeaderView *header = list()->header();
    EXPECT_EQ(header->logicalIndex(0), 1);
    EXPECT_EQ(header->logicalIndex(1), 0);
    EXPECT_EQ(header->sectionSize(1), 80);
    EXPECT_EQ(header->sectionSize(0), 40);
    form->IniWrite();
    // Just the start is compared, because the form adds the columns that the stored text did not
    // name.
    EXPECT_TRUE(ctx.quarnwIni()
                    .readString(QStringLiteral("PartsList"), QStringLiteral("ListViewColInfo1A"))
                    .startsWith(QStringLiteral("1,80;0,40;2,38;")));
    // Another kind keeps its own settings.
    EXPECT_FALSE(ctx.quarnwIni().valueExists(QStringLiteral("PartsList"), QStringLiteral("ListViewColInfo2A")));
}

TEST_F(FileMenteTest, CheckMarksFollowTheSelection)
{
    writePart(partsDir + QStringLiteral("/1.qmf"), QStringLiteral("A"));
    writePart(partsDir + QStringLiteral("/2.qmf"), QStringLiteral("B"));
    open({}, 2); // the redesign list (kind 1) has no check boxes
    QTreeWidgetItem *first = list()->topLevelItem(0);
    QTreeWidgetItem *second = list()->topLevelItem(1);
    // Ticking the box in code must select the row; the steps below check the other direction, from
    // the selection to the marks.
    second->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(second->isSelected());
    click("sbtnSelAll");
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    // Ctrl+Q clears the selection, and the boxes must follow.
    QTest::keyClick(list(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(form->SelectedRows(), QList<int>());
    EXPECT_EQ(second->checkState(0), Qt::Unchecked);
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->SelectedRows(), (QList<int> { 0, 1 }));
}

TEST_F(FileMenteTest, ClickingCheckBoxesAddsRowsToTheSelection)
{
    writePart(partsDir + QStringLiteral("/1.qmf"), QStringLiteral("A"));
    writePart(partsDir + QStringLiteral("/2.qmf"), QStringLiteral("B"));
    writePart(partsDir + QStringLiteral("/3.qmf"), QStringLiteral("C"));
    open({}, 2); // the redesign list (kind 1) has no check boxes
    // Finds the middle of a row's check box by asking the style, since its place depends on the
    // platform. The option must say that the item has a check indicator, otherwise the style
    // reserves no room for one.
    auto boxOf = [this](int row) {
        QStyleOptionViewItem option;
        option.initFrom(list());
        option.rect = list()->visualRect(list()->model()->index(row, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list()).center();
    };
    const QPoint box0 = boxOf(0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box0);
    EXPECT_EQ(form->SelectedRows(), QList<int> { 0 });
    const QPoint box2 = boxOf(2);
    // An ordinary click on a row would replace the selection. A click on the box must keep row 0
    // and add row 2.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box2);
    EXPECT_EQ(form->SelectedRows(), (QList<int> { 0, 2 }));
    // The row ticked last is the current one, so the screen's panel shows it.
    EXPECT_EQ(form->CurrentRow(), 2);
    // The box of row 0 is already ticked, so this click takes that row out and leaves row 2
    // selected.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box0);
    EXPECT_EQ(form->SelectedRows(), QList<int> { 2 });
}

TEST_F(FileMenteTest, DefaultFileIsSelectedFirstAndFlowPanelToggles)
{
    writePart(otherDir + QStringLiteral("/1.qmf"), QStringLiteral("A"));
    writePart(otherDir + QStringLiteral("/2.qmf"), QStringLiteral("B"));
    // The form is built by hand here because the default file has to be set before the form is
    // shown.
    form = std::make_unique<TfrmFileMenteComm>(nullptr, quint8(2));
    form->setDefaultFile(otherDir + QStringLiteral("/2.qmf"));
    form->show();
    waitListed();
    // The folder of the default file wins over partsDir from the settings, and its row becomes
    // current although 1.qmf is listed too.
    EXPECT_EQ(form->CurrentFolder(), otherDir);
    EXPECT_EQ(form->SubItem(form->CurrentRow(), 11), QStringLiteral("2.qmf"));
    EXPECT_EQ(form->FMyVaskFILE.PartsRec.value(0).SinaCD.toString(), QStringLiteral("B"));

    QWidget *guide = control<QWidget>("plGuide");
    EXPECT_TRUE(guide->isVisible());
    EXPECT_GE(guide->width(), 150); // the splitter leaves it room
    QLabel *first = control<QLabel>("lbGuideStep1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("①")));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(control<QPushButton>("sbtnFlow")->text(), QStringLiteral("操作ﾌﾛｰ\n非表示"));
    click("sbtnFlow");
    EXPECT_FALSE(guide->isVisible());
    // The caption names what the next click will do, so it changes whenever the panel is shown or
    // hidden.
    EXPECT_EQ(control<QPushButton>("sbtnFlow")->text(), QStringLiteral("操作ﾌﾛｰ\n表示"));
    form->close();
    EXPECT_FALSE(ctx.quarnwIni().readBool(QStringLiteral("PartsList"), QStringLiteral("DispGuide2"), true));
}

} // namespace

// The folder tree is wide enough to read and rooted at the user's data folder; a folder
// elsewhere moves the root up so that it can still be seen.
TEST_F(FileMenteTest, TheFolderTreeShowsThePartFoldersAndReachesTheRest)
{
    // The path is cleaned because it is compared as text with the paths that the model returns.
    const QString data = QDir::cleanPath(QuarnPaths::dataFolder());
    const QString parts = data + QStringLiteral("/部品");
    // A fresh installation: the part folder of the settings does not exist yet.
    QDir(parts).removeRecursively();
    ctx.quarnwIni().writeString(QStringLiteral("SETTING"), QStringLiteral("QmfPath"), parts);
    open();
    EXPECT_TRUE(QFileInfo(parts).isDir());
    auto *tree = form->findChild<QTreeView *>(QStringLiteral("PTShellTree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(tree->width(), 250);
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    // The root is asked for anew at each call, because opening a folder can move it.
    auto rootOf = [&] { return model->filePath(tree->rootIndex()); };
    EXPECT_EQ(rootOf(), data);
    EXPECT_EQ(model->filePath(tree->currentIndex()), parts);
    // The part folder is a visible row of the tree.
    QDeadlineTimer deadline(3000);
    // QFileSystemModel reads folders in a background thread, so the row may appear late; the loop
    // lets events run for up to three seconds.
    while (!deadline.hasExpired() && model->rowCount(tree->rootIndex()) == 0)
        serve(20);
    EXPECT_EQ(model->rowCount(tree->rootIndex()), 1);

    // A folder renamed in the tree: the shown path follows the new name.
    ASSERT_TRUE(QDir().mkpath(parts + QStringLiteral("/新しいフォルダー")));
    form->OpenFolder(parts + QStringLiteral("/新しいフォルダー"));
    ASSERT_EQ(form->CurrentFolder(), parts + QStringLiteral("/新しいフォルダー"));
    // Setting the data of an index makes QFileSystemModel rename the folder on disk, and the form
    // has to take over the new path.
    ASSERT_TRUE(model->setData(tree->currentIndex(), QStringLiteral("sub1")));
    EXPECT_EQ(form->CurrentFolder(), parts + QStringLiteral("/sub1"));
    EXPECT_EQ(model->filePath(tree->currentIndex()), parts + QStringLiteral("/sub1"));

    form->OpenFolder(otherDir); // outside the data folder
    // The root must be empty or a real parent of otherDir. The added slash keeps a root such as
    // /a/b from passing as the parent of /a/bc.
    EXPECT_TRUE(rootOf().isEmpty() || otherDir.startsWith(rootOf() + u'/')) << rootOf().toStdString();
    EXPECT_EQ(model->filePath(tree->currentIndex()), otherDir);
    EXPECT_EQ(form->CurrentFolder(), otherDir);

    form->OpenFolder(QStringLiteral("/")); // the top of everything is still reachable
    // An empty path means that the root index is invalid: the tree then shows the whole file
    // system, and / itself is a row that can be current.
    EXPECT_EQ(rootOf(), QString());
    EXPECT_EQ(model->filePath(tree->currentIndex()), QStringLiteral("/"));
    EXPECT_EQ(form->CurrentFolder(), QStringLiteral("/"));
}
