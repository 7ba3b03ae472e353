#pragma once
// Reductions of a page for the screen. 1-bit, 8-bit grey and palette pages are reduced
// straight from their own bits into the shown size (an area average when anti-aliased,
// otherwise the nearest pixel), so showing a page fitted to the window never widens the
// whole page; other pages and enlargements go through Qt's scaling, which keeps 32-bit
// pages in their format.

#include <QImage>
#include <QSize>

namespace DisplayScaler {

// The image scaled to size.
QImage scaled(const QImage &image, QSize size, bool antiAlias);

} // namespace DisplayScaler
