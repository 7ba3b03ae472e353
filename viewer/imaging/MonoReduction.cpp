#include "MonoReduction.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// lanes[v]: the eight bits of v as eight 8-bit counters in one 64-bit word, the first
// (most significant) bit in the lowest byte.
const std::array<quint64, 256> &lanes()
{
    static const auto table = [] {
        std::array<quint64, 256> t {};
        for (int v = 0; v < 256; ++v)
            for (int j = 0; j < 8; ++j)
                if (v & (0x80 >> j))
                    t[size_t(v)] |= quint64(1) << (8 * j);
        return t;
    }();
    return table;
}

// The sum of the eight counters of a word (at most 255 together).
quint32 laneSum(quint64 x) { return quint32((x * 0x0101010101010101ull) >> 56); }

} // namespace

// Rows are summed per source pixel first: each byte of a row adds its eight bits to eight
// 8-bit counters packed in one 64-bit word (one table look-up and one addition), and white
// words of the drawing are skipped. At most 31 rows are summed that way, so the eight
// counters of a byte still add up within one byte; then each byte's counts go to the
// target columns its pixels fall into: two at most below an eighth of the size (split by
// a mask of counters), else counter by counter.
struct MonoReduction::Tables
{
    struct ByteSplit
    {
        int firstCol;
        quint64 firstLanes; // the counters of firstCol; the others belong to firstCol + 1
        bool twoAtMost;
    };
    int g0 = 0, g1 = 255;
    std::vector<int> colOfPixel; // -1 for the padding bits of the last byte
    std::vector<int> colWidth;
    std::vector<ByteSplit> split;
    std::vector<int> nearest; // source column of each target column (not anti-aliased)
    std::vector<quint32> ones;
    std::vector<quint64> counters;
    std::vector<uchar> dirty; // words of counters that hold something
    // Bands are sh / dh rows high or one more: a table of fixed-point factors for each.
    std::vector<int> scales[2];
    int scaleRows[2] = { 0, 0 };

    const std::vector<int> &scaleFor(int rows)
    {
        const int k = rows & 1;
        if (scaleRows[k] != rows) {
            scaleRows[k] = rows;
            scales[k].resize(colWidth.size());
            for (size_t x = 0; x < colWidth.size(); ++x)
                scales[k][x] = (g1 - g0) * 65536 / std::max(1, colWidth[x] * rows);
        }
        return scales[k];
    }

    void flush()
    {
        const size_t words = dirty.size();
        for (size_t w = 0; w < words; ++w) {
            if (!dirty[w])
                continue;
            dirty[w] = 0;
            for (size_t i = w * 8; i < w * 8 + 8 && i < counters.size(); ++i) {
                const quint64 c = counters[i];
                if (!c)
                    continue;
                counters[i] = 0;
                const ByteSplit &b = split[i];
                if (b.twoAtMost) {
                    ones[size_t(b.firstCol)] += laneSum(c & b.firstLanes);
                    ones[size_t(b.firstCol) + 1] += laneSum(c & ~b.firstLanes);
                    continue;
                }
                for (int j = 0; j < 8; ++j)
                    if (const int col = colOfPixel[i * 8 + size_t(j)]; col >= 0)
                        ones[size_t(col)] += quint32((c >> (8 * j)) & 0xff);
            }
        }
    }
};

