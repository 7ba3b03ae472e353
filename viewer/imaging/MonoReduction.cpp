#include "MonoReduction.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// Copies of a function for the named instruction sets, chosen when the program starts.
#define QUARN_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#else
#define QUARN_CLONES(...)
#endif

namespace {

// Four bit planes count each source pixel's set bits in up to 15 rows.
constexpr int kChunkRows = 15;
constexpr int kPlanes = 4;
constexpr int kGroupBytes = 64; // eight 64-bit words, one AVX-512 register

using Group = quint64 __attribute__((vector_size(kGroupBytes)));

quint64 load64(const uchar *p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The mask of the pixels [first, first + count) of a 64-bit word loaded (little-endian)
// from whole bytes of a 1-bit row, whose first pixel is the top bit of its first byte.
quint64 pixelMask(int first, int count)
{
    const quint64 fromFirst = ~quint64(0) >> first;
    const quint64 pastLast = first + count >= 64 ? 0 : ~quint64(0) >> (first + count);
    return __builtin_bswap64(fromFirst & ~pastLast);
}

// Counts the rows into the four bit planes (overwritten), 64 bytes at a time. Whole groups
// only: the caller copies a row's tail.
QUARN_CLONES("avx512f", "avx2", "default")
void countRows(const uchar *const *rows, int rowCount, int groups, uchar *planes, size_t stride)
{
    for (int g = 0; g < groups; ++g) {
        const size_t at = size_t(g) * kGroupBytes;
        Group p0 {}, p1 {}, p2 {}, p3 {};
        for (int r = 0; r < rowCount; ++r) {
            Group x;
            std::memcpy(&x, rows[r] + at, sizeof x);
            Group c = p0 & x;
            p0 ^= x;
            x = p1 & c;
            p1 ^= c;
            c = p2 & x;
            p2 ^= x;
            p3 |= c; // at most 15 rows: the count never passes 15
        }
        std::memcpy(planes + at, &p0, sizeof p0);
        std::memcpy(planes + stride + at, &p1, sizeof p1);
        std::memcpy(planes + 2 * stride + at, &p2, sizeof p2);
        std::memcpy(planes + 3 * stride + at, &p3, sizeof p3);
    }
}

struct Column
{
    int byte; // the first byte of the column's pixels in a row
    quint64 mask; // the column's pixels in the 64-bit word loaded from byte; 0 when wider
};

// What the last chunk of a band's rows turns the counts into: grey pixels.
struct Shades
{
    const int *scale; // fixed-point factor of each column
    int g0;
    QRgb *out;
};

// Counts the set pixels of each target column in the planes: into ones, added to them
// unless first; the last chunk of a band writes the shades at once.
template <bool First, bool Last>
__attribute__((always_inline)) inline void countColumnsAs(const uchar *planes, size_t stride, const Column *columns,
    const int *colStart, int dw, quint32 *ones, const Shades &shades)
{
    for (int x = 0; x < dw; ++x) {
        const Column &c = columns[x];
        quint32 n = First ? 0 : ones[x];
        if (c.mask) {
            const uchar *p = planes + c.byte;
            n += quint32(__builtin_popcountll(load64(p) & c.mask)
                + 2 * __builtin_popcountll(load64(p + stride) & c.mask)
                + 4 * __builtin_popcountll(load64(p + 2 * stride) & c.mask)
                + 8 * __builtin_popcountll(load64(p + 3 * stride) & c.mask));
        } else {
            // Wider than one word: word by word.
            for (int s = colStart[x], end = colStart[x + 1]; s < end;) {
                const int first = s & 7, count = std::min(end - s, 64 - first);
                const quint64 mask = pixelMask(first, count);
                const uchar *p = planes + (s >> 3);
                for (int k = 0; k < kPlanes; ++k)
                    n += quint32(__builtin_popcountll(load64(p + size_t(k) * stride) & mask)) << k;
                s += count;
            }
        }
        // ones <= the area of its box, so the product stays within 32 bits.
        if (Last)
            shades.out[x] = 0xff000000u | (0x010101u * quint32(shades.g0 + ((int(n) * shades.scale[x] + 32768) >> 16)));
        else
            ones[x] = n;
    }
}

QUARN_CLONES("popcnt", "default")
void countColumns(const uchar *planes, size_t stride, const Column *columns, const int *colStart, int dw, quint32 *ones,
    bool first, const Shades *last)
{
    const Shades none { nullptr, 0, nullptr };
    if (first && last)
        countColumnsAs<true, true>(planes, stride, columns, colStart, dw, ones, *last);
    else if (first)
        countColumnsAs<true, false>(planes, stride, columns, colStart, dw, ones, none);
    else if (last)
        countColumnsAs<false, true>(planes, stride, columns, colStart, dw, ones, *last);
    else
        countColumnsAs<false, false>(planes, stride, columns, colStart, dw, ones, none);
}

#if defined(__x86_64__)
constexpr bool kHasVectorKernel = true;

bool cpuHasVectorKernel()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vpopcntdq");
}

// Eight target columns at once: one 64-byte load of each plane from the first column's
// byte, a byte permutation that gives each column its own 64-bit word, the masks and a
// popcount of eight words; then the shades of the eight pixels.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vpopcntdq"))) void shadeEightColumns(const uchar *planes,
    size_t stride, int eights, const int *base, const uchar *index, const quint64 *masks, const int *scale, int g0,
    QRgb *out)
{
    const __m256i grey0 = _mm256_set1_epi32(g0), half = _mm256_set1_epi32(32768);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u)), spread = _mm256_set1_epi32(0x010101);
    for (int e = 0; e < eights; ++e) {
        const uchar *p = planes + base[e];
        const __m512i idx = _mm512_loadu_si512(index + size_t(e) * 64);
        const __m512i mask = _mm512_loadu_si512(masks + size_t(e) * 8);
        __m512i n = _mm512_setzero_si512();
        for (int k = kPlanes - 1; k >= 0; --k) {
            // The zero-masking forms: GCC's plain ones warn of an undefined operand.
            const __m512i words
                = _mm512_maskz_permutexvar_epi8(~__mmask64(0), idx, _mm512_loadu_si512(p + size_t(k) * stride));
            n = _mm512_add_epi64(_mm512_add_epi64(n, n), _mm512_popcnt_epi64(_mm512_and_si512(words, mask)));
        }
        const __m256i count = _mm512_maskz_cvtepi64_epi32(__mmask8(0xff), n);
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(scale + size_t(e) * 8));
        const __m256i grey
            = _mm256_add_epi32(grey0, _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(count, f), half), 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + size_t(e) * 8),
            _mm256_or_si256(opaque, _mm256_mullo_epi32(grey, spread)));
    }
}
#else
constexpr bool kHasVectorKernel = false;
bool cpuHasVectorKernel() { return false; }
void shadeEightColumns(
    const uchar *, size_t, int, const int *, const uchar *, const quint64 *, const int *, int, QRgb *)
{
}
#endif

