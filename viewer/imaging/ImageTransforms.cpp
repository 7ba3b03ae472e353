/*
 * Rotates, flips, inverts and resizes images, returning a new image and leaving the input as it
 * was. Rotation has two routes: rotateByAngle passes multiples of 90 to rotate, which moves pixels
 * without resampling, and computes other angles itself. On both, 1-bit images go through
 * hand-written bit loops and other formats through Qt. The loops report progress about every
 * twentieth of the rows, and the public functions add the final 100.
 */
#include "ImageTransforms.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace ImageTransforms {

namespace {

void report(const Progress &progress, int percent)
{
    // An empty std::function throws when called, and empty is the default argument.
    if (progress)
        progress(percent);
}

// A new 1-bit image of the given size with the colour table and resolution of like.
QImage monoLike(const QImage &like, int width, int height)
{
    QImage out(width, height, QImage::Format_Mono);
    out.setColorTable(like.colorTable());
    out.setDotsPerMeterX(like.dotsPerMeterX());
    out.setDotsPerMeterY(like.dotsPerMeterY());
    return out;
}

// Quarter turns of a 1-bit image bit by bit; the target starts as zero bits and only set
// bits are written, so the white areas of a drawing cost one byte test per 8 pixels.
QImage rotateMono(const QImage &src, int degrees, const Progress &progress)
{
    const int w = src.width(), h = src.height();
    const bool quarter = degrees != 180;
    QImage out = quarter ? monoLike(src, h, w) : monoLike(src, w, h);
    if (out.isNull())
        return out;
    out.fill(0);
    const int dpmX = src.dotsPerMeterX(), dpmY = src.dotsPerMeterY();
    if (quarter) {
        // A quarter turn swaps the axes, so the resolutions copied by monoLike are swapped too;
        // otherwise a scan of 200 by 100 dots would print distorted.
        out.setDotsPerMeterX(dpmY);
        out.setDotsPerMeterY(dpmX);
    }
    uchar *dst = out.bits();
    const qsizetype dstStride = out.bytesPerLine();
    const int step = std::max(1, h / 20);
    for (int y = 0; y < h; ++y) {
        const uchar *row = src.constScanLine(y);
        for (int xb = 0; xb < (w + 7) / 8; ++xb) {
            const uchar byte = row[xb];
            if (!byte)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (!(byte & (0x80 >> bit)))
                    continue;
                const int x = xb * 8 + bit;
                // The last byte of a row may hold padding: with w = 10, bits 2 to 7 of the second
                // byte are no pixels and would land outside the target.
                if (x >= w)
                    break;
                int nx, ny;
                if (degrees == 90) { // clockwise: (x, y) -> (h-1-y, x)
                    nx = h - 1 - y;
                    ny = x;
                } else if (degrees == 270) {
                    nx = y;
                    ny = w - 1 - x;
                } else {
                    nx = w - 1 - x;
                    ny = h - 1 - y;
                }
                // The leftmost pixel is the top bit of a byte: nx = 10 gives byte 1 and mask 0x20.
                dst[ny * dstStride + (nx >> 3)] |= uchar(0x80 >> (nx & 7));
            }
        }
        if (y % step == 0)
            report(progress, int(qint64(y) * 100 / h));
    }
    return out;
}

} // namespace

QImage rotate(const QImage &image, int degrees, const Progress &progress)
{
    // Brings negative and large angles into 0 to 359, since % keeps the sign in C++: -90 becomes
    // 270 and 450 becomes 90.
    degrees = ((degrees % 360) + 360) % 360;
    QImage out;
    if (degrees == 0)
        out = image;
    else if (image.format() == QImage::Format_Mono)
        out = rotateMono(image, degrees, progress);
    else
        out = image.transformed(QTransform().rotate(degrees));
    report(progress, 100);
    return out;
}

