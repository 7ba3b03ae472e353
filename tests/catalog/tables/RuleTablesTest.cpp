/*
 * Fixes the lookups in the rule tables: names, option positions, PDF lists, type rules, materials
 * and mounting data. Most functions take the table folder as an argument and run on the sample
 * folder or on a table the fixture writes. GetAddOptionPos takes none and follows the program
 * folder set in QuarnPaths, so its fixture has to set that state back. Something not found gives
 * an empty value, 0 or -1, not an exception.
 */
#include "RuleTables.h"
#include "CatalogFiles.h"
#include "QuarnPaths.h"
#include "TableFixture.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(RuleTables, ProductNameOfACode)
{
    const QString sample = sampleFolder();
    // The part before the first "-" is the key, here PLA; a code without "-" is looked up whole.
    EXPECT_EQ(GetSinaName("PLA-SS400-T10-A100-B50", sample), QStringLiteral("平板プレート")); // quoted name
    EXPECT_EQ(GetSinaName("SFS", sample), QStringLiteral("段付きシャフト")); // no "-", unquoted
    EXPECT_EQ(GetSinaName("PLX-SS400", sample), QString()); // two fields only
    EXPECT_EQ(GetSinaName("ZZZ-1", sample), QString());
    EXPECT_EQ(GetSinaName("", sample), QString());
    // Unlike GetPageName, a missing table gives an empty name here and does not throw.
    EXPECT_EQ(GetSinaName("PLA-SS400", "/nonexistent"), QString());
}

TEST(RuleTables, AdditionalOptionPosition)
{
    const QStringList options = ReadAddOptionCodes(sampleFolder());
    EXPECT_EQ(options, (QStringList { "TPA", "HLA", "MKA" }));
    // PLA-SS400-T10-A100-B50 has 22 characters, so the "-" before HLA2 is number 23, counted from
    // 1. The option that comes first in the code decides, although TPA stands before HLA in the
    // list. 0 means no option.
    EXPECT_EQ(AddOptionPosition("PLA-SS400-T10-A100-B50-HLA2-TPA1", options), 23);
    EXPECT_EQ(AddOptionPosition("PLA-SS400-T10-A100-B50", options), 0);
    EXPECT_EQ(AddOptionPosition("", options), 0);
}

TEST(RuleTables, CatalogPdfListSortedByKeyLastFlaggedWins)
{
    const QString sample = sampleFolder();
    auto titles = [&](const QString &type) {
        QStringList out;
        for (const TCatalogPdfEntry &e : ReadCatalogPdfList(type, sample))
            out.append(e.Title + "|" + e.Path);
        return out;
    };
    EXPECT_EQ(titles("SFS"),
        (QStringList { "材質・表面処理一覧|Doc\\kikaku\\material.pdf",
            "寸法公差表（シャフト用）|Doc\\kikaku\\tolerance_shaft.pdf" }));
    EXPECT_EQ(
        titles("SPC"), QStringList { "材質・表面処理一覧|Doc\\kikaku\\material.pdf" }); // flag list shorter than CNT
    EXPECT_TRUE(titles("BRG").isEmpty());
    EXPECT_TRUE(titles("NONE").isEmpty());
    EXPECT_EQ(ReadCatalogPdfFolders(sample).PdfDir, QStringLiteral("Doc\\catalogpdf\\"));
}

TEST(RuleTables, TypeRulesAndProductCodeForm)
{
    const QString sample = sampleFolder();
    EXPECT_EQ(ReadTypeRule("CHG_TYPE", "PLB", sample), QStringLiteral("PLA"));
    // The rule comes back as one text with its comma; splitting it is left to the caller.
    EXPECT_EQ(ReadMirvCodeRule("BRL-SS400", sample), QStringLiteral("BRL100-STD,標準寸法品"));
    EXPECT_EQ(ReadMirvCodeRule("PLA-A5052", sample), QString()); // a full-width blank only
    EXPECT_EQ(ReadFunctionNumber("VASK_CalcWeight", sample), 68);
    EXPECT_EQ(ReadFunctionNumber("vask_unknown", sample), -1);
    EXPECT_EQ(ReadResultColumns("VASK_GetTypeInfo", sample), (QStringList { "title", "path" }));
}

TEST(RuleTables, MaterialRowsAreMarkedWhenTheirNoteHoldsAParenthesis)
{
    const QString sample = sampleFolder();
    const QList<QStringList> all = ReadMaterialRows("pla", "", sample);
    QStringList names;
    for (const QStringList &r : all)
        names.append(r[1] + "=" + r[9]);
    // Rows put part and material before the table's fields, so r[9] is field 7. For SS41 that
    // field is × and is shown as ×(×).
    EXPECT_EQ(names, (QStringList { "SS400=A", "SPCC=A", "SUS304=B", "A5052=C", "SS41=×(×)" }));
    // Blanks around the part and the case of the material do not matter for the search, but the
    // row gives the material back as it was asked for, ss400.
    const QList<QStringList> one = ReadMaterialRows(" PLA ", "ss400", sample);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].mid(0, 3), (QStringList { "PLA", "ss400", "一般構造用圧延鋼材" }));
    EXPECT_TRUE(ReadMaterialRows("PLA", "NONE", sample).isEmpty());
    // The table's own fields stay unmarked.
    EXPECT_EQ(ReadMaterialFields("pla", "ss41", sample).value(7), QStringLiteral("×"));
}

class MaterialScan : public TableFixture
{
};

