/*
 * Covers the way from index tables to what a catalog page shows. Category rows are built into a
 * tree, and GetPageInfo gathers the codes, groups and matrices of one page. Sample tables fix the
 * expected content, while the fixture writes small tables of its own to reach limits and errors. A
 * page or code that is not listed gives an empty result, but a malformed row, a missing group or a
 * missing page table ends the reading with ECatalogTableError.
 */
#include "IndexTables.h"
#include "CatalogFiles.h"
#include "CategoryTree.h"
#include "CommaText.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

// The tree as indented "text:ID" lines, the root first.
QStringList describe(const TCategoryNode &root)
{
    QStringList out;
    // The depth is counted through the Parent links, so a wrong link shows as a wrong indent. The
    // root has no Data and is printed without an ID.
    for (const TCategoryNode *n : root.flatten()) {
        int depth = 0;
        for (const TCategoryNode *p = n->Parent; p; p = p->Parent)
            ++depth;
        out.append(QString(depth, u' ') + n->Text + (n->Data ? ":" + n->Data->BunruiID : QString()));
    }
    return out;
}

// SplitCommaText keeps empty fields, so a row has exactly as many fields as its commas say. The
// test of a row that is too short depends on this.
QList<TTableRow> rows(const QList<QPair<QString, QString>> &lines)
{
    QList<TTableRow> out;
    for (const auto &[key, value] : lines)
        out.append({ key, SplitCommaText(value) });
    return out;
}

TEST(CategoryTree, SampleCategories)
{
    const auto root = BuildCategoryTree(ReadBunruiRows(sampleFolder()));
    const QStringList tree = describe(*root);
    // A level-1 node has the first two digits of its key as ID, 10 from 1000000; deeper nodes have
    // all seven.
    EXPECT_EQ(tree.mid(0, 7),
        (QStringList { "取扱商品一覧", " プレート・板金:10", "  プレート:1010000", "   平板・穴付きプレート:1010100",
            "   L形プレート:1010200", "  ブラケット:1020000", "   L形・T形ブラケット:1020100" }));
    EXPECT_FALSE(tree.join('\n').contains(QStringLiteral("新製品"))); // hidden row
    EXPECT_EQ(root->Children.size(), 4u);
}

TEST(CategoryTree, HideFlagsPrefixesAndMissingParents)
{
    // A value holds four level names, the display index, a page file, the hide flag and DelFlg.
    // Level-1 nodes are matched by name and key prefix together: 2000000 and 2010101 share
    // Same:20, while 3000000 opens Same:30.
    const auto root = BuildCategoryTree(rows({
        { "1100000", "Hidden,,,,1,,1,0" }, // hidden: nothing added
        { "1101000", "Hidden,Child,,,1,,0,0" }, // names the hidden category without the flag: added now
        { "1301000", ",Orphan,,,1,,0,0" }, // no level-1 name: its parent is missing, nothing added
        { "2000000", "Same,,,,1,,0,0" }, { "2010000", "Same,Sub,,,1,,0,0" },
        { "2010101", "Same,Sub,Leaf,Tip,3,page.html,0,9" }, // one level-1 and level-2 node, new 3 and 4
        { "3000000", "Same,,,,1,,0,0" }, // same name, other prefix: a second node
    }));
    EXPECT_EQ(describe(*root).join('|').toStdString(),
        QStringList({ "取扱商品一覧", " Hidden:11", "  Child:1101000", " Same:20", "  Sub:2010000", "   Leaf:2010101",
                        "    Tip:2010101", " Same:30" })
            .join('|')
            .toStdString());
    // Children[1] is Same:20, and each [0] goes one level down through Sub and Leaf to Tip. The
    // tip's data repeats the names of all levels above it.
    const TQuarnBunrui &tip = *root->Children[1]->Children[0]->Children[0]->Children[0]->Data;
    EXPECT_EQ(tip.Level, 4);
    EXPECT_EQ(tip.DispIndex, 3);
    EXPECT_EQ(tip.HtmlFile, QStringLiteral("page.html"));
    EXPECT_EQ(tip.DelFlg, QStringLiteral("9"));
    EXPECT_EQ(tip.IndexName + tip.CHUBunrui + tip.Category + tip.ShouBunrui, QStringLiteral("SameSubLeafTip"));
}

TEST(CategoryTree, BadRowsEndTheReading)
{
    // The first row is refused for its index 70000, the second for having seven fields instead of
    // eight.
    EXPECT_THROW(BuildCategoryTree(rows({ { "1000000", "A,,,,70000,,0,0" } })), ECatalogTableError);
    EXPECT_THROW(BuildCategoryTree(rows({ { "1000000", "A,,,,1,,0" } })), ECatalogTableError);
    EXPECT_NO_THROW(BuildCategoryTree(rows({ { "1000000", "A,,,,x,,0,0" } }))); // not a number: 0
}

