// The page display's cell texts as the system writes them, the edits a click makes in them,
// the list-layout positions and the code searches of the sample catalogue.

#include "PageCells.h"
#include "CalcFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace PageCells;

namespace {

const TPictures kDoc { QStringLiteral("/doc/") };
// One arg() call fills every %1, so all the actions of a cell refer to the same code.
const QString kActions = QStringLiteral(
    R"(<P align="center"><A href="CT:%1"><IMG src="file:///doc/img/btn_catalog.jpg"></A><A href="YN:%1"><IMG src="file:///doc/img/btn_price.jpg"></A></P>)"
    R"(<P align="center"><A href="DE:%1"><IMG src="file:///doc/img/btn_sekkei.jpg"></A></P>)"
    R"(<P align="center"><A href="FV:%1"><IMG src="file:///doc/img/btn_favorite.jpg"></A></P>)");
const QString kRule = QStringLiteral(R"(<P align="center">―――――――――――――</P>)");

TMirvCDInfo code(const char *mirv, const char *kind, const char *detail)
{
    TMirvCDInfo c;
    c.MirvCD = QString::fromUtf8(mirv);
    c.Kind = QString::fromUtf8(kind);
    c.Spec = QString::fromUtf8(detail);
    c.PartsName = QStringLiteral("L形プレート");
    return c;
}

// The lists run in parallel: index i in each of them describes the same code, so they need equal
// lengths. The second code has an empty spec and kind 1, the first a spec and kind 0, which covers
// both forms of a line.
TMirvFuku shared()
{
    TMirvFuku f;
    f.PartsName = QStringLiteral("平板プレート");
    f.MirvCD = { QStringLiteral("PLA-SS400"), QStringLiteral("PLA-SPCC") };
    f.Spec = { QStringLiteral("鉄 黒皮"), QString() };
    f.DispIndex = { 1, 2 };
    f.Kind = { QStringLiteral("0"), QStringLiteral("1") };
    return f;
}

} // namespace

TEST(PageCells, SingleCellWithAndWithoutEventIcon)
{
    // The hidden head holds the selected index, the number of codes and then code;kind for each:
    // 0;1;PLL-SS400;0. Later edits read the cell's state back from it, so its form matters as much
    // as the visible text. Kind 0 shows no icon.
    const QString plain
        = QStringLiteral(
              R"(<Z>0;1;PLL-SS400;0</Z><P align="center">L形プレート</P><P align="center">)"
              R"(<A href="クリックして写真／図形の切り替え" title="PLL-SS400"><IMG src="file:///doc/no_data.jpg" width="100" height="100"></A></P>)"
              R"(<P align="center">MirvCode</P>)")
        + kRule + QStringLiteral(R"(<P align="center"><B>PLL-SS400</B> （鉄）</P>)") + kRule
        + kActions.arg(QStringLiteral("PLL-SS400"));
    EXPECT_EQ(SingleCell(code("PLL-SS400", "0", "鉄"), kDoc), plain);

    // Kind 2 puts evt_icon2 before the picture and a spacer after it. An empty spec leaves out its
    // brackets and the space before them.
    const QString icon
        = QStringLiteral(
              R"(<Z>0;1;SPC-SS400;2</Z><P align="center">L形プレート</P><P align="center"><IMG src="file:///doc/img/evt_icon2.jpg">)"
              R"(<A href="クリックして写真／図形の切り替え" title="SPC-SS400"><IMG src="file:///doc/no_data.jpg" width="100" height="100"></A>)"
              R"(<IMG src="file:///doc/img/spacer.bmp"></P><P align="center">MirvCode</P>)")
        + kRule + QStringLiteral(R"(<P align="center"><B>SPC-SS400</B></P>)") + kRule
        + kActions.arg(QStringLiteral("SPC-SS400"));
    EXPECT_EQ(SingleCell(code("SPC-SS400", "2", ""), kDoc), icon);
}

TEST(PageCells, SharedCellMarksTheSearchedCodeOnItsLine)
{
    // The searched code is the second one, so the head starts with 1, the red mark stands on its
    // line, the icon follows its kind 1, and the action links carry PLA-SPCC. The picture's title
    // is the common part name, not a code.
    const QString cell = SharedCell(shared(), QStringLiteral("PLA-SPCC"), kDoc);
    const QString expected
        = QStringLiteral(
              R"(<Z>1;2;PLA-SS400;0,PLA-SPCC;1</Z><P align="center">平板プレート</P><P align="center"><IMG src="file:///doc/img/evt_icon1.jpg">)"
              R"(<A href="クリックして写真／図形の切り替え" title="平板プレート"><IMG src="file:///doc/no_data.jpg" width="100" height="100"></A>)"
              R"(<IMG src="file:///doc/img/spacer.bmp"></P><P align="center">MirvCode （スペック）</P>)")
        + kRule
        + QStringLiteral(
            R"(<P align="left"> <FONT size="8" color="clBlack"> 　 </FONT><A href="クリックして選択0" title="PLA-SS400"><B>PLA-SS400</B></A> （鉄 黒皮）</P>)"
            R"(<P align="left"> <FONT size="8" color="clRed"> ● </FONT><A href="クリックして選択1" title="PLA-SPCC"><B>PLA-SPCC</B></A></P>)")
        + kRule + kActions.arg(QStringLiteral("PLA-SPCC"));
    EXPECT_EQ(cell, expected);
    // Not searched: the first code is selected and the cell shows its (absent) icon.
    const QString first = SharedCell(shared(), QString(), kDoc);
    // Without a search the selected index is 0. That code has kind 0, so no icon appears, although
    // the second code has one.
    EXPECT_TRUE(first.startsWith(QStringLiteral("<Z>0;2;")));
    EXPECT_FALSE(first.contains(QStringLiteral("evt_icon")));
}

TEST(PageCells, SwitchEventIcon)
{
    const QString icon2 = QStringLiteral(R"(<IMG src="file:///doc/img/evt_icon2.jpg">)");
    const QString with = QStringLiteral("<Z>x</Z><P>") + QStringLiteral(R"(<IMG src="file:///doc/img/evt_icon1.jpg">)")
        + QStringLiteral("<A>pic</A></P>");
    // An icon already in the cell is exchanged where it stands, and kind 0 takes it out without a
    // trace.
    EXPECT_EQ(SwitchEventIcon(with, QStringLiteral("2"), kDoc),
        QStringLiteral("<Z>x</Z><P>") + icon2 + QStringLiteral("<A>pic</A></P>"));
    EXPECT_EQ(SwitchEventIcon(with, QStringLiteral("0"), kDoc), QStringLiteral("<Z>x</Z><P><A>pic</A></P>"));
    const QString without = QStringLiteral("<Z>x</Z><P><A>pic</A></P>");
    // With no icon to replace, the new one goes right behind the hidden head, in front of the
    // paragraph rather than inside it.
    EXPECT_EQ(SwitchEventIcon(without, QStringLiteral("2"), kDoc),
        QStringLiteral("<Z>x</Z>") + icon2 + QStringLiteral("<P><A>pic</A></P>"));
    EXPECT_EQ(SwitchEventIcon(without, QStringLiteral("0"), kDoc), without);
}

TEST(PageCells, TwelveCodesInOneCellSelectByTheWholeIndex)
{
    TMirvFuku f;
    f.PartsName = QStringLiteral("段付きｶﾗｰ");
    for (int i = 0; i < 12; ++i) {
        // The numbers are padded to two digits and start at 3, so index 0 is SLV-D03 and index 11
        // is SLV-D14.
        f.MirvCD << QStringLiteral("SLV-D%1").arg(i + 3, 2, 10, QLatin1Char('0'));
        f.Spec << QString();
        f.DispIndex << 11 + i;
        f.Kind << QStringLiteral("0");
    }
    const QString cell = SharedCell(f, QString(), kDoc);
    const QString picked = SelectSharedLine(cell, 11, kDoc);
    const THiddenData data = ParseHidden(picked);
    EXPECT_EQ(data.Selected, 11);
    EXPECT_EQ(data.selectedCode(), QStringLiteral("SLV-D14"));
    EXPECT_TRUE(picked.startsWith(QStringLiteral("<Z>11;12;SLV-D03;0,")));
    // Exactly one mark means that the one on the formerly selected first line was taken away.
    EXPECT_EQ(picked.count(RedMarker), 1);
    EXPECT_LT(picked.indexOf(QStringLiteral("クリックして選択10\"")), picked.indexOf(RedMarker));
    EXPECT_LT(picked.indexOf(RedMarker), picked.indexOf(QStringLiteral("クリックして選択11\"")));
}

TEST(PageCells, SharedCodesAreOrderedByDisplayIndexAsText)
{
    TMirvFuku f;
    f.MirvCD = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    f.Spec = { QString(), QString(), QString() };
    // Compared as text, 1 comes before 10 and 10 before 2, which gives C, B, A. Ordering by number
    // would give C, A, B.
    f.DispIndex = { 2, 10, 1 };
    f.Kind = { QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") };
    SortShared(f);
    EXPECT_EQ(f.MirvCD, (QStringList { QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A") }));
}

class PictureSwitchTest : public TempDirTest
{
};

TEST_F(PictureSwitchTest, OnlyTheProductPictureChanges)
{
    // A document folder whose own path holds "/photo/" and "/draw/".
    const QString doc = tempPath(QStringLiteral("draw/photo/Doc/"));
    // The folder's own path already contains both picture folder names, so replacing /photo/
    // throughout the cell would also damage the path in front.
    QDir().mkpath(doc + QStringLiteral("photo"));
    QDir().mkpath(doc + QStringLiteral("draw"));
    // Empty files are enough, as only their existence matters. B has no drawing on purpose.
    for (const char *rel : { "photo/A.jpg", "draw/A.jpg", "photo/B.jpg" }) {
        QFile f(doc + QLatin1String(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const TPictures pics { doc };
    TMirvCDInfo a = code("A", "0", "");
    const QString cell = SingleCell(a, pics);
    const QString drawn = SwitchPicture(cell, true, pics);
    EXPECT_TRUE(drawn.contains(QStringLiteral("src=\"file://") + doc + QStringLiteral("draw/A.jpg\"")));
    // Just one more /draw/ than before: the ones in the folder's path are unchanged, and only the
    // product picture was switched.
    EXPECT_EQ(drawn.count(QStringLiteral("/draw/")), cell.count(QStringLiteral("/draw/")) + 1);
    // Putting the photo's path back yields the original cell, so nothing else in it was altered.
    EXPECT_EQ(QString(drawn).replace(doc + QStringLiteral("draw/A.jpg"), doc + QStringLiteral("photo/A.jpg")), cell);
    EXPECT_EQ(SwitchPicture(drawn, false, pics), cell);
    // Without a drawing the photo stays.
    const QString b = SingleCell(code("B", "0", ""), pics);
    // The missing drawing leaves the cell exactly as it was, instead of pointing to a file that
    // does not exist.
    EXPECT_EQ(SwitchPicture(b, true, pics), b);
}

TEST(PageCells, ListLayoutPositions)
{
    // 3 x 2 matrix in a list of 2 columns: positions 1..6.
    EXPECT_EQ(MatrixToListCell(1, 1, 3, 2), QPoint(0, 0));
    EXPECT_EQ(MatrixToListCell(2, 1, 3, 2), QPoint(1, 0));
    EXPECT_EQ(MatrixToListCell(3, 1, 3, 2), QPoint(0, 2));
    // The position is (row - 1) * 3 + column, here 4. The list column is (4 - 1) % 2 = 1, and the
    // list row is (4 - 1) / 2 = 1 times two, as each line of the list takes two grid rows.
    EXPECT_EQ(MatrixToListCell(1, 2, 3, 2), QPoint(1, 2));
    EXPECT_EQ(MatrixToListCell(3, 2, 3, 2), QPoint(1, 4));
    // A list wider than the matrix changes nothing for position 2, which still fits on the first
    // line.
    EXPECT_EQ(MatrixToListCell(2, 1, 3, 5), QPoint(1, 0));
}

TEST(PageCells, FavoriteEntryText)
{
    // Only fields 8 to 10 enter the text. The first two are joined by a space and the third is put
    // in brackets.
    QStringList f(16);
    f[8] = QStringLiteral("平板");
    f[9] = QStringLiteral("平板プレート");
    f[10] = QStringLiteral("鉄 黒皮");
    EXPECT_EQ(FavoriteEntryText(QStringLiteral("PLA-SS400"), f, QStringLiteral("平板・穴付きプレート")),
        QStringLiteral("PLA-SS400: 平板・穴付きプレート [平板 平板プレート(鉄 黒皮)]"));
    // Empty fields take their space and brackets with them, so no stray characters remain around
    // the name.
    f[8].clear();
    f[10].clear();
    EXPECT_EQ(FavoriteEntryText(QStringLiteral("X"), f, QStringLiteral("P")), QStringLiteral("X: P [平板プレート]"));
}

class CodeSearchTest : public CalcFixture
{
};

TEST_F(CodeSearchTest, PrefixContainsHiddenAndPlain)
{
    // A star at the end searches by the beginning of the code.
    TCodeSearch r = FindPageOfCode(QStringLiteral("STU*"));
    EXPECT_EQ(r.Hits, (QStringList { QStringLiteral("STU-SS400"), QStringLiteral("STU-SUS304") }));
    EXPECT_EQ(r.Page, QStringLiteral("0106")); // the third group of its page
    // Hidden codes count as not found. The message names the text without its star.
    r = FindPageOfCode(QStringLiteral("*SUS316"));
    EXPECT_TRUE(r.Hits.isEmpty()); // hidden
    EXPECT_EQ(r.Error, QStringLiteral("SUS316は見つかりませんでした。"));
    // A leading star matches anywhere in the code, not only at its end: SLV-D10 contains -D1 but
    // does not end with it.
    r = FindPageOfCode(QStringLiteral("*-D1"));
    EXPECT_EQ(r.Hits.size(), 5); // SLV-D10 .. SLV-D14
    EXPECT_EQ(r.Page, QStringLiteral("0303"));
    // Naming a hidden code in full does not reveal it either.
    r = FindPageOfCode(QStringLiteral("PLA-SUS316"));
    EXPECT_EQ(r.Error, QStringLiteral("PLA-SUS316は見つかりませんでした。"));
    r = FindPageOfCode(QStringLiteral("SFR-S45C"));
    EXPECT_EQ(r.Page, QStringLiteral("0203"));
    EXPECT_TRUE(r.Error.isEmpty());
    // Comes last because the searches above need this table. Its absence gives a message of its
    // own, distinct from a code that is not found.
    QFile::remove(quarndb() + QStringLiteral("PARTS_MIRVCODE_TBL.ini"));
    EXPECT_EQ(
        FindPageOfCode(QStringLiteral("X")).Error, QStringLiteral("PARTS_MIRVCODE_TBL.ini ファイルが見つかりません。"));
}
