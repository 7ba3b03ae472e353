#pragma once
// What the category lists show: the category and page tiles (mini-HTML), the pages of a
// category, and the name search over the page and product tables.

#include "IndexTables.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace PartsFind {

// A caption longer than 26 characters broken with "<BR>" after 26 (25 when the 26th begins a
// surrogate pair); a remainder of 27 or more broken once more the same way.
QString WrapCaption(const QString &caption);

// The category code prefix of a node's pages: the code when its characters 4-5 are not "00",
// else its first three characters.
QString PagePrefix(const QString &bunruiId);

// The pages listed under a category node (hidden pages left out), in table order.
QList<TPageInfo> CollectPages(
    const QList<TTableRow> &pageRows, const QString &bunruiId, int absIndex, const QString &docFolder);

// The picture of a category or page tile ("bunrui"/"page" + name + ".jpg"), or the document
// folder's "no_data120.jpg".
QString TileImage(const QString &docFolder, const char *folder, const QString &name);

QString CategoryTile(const TCategoryInfo &c);
QString PageTile(const TPageInfo &p, const QString &docFolder);

// The outcome of a name search: the pages found (sorted by page number), the category codes
// of their pages (each once, in text order), or the message to show.
struct TNameSearch
{
    QList<TPageInfo> Pages;
    QStringList CategoryCodes;
    QString Error;
    QString Normalized; // the searched text as compared
};
// progress is called once per table row read. Hidden pages, and products that are hidden or
// stand on a hidden page, are found by no search.
TNameSearch FindAtName(const QString &text, const QString &docFolder, const QString &programFolder = {},
    const std::function<void()> &progress = {});

} // namespace PartsFind
