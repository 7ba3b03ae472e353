/*
 * Reads the index tables and turns their comma-text rows into records for the catalogue screens.
 * Each call opens its tables anew and keeps nothing afterwards. Values pass through SplitCommaText
 * into a TTableRow, whose field() throws when the row is too short, so reading a field is also the
 * check of the row's length. GetPageInfo joins three tables: it collects the codes of a page, then
 * the group and matrix that each code names. The page-name lookups compare raw text instead,
 * quotes included.
 */
#include "IndexTables.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"

#include <QSet>

namespace {

const QString kMirvCode = QStringLiteral("MIRVCODE");
const QString kPageName = QStringLiteral("PAGE_NAME");
const QString kCnt = QStringLiteral("CNT");

CatalogTable open(const char *name, const QString &folder)
{
    return CatalogTable(CatalogFiles::tablePath(QString::fromLatin1(name), folder));
}

// For numbers a record cannot do without: blank text or "1.5" throws, with the table and key in
// the message. Blanks around the number are allowed.
int wholeNumber(const QString &text, const char *table, const QString &key)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw ECatalogTableError(
            QStringLiteral("%1 %2: '%3' は整数値ではありません").arg(QLatin1String(table), key, text));
    return v;
}

// The lenient counterpart of wholeNumber, for numbers where 0 is an acceptable stand-by: blank,
// malformed or overflowing text gives 0.
int numberOrZero(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Rows 1 to CNT of a counted section, raw values, empty ones included.
QStringList countedRows(const CatalogTable &t, const QString &section)
{
    // Item i of the list is row i + 1, which callers rely on to number rows, so a missing or empty
    // row must stay in as an empty text. Without a readable CNT the list is empty.
    QStringList out;
    const int count = t.readInteger(section, kCnt, 0);
    for (int i = 1; i <= count; ++i)
        out.append(t.readString(section, QString::number(i)));
    return out;
}

// Needs a row of at least 14 fields, as field 13 is read. A bad row or column number throws, but a
// bad display index becomes 0.
TMirvCDInfo codeInfo(const TTableRow &row, bool swap)
{
    const char *table = CatalogFiles::MirvCodeTbl;
    TMirvCDInfo info;
    info.MirvCD = row.Key;
    info.Page = row.field(0, table);
    info.isFukusu = row.field(2, table) == QLatin1String("1");
    info.GroupID = row.field(3, table);
    info.MatrixID = row.field(5, table);
    const int r = wholeNumber(row.field(6, table), table, row.Key);
    const int c = wholeNumber(row.field(7, table), table, row.Key);
    // With field 6 "2" and field 7 "5", the result is Row 2, Col 5, or Row 5, Col 2 with swap.
    // matrixFrom must get the same swap, or cells and headings no longer agree.
    info.Row = swap ? c : r;
    info.Col = swap ? r : c;
    info.PartsName = row.field(9, table);
    info.Spec = row.field(10, table);
    info.DispIndex = numberOrZero(row.field(11, table));
    info.Kind = row.field(13, table);
    return info;
}

} // namespace

// The index counts from 0. The reference points into Fields, so it must not outlive the row or a
// change to the list.
const QString &TTableRow::field(int i, const char *table) const
{
    if (i < 0 || i >= Fields.size())
        throw ECatalogTableError(QStringLiteral("%1 %2: リストのインデックスが範囲を超えています (%3)")
                                     .arg(QLatin1String(table), Key)
                                     .arg(i));
    return Fields[i];
}

QList<TTableRow> ReadBunruiRows(const QString &programFolder)
{
    QList<TTableRow> rows;
    // The entries are a list of their own, so the loop may run on after the temporary table is
    // gone.
    for (const auto &[key, value] :
        open(CatalogFiles::IndexTbl, programFolder).readEntries(QStringLiteral("BUNRUI_INDEX")))
        if (!value.isEmpty())
            rows.append({ key, SplitCommaText(value) });
    return rows;
}

