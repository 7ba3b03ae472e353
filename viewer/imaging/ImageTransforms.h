#pragma once
// The viewer's image edits. Each keeps the colour format of its input (a black-and-white
// drawing stays 1 bit per pixel) and reports progress from 0 to 100 when given a callback.

#include <QImage>

#include <functional>

namespace ImageTransforms {

using Progress = std::function<void(int percent)>;

// Turns clockwise by 90, 180 or 270 degrees.
QImage rotate(const QImage &image, int degrees, const Progress &progress = {});
// Turns clockwise by any angle; the uncovered corners are black.
QImage rotateByAngle(const QImage &image, double degrees, const Progress &progress = {});
QImage flipHorizontal(const QImage &image);
QImage flipVertical(const QImage &image);
// Colour negative (for palette images the colours of the table are inverted).
QImage negative(const QImage &image);
QImage resize(const QImage &image, int width, int height, const Progress &progress = {});

} // namespace ImageTransforms