QImage rotateByAngle(const QImage &image, double degrees, const Progress &progress)
{
    if (std::fmod(degrees, 90.0) == 0.0)
        return rotate(image, int(degrees), progress);
    const double rad = degrees * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const int w = image.width(), h = image.height();
    // The box that holds the turned image, rounded up: 100 x 50 at 30 degrees needs 111.6 x 93.3,
    // so 112 x 94.
    const int nw = int(std::ceil(std::abs(w * c) + std::abs(h * s)));
    const int nh = int(std::ceil(std::abs(w * s) + std::abs(h * c)));
    QImage out;
    if (image.format() == QImage::Format_Mono) {
        // Nearest neighbour, target to source, so the drawing stays 1 bit per pixel.
        out = monoLike(image, nw, nh);
        if (out.isNull())
            return out;
        const QList<QRgb> table = image.colorTable();
        // The index of the darker table entry, as either bit value may stand for black. A table of
        // white, black gives 1; black, white gives 0.
        const int blackIndex = table.size() >= 2 && qGray(table[1]) < qGray(table[0]) ? 1 : 0;
        out.fill(blackIndex);
        const double cx = w / 2.0, cy = h / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
        const int step = std::max(1, nh / 20);
        for (int y = 0; y < nh; ++y) {
            const double dy = y + 0.5 - ncy;
            uchar *dst = out.scanLine(y);
            for (int x = 0; x < nw; ++x) {
                const double dx = x + 0.5 - ncx;
                // The inverse rotation about the centres, taken at the middle of the target pixel.
                // floor matters at the edge: a cast alone would turn -0.3 into column 0 and smear
                // the border outwards.
                const int sx = int(std::floor(c * dx + s * dy + cx));
                const int sy = int(std::floor(-s * dx + c * dy + cy));
                if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                    continue;
                const bool bit = image.constScanLine(sy)[sx >> 3] & (0x80 >> (sx & 7));
                // Both values are written, because the background fill may have set the bit
                // already.
                if (bit)
                    dst[x >> 3] |= uchar(0x80 >> (x & 7));
                else
                    dst[x >> 3] &= uchar(~(0x80 >> (x & 7)));
            }
            if (y % step == 0)
                report(progress, int(qint64(y) * 100 / nh));
        }
    } else {
        const bool gray = image.format() == QImage::Format_Grayscale8;
        const bool alpha = image.hasAlphaChannel();
        // Painting is done in 32 bits, where the smooth transform can blend colours; grey is
        // converted back at the end.
        out = QImage(nw, nh, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter applies these to the image in reverse order: its centre moves to the origin,
        // is turned there, then moves to the centre of the target.
        p.translate(nw / 2.0, nh / 2.0);
        p.rotate(degrees);
        p.translate(-w / 2.0, -h / 2.0);
        p.drawImage(0, 0, image);
        // The painter has to let go of out before out is replaced by the converted image.
        p.end();
        out.setDotsPerMeterX(image.dotsPerMeterX());
        out.setDotsPerMeterY(image.dotsPerMeterY());
        if (gray)
            out = out.convertToFormat(QImage::Format_Grayscale8);
    }
    report(progress, 100);
    return out;
}

QImage flipHorizontal(const QImage &image) { return image.mirrored(true, false); }

QImage flipVertical(const QImage &image) { return image.mirrored(false, true); }

QImage negative(const QImage &image)
{
    QImage out = image.copy();
    // Inverting the pixels of a palette image would change the indices, not the colours, so the
    // table is inverted instead: (200, 10, 0) becomes (55, 245, 255), with alpha kept.
    if (out.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = out.colorTable();
        for (QRgb &c : table)
            c = qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c));
        out.setColorTable(table);
    } else {
        out.invertPixels();
    }
    return out;
}

QImage resize(const QImage &image, int width, int height, const Progress &progress)
{
    report(progress, 0);
    // A drawing is resized by sampling, which keeps it black and white.
    const Qt::TransformationMode mode = image.depth() == 1 ? Qt::FastTransformation : Qt::SmoothTransformation;
    // A side of 0 or less is raised to 1, as scaled returns a null image for an empty size.
    QImage out = image.scaled(std::max(1, width), std::max(1, height), Qt::IgnoreAspectRatio, mode);
    // Smooth scaling may hand back another format for a grey image.
    if (image.format() == QImage::Format_Grayscale8 && out.format() != QImage::Format_Grayscale8)
        out = out.convertToFormat(QImage::Format_Grayscale8);
    report(progress, 100);
    return out;
}

} // namespace ImageTransforms
