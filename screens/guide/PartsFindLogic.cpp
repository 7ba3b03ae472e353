/*
 * Builds the mini-HTML tiles of the category lists and searches the page and product tables for a
 * name. TileImage picks each tile's picture, and CollectPages turns the table rows of a category
 * into the records the tiles are made from. FindAtName makes two passes: the page table first,
 * which also indexes the raw rows by page, then the product table, whose hits are led back to
 * their page through that index. Both passes share one set of pages already added, so no page is
 * listed twice.
 */
#include "PartsFindLogic.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "GuideLogic.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace PartsFind {

namespace {

const QString kPageName = QStringLiteral("PAGE_NAME");

// The first piece of at most 26 characters, one less when that would split a surrogate pair.
qsizetype pieceLength(const QString &text) { return text.at(25).isHighSurrogate() ? 25 : 26; }

QString pageNumberText(const QString &page) { return QString::number(page.toInt()); }

// Field 7 is optional: "X" there and "Y" in field 2 give "X - Y", without it just "Y". value()
// returns an empty string for a missing field, so short rows need no length check.
QString seriesCaption(const QStringList &f)
{
    return f.value(7).isEmpty() ? f.value(2) : f.value(7) + QStringLiteral(" - ") + f.value(2);
}

// Every character whose normalized form holds c: a row without any of them cannot hold the
// searched text, so the search skips it without splitting and normalizing it.
QString charactersLeadingTo(QChar c)
{
    // c goes in first, since the loop leaves it out. The loop normalizes some 830 characters one
    // by one, so the set is built once per search and not per row.
    QString set(c);
    const std::pair<char16_t, char16_t> ranges[]
        = { { 0x0020, 0x00FF }, { 0x2000, 0x206F }, { 0x3000, 0x30FF }, { 0xFF00, 0xFFEF } };
    for (const auto &[from, to] : ranges)
        for (char32_t u = from; u <= to; ++u)
            if (u != c.unicode() && NormalizeNameSearch(QString(QChar(char16_t(u)))).contains(c))
                set += QChar(char16_t(u));
    return set;
}

bool mayHold(const QString &raw, const QString &set)
{
    for (const QChar ch : raw)
        if (set.contains(ch))
            return true;
    return false;
}

} // namespace

// 52 characters give lines of 26 and 26; 80 give 26, 26 and 28, as the last piece is not broken
// again. The size tests also protect pieceLength, which reads character 25 and so needs at least
// 26.
QString WrapCaption(const QString &caption)
{
    if (caption.size() <= 26)
        return caption;
    const qsizetype first = pieceLength(caption);
    QString out = caption.left(first) + QStringLiteral("<BR>");
    const QString rest = caption.mid(first);
    if (rest.size() >= 27) {
        const qsizetype second = pieceLength(rest);
        return out + rest.left(second) + QStringLiteral("<BR>") + rest.mid(second);
    }
    return out + rest;
}

QString PagePrefix(const QString &bunruiId)
{
    // "1234500" has "45" at positions 3 and 4 and stays whole; "1230045" has "00" there and
    // shortens to "123", which takes in the pages of every code beginning so.
    return bunruiId.mid(3, 2) != QLatin1String("00") ? bunruiId : bunruiId.left(3);
}

QString TileImage(const QString &docFolder, const char *folder, const QString &name)
{
    // docFolder must end with "/", because the relative name is appended directly, both for the
    // existence test and for the address.
    const QString relative = QLatin1String(folder) + u'/' + name + QStringLiteral(".jpg");
    return QStringLiteral("file://") + docFolder
        + (QFileInfo::exists(docFolder + relative) ? relative : QStringLiteral("no_data120.jpg"));
}

QList<TPageInfo> CollectPages(
    const QList<TTableRow> &pageRows, const QString &bunruiId, int absIndex, const QString &docFolder)
{
    QList<TPageInfo> pages;
    const QString prefix = PagePrefix(bunruiId);
    for (const TTableRow &row : pageRows) {
        const QStringList &f = row.Fields;
        if (f.value(6) == QLatin1String("1") || !f.value(1).startsWith(prefix))
            continue;
        TPageInfo p;
        p.Index = absIndex;
        p.Page = f.value(0);
        p.BunruiID = bunruiId;
        p.SPageTitle = f.value(7);
        p.Kind = f.value(5);
        p.Nouki = f.value(8);
        p.Caption = seriesCaption(f);
        p.ImagePath = TileImage(docFolder, "page", p.Page);
        pages.append(p);
    }
    return pages;
}

