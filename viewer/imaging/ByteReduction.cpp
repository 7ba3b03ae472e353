/*
 * Reduces an 8-bit page one target row at a time, either picking one source pixel or averaging a
 * block of them. The constructor prepares the colour table and the column map for the chosen way,
 * and makeRow() combines them with the band of source rows that belongs to its target row. The
 * sums are one buffer reused for every row, so two averaged rows of the same object must not be
 * made at once.
 */
#include "ByteReduction.h"

#include <algorithm>

bool ByteReduction::handles(const QImage &source)
{
    if (source.format() == QImage::Format_Grayscale8)
        return true;
    if (source.format() != QImage::Format_Indexed8)
        return false;
    const QList<QRgb> table = source.colorTable();
    // Averaging adds up only red, green and blue and writes opaque pixels, so a translucent colour
    // would lose its alpha.
    return std::all_of(table.begin(), table.end(), [](QRgb c) { return qAlpha(c) == 255; });
}

ByteReduction::ByteReduction(const QImage &source, QSize size, bool antiAlias, QImage spare)
    : PageReduction(source, size, antiAlias, std::move(spare))
    , m_grey(source.format() == QImage::Format_Grayscale8)
{
    // Indices beyond a short colour table show black.
    const QList<QRgb> table = source.colorTable();
    // All 256 entries are filled, so makeRow() can look up any byte without a range check.
    for (int i = 0; i < 256; ++i)
        m_colours[size_t(i)] = m_grey ? qRgb(i, i, i) : i < table.size() ? table[i] : qRgb(0, 0, 0);
    const int sw = source.width(), dw = size.width();
    if (m_target.isNull() || sw <= 0)
        return;
    if (!antiAlias) {
        m_nearest.resize(size_t(dw));
        // Takes the source column near the middle of each target column: from 10 columns to 4 it
        // picks 1, 3, 6 and 8. The 64-bit product keeps wide pages from overflowing.
        for (int x = 0; x < dw; ++x)
            m_nearest[size_t(x)] = std::min(sw - 1, int((qint64(x) * sw + sw / 2) / dw));
        return;
    }
    // Source column s belongs to target column s * dw / sw, as in the 1-bit reduction.
    m_colStart.resize(size_t(dw) + 1);
    // The division rounds up: from 10 columns to 4 the starts are 0, 3, 5, 8 and the end is 10, so
    // each source column is counted exactly once. No target column is empty as long as dw is at
    // most sw, which the division by n in makeRow() needs.
    for (int x = 0; x <= dw; ++x)
        m_colStart[size_t(x)] = int((qint64(x) * sw + dw - 1) / dw);
    m_sums.assign(size_t(dw) * (m_grey ? 1 : 3), 0);
}

ByteReduction::~ByteReduction() = default;

void ByteReduction::makeRow(int y)
{
    const int dw = m_target.width();
    auto *out = reinterpret_cast<QRgb *>(m_target.scanLine(y));
    if (!m_antiAlias) {
        const uchar *row = m_source.constScanLine(bandBegin(y));
        for (int x = 0; x < dw; ++x)
            out[x] = m_colours[row[m_nearest[size_t(x)]]];
        return;
    }
    const int yBegin = bandBegin(y), yEnd = bandEnd(y);
    // The buffer still holds the sums of the row made before.
    std::fill(m_sums.begin(), m_sums.end(), 0);
    const int *cols = m_colStart.data();
    for (int sy = yBegin; sy < yEnd; ++sy) {
        const uchar *row = m_source.constScanLine(sy);
        if (m_grey) {
            for (int x = 0; x < dw; ++x) {
                quint64 sum = 0;
                for (int s = cols[x]; s < cols[x + 1]; ++s)
                    sum += row[s];
                m_sums[size_t(x)] += sum;
            }
            continue;
        }
        for (int x = 0; x < dw; ++x) {
            quint64 r = 0, g = 0, b = 0;
            for (int s = cols[x]; s < cols[x + 1]; ++s) {
                const QRgb c = m_colours[row[s]];
                r += quint32(qRed(c));
                g += quint32(qGreen(c));
                b += quint32(qBlue(c));
            }
            m_sums[size_t(x) * 3] += r;
            m_sums[size_t(x) * 3 + 1] += g;
            m_sums[size_t(x) * 3 + 2] += b;
        }
    }
    const quint64 rows = quint64(yEnd - yBegin);
    for (int x = 0; x < dw; ++x) {
        // Adding half of the pixel count rounds to nearest: a sum of 1000 over 6 pixels gives 1003
        // / 6 = 167, where plain division gives 166.
        const quint64 n = quint64(cols[x + 1] - cols[x]) * rows, half = n / 2;
        if (m_grey) {
            const quint32 v = quint32((m_sums[size_t(x)] + half) / n);
            // An average of bytes is at most 255, so the product copies it into the three colour
            // channels without a carry: 0x80 becomes 0xff808080.
            out[x] = 0xff000000u | (0x010101u * v);
        } else {
            out[x] = qRgb(int((m_sums[size_t(x) * 3] + half) / n), int((m_sums[size_t(x) * 3 + 1] + half) / n),
                int((m_sums[size_t(x) * 3 + 2] + half) / n));
        }
    }
}
