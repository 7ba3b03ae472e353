/*
 * Chooses a reducer by pixel format and keeps the bookkeeping that reducers share. bandBegin and
 * bandEnd map a target row to its source rows, and m_made marks finished rows, so makeRows and
 * makeRowsWithin can be mixed without making a row twice.
 */
#include "PageReduction.h"

#include "ByteReduction.h"
#include "MonoReduction.h"

std::unique_ptr<PageReduction> PageReduction::make(const QImage &source, QSize size, bool antiAlias, QImage spare)
{
    // The band arithmetic divides by the target height and relies on the target being no larger
    // than the source.
    if (source.isNull() || size.isEmpty() || size.width() > source.width() || size.height() > source.height())
        return nullptr;
    if (source.format() == QImage::Format_Mono)
        return std::make_unique<MonoReduction>(source, size, antiAlias, std::move(spare));
    if (ByteReduction::handles(source))
        return std::make_unique<ByteReduction>(source, size, antiAlias, std::move(spare));
    return nullptr;
}

PageReduction::PageReduction(const QImage &source, QSize size, bool antiAlias, QImage spare)
    : m_source(source)
    , m_target(spare.size() == size && spare.format() == QImage::Format_RGB32 ? std::move(spare)
                                                                              : QImage(size, QImage::Format_RGB32))
    , m_antiAlias(antiAlias)
    , m_made(size_t(std::max(0, size.height())), false)
{
}

PageReduction::~PageReduction() = default;

int PageReduction::bandBegin(int y) const
{
    const qint64 sh = m_source.height(), dh = m_target.height();
    // With 10 source and 4 target rows, anti-aliased bands begin at 0, 2, 5 and 7, each ending
    // where the next begins; the nearest rows are 1, 3, 6 and 8.
    return m_antiAlias ? int(y * sh / dh) : int(std::min(sh - 1, (y * sh + sh / 2) / dh));
}

int PageReduction::bandEnd(int y) const
{
    const qint64 sh = m_source.height(), dh = m_target.height();
    if (!m_antiAlias)
        return bandBegin(y) + 1;
    return int(std::min(sh, std::max<qint64>(bandBegin(y) + 1, (y + 1) * sh / dh)));
}

void PageReduction::makeRows(int from, int to)
{
    // The target is null after takeImage.
    if (m_target.isNull())
        return;
    from = std::max(from, 0);
    to = std::min(to, m_target.height());
    for (int y = from; y < to; ++y) {
        if (!m_made[size_t(y)]) {
            makeRow(y);
            m_made[size_t(y)] = true;
        }
    }
}

void PageReduction::makeRowsWithin(int sourceRows, int from, int to)
{
    if (m_target.isNull())
        return;
    to = std::min(to, m_target.height());
    // Band ends grow with y: rows are looked at once each, in order.
    while (m_within < to && bandEnd(m_within) <= sourceRows) {
        // Rows before from are passed over unmade, and m_within never goes back, so they are left
        // to makeRows.
        if (m_within >= from && !m_made[size_t(m_within)]) {
            makeRow(m_within);
            m_made[size_t(m_within)] = true;
        }
        ++m_within;
    }
}