QString CategoryTile(const TCategoryInfo &c)
{
    // Picture and caption carry the same link, whose address is the category's index; the category
    // code travels only in the hidden part.
    const QString open = QStringLiteral("<A href=\"") + QString::number(c.Index) + QStringLiteral("\" title=\"")
        + c.Caption + QStringLiteral("\">");
    return QStringLiteral("<Z>") + c.BunruiID + QStringLiteral("</Z><P align=\"center\">") + open
        + QStringLiteral("<IMG src=\"") + c.ImagePath
        + QStringLiteral("\" width=\"120\" height=\"120\"></A></P><BR><P align=\"center\">") + open + c.Caption
        + QStringLiteral("</A></P>");
}

QString PageTile(const TPageInfo &p, const QString &docFolder)
{
    const QString img = QStringLiteral("<IMG src=\"file://") + docFolder + QStringLiteral("img/");
    const QString icon = (p.Kind.isEmpty() || p.Kind == QLatin1String("0"))
        ? img + QStringLiteral("spacer.bmp\">")
        : img + QStringLiteral("evt_icon") + p.Kind + QStringLiteral(".jpg\">");
    const QString open
        = QStringLiteral("<A href=\"") + p.Page + QStringLiteral("\" title=\"") + p.Caption + QStringLiteral("\">");
    // The hidden part and the link title keep the caption whole; only the visible link text is
    // wrapped.
    return QStringLiteral("<Z>") + p.Caption + QStringLiteral("</Z><P align=\"center\">") + icon + open
        + QStringLiteral("<IMG src=\"") + p.ImagePath + QStringLiteral("\" width=\"120\" height=\"120\"></A>") + img
        + QStringLiteral("spacer.bmp\"></P>") + QStringLiteral("<P align=\"center\">") + p.Nouki
        + QStringLiteral("</P><BR><P align=\"left\">") + open + WrapCaption(p.Caption) + QStringLiteral("</A></P>");
}

