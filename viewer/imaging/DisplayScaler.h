#pragma once
// Reductions of a page for the screen. A 1-bit drawing is reduced straight from its bits
// into grey at the shown size (an area average when anti-aliased, otherwise the nearest
// pixel), so showing an A0 drawing fitted to the window never expands the whole page.

#include <QImage>
#include <QSize>

namespace DisplayScaler {

// The image scaled to size (which should not be larger than the image for 1-bit input).
QImage scaled(const QImage &image, QSize size, bool antiAlias);

} // namespace DisplayScaler