bool &vectorCodeAllowed()
{
    static bool allowed = cpuHasVectorKernel();
    return allowed;
}

} // namespace

// The rows of a band are counted per source pixel in bit planes (a few bitwise operations
// for 512 pixels at once), then each target column's pixels are counted in each plane by
// one masked popcount, eight columns at once where the processor can. No test for white
// columns: a branch that a drawing's lines make unpredictable costs more than the counts.
struct MonoReduction::Tables
{
    int g0 = 0, g1 = 255;
    std::vector<int> colStart; // first source column of each target column, and the end
    std::vector<Column> columns;
    std::vector<int> nearest; // source column of each target column (not anti-aliased)
    std::vector<quint32> ones;
    std::vector<uchar> planes; // kPlanes planes of stride bytes, zero padded
    size_t stride = 0;
    int groups = 0; // whole 64-byte groups of a row
    int tailBytes = 0; // bytes of a row after them
    // The vector kernel's tables for each eight columns: the first column's byte, the byte
    // permutation (64 bytes) and the eight masks; eights is 0 when it is not used.
    int eights = 0;
    std::vector<int> eightBase;
    std::vector<uchar> eightIndex;
    std::vector<quint64> eightMasks;
    // Bands are sh / dh rows high or one more: a table of fixed-point factors for each.
    std::vector<int> scales[2];
    int scaleRows[2] = { 0, 0 };

