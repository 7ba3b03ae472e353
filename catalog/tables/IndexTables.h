#pragma once
// The catalogue index tables (PARTS_INDEX_TBL.ini, PARTS_PAGE_TBL.ini,
// PARTS_MIRVCODE_TBL.ini, PARTS_GROUP_TBL.ini, PARTS_MATRIX_TBL.ini) and the records the
// catalogue screens build from them. Rows are comma texts; a reader that needs a field
// the row lacks, or a number that is not one, ends with ECatalogTableError.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Node data of a category tree node.
struct TQuarnBunrui
{
    quint16 Level = 0; // 1 to 4
    quint16 DispIndex = 0; // field 4
    QString BunruiID; // first two characters of the row key (level 1), else the whole key
    QString IndexName, CHUBunrui, Category, ShouBunrui; // fields 0 to 3 of the creating row
    QString HtmlFile; // field 5
    bool DispOK = true; // field 6 is not "1"
    QString DelFlg; // field 7
};

// A category tile.
struct TCategoryInfo
{
    int Index = 0; // absolute index of the tree node
    QString BunruiID, Caption, ImagePath;
};

// A page tile.
struct TPageInfo
{
    int Index = 0; // absolute index of the category node; -1 for name-search hits
    QString Page, BunruiID, Caption, ImagePath, SPageTitle;
    bool isNewParts = false, isNoutan = false, DispOK = false;
    QString Kind, Nouki; // fields 5 and 8
};

// A group tile.
struct TGroupInfo
{
    int AbsIndex = 0, Index = 0, DispIndex = 0;
    QString Page, Caption, GroupID, MatrixID;
    int ColCount = 0, RowCount = 0;
    QString ImagePath;
};

// The headings of one matrix, in table order (each at most 255 characters).
struct TMatrixInfo
{
    QString MatrixID; // left empty: the owning list's key holds the ID
    QStringList ColName, RowName;
};

// One product code of the shown page.
struct TMirvCDInfo
{
    int Index = 0;
    QString Page;
    bool isFukusu = false; // several codes share one matrix cell
    bool DispOK = true;
    int Row = 0, Col = 0;
    QString GroupID, MatrixID, MirvCD, Spec, PartsName, ImagePath;
    int DispIndex = 0;
    bool isNewParts = false, isNoutan = false;
    QString Kind, CatalogPDF, PricePDF; // the page reader leaves the PDF names empty
};

// One shared matrix cell.
struct TMirvFuku
{
    QString PartsName, ImagePath;
    QStringList MirvCD, Spec;
    QList<int> DispIndex;
    QStringList Kind;
};

// One row of a table: its key and its fields.
struct TTableRow
{
    QString Key;
    QStringList Fields;
    // The field, or ECatalogTableError naming the table and key when the row lacks it.
    const QString &field(int i, const char *table) const;
};

// PARTS_INDEX_TBL.ini [BUNRUI_INDEX] rows with a non-empty value, in file order.
QList<TTableRow> ReadBunruiRows(const QString &programFolder = {});

// PARTS_PAGE_TBL.ini [PAGE_NAME] rows 1 to CNT (empty rows skipped); Key is the row number.
QList<TTableRow> ReadPageRows(const QString &programFolder = {});
// The raw value of the page's row: the row whose text before its first comma is the page
// number in double quotes (a page written without quotes is never matched). Empty when
// not listed.
QString FindPageRowText(const QString &page, const QString &programFolder = {});
// The page name: the raw text between the second and third comma of the page's row with
// the quotes dropped; empty when the page is not listed. Throws ECatalogTableError
// "PARTS_PAGE_TBL.ini ファイルが見つかりません。" when the table is missing.
QString GetPageName(const QString &page, const QString &programFolder = {});

// PARTS_MIRVCODE_TBL.ini: the row of a product code (fields), none when not listed or hidden.
std::optional<QStringList> FindMirvCodeRow(const QString &mirvCode, const QString &programFolder = {});
// Every shown row (field 12 "0") in file order.
QList<TTableRow> ReadShownMirvCodeRows(const QString &programFolder = {});

// PARTS_GROUP_TBL.ini [GROUP] of one group; none when the group is not listed.
std::optional<TGroupInfo> ReadGroupInfo(const QString &groupId, const QString &programFolder = {});

// PARTS_MATRIX_TBL.ini: the headings of one matrix; with swap, row and column headings
// trade places.
TMatrixInfo ReadMatrixInfo(const QString &matrixId, bool swap, const QString &programFolder = {});

// What the page display shows of one page.
struct TPageContent
{
    QList<TMirvCDInfo> Codes; // in table order
    QMap<QString, TGroupInfo> Groups; // by group ID
    QMap<QString, TMatrixInfo> Matrices; // by matrix ID
};
// Reads the shown product codes of a page (rows of the page stand together: reading stops
// at the first row of another page once the page was met), each group once and each matrix
// once. With swap, heading axes and the row and column fields trade places. Throws
// ECatalogTableError for a missing group ("グループID=" + ID + " がありません"), a missing
// field or a row or column that is not a whole number.
TPageContent GetPageInfo(const QString &page, bool swap, const QString &programFolder = {});

// The PDF path of a product code for the kinds "CT:" (catalogue PDF, field 14, folder
// "catalogpdf") and "YN:" (price list, field 15, folder "Price") below the document folder;
// empty when the code has no row or the kind is another.
QString GetPdfPath(
    const QString &kind, const QString &mirvCode, const QString &documentFolder, const QString &programFolder = {});