TEST(IndexTables, SamplePageContent)
{
    const TPageContent page = GetPageInfo("0101", false, sampleFolder());
    QStringList codes;
    for (const TMirvCDInfo &c : page.Codes)
        codes.append(c.MirvCD + QStringLiteral("@%1,%2").arg(c.Row).arg(c.Col));
    EXPECT_EQ(codes,
        (QStringList { "PLA-SS400@1,1", "PLA-SPCC@1,1", "PLA-SUS304@1,2", "PLA-A5052@1,3", "PLH-SS400@2,1",
            "PLH-SUS304@2,2", "PLH-A5052@2,3" })); // PLA-SUS316 is hidden
    // Codes[1] is PLA-SPCC, which shares cell 1,1 with PLA-SS400; the flag marks such a further
    // code in a cell.
    EXPECT_TRUE(page.Codes[1].isFukusu);
    EXPECT_EQ(page.Codes[1].DispIndex, 2);
    EXPECT_EQ(page.Codes[1].Kind, QStringLiteral("1"));
    ASSERT_EQ(page.Groups.keys(), QStringList { "G01011" });
    EXPECT_EQ(page.Groups["G01011"].Caption, QStringLiteral("平板・穴付きプレート"));
    EXPECT_EQ(page.Groups["G01011"].ColCount, 3);
    EXPECT_EQ(page.Matrices["MG01011"].RowName, (QStringList { "平板", "穴付き" }));
    EXPECT_EQ(page.Matrices["MG01011"].ColName.size(), 3);

    // With true, rows and columns change places: the row headings become ColName, and PLH-SS400
    // moves from row 2, column 1 to row 1, column 2.
    const TPageContent swapped = GetPageInfo("0101", true, sampleFolder());
    EXPECT_EQ(swapped.Matrices["MG01011"].ColName, (QStringList { "平板", "穴付き" }));
    EXPECT_EQ(swapped.Codes[4].Row, 1);
    EXPECT_EQ(swapped.Codes[4].Col, 2);
}

TEST(IndexTables, PageNamesAndPdfPaths)
{
    const QString sample = sampleFolder();
    EXPECT_EQ(GetPageName("0301", sample), QStringLiteral("スペーサ・カラー"));
    EXPECT_EQ(GetPageName("9999", sample), QString());
    // The prefix selects the catalog or the price file of the code. The folder may end in a slash
    // or not; the path gets a single one either way.
    EXPECT_EQ(GetPdfPath("CT:", "SFA-S45C", "/doc", sample), QStringLiteral("/doc/catalogpdf/C0201.pdf"));
    EXPECT_EQ(GetPdfPath("YN:", "SFA-S45C", "/doc/", sample), QStringLiteral("/doc/Price/P0201.pdf"));
    EXPECT_EQ(GetPdfPath("CT:", "NONE", "/doc", sample), QString());
    EXPECT_FALSE(FindMirvCodeRow("PLA-SUS316", sample).has_value()); // hidden codes are not found
    EXPECT_TRUE(FindMirvCodeRow("pla-sus304", sample).has_value());
}

class IndexFixture : public TableFixture
{
};

TEST_F(IndexFixture, PageReaderStopsAfterTheFirstRunAndChecksItsRows)
{
    // %1 is the page and %2 a cell position that has to be a number. G1 must exist in the group
    // table written below, or the reading fails.
    const QString row = "%1,0,0,G1,0,M1,%2,1,p,name,size,0,0,0,c.pdf,p.pdf";
    writeTable("PARTS_MIRVCODE_TBL.ini",
        "[MIRVCODE]\nA=" + row.arg("0001", "1") + "\nB=" + row.arg("0002", "1") + "\nC=" + row.arg("0001", "2") + "\n");
    writeTable("PARTS_GROUP_TBL.ini", "[GROUP]\nG1=0,1,Group,M1,2,1,1\n");
    const QString longHeading(300, u'長');
    writeTable("PARTS_MATRIX_TBL.ini",
        "[MATRIX]\nCNT=4\n1=M1,1縦軸,0," + longHeading
            + "\n2=M2,1縦軸,0,other\n3=M1,2横軸,0,later run\n4=M1,2横軸,0,x\n");
    // Row C of page 0001 stands after a row of another page: only the first run is shown.
    const TPageContent page = GetPageInfo("0001", false, folder());
    ASSERT_EQ(page.Codes.size(), 1);
    EXPECT_EQ(page.Codes[0].MirvCD, QStringLiteral("A"));
    EXPECT_EQ(page.Matrices["M1"].RowName, QStringList { longHeading.left(255) });
    EXPECT_TRUE(page.Matrices["M1"].ColName.isEmpty());

    // From here on only the code table is replaced; group and matrix tables stay. The new content
    // has the same file name, so GetPageInfo must not answer from an earlier reading.
    writeTable("PARTS_MIRVCODE_TBL.ini", "[MIRVCODE]\nA=" + row.arg("0001", "x") + "\n");
    EXPECT_THROW(GetPageInfo("0001", false, folder()), ECatalogTableError);
    writeTable("PARTS_MIRVCODE_TBL.ini", "[MIRVCODE]\nA=0001,0,0,G9,0,M9,1,1\n");
    EXPECT_THROW(GetPageInfo("0001", false, folder()), ECatalogTableError); // too few fields
    // replace() changes the string it is called on, hence the copy of the const row.
    writeTable("PARTS_MIRVCODE_TBL.ini", "[MIRVCODE]\nA=" + QString(row).replace("G1", "G9").arg("0001", "1") + "\n");
    try {
        GetPageInfo("0001", false, folder());
        FAIL() << "a missing group must end the reading";
    } catch (const ECatalogTableError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("グループID=G9 がありません"));
    }
}

TEST_F(IndexFixture, PageNameNeedsTheQuotedPageAndTheTable)
{
    // Row 1 holds 0001 without quotes and must not be taken for page 0001.
    writeTable("PARTS_PAGE_TBL.ini",
        "[PAGE_NAME]\nCNT=2\n1=0001,\"1000000\",\"Unquoted\"\n2=\"0002\",\"1000000\",\"Quoted\"\n");
    EXPECT_EQ(GetPageName("0001", folder()), QString());
    EXPECT_EQ(GetPageName("0002", folder()), QStringLiteral("Quoted"));
    try {
        GetPageName("0001", "/nonexistent");
        // Without this line the test would pass if nothing were thrown.
        FAIL();
    } catch (const ECatalogTableError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("PARTS_PAGE_TBL.ini ファイルが見つかりません。"));
    }
}

} // namespace
