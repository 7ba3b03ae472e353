// The guide's plain logic: the favourites file, new-folder names, the move rules, the history
// and the search texts, the link parser.

#include "GuideLogic.h"
#include "Cp932.h"
#include "FavoriteTree.h"
#include "GuideLink.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives one line per node, indented by one space per level, parents before children. Comparing two
// such lists compares texts, order and nesting at once.
QStringList describe(const TFavoriteNode &node, int depth = 0)
{
    QStringList out { QString(depth, u' ') + node.Text };
    for (const auto &c : node.Children)
        out += describe(*c, depth + 1);
    return out;
}

} // namespace

class FavoriteFileTest : public TempDirTest
{
};

TEST_F(FavoriteFileTest, RoundTripKeepsNestingTabsAndCodePage932)
{
    TFavoriteNode root;
    root.Text = FavoriteFile::RootText;
    TFavoriteNode *folder = root.add(QStringLiteral("治具～部品"));
    TFavoriteNode *inner = folder->add(QStringLiteral("New Folder"));
    inner->add(QStringLiteral("PLA-SS400: 平板・穴付きプレート [平板 平板プレート(鉄 黒皮)]"));
    // Steps back from the third level to the first, so the loader must close two folders before it
    // adds this entry.
    root.add(QStringLiteral("SFA-S45C: 直シャフト [直シャフト(S45C 生材)]"));

    ASSERT_TRUE(FavoriteFile::Save(tempPath(), root));
    QFile file(tempPath(QLatin1String(FavoriteFile::FileName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The number of leading tabs is the level, and lines end in CR LF.
    EXPECT_TRUE(bytes.startsWith(
        Cp932::encode(QStringLiteral("お気に入り\r\n\t治具～部品\r\n\t\tNew Folder\r\n\t\t\tPLA-SS400"))));
    // Plain Shift_JIS tables read these bytes as the wave dash U+301C, another character, and the
    // round trip would then change the folder's name.
    EXPECT_TRUE(bytes.contains("\x81\x60")); // "～" in code page 932
    QFile backup(tempPath(QLatin1String(FavoriteFile::BackupName)));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // One Save writes both files with the same bytes.
    EXPECT_EQ(backup.readAll(), bytes);

    EXPECT_EQ(describe(*FavoriteFile::Load(tempPath())), describe(root));
}

TEST_F(FavoriteFileTest, OldEntriesAreRewrittenAndBadFilesGiveTheRootAlone)
{
    const auto parsed = FavoriteFile::Parse(
        Cp932::encode(QStringLiteral("お気に入り\r\n\tPLA-SS400: 平板 － abcde\r\n\tFolder － x\r\n")));
    // An entry with a code loses the text between the colon and the separator, and the first
    // character after the separator as well: "平板 － abcde" leaves "bcde". The folder line has no
    // colon and stays as it is. The leading spaces come from describe.
    EXPECT_EQ(describe(*parsed),
        (QStringList {
            QStringLiteral("お気に入り"), QStringLiteral(" PLA-SS400: bcde"), QStringLiteral(" Folder － x") }));
    // Load and Parse still return a tree for missing or malformed input, so callers can use the
    // result directly. One bad line discards the whole content, and the root gets its standard
    // text even where the file names it otherwise.
    const QStringList rootOnly { FavoriteFile::RootText };
    EXPECT_EQ(describe(*FavoriteFile::Load(tempPath())), rootOnly); // missing
    EXPECT_EQ(describe(*FavoriteFile::Parse(QByteArray())), rootOnly); // empty
    EXPECT_EQ(describe(*FavoriteFile::Parse("root\r\n\t\t\tjump\r\n")), rootOnly); // level skipped
    EXPECT_EQ(describe(*FavoriteFile::Parse("\tindented first\r\n")), rootOnly); // no root line
}

TEST(FavoriteNames, NewFolderTakesTheFirstFreeSuffix)
{
    EXPECT_EQ(NewFolderName({}), QStringLiteral("New Folder"));
    // The plain name counts as the first candidate and numbering starts at 1. A gap is filled:
    // with only New Folder1 taken, the plain name is free again.
    EXPECT_EQ(
        NewFolderName({ QStringLiteral("New Folder"), QStringLiteral("New Folder1") }), QStringLiteral("New Folder2"));
    EXPECT_EQ(NewFolderName({ QStringLiteral("New Folder1") }), QStringLiteral("New Folder"));
    QStringList all { QStringLiteral("New Folder") };
    for (int i = 1; i < 1000; ++i)
        all << QStringLiteral("New Folder%1").arg(i);
    // The search does not stop at three digits: with the plain name and 1 to 999 taken it goes on
    // to 1000.
    EXPECT_EQ(NewFolderName(all), QStringLiteral("New Folder1000"));

    // The favourites file is stored in code page 932, so a name with a character outside it could
    // not be read back unchanged.
    EXPECT_TRUE(IsCodePage932Text(QStringLiteral("部品～ｶﾅ ABC")));
    EXPECT_FALSE(IsCodePage932Text(QStringLiteral("部品🙂")));
    EXPECT_FALSE(IsCodePage932Text(QStringLiteral("Ĉefo")));
}

TEST(FavoriteMoves, LegalityTable)
{
    TFavoriteNode root;
    TFavoriteNode *a = root.add(QStringLiteral("A"));
    TFavoriteNode *a1 = a->add(QStringLiteral("A1"));
    TFavoriteNode *a11 = a1->add(QStringLiteral("A11"));
    TFavoriteNode *b = root.add(QStringLiteral("B"));
    // CheckMove gets the way to a node's parent from the caller instead of reading it from the
    // node itself.
    auto parent = [](TFavoriteNode *n) { return n->Parent; };
    struct Case
    {
        TFavoriteNode *source, *target;
        TMoveCheck expected;
    };
    // A move to the direct parent is refused because the node is already there, while one to the
    // grandparent, A11 to the root, is allowed. Descendants at any depth count as the node itself.
    // The root moved to B reports TopNode although B also lies inside it, so that check wins.
    const Case cases[] = {
        { a1, b, TMoveCheck::Ok },
        { a11, &root, TMoveCheck::Ok },
        { a1, nullptr, TMoveCheck::NoTarget },
        { a1, a1, TMoveCheck::SameOrParent },
        { a1, a, TMoveCheck::SameOrParent },
        { a, a11, TMoveCheck::IntoItself },
        { a, a1, TMoveCheck::IntoItself },
        { &root, b, TMoveCheck::TopNode },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckMove(c.source, c.target, parent), c.expected) << c.source->Text.toStdString();
}

TEST(GuideHistory, PushPopAndTheProgrammaticMoves)
{
    TGuideHistory h;
    h.SetHistory(QStringLiteral("3"), hkNode);
    h.SetHistory(QStringLiteral("1,G01062"), hkGroup);
    // While this flag is set, SetHistory ignores its call; otherwise going back would record
    // itself as a new step.
    h.FHistoryUse = true;
    h.SetHistory(QStringLiteral("9"), hkNode); // a programmatic move adds nothing
    h.FHistoryUse = false;
    EXPECT_EQ(h.size(), 2);
    THistoryInfo info;
    // The latest entry comes out first, with its command and kind together.
    ASSERT_TRUE(h.pop(&info));
    EXPECT_EQ(info.Cmd, QStringLiteral("1,G01062"));
    EXPECT_EQ(info.Kind, hkGroup);
    ASSERT_TRUE(h.pop(&info));
    EXPECT_EQ(info.Cmd, QStringLiteral("3"));
    // An empty history answers false, which is how a caller learns that there is no step back.
    EXPECT_FALSE(h.pop(&info));
    h.SetHistory(QStringLiteral("5"), hkNode);
    h.ClearHistory();
    EXPECT_TRUE(h.isEmpty());
}

TEST(GuideSearchTexts, PageCodeAndName)
{
    // The number is trimmed and padded to four digits, so 7 becomes 0007. Zero, negative numbers
    // and text that is no number give an empty string.
    const std::pair<const char *, const char *> pages[] = { { "12", "0012" }, { " 7 ", "0007" }, { "0123", "0123" },
        { "9999", "9999" }, { "0", "" }, { "", "" }, { "ab", "" }, { "-3", "" } };
    for (const auto &[in, out] : pages)
        EXPECT_EQ(FormatPageSearch(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(NormalizeCodeSearch(QStringLiteral(" ＰＬＡ－ＳＳ４００ ")), QStringLiteral("PLA-SS400"));
    // Hiragana, full-width and half-width katakana meet in one form.
    const QString form = NormalizeNameSearch(QStringLiteral("からー"));
    // The forms are compared with each other, not with a literal, so the test does not fix which
    // script the common form uses.
    EXPECT_EQ(NormalizeNameSearch(QStringLiteral("カラー")), form);
    EXPECT_EQ(NormalizeNameSearch(QStringLiteral("ｶﾗｰ")), form);
    EXPECT_EQ(NormalizeNameSearch(QStringLiteral("ＡＢＣ")), QStringLiteral("ABC"));
}

TEST(GuideLinks, ParserTable)
{
    struct Case
    {
        const char *url;
        TGuideLink::Kind kind;
        const char *value;
    };
    // A category value joins a, b and c, then a hyphen and d: 01, 2, 03 and 04 give 01203-04. The
    // marker may be percent-encoded. A damaged marker remains a category link with an empty value.
    // For pages the address is matched without regard to case and the item is cut to eight
    // characters.
    const Case cases[] = {
        { "file:///doc/products/index.html#QUARN:a=01&b=2&c=03&d=04", TGuideLink::Category, "01203-04" },
        { "file:///doc/x.html%23QUARN%3Aa%3D40%26b%3D3%26c%3D10%26d%3D00", TGuideLink::Category, "40310-00" },
        { "file:///doc/x.html#quarn:a=01&b=2&c=03&d=04", TGuideLink::Category, "" }, // marker in another case
        { "file:///doc/x.html#QUARN:a=01&b=2&c=03", TGuideLink::Category, "" }, // a pair missing
        { "file:///doc/x.html#QUARN:a=01&b2&c=03&d=04", TGuideLink::Category, "" }, // a pair without "="
        { "file:///doc/matrix/page.html?itemId=0106", TGuideLink::Page, "0106" },
        { "file:///doc/matrix/PAGE.HTML?ITEMID=01234567890", TGuideLink::Page, "01234567" },
        { "file:///doc/products/index.html", TGuideLink::None, "" },
        { "https://example.com/search?q=x", TGuideLink::None, "" },
    };
    for (const Case &c : cases) {
        const TGuideLink link = ParseGuideLink(QString::fromUtf8(c.url));
        EXPECT_EQ(link.kind, c.kind) << c.url;
        EXPECT_EQ(link.value, QString::fromUtf8(c.value)) << c.url;
        // Damaged category links are cancelled too, so the browser does not follow them; only
        // links of kind None go through.
        EXPECT_EQ(link.cancel(), c.kind != TGuideLink::None) << c.url;
    }
}
