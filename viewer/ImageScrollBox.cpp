#include "ImageScrollBox.h"

#include "DisplayScaler.h"
#include "MonoReduction.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <climits>
#include <cmath>

ImageScrollBox::ImageScrollBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ImageScrollBox"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

ImageScrollBox::~ImageScrollBox() = default;

void ImageScrollBox::setImage(const QImage &image)
{
    m_image = image;
    m_reduced = QImage();
    if (m_monoReduction)
        m_spareTarget = m_monoReduction->takeImage();
    m_monoReduction.reset();
    m_reducedZoom = 0;
    clearSelection();
    applyZoomMode();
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
    const QSize area = maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double iw = m_image.width(), ih = m_image.height();
    double f = 1.0;
    switch (m_mode) {
    case ZoomMode::ActualSize:
    case ZoomMode::Custom:
        f = 1.0;
        break;
    case ZoomMode::WholePage: // the whole page in the window, never enlarged
        f = std::min({area.width() / iw, area.height() / ih, 1.0});
        break;
    case ZoomMode::FitToPage: // the whole page in the window, enlarged when small
        f = std::min(area.width() / iw, area.height() / ih);
        break;
    case ZoomMode::FitWidth:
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
    setZoomFactor(std::max(f, 0.001));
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
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

QPoint ImageScrollBox::origin() const
{
    const QSize shown(qRound(m_image.width() * m_zoom), qRound(m_image.height() * m_zoom));
    const QSize vp = viewport()->size();
    int x = -horizontalScrollBar()->value(), y = -verticalScrollBar()->value();
    if (m_centre && shown.width() < vp.width())
        x = (vp.width() - shown.width()) / 2;
    if (m_centre && shown.height() < vp.height())
        y = (vp.height() - shown.height()) / 2;
    return {x, y};
}

QPoint ImageScrollBox::toImage(QPoint viewportPos) const
{
    const QPoint p = viewportPos - origin();
    return {int(std::floor(p.x() / m_zoom)), int(std::floor(p.y() / m_zoom))};
}

const QImage &ImageScrollBox::reduction(int fromRow, int toRow)
{
    static const QImage none;
    if (m_image.isNull() || m_zoom >= 1.0)
        return none;
    const QSize size(std::max(1, qRound(m_image.width() * m_zoom)), std::max(1, qRound(m_image.height() * m_zoom)));
    const bool current = m_reducedZoom == m_zoom && m_reducedAntiAlias == m_antiAlias;
    if (m_image.format() == QImage::Format_Mono && size.width() <= m_image.width() && size.height() <= m_image.height()) {
        if (!current || !m_monoReduction) {
            if (m_monoReduction)
                m_spareTarget = m_monoReduction->takeImage();
            m_monoReduction = std::make_unique<MonoReduction>(m_image, size, m_antiAlias, std::move(m_spareTarget));
            m_spareTarget = QImage();
            m_reducedZoom = m_zoom;
            m_reducedAntiAlias = m_antiAlias;
        }
        m_monoReduction->makeRows(fromRow, toRow);
        return m_monoReduction->image();
    }
    if (!current || m_reduced.isNull()) {
        m_reduced = DisplayScaler::scaled(m_image, size, m_antiAlias);
        m_reducedZoom = m_zoom;
        m_reducedAntiAlias = m_antiAlias;
    }
    return m_reduced;
}

const QImage &ImageScrollBox::reducedImage()
{
    return reduction(0, INT_MAX);
}

void ImageScrollBox::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter p(viewport());
    const QPoint o = origin();
    if (m_zoom < 1.0) {
        // Only the rows in the window are reduced now; the rest when scrolled to.
        const QRect exposed = event->rect();
        const QImage &shown = reduction(exposed.top() - o.y(), exposed.bottom() + 1 - o.y());
        p.drawImage(exposed.topLeft(), shown, exposed.translated(-o));
    } else {
        // Only the visible part of the page is scaled up.
        const QRect visibleInImage = QRect(toImage(QPoint(0, 0)), toImage(QPoint(viewport()->width(), viewport()->height())))
                                         .adjusted(-1, -1, 2, 2)
                                         .intersected(m_image.rect());
        if (!visibleInImage.isEmpty()) {
            const QRectF target(o.x() + visibleInImage.x() * m_zoom, o.y() + visibleInImage.y() * m_zoom,
                                visibleInImage.width() * m_zoom, visibleInImage.height() * m_zoom);
            p.setRenderHint(QPainter::SmoothPixmapTransform, m_antiAlias);
            p.drawImage(target, m_image.copy(visibleInImage));
        }
    }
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
        horizontalScrollBar()->setValue(m_pressScroll.x() - d.x());
        verticalScrollBar()->setValue(m_pressScroll.y() - d.y());
        viewport()->update();
        return;
    }
    m_selection = QRect(toImage(m_pressPos), toImage(pos)).normalized().intersected(m_image.rect());
    emit selectionChanged(m_selection);
    viewport()->update();
}

void ImageScrollBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    viewport()->unsetCursor();
    if (m_mouseMode == MouseMode::Select && !m_selection.isEmpty())
        emit selectionFinished(m_selection);
}
