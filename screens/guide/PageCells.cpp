/*
 * Writes catalogue cells as mini-HTML and later changes the finished strings in place. The state
 * of a cell travels inside it, in a hidden block of selected index, count and code;kind pairs,
 * which ParseHidden reads back. The switching functions find their spot by searching for exact tag
 * text, so a change to a tag, its attribute order or a marker in the building functions must be
 * made in the searches too. They return a new string and leave the cell passed in unchanged. The
 * remaining functions place matrix cells in a list and look up the page of a code.
 */
#include "PageCells.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace PageCells {

namespace {

const QString kRule = QStringLiteral("<P align=\"center\">―――――――――――――</P>");
const QString kCenter = QStringLiteral("<P align=\"center\">");
const QString kZEnd = QStringLiteral("</Z>");

QString detailPiece(const QString &detail)
{
    return detail.isEmpty() ? QString() : QStringLiteral(" （") + detail + QStringLiteral("）");
}

QString imgTag(const QString &src) { return QStringLiteral("<IMG src=\"") + src + QStringLiteral("\">"); }

// The picture paragraph's inside: icon, the switch anchor around the photo, spacer.
QString pictureAnchor(const QString &title, const QString &photo, const QString &kind, const TPictures &p)
{
    // The closing tag of the paragraph is written here, but the callers open it with kCenter.
    QString s;
    if (HasEventIcon(kind))
        s += imgTag(p.eventIcon(kind));
    // SwitchPicture takes the first picture behind this anchor's start as the photo, so no other
    // picture may stand inside before it.
    s += QStringLiteral("<A href=\"") + PictureLink + QStringLiteral("\" title=\"") + title
        + QStringLiteral("\"><IMG src=\"") + photo + QStringLiteral("\" width=\"100\" height=\"100\"></A>");
    if (HasEventIcon(kind))
        s += imgTag(p.spacer());
    return s + QStringLiteral("</P>");
}

QString actionAnchors(const QString &code, const TPictures &p)
{
    auto anchor = [&](const char *kind, const char *button) {
        // The kind and the code form the target: "CT:" and "A1" give "CT:A1".
        return QStringLiteral("<A href=\"") + QLatin1String(kind) + code + QStringLiteral("\">")
            + imgTag(p.button(button)) + QStringLiteral("</A>");
    };
    return kCenter + anchor("CT:", "btn_catalog.jpg") + anchor("YN:", "btn_price.jpg") + QStringLiteral("</P>")
        + kCenter + anchor("DE:", "btn_sekkei.jpg") + QStringLiteral("</P>") + kCenter
        + anchor("FV:", "btn_favorite.jpg") + QStringLiteral("</P>");
}

QString existingOr(const QString &docFolder, const QString &relative, const QString &fallback)
{
    // The folder is joined without a separator and so must end with one. The result stays
    // relative; the callers turn it into an address with url().
    return QFileInfo::exists(docFolder + relative) ? relative : fallback;
}

} // namespace

QString TPictures::photo(const QString &code) const
{
    return url(
        existingOr(DocFolder, QStringLiteral("photo/") + code + QStringLiteral(".jpg"), QStringLiteral("no_data.jpg")));
}

QString TPictures::group(const QString &groupId) const
{
    return url(existingOr(
        DocFolder, QStringLiteral("group/") + groupId + QStringLiteral(".jpg"), QStringLiteral("no_data.jpg")));
}

QString SingleCell(const TMirvCDInfo &code, const TPictures &p)
{
    const QString photo = code.ImagePath.isEmpty() ? p.photo(code.MirvCD) : code.ImagePath;
    // A single cell carries the same hidden form as a shared one, with index 0 and count 1: code
    // "A1" of kind "N" gives "<Z>0;1;A1;N</Z>".
    return QStringLiteral("<Z>0;1;") + code.MirvCD + u';' + code.Kind + kZEnd + kCenter + code.PartsName
        + QStringLiteral("</P>") + kCenter + pictureAnchor(code.MirvCD, photo, code.Kind, p) + kCenter
        + QStringLiteral("MirvCode</P>") + kRule + kCenter + QStringLiteral("<B>") + code.MirvCD
        + QStringLiteral("</B>") + detailPiece(code.Spec) + QStringLiteral("</P>") + kRule
        + actionAnchors(code.MirvCD, p);
}

