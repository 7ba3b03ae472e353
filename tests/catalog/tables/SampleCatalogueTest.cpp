// Every table of the sample catalogue is read by its reader without an error, and the
// tables agree with each other (pages, groups, matrices, types, shapes).
#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CategoryTree.h"
#include "IndexTables.h"
#include "RuleTables.h"
#include "TableFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Follows every page to its codes and each code on to its group, matrix, name, material rows, PDFs
// and shape file. The trace with the page's key tells which page a failed check deep in the loops
// belongs to.
TEST(SampleCatalogue, EveryTableReadsByItsReader)
{
    const QString sample = sampleFolder();
    const auto tree = BuildCategoryTree(ReadBunruiRows(sample));
    QStringList categoryIds;
    // Nodes without Data have no category row behind them, so they are passed over before BunruiID
    // is read.
    for (const TCategoryNode *n : tree->flatten())
        if (n->Data)
            categoryIds.append(n->Data->BunruiID);

    for (const TTableRow &page : ReadPageRows(sample)) {
        SCOPED_TRACE(qPrintable(page.Key));
        // An ASSERT and not an EXPECT: the fields are read by index below, so a short row has to
        // end the test here.
        ASSERT_GE(page.Fields.size(), 9);
        const QString number = page.Fields[0];
        // A page with "1" in field 6 is excused from the category, name and shape checks only; its
        // codes must still agree with the other tables.
        if (page.Fields[6] != "1") {
            EXPECT_TRUE(categoryIds.contains(page.Fields[1])) << "category of a shown page";
            EXPECT_FALSE(GetPageName(number, sample).isEmpty());
        }
        const TPageContent content = GetPageInfo(number, false, sample);
        EXPECT_FALSE(content.Codes.isEmpty());
        for (const TMirvCDInfo &code : content.Codes) {
            const TGroupInfo &g = content.Groups[code.GroupID];
            const TMatrixInfo &m = content.Matrices[code.MatrixID];
            // Code and group each carry a matrix id. If they differed, the sizes compared next
            // would belong to two different matrices.
            EXPECT_EQ(g.MatrixID, code.MatrixID);
            EXPECT_EQ(m.RowName.size(), g.RowCount) << qPrintable(code.MatrixID);
            EXPECT_EQ(m.ColName.size(), g.ColCount) << qPrintable(code.MatrixID);
            // Row and Col may equal the count, as the last place does when numbering starts at 1.
            EXPECT_LE(code.Row, g.RowCount);
            EXPECT_LE(code.Col, g.ColCount);
            const QString type = TypeOfCode(code.MirvCD);
            EXPECT_FALSE(GetSinaName(code.MirvCD, sample).isEmpty()) << qPrintable(code.MirvCD);
            // The list itself is not looked at, so a type without PDFs passes; the call only has
            // to get through.
            ReadCatalogPdfList(type, sample);
            // The material key is what follows the type and one separator: for "PLA-SS400" with
            // type "PLA", mid(4) gives "SS400".
            EXPECT_FALSE(ReadMaterialRows(type, code.MirvCD.mid(type.size() + 1), sample).isEmpty())
                << qPrintable(code.MirvCD);
            const QStringList row = *FindMirvCodeRow(code.MirvCD, sample);
            for (const char *kind : { "CT:", "YN:" }) {
                const QString pdf = GetPdfPath(kind, code.MirvCD, sample + "Doc", sample);
                // A result ending in '/' names a folder and no file, so there is nothing to look
                // up.
                if (!pdf.endsWith('/')) {
                    EXPECT_TRUE(QFileInfo::exists(pdf)) << qPrintable(pdf);
                }
            }
            if (page.Fields[6] != "1") {
                // For type "PLA" this is select-parts/P/PLA/parts_PLA.xml.
                const QString shape = sample + "select-parts/" + type.left(1) + "/" + type + "/parts_" + type + ".xml";
                EXPECT_TRUE(QFileInfo::exists(shape)) << qPrintable(shape);
            }
        }
    }

    const QList<QPair<const char *, int>> patterns = { { MountPattern::Motor, 14 }, { MountPattern::CenterCyl, 11 },
        { MountPattern::TanmenCyl, 15 }, { MountPattern::Sensor, 18 } };
    for (const auto &[table, count] : patterns) {
        const CatalogTable t(CatalogFiles::tablePath(table, sample));
        // A table without keys would let the loop below pass without one comparison, so the file
        // must be there first.
        ASSERT_TRUE(t.exists()) << table;
        for (const QString &key : t.readSection("DATA"))
            EXPECT_EQ(ReadMountPattern(table, key, sample).size(), count) << table << " " << qPrintable(key);
    }
    // The table writes its paths with backslashes. The entry is const and replace() changes a
    // string in place, hence the copy.
    for (const TCatalogPdfEntry &e : ReadCatalogPdfList("SFS", sample))
        EXPECT_TRUE(QFileInfo::exists(sample + QString(e.Path).replace('\\', '/'))) << qPrintable(e.Path);
    // Ten columns are fixed and the rest follow the sample's motor detail fields, so a field added
    // there must widen this result as well.
    EXPECT_EQ(ReadResultColumns("vask_gettargetinfo2", sample).size(), 10 + MotorDetailFieldCount(sample));
    EXPECT_EQ(
        ReadResultColumns("vask_getmaterial_m", sample).size(), ReadMaterialRows("PLA", "SS400", sample)[0].size());
}

TEST(SampleCatalogue, FunctionNumbersOfThePageFunctions)
{
    const QList<QPair<const char *, int>> functions = { { "VASK_ValidCheck", 50 }, { "VASK_TValCheck", 51 },
        { "VASK_CheckCode", 52 }, { "VASK_MakeDrawing", 53 }, { "VASK_OwnerReset", 54 }, { "vask_gettargetinfo", 55 },
        { "VASK_GetTypeInfo", 60 }, { "vask_getpattern_moter", 61 }, { "vask_getpattern_center_cyl", 62 },
        { "vask_getpattern_tanmen_cyl", 63 }, { "vask_getmaterial_m", 64 }, { "vask_getpattern_sensor", 65 },
        { "VASK_CallDULM", 66 }, { "VASK_GetInitParam", 67 }, { "VASK_CalcWeight", 68 }, { "VASK_GetHoleInfo", 69 },
        { "VASK_ConvDulmToStd", 70 }, { "VASK_ConvStdToDulm", 71 }, { "VASK_GetB64File", 72 } };
    for (const auto &[name, number] : functions)
        EXPECT_EQ(ReadFunctionNumber(name, sampleFolder()), number) << name;
}

} // namespace