TEST_F(MaterialScan, EndsAtTheFirstMismatchAfterThePrefixChanged)
{
    // Keys of one part stand together; once the first three characters change, the next
    // key that does not match ends the scan, so the stray row at the end is not read.
    writeTable("TB_NAME_MATERIAL_M.ini", "[DATA]\nA-X1=1\nB-1=1\nA-X2=2\nA-E=\nA-Y1=3\nC-1=1\nA-Z=4\n");
    QStringList names;
    for (const QStringList &r : ReadMaterialRows("A", "", folder()))
        names.append(r[1]);
    // B-1 does not end the scan, as only A-X keys have matched so far. A-E is left out because its
    // value is empty. By A-Y1 the prefix has changed, so C-1 ends the scan and A-Z is not reached.
    EXPECT_EQ(names, (QStringList { "X1", "X2", "Y1" }));
}

TEST(RuleTables, MountingTables)
{
    const QString sample = sampleFolder();
    const QStringList motor = ReadMountPattern(MountPattern::Motor, "MF1", sample);
    EXPECT_EQ(motor.size(), MountPattern::rowFieldCount(MountPattern::Motor));
    EXPECT_EQ(motor[0], QStringLiteral("MF1"));
    EXPECT_TRUE(motor.contains(QStringLiteral("無し")));
    EXPECT_TRUE(ReadMountPattern(MountPattern::Sensor, "NONE", sample).isEmpty());

    const QStringList sensor = FindMountMaster("TB_SENSOR_MST.ini", "1002", false, sample);
    // Has to be fatal, since the indexes 9 and 6 below need a row of that length.
    ASSERT_GE(sensor.size(), 10);
    EXPECT_EQ(sensor[9], QStringLiteral("S1"));
    EXPECT_EQ(sensor[6], QStringLiteral("丸形取付"));
    EXPECT_EQ(
        FindMountMaster("TB_SENSOR_MST.ini", "2001", false, sample).value(9), QStringLiteral("S2")); // second maker

    const QStringList cyl = FindMountMaster("TB_CYLINDER_MST.ini", "4002", true, sample);
    ASSERT_EQ(cyl.size(), 16);
    EXPECT_EQ(cyl[1], QStringLiteral("CB"));
    EXPECT_EQ(cyl[15], QStringLiteral("0"));
    EXPECT_TRUE(FindMountMaster("TB_CYLINDER_MST.ini", "9999", true, sample).isEmpty());

    // Detail rows are found by a key joined from parts: two for the centre table, three for the
    // other.
    const QString sep(MountKeySeparator);
    EXPECT_EQ(ReadMountDetail("TB_CENTER_CYL_DTL.ini", "4001" + sep + "0", sample).size(), 16);
    EXPECT_EQ(ReadMountDetail("TB_TANMEN_CYL_DTL.ini", "4001" + sep + "1" + sep + "#", sample).size(), 23);
    EXPECT_EQ(MotorDetailFieldCount(sample), 23);
}

class MotorVersion : public TableFixture
{
};

TEST_F(MotorVersion, DetailFieldsDependOnTheVersionAsText)
{
    // "2.4" sorts before "2.50" and gives 15 fields, "3.00" after it gives 23. A table without VER
    // counts as the older form. The file is rewritten in each round, so the version has to be read
    // anew.
    for (const auto &[ver, fields] :
        QList<QPair<QString, int>> { { "2.50", 23 }, { "3.00", 23 }, { "2.4", 15 }, { "", 15 } }) {
        writeTable("TB_MOTER_DTL.ini", ver.isEmpty() ? "[DATA]\n" : "[CONFIG]\nVER=" + ver + "\n");
        EXPECT_EQ(MotorDetailFieldCount(folder()), fields) << qPrintable(ver);
    }
}

class AddOptionTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        // The program folder outlives the test object; left set, it would send later tests to this
        // test's folder.
        QuarnPaths::setProgramFolder({});
        TempDirTest::TearDown();
    }
};

TEST_F(AddOptionTest, SmallestPositionOfAnOptionKeyInTheProgramFoldersTable)
{
    QuarnPaths::setProgramFolder(tempPath());
    // Asked before the table exists. The calls below must then find the new file, so this miss
    // must not be remembered.
    EXPECT_EQ(GetAddOptionPos(QStringLiteral("W9-ABC-TC5")), 0); // no table: no option
    QDir().mkpath(tempPath(QStringLiteral("QuarnDB")));
    QFile f(tempPath(QStringLiteral("QuarnDB/TB_TYPE_INFO.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DATA]\r\nW9=1,x,name\r\n[W9_OPT]\r\nTC=\r\nKC\r\n[OTHER]\r\nAB=\r\n");
    // Closing writes out the buffered text before the lookups open the file.
    f.close();
    // In W9-10-KC5-TC3 the "-" before KC5 is character 6 and comes before the one of TC3. KC
    // counts as a key even without "=". AB belongs to [OTHER], not to [W9_OPT], so W9-AB has no
    // option, and TC5 alone names no type with options.
    struct Row
    {
        QString code;
        int pos;
    } rows[] = {
        { QStringLiteral("W9-10-KC5-TC3"), 6 },
        { QStringLiteral("W9-10-TC3"), 6 },
        { QStringLiteral("W9-AB"), 0 },
        { QStringLiteral("TC5"), 0 },
        { QString(), 0 },
    };
    for (const Row &r : rows)
        EXPECT_EQ(GetAddOptionPos(r.code), r.pos) << qPrintable(r.code);
}

} // namespace
