// The category lists: caption wrapping, the pages of a category, the tiles and the name search
// over the sample catalogue.

#include "CalcFixture.h"
#include "PartsFindLogic.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace PartsFind;

// The limit applies again to what is left after each break, so a long caption gets several breaks,
// while a rest of up to 26 characters stays whole.
TEST(WrapCaption, BreaksAfter26AndAgainFor27OrMore)
{
    // 26 characters is the longest caption that comes back unchanged; the 27th goes behind a
    // break.
    const QString a26(26, u'あ');
    EXPECT_EQ(WrapCaption(a26), a26);
    EXPECT_EQ(WrapCaption(a26 + u'い'), a26 + QStringLiteral("<BR>い"));
    // 26 + 26 + 8 = 60: the 34 characters left after the first break are again too many, so a
    // second break leaves the 8.
    const QString sixty = QString(26, u'a') + QString(26, u'b') + QString(8, u'c');
    EXPECT_EQ(WrapCaption(sixty),
        QString(26, u'a') + QStringLiteral("<BR>") + QString(26, u'b') + QStringLiteral("<BR>") + QString(8, u'c'));
    // A remainder of 26 stays in one line.
    EXPECT_EQ(WrapCaption(QString(52, u'x')), QString(26, u'x') + QStringLiteral("<BR>") + QString(26, u'x'));
    // A surrogate pair at 26 is not split.
    const QString pair = QStringLiteral("𠮷");
    // The character in pair takes two UTF-16 units, here the 26th and 27th. A cut after 26 units
    // would part them, so the break moves forward to 25.
    const QString text = QString(25, u'a') + pair + QStringLiteral("bc");
    EXPECT_EQ(WrapCaption(text), QString(25, u'a') + QStringLiteral("<BR>") + pair + QStringLiteral("bc"));
}

TEST(PartsFindTiles, PrefixAndTileTexts)
{
    EXPECT_EQ(PagePrefix(QStringLiteral("1010100")), QStringLiteral("1010100"));
    EXPECT_EQ(PagePrefix(QStringLiteral("2010000")), QStringLiteral("201"));
    // The index 5 becomes the target of both links, and the code is only carried in front of the
    // picture.
    TCategoryInfo c { 5, QStringLiteral("2010000"), QStringLiteral("直シャフト"),
        QStringLiteral("file:///doc/bunrui/2010000.jpg") };
    EXPECT_EQ(CategoryTile(c),
        QStringLiteral(
            R"(<Z>2010000</Z><P align="center"><A href="5" title="直シャフト"><IMG src="file:///doc/bunrui/2010000.jpg" width="120" height="120"></A></P><BR>)"
            R"(<P align="center"><A href="5" title="直シャフト">直シャフト</A></P>)"));
    TPageInfo p;
    p.Page = QStringLiteral("0101");
    p.Caption = QStringLiteral("プレートシリーズ - 平板");
    p.Kind = QStringLiteral("1");
    p.Nouki = QStringLiteral("標準3日目出荷");
    p.ImagePath = QStringLiteral("file:///doc/page/0101.jpg");
    // The folder argument supplies the icon and the spacer; the page picture comes complete from
    // ImagePath.
    EXPECT_EQ(PageTile(p, QStringLiteral("/doc/")),
        QStringLiteral(
            R"(<Z>プレートシリーズ - 平板</Z><P align="center"><IMG src="file:///doc/img/evt_icon1.jpg">)"
            R"(<A href="0101" title="プレートシリーズ - 平板"><IMG src="file:///doc/page/0101.jpg" width="120" height="120"></A>)"
            R"(<IMG src="file:///doc/img/spacer.bmp"></P><P align="center">標準3日目出荷</P><BR>)"
            R"(<P align="left"><A href="0101" title="プレートシリーズ - 平板">プレートシリーズ - 平板</A></P>)"));
    // Without the icon of Kind "1" the spacer takes its place, so a picture stands before the link
    // either way.
    p.Kind = QStringLiteral("0");
    EXPECT_TRUE(PageTile(p, QStringLiteral("/doc/"))
                    .contains(QStringLiteral(R"(<P align="center"><IMG src="file:///doc/img/spacer.bmp"><A)")));
}

class NameSearchTest : public CalcFixture
{
};

TEST_F(NameSearchTest, PagesOfACategoryLeaveHiddenPagesOut)
{
    const QList<TTableRow> rows = ReadPageRows();
    QStringList pages;
    // The index handed in, 7, comes back in each page; joining it with number and caption lets one
    // comparison check values and order together.
    for (const TPageInfo &p : CollectPages(rows, QStringLiteral("4020000"), 7, QStringLiteral("/doc/")))
        pages << p.Page + u'|' + p.Caption + u'|' + QString::number(p.Index);
    EXPECT_EQ(pages,
        (QStringList { QStringLiteral("0402|軸受ユニット|7"), QStringLiteral("0404|フランジ形軸受ユニット|7") }));
    const QList<TPageInfo> series = CollectPages(rows, QStringLiteral("1010100"), 3, QStringLiteral("/doc/"));
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0].Caption, QStringLiteral("プレートシリーズ - 平板・穴付きプレート"));
    EXPECT_EQ(series[0].Nouki, QStringLiteral("標準3日目出荷"));
}

TEST_F(NameSearchTest, HiraganaFindsFullAndHalfWidthKatakanaOnceSortedWithoutHidden)
{
    int rowsRead = 0;
    // The last argument is a callback for progress; counting its calls shows that it runs during
    // the search.
    const TNameSearch r = FindAtName(QStringLiteral("からー"), QStringLiteral("/doc/"), {}, [&] { ++rowsRead; });
    QStringList found;
    for (const TPageInfo &p : r.Pages)
        found << p.Page + u'|' + p.Caption;
    // 0301 by its page name (full-width katakana) and by product names, once; 0303 by the
    // half-width product names; the hidden page 0405 and its product are left out.
    EXPECT_EQ(found,
        (QStringList { QStringLiteral("0301|P301 - スペーサ・カラー"), QStringLiteral("0303|P303 - 段付きスリーブ") }));
    // Both pages lead to one category code, which is listed once.
    EXPECT_EQ(r.CategoryCodes, (QStringList { QStringLiteral("3010000") }));
    EXPECT_GT(rowsRead, 20);
    EXPECT_TRUE(r.Error.isEmpty());

    const TNameSearch series = FindAtName(QStringLiteral("ぷれーと"), QStringLiteral("/doc/"));
    ASSERT_FALSE(series.Pages.isEmpty());
    // The name search writes the series caption with a number, "-(101)", which CollectPages leaves
    // out.
    EXPECT_EQ(series.Pages[0].Caption, QStringLiteral("プレートシリーズ-(101) - 平板・穴付きプレート"));

    const TNameSearch none = FindAtName(QStringLiteral("はいばん"), QStringLiteral("/doc/")); // only on the hidden page
    EXPECT_TRUE(none.Pages.isEmpty());
    // The message quotes the word as half-width katakana, not as the hiragana typed.
    EXPECT_EQ(none.Error, QStringLiteral("「ﾊｲﾊﾞﾝ」は見つかりませんでした"));

    // This has to stay the last step: with the table gone, a search ends in this error instead of
    // a result.
    QFile::remove(quarndb() + QStringLiteral("PARTS_PAGE_TBL.ini"));
    EXPECT_EQ(FindAtName(QStringLiteral("x"), QStringLiteral("/doc/")).Error,
        QStringLiteral("PARTS_PAGE_TBL.ini ファイルが見つかりません。"));
}