void SortShared(TMirvFuku &cell)
{
    // Positions are sorted instead of values because the four lists belong together by index.
    // Spec, DispIndex and Kind must each be at least as long as MirvCD.
    std::vector<int> order(cell.MirvCD.size());
    std::iota(order.begin(), order.end(), 0);
    // The indexes are compared as text, so 1, 10, 2 is the resulting order; equal ones keep their
    // places.
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return QString::number(cell.DispIndex[a]) < QString::number(cell.DispIndex[b]); });
    TMirvFuku sorted;
    // The whole cell is overwritten at the end, so a field not copied here would be lost.
    sorted.PartsName = cell.PartsName;
    sorted.ImagePath = cell.ImagePath;
    for (int i : order) {
        sorted.MirvCD << cell.MirvCD[i];
        sorted.Spec << cell.Spec[i];
        sorted.DispIndex << cell.DispIndex[i];
        sorted.Kind << cell.Kind[i];
    }
    cell = sorted;
}

// Positions in the lists are written into links and hidden data, so any sorting has to happen
// before this call.
QString SharedCell(const TMirvFuku &cell, const QString &searchedCode, const TPictures &p)
{
    const qsizetype n = cell.MirvCD.size();
    // A code that is not in the cell selects the first one.
    int selected = static_cast<int>(cell.MirvCD.indexOf(searchedCode));
    if (selected < 0)
        selected = 0;
    QStringList entries;
    QString lines;
    for (qsizetype i = 0; i < n; ++i) {
        entries << cell.MirvCD[i] + u';' + cell.Kind[i];
        // The marker stands directly before its anchor; SelectSharedLine searches backwards from
        // the anchor to find it.
        lines += QStringLiteral("<P align=\"left\"> ") + (i == selected ? RedMarker : BlankMarker)
            + QStringLiteral("<A href=\"") + SelectLink + QString::number(i) + QStringLiteral("\" title=\"")
            + cell.MirvCD[i] + QStringLiteral("\"><B>") + cell.MirvCD[i] + QStringLiteral("</B></A>")
            + detailPiece(cell.Spec[i]) + QStringLiteral("</P>");
    }
    // Codes A1 and B2 of kinds N and M with the second selected give "1;2;A1;N,B2;M".
    const QString hidden = QString::number(selected) + u';' + QString::number(n) + u';' + entries.join(u',');
    // The photo is that of the first code whichever is selected, while the event icon and the
    // action links follow the selected one.
    const QString photo = cell.ImagePath.isEmpty() ? p.photo(cell.MirvCD.value(0)) : cell.ImagePath;
    return QStringLiteral("<Z>") + hidden + kZEnd + kCenter + cell.PartsName + QStringLiteral("</P>") + kCenter
        + pictureAnchor(cell.PartsName, photo, cell.Kind.value(selected), p) + kCenter
        + QStringLiteral("MirvCode （スペック）</P>") + kRule + lines + kRule
        + actionAnchors(cell.MirvCD.value(selected), p);
}

QString HiddenText(const QString &cell)
{
    const qsizetype begin = cell.indexOf(QStringLiteral("<Z>"));
    const qsizetype end = cell.indexOf(kZEnd);
    // Without a block, or with an end mark before the start mark, the text is empty.
    if (begin < 0 || end < begin)
        return QString();
    return cell.mid(begin + 3, end - begin - 3);
}

