/*
 * Shows one page at a zoom, with scrolling, centring and a mouse selection. A new page, mode or
 * window size goes through applyZoomMode, which turns the mode into m_zoom and sets the scroll bar
 * ranges; origin() then ties image pixels to viewport pixels for painting and mouse alike. Below
 * 100 % painting takes its pixels from reduction(), which keeps a reduced copy for the current
 * zoom and anti-aliasing; from 100 % up the visible part is scaled directly. A Preview can prepare
 * that copy during decoding, and setImage takes it over if it still fits.
 */
#include "ImageScrollBox.h"

#include "DisplayScaler.h"
#include "PageReduction.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <climits>
#include <cmath>

ImageScrollBox::ImageScrollBox(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ImageScrollBox"));
    viewport()->setBackgroundRole(QPalette::Dark);
    // paintEvent fills only what the page leaves free: filling the whole window first
    // would write every pixel of a fitted page twice.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because PageReduction is only declared in the header, and unique_ptr needs the full
// type to delete it.
ImageScrollBox::~ImageScrollBox() = default;

namespace {

QSize reducedSize(QSize page, double zoom)
{
    // A side never falls to 0: a page 3 pixels wide at zoom 0.1 rounds to 0 and is kept at 1.
    return { std::max(1, qRound(page.width() * zoom)), std::max(1, qRound(page.height() * zoom)) };
}

} // namespace

std::unique_ptr<ImageScrollBox::Preview> ImageScrollBox::preview(ZoomMode mode)
{
    // The constructor is private to Preview and its friend, so make_unique could not call it.
    return std::unique_ptr<Preview>(new Preview(this, mode));
}

ImageScrollBox::Preview::Preview(ImageScrollBox *view, ZoomMode mode)
    : m_view(view)
    , m_mode(mode)
{
}

ImageScrollBox::Preview::~Preview() = default;

void ImageScrollBox::Preview::pageStarted(const QImage &page)
{
    // Zoom and anti-aliasing are noted as they stand now; setImage compares them with its own
    // before it uses the result.
    m_zoom = m_view->zoomFor(page.size(), m_mode);
    m_antiAlias = m_view->m_antiAlias;
    if (m_zoom >= 1.0)
        return;
    const QSize size = reducedSize(page.size(), m_zoom);
    m_reduction = PageReduction::make(page, size, m_antiAlias, std::move(m_view->m_spareTarget));
    m_view->m_spareTarget = QImage();
    // The rows the window will show: from where the scroll bar will stand.
    const int height = m_view->maximumViewportSize().height();
    // The scroll bar still belongs to the old page, so its value is held to the new page's range.
    // With 1500 reduced rows, a 600-row window and a value of 1200, rows 900 to 1500 are made.
    m_fromRow = std::min(m_view->verticalScrollBar()->value(), std::max(0, size.height() - height));
    m_toRow = m_fromRow + height;
}

void ImageScrollBox::Preview::rowsDecoded(int rows)
{
    // No reduction exists at 100 % and above, and then the decoded rows need no work here.
    if (m_reduction)
        m_reduction->makeRowsWithin(rows, m_fromRow, m_toRow);
}

void ImageScrollBox::setImage(const QImage &image) { setImage(image, nullptr); }

void ImageScrollBox::setImage(const QImage &image, std::unique_ptr<Preview> preview)
{
    m_image = image;
    m_reduced = QImage();
    // The old page's reduced image is kept as memory for a later reduction.
    if (m_reduction)
        m_spareTarget = m_reduction->takeImage();
    m_reduction.reset();
    // Zoom factors are at least 0.001, so 0 matches none and makes reduction() build afresh.
    m_reducedZoom = 0;
    // Must come before applyZoomMode, so that the zoom worked out there can equal the one the
    // preview used.
    if (preview)
        m_mode = preview->m_mode;
    clearSelection();
    applyZoomMode();
    // The prepared rows are used only for the very same image data, zoom and anti-aliasing.
    // Otherwise they are dropped with the preview, and the next paint makes its own.
    if (preview && preview->m_reduction && preview->m_reduction->source().cacheKey() == image.cacheKey()
        && preview->m_zoom == m_zoom && preview->m_antiAlias == m_antiAlias) {
        m_reduction = std::move(preview->m_reduction);
        m_reducedZoom = m_zoom;
        m_reducedAntiAlias = m_antiAlias;
    }
    updateScrollBars();
    viewport()->update();
}

void ImageScrollBox::setZoom(double percent)
{
    m_mode = ZoomMode::Custom;
    setZoomFactor(std::clamp(percent, 1.0, 9999.0) / 100.0);
}

void ImageScrollBox::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    applyZoomMode();
}