MonoReduction::MonoReduction(const QImage &source, QSize size, bool antiAlias, QImage spare)
    : PageReduction(source, size, antiAlias, std::move(spare))
    , m_tables(std::make_unique<Tables>())
{
    Tables &t = *m_tables;
    const QList<QRgb> table = source.colorTable();
    t.g0 = table.size() > 0 ? qGray(table[0]) : 0;
    t.g1 = table.size() > 1 ? qGray(table[1]) : 255;
    const int sw = source.width(), dw = size.width();
    if (m_target.isNull() || sw <= 0)
        return;
    if (!antiAlias) {
        t.nearest.resize(size_t(dw));
        for (int x = 0; x < dw; ++x)
            t.nearest[size_t(x)] = std::min(sw - 1, int((qint64(x) * sw + sw / 2) / dw));
        return;
    }
    const int bytesPerRow = (sw + 7) / 8;
    t.colOfPixel.resize(size_t(bytesPerRow) * 8);
    for (int x = 0; x < bytesPerRow * 8; ++x)
        t.colOfPixel[size_t(x)] = x < sw ? int(qint64(x) * dw / sw) : -1;
    t.split.resize(size_t(bytesPerRow));
    for (int i = 0; i < bytesPerRow; ++i) {
        Tables::ByteSplit &b = t.split[size_t(i)];
        const int *cols = &t.colOfPixel[size_t(i) * 8];
        b.firstCol = cols[0];
        b.firstLanes = 0;
        b.twoAtMost = cols[7] >= 0 && cols[7] <= b.firstCol + 1;
        for (int j = 0; j < 8; ++j)
            if (cols[j] == b.firstCol)
                b.firstLanes |= quint64(0xff) << (8 * j);
    }
    t.colWidth.assign(size_t(dw), 0);
    for (int x = 0; x < sw; ++x)
        ++t.colWidth[size_t(t.colOfPixel[size_t(x)])];
    t.ones.assign(size_t(dw) + 1, 0);
    t.counters.assign(size_t(bytesPerRow), 0);
    t.dirty.assign(size_t(bytesPerRow + 7) / 8, 0);
}

MonoReduction::~MonoReduction() = default;

void MonoReduction::makeRow(int y)
{
    Tables &t = *m_tables;
    const int sw = m_source.width(), sh = m_source.height();
    const int dw = m_target.width();
    auto *out = reinterpret_cast<QRgb *>(m_target.scanLine(y));
    if (!m_antiAlias) {
        const QRgb grey0 = qRgb(t.g0, t.g0, t.g0), grey1 = qRgb(t.g1, t.g1, t.g1);
        const uchar *row = m_source.constScanLine(bandBegin(y));
        for (int x = 0; x < dw; ++x) {
            const int s = t.nearest[size_t(x)];
            out[x] = (row[s >> 3] & (0x80 >> (s & 7))) ? grey1 : grey0;
        }
        return;
    }
    const auto &lane = lanes();
    const int bytesPerRow = (sw + 7) / 8;
    const int wholeWords = sw / 64;
    const uchar lastMask = sw % 8 ? uchar(0xff << (8 - sw % 8)) : uchar(0xff);
    const int yBegin = bandBegin(y), yEnd = bandEnd(y);
    std::fill(t.ones.begin(), t.ones.end(), 0);
    int summed = 0;
    for (int sy = yBegin; sy < yEnd && sy < sh; ++sy) {
        const uchar *row = m_source.constScanLine(sy);
        for (int w = 0; w < wholeWords; ++w) {
            quint64 word;
            std::memcpy(&word, row + w * 8, 8);
            if (!word)
                continue;
            t.dirty[size_t(w)] = 1;
            quint64 *c = &t.counters[size_t(w) * 8];
            for (int k = 0; k < 8; ++k)
                c[k] += lane[row[w * 8 + k]];
        }
        for (int i = wholeWords * 8; i < bytesPerRow; ++i) {
            t.counters[size_t(i)] += lane[row[i] & (i == bytesPerRow - 1 ? lastMask : uchar(0xff))];
            t.dirty[size_t(i) / 8] = 1;
        }
        if (++summed == 31) {
            t.flush();
            summed = 0;
        }
    }
    t.flush();
    // Fixed-point factors per column: a division (or a float conversion) per target pixel
    // costs as much as summing the rows. ones <= the area of its box, so the product stays
    // within 32 bits.
    const std::vector<int> &scale = t.scaleFor(yEnd - yBegin);
    for (int x = 0; x < dw; ++x)
        out[x]
            = 0xff000000u | (0x010101u * quint32(t.g0 + ((int(t.ones[size_t(x)]) * scale[size_t(x)] + 32768) >> 16)));
}
