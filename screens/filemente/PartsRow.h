#pragma once
// What one row of the part list shows of a part file: the caption (check status) and the 63
// sub-items that the screens read by index, and the multi-line price text of a part.

#include "Quarn_FileMan.h"

#include <QString>
#include <QStringList>

namespace PartsRow {

constexpr int SubItemCount = 63;
// Sub-items the screens read by index.
enum : int
{
    OrderCode = 0,
    UpdateTime = 8,
    FileName = 11,
    FullPath = 55,
    PriceText = 56,
    KindChar = 57,
    CatalogCode = 60,
};

// "0" gives "未", "1" or "3" "内", "2" or "4" "外", anything else "？".
QString KindCaption(char16_t kind);

// The caption and sub-items of the first part of a file image read from path.
QString Caption(const TVaskFILE &file);
QStringList SubItems(const QString &path, const TVaskFILE &file);

// One line per used quantity range after a heading; empty when no range is used.
QString MakePriceText(const TVaskFILE &file);

} // namespace PartsRow