TNameSearch FindAtName(
    const QString &text, const QString &docFolder, const QString &programFolder, const std::function<void()> &progress)
{
    TNameSearch result;
    result.Normalized = NormalizeNameSearch(text);
    const CatalogTable pageTable(CatalogFiles::tablePath(QLatin1String(CatalogFiles::PageTbl), programFolder));
    if (!pageTable.exists()) {
        result.Error = QStringLiteral("PARTS_PAGE_TBL.ini ファイルが見つかりません。");
        return result;
    }
    const CatalogTable mirvTable(CatalogFiles::tablePath(QLatin1String(CatalogFiles::MirvCodeTbl), programFolder));
    if (!mirvTable.exists()) {
        result.Error = QStringLiteral("PARTS_MIRVCODE_TBL.ini ファイルが見つかりません。");
        return result;
    }
    const QString &term = result.Normalized;
    // An empty text is in every row: the comma between fields lets every row through.
    const QString leads = charactersLeadingTo(term.isEmpty() ? QChar(u',') : term.at(0));
    QSet<QString> codes, pagesAdded;
    // Rows 1 to CNT in one pass (a lookup per row would scan the section each time); the first
    // of repeated keys counts.
    const QList<QPair<QString, QString>> entries = pageTable.readEntries(kPageName);
    // Stays 0 without a CNT key, and an unreadable or negative value gives 0 too; then no page row
    // is read and no product finds its page.
    int count = 0;
    for (const auto &[key, value] : entries)
        if (key.compare(QLatin1String("CNT"), Qt::CaseInsensitive) == 0) {
            count = qMax(0, value.trimmed().toInt());
            break;
        }
    // One slot more than CNT, so that row n sits at index n and slot 0 stays unused. The pointers
    // lead into entries, which must stay unchanged while rows and rawByPage are in use.
    std::vector<const QString *> rows(size_t(count) + 1, nullptr);
    for (const auto &[key, value] : entries) {
        bool ok = false;
        const int n = key.toInt(&ok);
        if (ok && n >= 1 && n <= count && !rows[size_t(n)])
            rows[size_t(n)] = &value;
    }
    // Rows by the raw text before the first comma (the page number in double quotes), split
    // only when a product on that page is found.
    QHash<QString, const QString *> rawByPage;
    QHash<QString, QStringList> splitPages;
    for (int i = 1; i <= count; ++i) {
        if (progress)
            progress();
        if (!rows[size_t(i)] || rows[size_t(i)]->isEmpty())
            continue;
        const QString &raw = *rows[size_t(i)];
        const QString pageKey = raw.left(raw.indexOf(u','));
        // Indexing has to come before the mayHold test: a product can match although its page's
        // own row does not, and its page must still be found. The first row of a page wins.
        if (!rawByPage.contains(pageKey))
            rawByPage.insert(pageKey, &raw);
        if (!mayHold(raw, leads))
            continue;
        const QStringList f = SplitCommaText(raw);
        if (f.value(6) == QLatin1String("1") || !NormalizeNameSearch(f.value(2)).contains(term))
            continue;
        // Taken before the duplicate test, so that a page with several rows still contributes the
        // category code of each matching row.
        codes.insert(f.value(1));
        if (pagesAdded.contains(f.value(0)))
            continue;
        pagesAdded.insert(f.value(0));
        TPageInfo p;
        p.Index = -1;
        p.Page = f.value(0);
        p.SPageTitle = f.value(7);
        p.Kind = f.value(5);
        p.Nouki = f.value(8);
        // For page "0012" with "Y" in field 2: "P12 - Y" when field 7 is empty, "X-(12) - Y" when
        // it holds "X".
        p.Caption = f.value(7).isEmpty()
            ? QStringLiteral("P") + pageNumberText(p.Page) + QStringLiteral(" - ") + f.value(2)
            : f.value(7) + QStringLiteral("-(") + pageNumberText(p.Page) + QStringLiteral(")") + QStringLiteral(" - ")
                + f.value(2);
        p.ImagePath = TileImage(docFolder, "page", p.Page);
        result.Pages.append(p);
    }
    // Stands between the joined product fields, so that one ending in "AB" and the next beginning
    // with "CD" are not run together as "ABCD" and matched by "BC".
    const QChar sep(0x0001);
    int rowsRead = 0;
    const QList<QPair<QString, QString>> candidates
        = mirvTable.readEntriesHolding(QStringLiteral("MIRVCODE"), leads, &rowsRead);
    // The product rows are read in a single call, so their progress calls follow in one burst; the
    // total still counts each row read.
    if (progress)
        for (int i = 0; i < rowsRead; ++i)
            progress();
    for (const auto &[key, value] : candidates) {
        if (value.isEmpty())
            continue;
        const QStringList f = SplitCommaText(value);
        if (f.value(12) != QLatin1String("0"))
            continue;
        if (!NormalizeNameSearch(f.value(8) + sep + f.value(9) + sep + f.value(10)).contains(term))
            continue;
        const QString page = f.value(0);
        // Splitting removed the quotes from the page number; they are put back because the keys of
        // rawByPage are raw text.
        const QString pageKey = u'"' + page + u'"';
        const QString *raw = rawByPage.value(pageKey);
        if (!raw)
            continue;
        auto it = splitPages.find(pageKey);
        if (it == splitPages.end())
            it = splitPages.insert(pageKey, SplitCommaText(*raw));
        if (it->value(6) == QLatin1String("1"))
            continue;
        codes.insert(it->value(1));
        if (pagesAdded.contains(page))
            continue;
        pagesAdded.insert(page);
        TPageInfo p;
        p.Index = -1;
        p.Page = page;
        p.SPageTitle = it->value(7);
        p.Kind = it->value(5);
        p.Nouki = it->value(8);
        // A page found through a product is captioned "P12 - Y" even when its field 7 is filled,
        // unlike one found by its own name.
        p.Caption = QStringLiteral("P") + pageNumberText(page) + QStringLiteral(" - ") + it->value(2);
        p.ImagePath = TileImage(docFolder, "page", page);
        result.Pages.append(p);
    }
    // Page numbers compare as text, so "10" comes before "9" unless they are padded; equal ones
    // keep the order in which they were found.
    std::stable_sort(result.Pages.begin(), result.Pages.end(), [](const TPageInfo &a, const TPageInfo &b) {
        return QString::compare(a.Page, b.Page, Qt::CaseInsensitive) < 0;
    });
    result.CategoryCodes = QStringList(codes.begin(), codes.end());
    result.CategoryCodes.sort();
    if (result.Pages.isEmpty())
        result.Error = QStringLiteral("「") + term + QStringLiteral("」は見つかりませんでした");
    return result;
}

} // namespace PartsFind
