#pragma once
// Where the catalogue data tables are: the folder "quarndb" of the program folder, names
// matched without letter case. Every routine takes the program folder; an empty one means
// the running program's folder (QuarnPaths::programFolder()).

#include <QString>

#include <stdexcept>

namespace CatalogFiles {

inline constexpr const char *FunctionList = "FunctionList.ini";
inline constexpr const char *KeldTypeCheck = "KELD_TYPE_CHECK.ini";
inline constexpr const char *TypeInfo = "TB_TYPE_INFO.ini";
inline constexpr const char *TypeInfoPdf = "TB_TYPE_INFO_PDF.ini";
inline constexpr const char *MaterialM = "TB_NAME_MATERIAL_M.ini";
inline constexpr const char *IndexTbl = "PARTS_INDEX_TBL.ini";
inline constexpr const char *PageTbl = "PARTS_PAGE_TBL.ini";
inline constexpr const char *MirvCodeTbl = "PARTS_MIRVCODE_TBL.ini";
inline constexpr const char *GroupTbl = "PARTS_GROUP_TBL.ini";
inline constexpr const char *MatrixTbl = "PARTS_MATRIX_TBL.ini";
inline constexpr const char *CalcData = "QUARN_CALC_DATA.ini";
inline constexpr const char *NearlyCode = "QUARN_NEARLY_CODE.ini";
inline constexpr const char *HolesInfo = "QUARN_HOLES_INFO.ini";
inline constexpr const char *SlideData = "PARTS_SLIDE_DATA.ini";
inline constexpr const char *StdToQuarn = "STD_TO_QUARN_DATA.ini";
inline constexpr const char *CnvTo10Std = "CNV_TO_10STD_DATA.ini";
inline constexpr const char *XConvDulmStd = "XCONV_DULM_STD_DATA.ini";

// The program folder given, or the running program's; with a trailing "/".
QString programFolder(const QString &programFolder = {});
// programFolder + "quarndb/" + name, each name matched without letter case.
QString tablePath(const QString &name, const QString &programFolder = {});

} // namespace CatalogFiles

// A table row that lacks fields, or a field that must be a number and is not: the reading
// operation ends with this message (in the system's words, with the table and the key).
class ECatalogTableError : public std::runtime_error
{
public:
    explicit ECatalogTableError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text of a code before its first "-" (the whole code without "-"): the type.
QString TypeOfCode(const QString &code);