THiddenData ParseHidden(const QString &cell)
{
    THiddenData data;
    const QString hidden = HiddenText(cell);
    const qsizetype first = hidden.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : hidden.indexOf(u';', first + 1);
    // Fewer than two semicolons, as in a group tile, leave the data at its defaults.
    if (second < 0)
        return data;
    // The selected index is a whole number of any length: a cell may hold more than ten codes.
    data.Selected = hidden.left(first).toInt();
    // The stored count is passed over; the number of codes comes from the entries themselves.
    for (const QString &entry : hidden.mid(second + 1).split(u',', Qt::SkipEmptyParts)) {
        data.Codes << entry.section(u';', 0, 0);
        // The kind is all that follows the first semicolon. Both lists grow together, so an index
        // valid for Codes is valid for Kinds.
        data.Kinds << entry.section(u';', 1);
    }
    // An index out of range falls back to 0 even when there are no codes, so callers must check
    // Codes before using it.
    if (data.Selected < 0 || data.Selected >= data.Codes.size())
        data.Selected = 0;
    return data;
}

QString WithSelected(const QString &cell, int index)
{
    const qsizetype begin = cell.indexOf(QStringLiteral("<Z>"));
    const qsizetype semi = cell.indexOf(u';', begin);
    if (begin < 0 || semi < 0)
        return cell;
    // The text between the start mark and the first semicolon is exchanged whatever its length:
    // "<Z>0;12;" with index 11 becomes "<Z>11;12;".
    return cell.left(begin + 3) + QString::number(index) + cell.mid(semi);
}

QString SwitchEventIcon(const QString &cell, const QString &kind, const TPictures &p)
{
    static const QString prefix = QStringLiteral("<IMG src=\"");
    // The common beginning of the icon paths is searched for, so the present icon is found
    // whatever its kind.
    const QString iconStart = p.url(QStringLiteral("img/evt_icon"));
    const qsizetype at = cell.indexOf(prefix + iconStart);
    if (at >= 0) {
        const qsizetype end = cell.indexOf(u'>', at);
        // An icon is removed when the new kind has none, replaced when it has one, and inserted
        // further down when the cell shows none yet.
        if (!HasEventIcon(kind))
            return cell.left(at) + cell.mid(end + 1);
        return cell.left(at) + imgTag(p.eventIcon(kind)) + cell.mid(end + 1);
    }
    if (!HasEventIcon(kind))
        return cell;
    const qsizetype z = cell.indexOf(kZEnd);
    // The icon goes behind the hidden block, or to the front of a cell without one.
    const qsizetype insertAt = z < 0 ? 0 : z + kZEnd.size();
    return cell.left(insertAt) + imgTag(p.eventIcon(kind)) + cell.mid(insertAt);
}

QString SelectSharedLine(const QString &cell, int index, const TPictures &p)
{
    const THiddenData data = ParseHidden(cell);
    if (index < 0 || index >= data.Codes.size())
        return cell;
    QString out = SwitchEventIcon(cell, data.Kinds[index], p);
    // All markers are blanked first so that exactly one line can end up red.
    out.replace(RedMarker, BlankMarker);
    // The closing quote belongs to the search; without it index 1 would also match the link of
    // index 10.
    const QString line = QStringLiteral("<A href=\"") + SelectLink + QString::number(index) + u'"';
    const qsizetype at = out.indexOf(line);
    // The last marker before the link is the one of its own line.
    const qsizetype marker = at < 0 ? -1 : out.lastIndexOf(BlankMarker, at);
    if (marker >= 0)
        out.replace(marker, BlankMarker.size(), RedMarker);
    return WithSelected(out, index);
}

QString SwitchPicture(const QString &cell, bool toDrawing, const TPictures &p)
{
    const qsizetype link = cell.indexOf(QStringLiteral("<A href=\"") + PictureLink);
    if (link < 0)
        return cell;
    static const QString src = QStringLiteral("<IMG src=\"");
    // Searching from the anchor onwards skips the event icon, which stands before it.
    const qsizetype srcAt = cell.indexOf(src, link);
    if (srcAt < 0)
        return cell;
    const qsizetype begin = srcAt + src.size();
    const qsizetype end = cell.indexOf(u'"', begin);
    const QString path = cell.mid(begin, end - begin);
    const QString from = p.url(toDrawing ? QStringLiteral("photo/") : QStringLiteral("draw/"));
    // A picture that is not in the folder being left, for instance one already switched, stays as
    // it is.
    if (!path.startsWith(from))
        return cell;
    const QString name = path.mid(from.size());
    const QString relative = (toDrawing ? QStringLiteral("draw/") : QStringLiteral("photo/")) + name;
    // Only the drawing is checked for existence; without a file the photo stays.
    if (toDrawing && !QFileInfo::exists(p.DocFolder + relative))
        return cell;
    return cell.left(begin) + p.url(relative) + cell.mid(end);
}