QList<TTableRow> ReadPageRows(const QString &programFolder)
{
    QList<TTableRow> rows;
    const QStringList raw = countedRows(open(CatalogFiles::PageTbl, programFolder), kPageName);
    for (qsizetype i = 0; i < raw.size(); ++i)
        if (!raw[i].isEmpty())
            rows.append({ QString::number(i + 1), SplitCommaText(raw[i]) });
    return rows;
}

QString FindPageRowText(const QString &page, const QString &programFolder)
{
    const QString quoted = u'"' + page + u'"';
    // The comparison is exact on raw text: page 12 is found only where the row starts with "12" in
    // quotes, without a blank before them.
    for (const QString &raw : countedRows(open(CatalogFiles::PageTbl, programFolder), kPageName))
        if (raw.section(u',', 0, 0) == quoted)
            return raw;
    return QString();
}

QString GetPageName(const QString &page, const QString &programFolder)
{
    const CatalogTable t = open(CatalogFiles::PageTbl, programFolder);
    // A missing table would otherwise look the same as a page that is not listed, since both give
    // no rows.
    if (!t.exists())
        throw ECatalogTableError(QStringLiteral("PARTS_PAGE_TBL.ini ファイルが見つかりません。"));
    const QString quoted = u'"' + page + u'"';
    for (const QString &raw : countedRows(t, kPageName)) {
        if (raw.section(u',', 0, 0) != quoted)
            continue;
        // Three cuts set the third piece apart from the rest: "12","x","Name","y" gives "Name" as
        // cut[2], and then its quotes are dropped. Two commas are enough; with fewer the name is
        // empty.
        const QStringList cut = CutAtCommas(raw, 3);
        return cut.size() < 3 ? QString() : QString(cut[2]).remove(u'"');
    }
    return QString();
}

std::optional<QStringList> FindMirvCodeRow(const QString &mirvCode, const QString &programFolder)
{
    const QString v = open(CatalogFiles::MirvCodeTbl, programFolder).readString(kMirvCode, mirvCode);
    if (v.isEmpty())
        return std::nullopt;
    const TTableRow row { mirvCode, SplitCommaText(v) };
    // A listed row with fewer than 13 fields throws here instead of counting as hidden.
    if (row.field(12, CatalogFiles::MirvCodeTbl) != QLatin1String("0"))
        return std::nullopt;
    return row.Fields;
}

QList<TTableRow> ReadShownMirvCodeRows(const QString &programFolder)
{
    QList<TTableRow> rows;
    for (const auto &[key, value] : open(CatalogFiles::MirvCodeTbl, programFolder).readEntries(kMirvCode)) {
        if (value.isEmpty())
            continue;
        TTableRow row { key, SplitCommaText(value) };
        if (row.field(12, CatalogFiles::MirvCodeTbl) == QLatin1String("0"))
            rows.append(std::move(row));
    }
    return rows;
}

// Takes an open table so that GetPageInfo can use one table for all its groups. Page, AbsIndex and
// ImagePath keep their defaults for the caller to fill.
static std::optional<TGroupInfo> groupFrom(const CatalogTable &t, const QString &groupId)
{
    const QString v = t.readString(QStringLiteral("GROUP"), groupId);
    if (v.isEmpty())
        return std::nullopt;
    const TTableRow row { groupId, SplitCommaText(v) };
    const char *table = CatalogFiles::GroupTbl;
    TGroupInfo g;
    g.GroupID = groupId;
    g.Index = numberOrZero(row.field(1, table));
    g.Caption = row.field(2, table);
    g.MatrixID = row.field(3, table);
    g.RowCount = numberOrZero(row.field(4, table));
    g.ColCount = numberOrZero(row.field(5, table));
    g.DispIndex = numberOrZero(row.field(6, table));
    return g;
}

std::optional<TGroupInfo> ReadGroupInfo(const QString &groupId, const QString &programFolder)
{
    return groupFrom(open(CatalogFiles::GroupTbl, programFolder), groupId);
}

