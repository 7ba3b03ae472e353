// The translation of the program's dialect, where its output decides what a statement
// does: literals are never touched, and Oracle's NULL ordering is spelled out.

#include <OracleDialect.h>

#include <gtest/gtest.h>

namespace {

// One statement before and after translation. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits or underscores.
struct Case
{
    const char *name, *oracle, *sqlite;
};

// GoogleTest finds this by argument lookup and prints the name in reports instead of the raw bytes
// of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Translation : public ::testing::TestWithParam<Case>
{
};

TEST_P(Translation, GivesTheSqliteStatement)
{
    const Case &c = GetParam();
    // A fixed clock makes the SYSDATE results exact: 20 January minus 12 days is 8 January, and
    // 10:30 plus 0.5 day is 22:30.
    const QDateTime now(QDate(2026, 1, 20), QTime(10, 30, 0));
    int calls = 0;
    // Only the upper-case name gives 41. The row that spells the sequence both ways expects 41
    // twice, so both spellings must count as one sequence.
    const auto next = [&calls](const QString &seq) {
        ++calls;
        return seq == QLatin1String("QUARN_DRAW_SEQ") ? 41 : 7;
    };
    EXPECT_EQ(OracleDialect::translate(QString::fromUtf8(c.oracle), next, now).sql, QString::fromUtf8(c.sqlite));
}

// Oracle puts NULL last in ascending and first in descending order, SQLite the other way round, so
// each item of an ORDER BY gets its NULLS clause. ROWNUM = 1 turns into 1 = 1, which keeps the
// WHERE valid while LIMIT 1 goes to the end. Oracle takes '' as NULL, but '''' is a text of one
// quote and stays.
INSTANTIATE_TEST_SUITE_P(Program, Translation,
    ::testing::Values(Case { "LinksAndSchemasDropped",
                          "Select ID from MS_ACCOUNT_MST@LINK_CHAIN, NOLTUSER.ORNIXDRAW O, KELDWEB.TB_CABINET H Where "
                          "H.SINACD = O.SINACD",
                          "Select ID from MS_ACCOUNT_MST, ORNIXDRAW O, TB_CABINET H Where H.SINACD = O.SINACD" },
        Case { "SequenceOncePerStatement", "Select QUARN_DRAW_SEQ.NEXTVAL SEQ, quarn_draw_seq.nextval S2 From DUAL",
            "Select 41 SEQ, 41 S2 From DUAL" },
        Case { "SysdateAndDayArithmetic",
            "Select * from T where D >= SYSDATE - 12 and E < SYSDATE + 0.5 and F = SYSDATE",
            "Select * from T where D >= '2026/01/08 10:30:00' and E < '2026/01/20 22:30:00' and F = '2026/01/20 "
            "10:30:00'" },
        Case { "EmptyTextIsNull", "Insert into T (A, B, C) VALUES ('', 'x', '''')",
            "Insert into T (A, B, C) VALUES (NULL, 'x', '''')" },
        Case { "LiteralsUntouched", "Select 'SYSDATE @LINK_CHAIN NOLTUSER.X Q.NEXTVAL -- ; ORDER BY A' X From DUAL",
            "Select 'SYSDATE @LINK_CHAIN NOLTUSER.X Q.NEXTVAL -- ; ORDER BY A' X From DUAL" },
        Case { "NullOrderingEveryItem", "Select * from (Select A from T order by A) order by B desc, C, D asc",
            "Select * from (Select A from T order by A NULLS LAST) order by B desc NULLS FIRST, C NULLS LAST, D asc "
            "NULLS LAST" },
        Case { "RownumAsLimit", "SELECT VORNE_START FROM APCONTROL WHERE ROWNUM = 1",
            "SELECT VORNE_START FROM APCONTROL WHERE 1 = 1 LIMIT 1" },
        Case { "PackageFunction", "select quarn_calcprice_pkg.quarnpcalc('a', 'b', 0, 'INI') Result From dual",
            "select quarn_calcprice_pkg__quarnpcalc('a', 'b', 0, 'INI') Result From dual" },
        Case { "ClosingSemicolonDropped", "Select 1 N From DUAL;", "Select 1 N From DUAL" }),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(Translation, LoginFunctionIsRecognisedWithItsArguments)
{
    // Throws when called, so the test also shows that a statement without NEXTVAL draws no number.
    const auto none = [](const QString &) -> qint64 { throw std::runtime_error("no sequence"); };
    const OracleDialect::Statement st
        = OracleDialect::translate(QStringLiteral("SELECT NOLT_AUTH('o''brien', '')"), none, QDateTime());
    EXPECT_TRUE(st.loginFunction);
    // The doubled quote of the SQL literal arrives as a single one.
    EXPECT_EQ(st.loginId.toString(), QLatin1String("o'brien"));
    // An empty password literal is NULL here too, as in the translated statements.
    EXPECT_TRUE(st.loginPassword.isNull());
    // A second column makes it an ordinary SELECT: the call counts as a login only when it is the
    // whole statement's result.
    EXPECT_FALSE(OracleDialect::translate(QStringLiteral("SELECT NOLT_AUTH('a', 'b'), 1 FROM DUAL"), none, QDateTime())
                     .loginFunction);
}

} // namespace
