/*
 * Checks the search for similar products by type code, with fakes in place of the list view and
 * the counter label. Each search reads the rows of QUARN_NEARLY_CODE.ini, compares the keys with
 * the type code by the chosen method, fills the list and writes the number of hits to the label.
 * The remaining tests cover missing inputs and a stop request made before any search.
 */
#include "CalcFixture.h"
#include "Quarn_CalcMan.h"

#include <gtest/gtest.h>

namespace {

class FakeList : public TSerchListView
{
public:
    // Counts open updates; a search that returns without closing its update would leave depth
    // above 0.
    void BeginUpdate() override { ++depth; }
    void EndUpdate() override { --depth; }
    void Clear() override { rows.clear(); }
    void AddRow(const QString &caption, const QStringList &subItems) override
    {
        // The caption is the fourth field of the row; the other fields follow as sub-items in
        // their old order.
        rows.append(caption + ":" + subItems.join(','));
    }
    QStringList rows;
    int depth = 0;
};

class FakeLabel : public TSerchCounterLabel
{
public:
    void SetCaption(const QString &text) override { caption = text; }
    QString caption;
};

class SimilarCode : public CalcFixture
{
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        // Drops any table already there, so the hit counts rest on these six rows alone.
        QFile::remove(quarndb() + "QUARN_NEARLY_CODE.ini");
        addRows("QUARN_NEARLY_CODE.ini",
            { { "DATA", "MISC", "i1,0101,名前1,PLA,a,b,c,d" }, { "DATA", "AMI", "i2,0102,名前2,PLL,a,b,c,d" },
                { "DATA", "MI12", "i3,0103,名前3,BRL,a,b,c,d" }, { "DATA", "MI", "i4,0201,\"名前 4\",SFA,a,b,c,d" },
                { "DATA", "MISHORT", "i5,0201,seven,SFA,a,b,c" }, { "DATA", "mi9", "i6,0201,lower,SFA,a,b,c,d" } });
    }
    // Uses a new search object for each call but the same list and label, so old rows vanish only
    // if Execute clears them. The error is copied before the object goes.
    int run(const QString &type, TSerchMethod method)
    {
        TQuarnSerch s;
        s.TypeCode = type;
        s.SerchMethod = method;
        s.ListView = &list;
        s.CounterLabel = &label;
        const int n = s.Execute();
        error = s.ErrorMes();
        return n;
    }
    FakeList list;
    FakeLabel label;
    QString error;
};

TEST_F(SimilarCode, EachMethodMatchesCaseSensitively)
{
    EXPECT_EQ(run("MI", tsmZenpou), 3); // MISC, MI12, MI; MISHORT has seven fields
    EXPECT_EQ(list.rows.join('|').toStdString(),
        (QStringList { "PLA:i1,0101,名前1,a,b,c,d", "BRL:i3,0103,名前3,a,b,c,d", "SFA:i4,0201,名前 4,a,b,c,d" })
            .join('|')
            .toStdString());
    EXPECT_EQ(label.caption, QStringLiteral("3 件"));
    EXPECT_EQ(list.depth, 0);
    // A match anywhere in the key adds AMI to the three prefix hits; mi9 stays out because of its
    // case. An exact match leaves only MI.
    EXPECT_EQ(run("MI", tsmBubun), 4);
    EXPECT_EQ(run("MI", tsmKanzen), 1);
    EXPECT_EQ(list.rows.join('|').toStdString(), "SFA:i4,0201,名前 4,a,b,c,d");
}

TEST_F(SimilarCode, NoHitLeavesTheHintAndZero)
{
    list.rows = { "old row" };
    EXPECT_EQ(run("XYZ", tsmZenpou), 0);
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_EQ(label.caption, QStringLiteral("0 件"));
    EXPECT_EQ(error,
        QStringLiteral("ＴＹＰＥがないか、Quarnの類似商品がありません。\r\n"
                       "※ＴＹＰＥの先頭２～３文字で検索するとヒットしやすくなります。"));
}

TEST_F(SimilarCode, MissingInputs)
{
    // The inputs are checked in the order type, list, label. Adding them one at a time to one
    // object brings out each message in turn.
    TQuarnSerch s;
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_EQ(s.ErrorMes(), QStringLiteral("型式指定がありません"));
    s.TypeCode = "MI";
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_EQ(s.ErrorMes(), QStringLiteral("標示リストが指定されていません"));
    s.ListView = &list;
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_EQ(s.ErrorMes(), QStringLiteral("標示ラベルが指定されていません"));
}

TEST_F(SimilarCode, StopWithoutARunningSearchRefusesTheNextOne)
{
    TQuarnSerch s;
    s.TypeCode = "MI";
    s.ListView = &list;
    s.CounterLabel = &label;
    s.SerchStop(); // waits the full 5.1 s: no search clears the flag
    EXPECT_EQ(s.Execute(), 0);
    // A search without hits also returns 0 but writes "0 件"; the empty caption shows that this one
    // never started.
    EXPECT_TRUE(label.caption.isEmpty());
}

} // namespace