static TMatrixInfo matrixFrom(const CatalogTable &t, const QString &matrixId, bool swap)
{
    TMatrixInfo m;
    bool met = false;
    // Unlike ReadPageRows, this scan does not skip empty rows: one reached before the scan ends
    // has no field 0 and throws.
    const QStringList raw = countedRows(t, QStringLiteral("MATRIX"));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const TTableRow row { QString::number(i + 1), SplitCommaText(raw[i]) };
        if (row.field(0, CatalogFiles::MatrixTbl) != matrixId) {
            // The rows of a matrix must stand together; any that follow a row of another matrix
            // are not read.
            if (met)
                break;
            continue;
        }
        met = true;
        // The inequality flips the axis when swap is set: "1縦軸" goes to RowName without swap and
        // to ColName with it. Any other text is treated as the opposite axis.
        const bool rowHeading = (row.field(1, CatalogFiles::MatrixTbl) == QStringLiteral("1縦軸")) != swap;
        const QString heading = row.field(3, CatalogFiles::MatrixTbl).left(255);
        (rowHeading ? m.RowName : m.ColName).append(heading);
    }
    return m;
}

TMatrixInfo ReadMatrixInfo(const QString &matrixId, bool swap, const QString &programFolder)
{
    // A matrix that is not listed gives empty heading lists, not an error.
    return matrixFrom(open(CatalogFiles::MatrixTbl, programFolder), matrixId, swap);
}

TPageContent GetPageInfo(const QString &page, bool swap, const QString &programFolder)
{
    TPageContent content;
    const CatalogTable groups = open(CatalogFiles::GroupTbl, programFolder);
    const CatalogTable matrices = open(CatalogFiles::MatrixTbl, programFolder);
    bool met = false;
    for (const auto &[key, value] : open(CatalogFiles::MirvCodeTbl, programFolder).readEntries(kMirvCode)) {
        const TTableRow row { key, SplitCommaText(value) };
        // value(0) gives an empty text for a row without fields, where field(0) would throw. Such
        // a row counts as one of another page, and so it also ends the reading once the page was
        // met.
        if (row.Fields.value(0) != page) {
            if (met)
                break;
            continue;
        }
        // This test comes before met is set, so hidden rows alone do not mark the page as met and
        // the scan goes on past them.
        if (row.field(12, CatalogFiles::MirvCodeTbl) != QLatin1String("0"))
            continue;
        met = true;
        const TMirvCDInfo info = codeInfo(row, swap);
        // The first code of a group or matrix brings it in; later codes reuse the entry. A missing
        // group stops the whole page, while a missing matrix is entered with empty headings.
        if (!content.Groups.contains(info.GroupID)) {
            std::optional<TGroupInfo> g = groupFrom(groups, info.GroupID);
            if (!g)
                throw ECatalogTableError(
                    QStringLiteral("グループID=") + info.GroupID + QStringLiteral(" がありません"));
            g->Page = page;
            content.Groups.insert(info.GroupID, *g);
        }
        if (!content.Matrices.contains(info.MatrixID))
            content.Matrices.insert(info.MatrixID, matrixFrom(matrices, info.MatrixID, swap));
        content.Codes.append(info);
    }
    return content;
}

QString GetPdfPath(
    const QString &kind, const QString &mirvCode, const QString &documentFolder, const QString &programFolder)
{
    int field = -1;
    QString folder;
    if (kind == QLatin1String("CT:")) {
        field = 14;
        folder = QStringLiteral("catalogpdf");
    } else if (kind == QLatin1String("YN:")) {
        field = 15;
        folder = QStringLiteral("Price");
    } else {
        return QString();
    }
    // Field 12 is not looked at, so a hidden code gets its path too, unlike in FindMirvCodeRow.
    const QString v = open(CatalogFiles::MirvCodeTbl, programFolder).readString(kMirvCode, mirvCode);
    if (v.isEmpty())
        return QString();
    const TTableRow row { mirvCode, SplitCommaText(v) };
    QString doc = documentFolder;
    // Makes "C:/doc" and "C:/doc/" give the same path, such as "C:/doc/catalogpdf/a.pdf".
    if (!doc.endsWith(u'/'))
        doc += u'/';
    return doc + folder + u'/' + row.field(field, CatalogFiles::MirvCodeTbl);
}
