#include "DisplayScaler.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace DisplayScaler {

namespace {

QImage reduceMono(const QImage &src, int dw, int dh, bool antiAlias)
{
    const int sw = src.width(), sh = src.height();
    // Grey in 32 bits: the form the screen is painted in, so scrolling copies it as it is.
    QImage out(dw, dh, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const QList<QRgb> table = src.colorTable();
    const int g0 = table.size() > 0 ? qGray(table[0]) : 0;
    const int g1 = table.size() > 1 ? qGray(table[1]) : 255;
    const QRgb grey0 = qRgb(g0, g0, g0), grey1 = qRgb(g1, g1, g1);

    if (!antiAlias) {
        std::vector<int> sx(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x)
            sx[size_t(x)] = int((qint64(x) * sw + sw / 2) / dw);
        for (int y = 0; y < dh; ++y) {
            const uchar *row = src.constScanLine(int((qint64(y) * sh + sh / 2) / dh));
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < dw; ++x) {
                const int s = std::min(sx[size_t(x)], sw - 1);
                o[x] = (row[s >> 3] & (0x80 >> (s & 7))) ? grey1 : grey0;
            }
        }
        return out;
    }

    // Rows are summed per source pixel first: each byte of a row adds its eight bits to
    // eight 8-bit counters packed in one 64-bit word (one table look-up and one addition),
    // and white words of the drawing are skipped. At most 31 rows are summed that way, so
    // the eight counters of a byte still add up within one byte; then each byte's counts
    // go to the target columns its pixels fall into.
    const int bytesPerRow = (sw + 7) / 8;
    const int wholeWords = sw / 64;
    std::vector<int> colOfPixel(static_cast<size_t>(bytesPerRow) * 8);
    for (int x = 0; x < bytesPerRow * 8; ++x)
        colOfPixel[size_t(x)] = x < sw ? int(qint64(x) * dw / sw) : -1;
    struct ByteSplit
    {
        int firstCol;
        quint64 firstLanes; // the counters of firstCol; the others belong to firstCol + 1
        bool twoAtMost;
    };
    std::vector<ByteSplit> split(static_cast<size_t>(bytesPerRow));
    for (int i = 0; i < bytesPerRow; ++i) {
        ByteSplit &b = split[size_t(i)];
        const int *cols = &colOfPixel[size_t(i) * 8];
        b.firstCol = cols[0];
        b.firstLanes = 0;
        b.twoAtMost = cols[7] >= 0 && cols[7] <= b.firstCol + 1;
        for (int j = 0; j < 8; ++j)
            if (cols[j] == b.firstCol)
                b.firstLanes |= quint64(0xff) << (8 * j);
    }
    static const auto lanes = [] {
        std::array<quint64, 256> t{};
        for (int v = 0; v < 256; ++v)
            for (int j = 0; j < 8; ++j)
                if (v & (0x80 >> j))
                    t[size_t(v)] |= quint64(1) << (8 * j);
        return t;
    }();
    auto laneSum = [](quint64 x) { return quint32((x * 0x0101010101010101ull) >> 56); };

    std::vector<int> colWidth(size_t(dw), 0);
    for (int x = 0; x < sw; ++x)
        ++colWidth[size_t(colOfPixel[size_t(x)])];
    std::vector<int> scale(static_cast<size_t>(dw));
    int scaleRows = 0;

    std::vector<quint32> ones(static_cast<size_t>(dw) + 1);
    std::vector<quint64> counters(static_cast<size_t>(bytesPerRow), 0);
    auto flush = [&] {
        for (int i = 0; i < bytesPerRow; ++i) {
            const quint64 c = counters[size_t(i)];
            if (!c)
                continue;
            counters[size_t(i)] = 0;
            const ByteSplit &b = split[size_t(i)];
            if (b.twoAtMost) {
                ones[size_t(b.firstCol)] += laneSum(c & b.firstLanes);
                ones[size_t(b.firstCol) + 1] += laneSum(c & ~b.firstLanes);
                continue;
            }
            for (int j = 0; j < 8; ++j)
                if (const int col = colOfPixel[size_t(i) * 8 + j]; col >= 0)
                    ones[size_t(col)] += quint32((c >> (8 * j)) & 0xff);
        }
    };

    int sy = 0;
    for (int y = 0; y < dh; ++y) {
        const int yEnd = int(qint64(y + 1) * sh / dh);
        std::fill(ones.begin(), ones.end(), 0);
        const int rows = std::max(1, yEnd - sy);
        for (int summed = 0; sy < yEnd; ++sy) {
            const uchar *row = src.constScanLine(sy);
            for (int w = 0; w < wholeWords; ++w) {
                quint64 word;
                std::memcpy(&word, row + w * 8, 8);
                if (!word)
                    continue;
                quint64 *c = &counters[size_t(w) * 8];
                for (int k = 0; k < 8; ++k)
                    c[k] += lanes[row[w * 8 + k]];
            }
            for (int i = wholeWords * 8; i < bytesPerRow; ++i)
                counters[size_t(i)] += lanes[row[i] & (i == bytesPerRow - 1 && sw % 8 ? uchar(0xff << (8 - sw % 8)) : uchar(0xff))];
            if (++summed == 31) {
                flush();
                summed = 0;
            }
        }
        flush();
        // Fixed-point multiplications by per-column factors made once per band height:
        // a division (or a float conversion) per target pixel costs as much as summing the
        // rows. ones <= the area of its box, so the product stays within 32 bits.
        if (rows != scaleRows) {
            scaleRows = rows;
            for (int x = 0; x < dw; ++x)
                scale[size_t(x)] = (g1 - g0) * 65536 / std::max(1, colWidth[size_t(x)] * rows);
        }
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < dw; ++x)
            o[x] = 0xff000000u | (0x010101u * quint32(g0 + ((int(ones[size_t(x)]) * scale[size_t(x)] + 32768) >> 16)));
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
