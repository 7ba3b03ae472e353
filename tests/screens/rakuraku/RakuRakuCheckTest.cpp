// The plain rules of the standard check: the rule checks in their order, the reading of
// code lists, the results CSV and the catalogue code of design codes on the real database.

#include "RakuRakuCheck.h"

#include "Cp932.h"
#include "OstrelInf.h"
#include "RemoteDbTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates the folders on the way to the file. The ASSERT needs a void function and leaves only
// this one, so a caller carries on after a failed open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A program folder with shapes and a rule table made for the rules.
class RakuPreCheckTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The slash at the end is needed because the paths below are appended directly.
        folder = tempPath(QStringLiteral("program")) + u'/';
        // XYZ has no shape here, so it fails the shape rule. The listed types get past that rule
        // and reach the later ones.
        for (const char *type : { "OKA", "MTA", "MAT", "CHG", "OPT", "DEL", "ALL" })
            shape(QString::fromLatin1(type));
        // Each section catches one type of its own, and ALL stands in every section to test the
        // order. OKA=0 shows that an entry with the value 0 does not make a type unsupported.
        writeFile(folder + QStringLiteral("quarndb/KELD_TYPE_CHECK.ini"),
            Cp932::encode(QStringLiteral("[MITAIOU]\r\nMTA=1\r\nALL=1\r\nOKA=0\r\n"
                                         "[HAISHI_MATE]\r\nMAT-SS41=1\r\nALL-SS41=1\r\n"
                                         "[CHG_TYPE]\r\nCHG=CHN\r\nALL=CHN\r\n"
                                         "[HAISHI_OPT]\r\nOPT=KC\r\nALL=KC\r\n"
                                         "[HAISHI_TYPE]\r\nDEL=1\r\nALL=1\r\n")));
    }
    void shape(const QString &type)
    {
        // MTA, for example, becomes select-parts/M/MTA/parts_MTA.xml under the program folder.
        writeFile(folder + QStringLiteral("select-parts/") + type.left(1) + u'/' + type + QStringLiteral("/parts_")
                + type + QStringLiteral(".xml"),
            "<parts/>");
    }
    // The support name is passed in, so the expected messages can spell it out. An empty result
    // means that no rule objected.
    QString check(const QString &code) const { return RakuPreCheck(code, folder, QStringLiteral("サポート")); }
    QString folder;
};

TEST_F(RakuPreCheckTest, OneRowPerRuleAndTheFirstFailureWins)
{
    // The rules go by type: OKA-SS41-T10-KC passes although SS41 and KC are discontinued for MAT
    // and OPT. KC5 is caught by the entry KC, so the option is matched without its number.
    const struct
    {
        const char *code;
        const char *message;
    } cases[] = {
        { "OKA-SS400-T10", "" },
        { "OKA-SS41-T10-KC", "" },
        { "XYZ-SS400", "ご指定の形状 XYZ は、ご利用できません。" },
        { "MTA-SS400", "型式 MTA は、未サポートです。詳しくはサポートまでお問い合わせ下さい。" },
        { "MAT-SS41-T10",
            "ご指定の商品 MAT-SS41 の指定材質は廃止となっております。詳しくはサポートまでお問い合わせ下さい。" },
        { "MAT-SS400-T10", "" },
        { "CHG-SS400", "型式 CHG は、型式 CHN に変更されました。" },
        { "OPT-SS400-KC5",
            "ご指定の KC オプションは規格廃止となっております。詳しくはサポートまでお問い合わせ下さい。" },
        { "OPT-SS400-T10", "" },
        { "DEL-SS400", "ご指定の型式 DEL は廃止となっております。詳しくはサポートまでお問い合わせ下さい。" },
        // every rule fails for ALL: the first one in order speaks
        { "ALL-SS41-KC", "型式 ALL は、未サポートです。詳しくはサポートまでお問い合わせ下さい。" },
        // a code with no type names no shape
        { "-SS400-T10", "ご指定の形状  は、ご利用できません。" },
        { "", "ご指定の形状  は、ご利用できません。" },
        // a type that would lead out of the shape folders
        { "../OKA-SS400", "ご指定の形状 ../OKA は、ご利用できません。" },
    };
    // The code is printed with a failure because the table has one loop for all its rows.
    for (const auto &c : cases)
        EXPECT_EQ(check(QString::fromUtf8(c.code)), QString::fromUtf8(c.message)) << c.code;
}

TEST_F(RakuPreCheckTest, ShapeFoldersAreFoundWithoutLetterCase)
{
    // The usual path would be P/PLQ/parts_PLQ.xml. On a file system that tells case apart, this
    // file is found only by a search that ignores case.
    writeFile(folder + QStringLiteral("select-parts/p/plq/PARTS_PLQ.XML"), "<parts/>");
    EXPECT_EQ(check(QStringLiteral("PLQ-SS400")), QString());
}