QString GroupTile(const TGroupInfo &g, bool active, const TPictures &p)
{
    // The same opening tag wraps the caption and the picture, so a click on either reports the
    // group.
    const QString open
        = QStringLiteral("<A href=\"") + g.GroupID + QStringLiteral("\" title=\"") + g.Caption + QStringLiteral("\">");
    return QStringLiteral("<Z>") + g.GroupID + kZEnd + open + (active ? QStringLiteral(" ● ") : QStringLiteral(" ○ "))
        + g.Caption + QStringLiteral("</A>　") + open + QStringLiteral("<IMG src=\"") + p.group(g.GroupID)
        + QStringLiteral("\" width=\"100\" height=\"100\" align=\"middle\"></A>");
}

QString FavoriteEntryText(const QString &code, const QStringList &fields, const QString &pageName)
{
    // Fields missing from a short row count as empty. Code "A1", page "P" and fields "X", "Y", "Z"
    // give "A1: P [X Y(Z)]"; the colon is what marks the text as an entry in the favourites tree.
    const QString prefix = fields.value(8), name = fields.value(9), detail = fields.value(10);
    return code + QStringLiteral(": ") + pageName + QStringLiteral(" [")
        + (prefix.isEmpty() ? QString() : prefix + u' ') + name + (detail.isEmpty() ? QString() : u'(' + detail + u')')
        + u']';
}

QPoint MatrixToListCell(int c, int r, int matrixCols, int w)
{
    // Both c and r count from 1. Column 2 of row 3 in a matrix of 4 columns is number 10; in a
    // list 3 wide it goes to column 0, row 6, as each list line takes two grid rows. w must not be
    // 0.
    const int k = (r - 1) * matrixCols + c;
    return QPoint((k - 1) % w, 2 * ((k - 1) / w));
}

TCodeSearch FindPageOfCode(const QString &code, const QString &programFolder)
{
    TCodeSearch result;
    const CatalogTable table(CatalogFiles::tablePath(QLatin1String(CatalogFiles::MirvCodeTbl), programFolder));
    if (!table.exists()) {
        result.Error = QStringLiteral("PARTS_MIRVCODE_TBL.ini ファイルが見つかりません。");
        return result;
    }
    QString plain = code;
    plain.remove(u'*');
    const QString notFound = plain + QStringLiteral("は見つかりませんでした。");
    if (code.contains(u'*')) {
        // "*AB" finds codes containing AB and "AB*" codes beginning with it. A star elsewhere is
        // just removed, so "A*B" looks for the beginning AB, and a lone star matches every code.
        const bool contains = code.startsWith(u'*');
        QString firstValue;
        for (const auto &[key, value] : table.readEntries(QStringLiteral("MIRVCODE"))) {
            if (!(contains ? key.contains(plain) : key.startsWith(plain)))
                continue;
            const QStringList fields = SplitCommaText(value);
            // Rows count only with "0" in this field; a row too short to have it is skipped.
            if (fields.value(12) != QLatin1String("0"))
                continue;
            // The page is that of the first match in table order, while Hits gathers all of them.
            if (result.Hits.isEmpty())
                result.Page = fields.value(0);
            result.Hits << key;
        }
        if (result.Hits.isEmpty())
            result.Error = notFound;
        return result;
    }
    // An exact search fills only Page or Error and adds nothing to Hits, so success shows in an
    // empty Error.
    const std::optional<QStringList> row = FindMirvCodeRow(code, programFolder);
    if (!row)
        result.Error = notFound;
    else
        result.Page = row->value(0);
    return result;
}

} // namespace PageCells