void ImageScrollBox::setAntiAlias(bool on)
{
    // Nothing is rebuilt here: the next paint below 100 % finds that m_reducedAntiAlias differs
    // and makes a new reduction.
    m_antiAlias = on;
    viewport()->update();
}

void ImageScrollBox::setCentre(bool on)
{
    m_centre = on;
    viewport()->update();
}

void ImageScrollBox::clearSelection()
{
    if (m_selection.isNull())
        return;
    m_selection = QRect();
    emit selectionChanged(m_selection);
    viewport()->update();
}

void ImageScrollBox::applyZoomMode()
{
    if (m_image.isNull() || m_mode == ZoomMode::Custom) {
        updateScrollBars();
        return;
    }
    setZoomFactor(zoomFor(m_image.size(), m_mode));
}

double ImageScrollBox::zoomFor(QSize page, ZoomMode mode) const
{
    if (page.isEmpty())
        return m_zoom;
    // This is the size without scroll bars, so the fitted zoom does not depend on whether they
    // happen to be shown and cannot swing back and forth as they come and go.
    const QSize area = maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double iw = page.width(), ih = page.height();
    double f = 1.0;
    switch (mode) {
    case ZoomMode::Custom:
        return m_zoom;
    case ZoomMode::ActualSize:
        f = 1.0;
        break;
    case ZoomMode::WholePage: // the whole page in the window, never enlarged
        f = std::min({ area.width() / iw, area.height() / ih, 1.0 });
        break;
    case ZoomMode::FitToPage: // the whole page in the window, enlarged when small
        f = std::min(area.width() / iw, area.height() / ih);
        break;
    case ZoomMode::FitWidth:
        // For a 1000 x 2000 page in an 800 x 600 window, 0.8 gives a height of 1600, which needs
        // the vertical bar; with a bar of 16 the zoom becomes 784 / 1000 = 0.784.
        f = area.width() / iw;
        if (ih * f > area.height()) // the vertical scroll bar takes its share
            f = (area.width() - bar) / iw;
        break;
    case ZoomMode::FitHeight:
        f = area.height() / ih;
        if (iw * f > area.width())
            f = (area.height() - bar) / ih;
        break;
    }
    // A tiny window can give zero or, after taking off the bar, a negative factor; toImage divides
    // by the zoom, so it must stay positive.
    return std::max(f, 0.001);
}

void ImageScrollBox::setZoomFactor(double factor)
{
    const bool changed = factor != m_zoom;
    m_zoom = factor;
    updateScrollBars();
    viewport()->update();
    if (changed)
        emit zoomChanged(zoom());
}

