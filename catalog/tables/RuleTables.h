#pragma once
// Readers of the catalogue's rule, product-information, PDF-list, material, function-list
// and mounting tables. Each call opens its table anew; a missing table reads as empty.

#include <QString>
#include <QStringList>

#include <optional>

// The product name of a code: the third field of the type's [DATA] row of TB_TYPE_INFO.ini
// (the value cut at its first commas), every double quote removed; empty when the table,
// the code or the row is missing or the row has fewer than three fields.
QString GetSinaName(const QString &code, const QString &programFolder = {});

// The [DATA] value of a type in TB_TYPE_INFO.ini (page code, path, product name); empty
// when not listed.
QString ReadTypeInfo(const QString &type, const QString &programFolder = {});

// The product of a code as the check screens show it: the name and the page of the type's
// [DATA] row of TB_TYPE_INFO.ini ("該当データ無し" and no page when not listed; the page
// "999" is shown as "HP掲載品").
struct TProductInfo
{
    QString name = QStringLiteral("該当データ無し");
    QString page;
    // name + "  (" + page + "ページ)", or name + "  (HP掲載品)".
    QString display() const;
};
TProductInfo GetProductInfo(const QString &code, const QString &programFolder = {});

// The additional-machining option codes: the key names of [W9_OPT] of TB_TYPE_INFO.ini.
// The table is shipped plain, so this one reader serves every user of the section.
QStringList ReadAddOptionCodes(const QString &programFolder = {});
// The smallest position (from 1) in code at which "-" followed by one of the options
// occurs; 0 when none occurs or the code is empty.
int AddOptionPosition(const QString &code, const QStringList &options);

// The smallest position (from 1) in code at which "-" + a key of [W9_OPT] of
// quarndb/TB_TYPE_INFO.ini in the program folder occurs; 0 when none or the code is empty.
int GetAddOptionPos(const QString &code);

// KELD_TYPE_CHECK.ini: the value of a rule (names compare without letter case); empty
// when not listed.
QString ReadTypeRule(const QString &section, const QString &key, const QString &programFolder = {});
// [MIRVCODE] of a two-part code (type + "-" + material), blanks and full-width blanks
// removed; empty when the code has no product-code form.
QString ReadMirvCodeRule(const QString &key, const QString &programFolder = {});

// FunctionList.ini: the number of a page function (-1 when not listed or not a number),
// and the column names of a list function's answer rows.
int ReadFunctionNumber(const QString &name, const QString &programFolder = {});
QStringList ReadResultColumns(const QString &listName, const QString &programFolder = {});

// TB_TYPE_INFO_PDF.ini.
struct TCatalogPdfFolders
{
    QString Dir; // catalogue and option PDFs
    QString PdfDir; // product-page PDFs
    QString PriceDir; // price-list PDFs
};
TCatalogPdfFolders ReadCatalogPdfFolders(const QString &programFolder = {});
struct TCatalogPdfEntry
{
    QString SortKey;
    QString Title;
    QString Path; // Dir + file name
};
// The catalogue PDFs flagged for a type, in ascending order of their sort keys; of
// entries with the same sort key the last one flagged is kept.
QList<TCatalogPdfEntry> ReadCatalogPdfList(const QString &type, const QString &programFolder = {});

// TB_NAME_MATERIAL_M.ini: the material rows of a part (part ID, code name, then the
// value's fields). With a code name, the one row of that material; without, every
// material of the part in file order. A row whose field 8 holds "(" is marked: "(×)" is
// appended to field 9.
QList<QStringList> ReadMaterialRows(const QString &partsId, const QString &codeName, const QString &programFolder = {});
// The value's fields of one material as the table stores them, unmarked: material name,
// surface treatment, heat treatment, their two captions, material kind, note, stock mark.
// Empty when the key "part ID-code name" is not listed.
QStringList ReadMaterialFields(const QString &partsId, const QString &codeName, const QString &programFolder = {});

// Mounting-pattern tables: the row (mount type, then the value's fields), empty when the
// type is not listed. The expected field counts of the rows are given here.
namespace MountPattern {
inline constexpr const char *Motor = "TB_MTYPE_MOTER.ini";
inline constexpr const char *CenterCyl = "TB_MTYPE_CENTER_CYL.ini";
inline constexpr const char *TanmenCyl = "TB_MTYPE_TANMEN_CYL.ini";
inline constexpr const char *Sensor = "TB_MTYPE_SENSOR.ini";
int rowFieldCount(const QString &table); // 14, 11, 15, 18
} // namespace MountPattern
QStringList ReadMountPattern(const QString &table, const QString &mountType, const QString &programFolder = {});

// Mounting master tables (TB_SENSOR_MST.ini, TB_MOTER_MST.ini, TB_CYLINDER_MST.ini): the
// first master row whose field 0 is seq: seq, then (cylinders) the key's prefix, then the
// value's fields. Empty when there is none.
QStringList FindMountMaster(
    const QString &table, const QString &seq, bool withPrefix, const QString &programFolder = {});
// A mounting detail row ([DATA] key as a comma text); empty when missing.
QStringList ReadMountDetail(const QString &table, const QString &key, const QString &programFolder = {});
// Fields a motor detail row gives: 23 when [CONFIG] VER of TB_MOTER_DTL.ini is "2.50" or
// later as text, else 15.
int MotorDetailFieldCount(const QString &programFolder = {});
// The separator of composite keys of the mounting tables.
inline constexpr QChar MountKeySeparator = QChar(0x0001);
