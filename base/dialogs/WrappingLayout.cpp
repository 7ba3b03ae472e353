/*
 * Lays items out from left to right and starts a new line when the next one does not fit. One
 * routine, arrange, both measures and places, so the height reported for a width agrees with the
 * lines setGeometry produces. Empty items, such as hidden widgets, take no space or gap.
 */
#include "WrappingLayout.h"

#include <QWidget>

#include <utility>

TWrappingLayout::TWrappingLayout(int spacing) { setSpacing(spacing); }

// The layout owns its items; takeAt(0) gives null once the list is empty, which ends the loop.
TWrappingLayout::~TWrappingLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TWrappingLayout::addItem(QLayoutItem *item) { m_items << item; }

int TWrappingLayout::count() const { return int(m_items.size()); }

// value() gives null for an index out of range, which is how callers of a QLayout find its end.
QLayoutItem *TWrappingLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *TWrappingLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TWrappingLayout::expandingDirections() const { return {}; }

bool TWrappingLayout::hasHeightForWidth() const { return true; }

// The rectangle's height can be 0 because arrange breaks lines by width alone.
int TWrappingLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// As narrow as its widest button: the rest goes to further lines.
QSize TWrappingLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All buttons on one line.
QSize TWrappingLayout::sizeHint() const
{
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        width += s.width();
        height = qMax(height, s.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Three shown items have two gaps; qMax keeps the count at 0 when none is shown.
    return QSize(width + qMax(0, shown - 1) * spacing() + m.left() + m.right(), height + m.top() + m.bottom());
}

void TWrappingLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Items of one line are centred on the line, as a box layout centres buttons of fixed height.
int TWrappingLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<std::pair<QLayoutItem *, QSize>> line;
    int lineWidth = 0, lineHeight = 0;
    const auto endLine = [&] {
        int x = area.x();
        for (const auto &[item, s] : line) {
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - s.height()) / 2), s));
            x += s.width() + spacing();
        }
        y += lineHeight + spacing();
        line.clear();
        lineWidth = lineHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // With width 200 and spacing 6, two items of 80 take 166 and a third would need 252, so it
        // wraps. An item wider than the area still gets a line, as an empty line is not ended.
        if (!line.isEmpty() && lineWidth + spacing() + s.width() > area.width())
            endLine();
        lineWidth += (line.isEmpty() ? 0 : spacing()) + s.width();
        lineHeight = qMax(lineHeight, s.height());
        line.append({ item, s });
    }
    if (!line.isEmpty())
        endLine();
    // Each line adds a gap after itself, so the last one is taken off: two lines of 20 move y by
    // 52 and use 46.
    const int used = y > area.y() ? y - spacing() - area.y() : 0;
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
