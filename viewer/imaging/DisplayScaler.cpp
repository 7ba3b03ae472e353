#include "DisplayScaler.h"

#include <bit>
#include <vector>

namespace DisplayScaler {

namespace {

QImage reduceMono(const QImage &src, int dw, int dh, bool antiAlias)
{
    const int sw = src.width(), sh = src.height();
    QImage out(dw, dh, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const QList<QRgb> table = src.colorTable();
    const int g0 = table.size() > 0 ? qGray(table[0]) : 0;
    const int g1 = table.size() > 1 ? qGray(table[1]) : 255;

    if (!antiAlias) {
        std::vector<int> sx(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x)
            sx[size_t(x)] = int((qint64(x) * sw + sw / 2) / dw);
        for (int y = 0; y < dh; ++y) {
            const uchar *row = src.constScanLine(int((qint64(y) * sh + sh / 2) / dh));
            uchar *o = out.scanLine(y);
            for (int x = 0; x < dw; ++x) {
                const int s = std::min(sx[size_t(x)], sw - 1);
                o[x] = uchar((row[s >> 3] & (0x80 >> (s & 7))) ? g1 : g0);
            }
        }
        return out;
    }

    // Source byte i covers pixels 8i..8i+7; when they all fall into one target column the
    // byte is counted with one popcount, else bit by bit.
    const int bytesPerRow = (sw + 7) / 8;
    std::vector<int> colOfPixel(static_cast<size_t>(sw));
    for (int x = 0; x < sw; ++x)
        colOfPixel[size_t(x)] = int(qint64(x) * dw / sw);
    std::vector<int> byteCol(static_cast<size_t>(bytesPerRow), -1); // -1: the byte straddles columns
    for (int i = 0; i < bytesPerRow; ++i) {
        const int first = i * 8, last = std::min(sw - 1, i * 8 + 7);
        if (colOfPixel[size_t(first)] == colOfPixel[size_t(last)] && last == i * 8 + 7)
            byteCol[size_t(i)] = colOfPixel[size_t(first)];
    }
    std::vector<int> colWidth(size_t(dw), 0);
    for (int x = 0; x < sw; ++x)
        ++colWidth[size_t(colOfPixel[size_t(x)])];

    std::vector<quint32> ones(static_cast<size_t>(dw));
    int sy = 0;
    for (int y = 0; y < dh; ++y) {
        const int yEnd = int(qint64(y + 1) * sh / dh);
        std::fill(ones.begin(), ones.end(), 0);
        const int rows = std::max(1, yEnd - sy);
        for (; sy < yEnd; ++sy) {
            const uchar *row = src.constScanLine(sy);
            for (int i = 0; i < bytesPerRow; ++i) {
                const uchar b = row[i];
                if (!b)
                    continue;
                const int col = byteCol[size_t(i)];
                if (col >= 0) {
                    ones[size_t(col)] += quint32(std::popcount(b));
                    continue;
                }
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = i * 8 + bit;
                    if (x < sw && (b & (0x80 >> bit)))
                        ++ones[size_t(colOfPixel[size_t(x)])];
                }
            }
        }
        uchar *o = out.scanLine(y);
        for (int x = 0; x < dw; ++x) {
            const quint32 area = quint32(std::max(1, colWidth[size_t(x)])) * quint32(rows);
            const quint32 n1 = std::min(ones[size_t(x)], area);
            o[x] = uchar((g1 * n1 + g0 * (area - n1) + area / 2) / area);
        }
    }
    return out;
}

} // namespace

QImage scaled(const QImage &image, QSize size, bool antiAlias)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (image.format() == QImage::Format_Mono && size.width() <= image.width() && size.height() <= image.height())
        return reduceMono(image, size.width(), size.height(), antiAlias);
    return image.scaled(size, Qt::IgnoreAspectRatio, antiAlias ? Qt::SmoothTransformation : Qt::FastTransformation);
}

} // namespace DisplayScaler