    const std::vector<int> &scaleFor(int rows)
    {
        const int k = rows & 1;
        if (scaleRows[k] != rows) {
            scaleRows[k] = rows;
            scales[k].resize(columns.size());
            for (size_t x = 0; x < columns.size(); ++x)
                scales[k][x] = (g1 - g0) * 65536 / std::max(1, (colStart[x + 1] - colStart[x]) * rows);
        }
        return scales[k];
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
    // Source column s belongs to target column s * dw / sw.
    t.colStart.resize(size_t(dw) + 1);
    for (int x = 0; x <= dw; ++x)
        t.colStart[size_t(x)] = int((qint64(x) * sw + dw - 1) / dw);
    t.columns.resize(size_t(dw));
    for (int x = 0; x < dw; ++x) {
        const int s = t.colStart[size_t(x)], width = t.colStart[size_t(x) + 1] - s;
        t.columns[size_t(x)] = { s >> 3, (s & 7) + width <= 64 ? pixelMask(s & 7, width) : 0 };
    }
    const int bytesPerRow = (sw + 7) / 8;
    t.groups = bytesPerRow / kGroupBytes;
    t.tailBytes = bytesPerRow % kGroupBytes;
    // Room for the tail's group and for a 64-byte load from a row's last byte.
    t.stride = size_t(t.groups + 1) * kGroupBytes + 64;
    t.planes.assign(t.stride * kPlanes, 0);
    if (kHasVectorKernel && vectorCodeAllowed()) {
        bool fits = true;
        const int eights = dw / 8;
        t.eightBase.resize(size_t(eights));
        t.eightIndex.resize(size_t(eights) * 64);
        t.eightMasks.resize(size_t(eights) * 8);
        for (int e = 0; e < eights && fits; ++e) {
            const int first = t.columns[size_t(e) * 8].byte;
            t.eightBase[size_t(e)] = first;
            for (int k = 0; k < 8; ++k) {
                const Column &c = t.columns[size_t(e) * 8 + size_t(k)];
                const int rel = c.byte - first;
                fits = fits && c.mask && rel + 8 <= 64;
                for (int j = 0; j < 8; ++j)
                    t.eightIndex[size_t(e) * 64 + size_t(k) * 8 + size_t(j)] = uchar(std::min(63, rel + j));
                t.eightMasks[size_t(e) * 8 + size_t(k)] = c.mask;
            }
        }
        t.eights = fits ? eights : 0;
    }
    t.ones.assign(size_t(dw), 0);
}

MonoReduction::~MonoReduction() = default;

void MonoReduction::allowVectorCode(bool allowed) { vectorCodeAllowed() = allowed && cpuHasVectorKernel(); }

void MonoReduction::makeRow(int y)
{
    Tables &t = *m_tables;
    const int sh = m_source.height();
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
    const int yBegin = bandBegin(y), yEnd = std::min(bandEnd(y), sh);
    // Fixed-point factors per column: a division (or a float conversion) per target pixel
    // costs as much as counting the rows.
    const Shades shades { t.scaleFor(yEnd - yBegin).data(), t.g0, out };
    const uchar *rows[kChunkRows];
    uchar tails[kChunkRows][kGroupBytes] = {};
    const uchar *tailRows[kChunkRows];
    for (int from = yBegin; from < yEnd; from += kChunkRows) {
        const int count = std::min(kChunkRows, yEnd - from);
        for (int r = 0; r < count; ++r) {
            rows[r] = m_source.constScanLine(from + r);
            if (t.tailBytes) {
                std::memcpy(tails[r], rows[r] + size_t(t.groups) * kGroupBytes, size_t(t.tailBytes));
                tailRows[r] = tails[r];
            }
        }
        countRows(rows, count, t.groups, t.planes.data(), t.stride);
        if (t.tailBytes)
            countRows(tailRows, count, 1, t.planes.data() + size_t(t.groups) * kGroupBytes, t.stride);
        const bool first = from == yBegin, last = from + count >= yEnd;
        if (first && last && t.eights) {
            // A band of one chunk: the vector kernel makes all but the last few pixels.
            const int done = t.eights * 8;
            shadeEightColumns(t.planes.data(), t.stride, t.eights, t.eightBase.data(), t.eightIndex.data(),
                t.eightMasks.data(), shades.scale, t.g0, out);
            const Shades rest { shades.scale + done, t.g0, out + done };
            countColumns(t.planes.data(), t.stride, t.columns.data() + done, t.colStart.data() + done, dw - done,
                t.ones.data() + done, true, &rest);
            continue;
        }
        countColumns(t.planes.data(), t.stride, t.columns.data(), t.colStart.data(), dw, t.ones.data(), first,
            last ? &shades : nullptr);
    }
}