TEST(RakuReadLines, LimitFieldNumberTitleLineAndTabs)
{
    // The arguments are the text, whether the first line is a title, and the field to read,
    // counted from 1. Of 1200 lines the first 999 are kept and the rest only set truncated.
    QString many;
    for (int i = 1; i <= 1200; ++i)
        many += QStringLiteral("PLA-%1,x\r\n").arg(i);
    const TRakuCodes big = RakuReadLines(many, false, 1);
    ASSERT_EQ(big.codes.size(), 999);
    EXPECT_TRUE(big.truncated);
    EXPECT_EQ(big.codes.first(), QLatin1String("PLA-1"));
    EXPECT_EQ(big.codes.last(), QLatin1String("PLA-999"));

    // Exactly 999 lines are no reason to warn.
    QString exact;
    for (int i = 1; i <= 999; ++i)
        exact += QStringLiteral("C%1\n").arg(i);
    EXPECT_FALSE(RakuReadLines(exact, false, 1).truncated);

    // Field 3: short lines are skipped, empty fields count, quotes hold commas.
    const QString csv = QStringLiteral("No,名前,型式\r\n1,a,PLA-1\r\n2,b\r\n3,,\"SFA,2\"\r\n4,c,PLA-4,extra\r\n");
    EXPECT_EQ(RakuReadLines(csv, true, 3).codes,
        (QStringList { QStringLiteral("PLA-1"), QStringLiteral("SFA,2"), QStringLiteral("PLA-4") }));
    // Without the title flag the heading is read as if it were a code.
    EXPECT_EQ(RakuReadLines(csv, false, 3).codes.first(), QStringLiteral("型式"));

    // Tab-separated text.
    const QString tsv = QStringLiteral("1\tPLA-SS400-T10\n2\tSFA-S45C-D10\n");
    EXPECT_EQ(RakuReadLines(tsv, false, 2).codes,
        (QStringList { QStringLiteral("PLA-SS400-T10"), QStringLiteral("SFA-S45C-D10") }));
}

TEST(RakuReadClipboard, EntriesUpToTheLimit)
{
    QStringList lines;
    for (int i = 1; i <= 1200; ++i)
        lines << QStringLiteral("PLA-%1").arg(i);
    // The clipboard has the same limit of 999 as the file, but takes neither a title flag nor a
    // field number.
    const TRakuCodes read = RakuReadClipboard(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(read.codes.size(), 999);
    EXPECT_TRUE(read.truncated);
    // Commas, tabs and line breaks all separate entries. The blank after the comma is trimmed and
    // the empty line adds no entry.
    EXPECT_EQ(RakuReadClipboard(QStringLiteral("A-1, B-2\tC-3\r\n\r\n")).codes,
        (QStringList { QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3") }));
    EXPECT_TRUE(RakuReadClipboard(QStringLiteral(" \r\n")).codes.isEmpty());
}

TEST(RakuResultsCsv, QuotedFieldsInCodePage932)
{
    // One row with a quote mark inside the code and a comma inside the message, the two characters
    // that a CSV field must protect.
    const QByteArray csv = RakuResultsCsv({ { QStringLiteral("1"), QStringLiteral("×"), QStringLiteral("PLA-\"X\""),
        QStringLiteral("平板"), QStringLiteral("101"), QStringLiteral("a,b") } });
    // Every field is quoted, and a quote mark inside a field is doubled: PLA-"X" is written as
    // "PLA-""X""".
    EXPECT_EQ(Cp932::decode(csv),
        QStringLiteral("\"No\",\"結果\",\"型式\",\"商品名\",\"ページ\",\"ﾁｪｯｸ結果内容\"\r\n"
                       "\"1\",\"×\",\"PLA-\"\"X\"\"\",\"平板\",\"101\",\"a,b\"\r\n"));
    // The heading starts at the first byte, so no byte order mark stands before it.
    EXPECT_EQ(csv.left(2), QByteArray("\"N"));
    EXPECT_TRUE(csv.contains(Cp932::encode(QStringLiteral("平板"))));
}

// Adds nothing to the database fixture except a test suite name of its own.
class RakuCatalogCodeTest : public RemoteDbTest
{
};

TEST_F(RakuCatalogCodeTest, DesignCodesAreLookedUpOthersTrimmed)
{
    // Two live rows share one design code but have different catalogue codes, and a third row is
    // marked as deleted. The updates select by SCATALOG, so the first one also dates the deleted
    // row.
    runBatch({ QStringLiteral("INSERT INTO ORNIXDRAW (KBN,SINACD,SCATALOG,DELFLG,MUKOU) VALUES "
                              "('942','J8-PLA-26000009','PLA-SS400-T10-A100-B50','0','0')"),
        QStringLiteral("INSERT INTO ORNIXDRAW (KBN,SINACD,SCATALOG,DELFLG,MUKOU) VALUES "
                       "('942','J8-PLA-26000009','PLA-SS400-T10-A200-B50','0','0')"),
        QStringLiteral("INSERT INTO ORNIXDRAW (KBN,SINACD,SCATALOG,DELFLG,MUKOU) VALUES "
                       "('942','W9-DELETED','PLA-SS400-T10-A100-B50','1','0')"),
        // the server stamps new rows; the older and the newer row are set apart here
        QStringLiteral("UPDATE ORNIXDRAW SET KOUSINTIME = TO_DATE('20260101','YYYYMMDD') WHERE SCATALOG = "
                       "'PLA-SS400-T10-A100-B50'"),
        QStringLiteral("UPDATE ORNIXDRAW SET KOUSINTIME = TO_DATE('20260110','YYYYMMDD') WHERE SCATALOG = "
                       "'PLA-SS400-T10-A200-B50'") });
    // The blanks around the code are dropped, and the row of 10 January wins over the row of 1
    // January.
    EXPECT_EQ(RakuCatalogCode(QStringLiteral(" J8-PLA-26000009 ")), QLatin1String("PLA-SS400-T10-A200-B50"));
    EXPECT_EQ(RakuCatalogCode(QStringLiteral("W9-DELETED")), QString());
    // The quote marks belong to the code searched for, which no row has. If they ended the SQL
    // text, the OR would be true for every row and a catalogue code could come back.
    EXPECT_EQ(RakuCatalogCode(QStringLiteral("J8-' OR '1'='1")), QString());
    // This is no design code, so it comes back trimmed although no row was inserted for it.
    EXPECT_EQ(RakuCatalogCode(QStringLiteral("  PLA-SS400-T10 ")), QLatin1String("PLA-SS400-T10"));
}