void ImageScrollBox::updateScrollBars()
{
    const QSize shown(qRound(m_image.width() * m_zoom), qRound(m_image.height() * m_zoom));
    const QSize vp = viewport()->size();
    // A changed range can show or hide a bar, which resizes the viewport and leads back here
    // through resizeEvent.
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Each direction is settled by itself: a page smaller than the viewport is centred if wanted,
// otherwise the scroll value shifts it up or left.
QPoint ImageScrollBox::origin() const
{
    const QSize shown(qRound(m_image.width() * m_zoom), qRound(m_image.height() * m_zoom));
    const QSize vp = viewport()->size();
    int x = -horizontalScrollBar()->value(), y = -verticalScrollBar()->value();
    if (m_centre && shown.width() < vp.width())
        x = (vp.width() - shown.width()) / 2;
    if (m_centre && shown.height() < vp.height())
        y = (vp.height() - shown.height()) / 2;
    return { x, y };
}

QPoint ImageScrollBox::toImage(QPoint viewportPos) const
{
    const QPoint p = viewportPos - origin();
    // floor, not truncation, keeps points left of or above the page outside it: at zoom 2, -1
    // becomes -1, where truncating -0.5 would give pixel 0.
    return { int(std::floor(p.x() / m_zoom)), int(std::floor(p.y() / m_zoom)) };
}

// The reference points into this view's own cache, so its content can change with the next zoom,
// page or paint.
const QImage &ImageScrollBox::reduction(int fromRow, int toRow)
{
    static const QImage none;
    if (m_image.isNull() || m_zoom >= 1.0)
        return none;
    if (m_reducedZoom != m_zoom || m_reducedAntiAlias != m_antiAlias) {
        const QSize size = reducedSize(m_image.size(), m_zoom);
        // The old target is handed on before it is replaced, so that make() can reuse its memory.
        if (m_reduction)
            m_spareTarget = m_reduction->takeImage();
        m_reduction = PageReduction::make(m_image, size, m_antiAlias, std::move(m_spareTarget));
        m_spareTarget = QImage();
        // When make() gives no row-wise reduction for this image, the whole page is scaled once
        // and kept until zoom, anti-aliasing or page changes.
        m_reduced = m_reduction ? QImage() : DisplayScaler::scaled(m_image, size, m_antiAlias);
        m_reducedZoom = m_zoom;
        m_reducedAntiAlias = m_antiAlias;
    }
    if (!m_reduction)
        return m_reduced;
    m_reduction->makeRows(fromRow, toRow);
    return m_reduction->image();
}

const QImage &ImageScrollBox::reducedImage() { return reduction(0, INT_MAX); }

void ImageScrollBox::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    if (m_image.isNull()) {
        for (const QRect &r : event->region())
            p.fillRect(r, background);
        return;
    }
    const QPoint o = origin();
    if (m_zoom < 1.0) {
        // Only the rows in the window are reduced now; the rest when scrolled to.
        const QRect exposed = event->rect();
        // Viewport rows become page rows by taking off the origin: row 100 with an origin of -300
        // is page row 400. QRect's bottom is inclusive, hence the + 1 for an end row.
        const QImage &shown = reduction(exposed.top() - o.y(), exposed.bottom() + 1 - o.y());
        for (const QRect &r : event->region().subtracted(QRect(o, shown.size())))
            p.fillRect(r, background);
        p.drawImage(exposed.topLeft(), shown, exposed.translated(-o));
    } else {
        for (const QRect &r : event->region())
            p.fillRect(r, background);
        // Only the visible part of the page is scaled up.
        const QRect visibleInImage
            = QRect(toImage(QPoint(0, 0)), toImage(QPoint(viewport()->width(), viewport()->height())))
                  .adjusted(-1, -1, 2, 2)
                  .intersected(m_image.rect());
        if (!visibleInImage.isEmpty()) {
            // The part starts on a whole image pixel but is placed in fractions of a viewport
            // pixel, so it lies just where the full page would put it: pixel 5 at zoom 2.5 starts
            // 12.5 from the origin.
            const QRectF target(o.x() + visibleInImage.x() * m_zoom, o.y() + visibleInImage.y() * m_zoom,
                visibleInImage.width() * m_zoom, visibleInImage.height() * m_zoom);
            p.setRenderHint(QPainter::SmoothPixmapTransform, m_antiAlias);
            p.drawImage(target, m_image.copy(visibleInImage));
        }
    }
    // The selection is held in image pixels and scaled here, so it stays on the same part of the
    // page at each zoom and scroll position.
    if (!m_selection.isNull()) {
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(o.x() + m_selection.x() * m_zoom, o.y() + m_selection.y() * m_zoom,
            m_selection.width() * m_zoom, m_selection.height() * m_zoom));
    }
}

void ImageScrollBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyZoomMode();
    updateScrollBars();
}

void ImageScrollBox::scrollContentsBy(int, int)
{
    viewport()->update(); // painting follows the scroll bars' values
}

void ImageScrollBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_image.isNull())
        return;
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    m_pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (m_mouseMode == MouseMode::Drag)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else
        clearSelection();
}

void ImageScrollBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_mouseMode == MouseMode::Drag) {
        const QPoint d = pos - m_pressPos;
        // Measured from the press, not from the last move, so no error adds up: pressed at scroll
        // 200 and moved 30 to the right, the bar goes to 170.
        horizontalScrollBar()->setValue(m_pressScroll.x() - d.x());
        verticalScrollBar()->setValue(m_pressScroll.y() - d.y());
        viewport()->update();
        return;
    }
    // normalized() allows dragging up or to the left, and the intersection keeps the selection
    // within the page, possibly empty.
    m_selection = QRect(toImage(m_pressPos), toImage(pos)).normalized().intersected(m_image.rect());
    emit selectionChanged(m_selection);
    viewport()->update();
}

void ImageScrollBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    // Cleared before the signal, because its receiver may open a dialog and mouse moves must no
    // longer change the selection.
    m_pressed = false;
    viewport()->unsetCursor();
    if (m_mouseMode == MouseMode::Select && !m_selection.isEmpty())
        emit selectionFinished(m_selection);
}
