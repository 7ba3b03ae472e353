#pragma once
// The scrolling image view: one page at a zoom (fixed or fitted to the window), optional
// anti-aliasing and centring, and three mouse modes: drag the page, draw a selection
// rectangle (rubber band), or select a part to copy.

#include "PageRowSink.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>

#include <memory>

class PageReduction;

class ImageScrollBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode
    {
        Custom,
        ActualSize,
        WholePage,
        FitWidth,
        FitHeight,
        FitToPage
    };
    enum class MouseMode
    {
        Drag,
        RubberBand,
        Select
    };

    explicit ImageScrollBox(QWidget *parent = nullptr);
    ~ImageScrollBox() override;

    // The window's rows of a page that is being decoded, reduced from the decoded rows while
    // they are still in the cache, at the zoom that the given mode will give the page. The
    // reader fills it (as its PageRowSink); setImage then shows the page with it.
    class Preview : public PageRowSink
    {
    public:
        ~Preview() override;
        void pageStarted(const QImage &page) override;
        void rowsDecoded(int rows) override;

    private:
        friend class ImageScrollBox;
        Preview(ImageScrollBox *view, ZoomMode mode);
        ImageScrollBox *m_view;
        ZoomMode m_mode;
        double m_zoom = 0;
        bool m_antiAlias = false;
        std::unique_ptr<PageReduction> m_reduction;
        int m_fromRow = 0;
        int m_toRow = 0;
    };
    std::unique_ptr<Preview> preview(ZoomMode mode);

    void setImage(const QImage &image);
    // Shows a page decoded with preview, in the preview's zoom mode.
    void setImage(const QImage &image, std::unique_ptr<Preview> preview);
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    // The percentage; setting it leaves the fitting modes.
    double zoom() const { return m_zoom * 100.0; }
    void setZoom(double percent);
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);

    bool antiAlias() const { return m_antiAlias; }
    void setAntiAlias(bool on);
    bool centre() const { return m_centre; }
    void setCentre(bool on);
    MouseMode mouseMode() const { return m_mouseMode; }
    void setMouseMode(MouseMode mode) { m_mouseMode = mode; }

    // The selection in image pixels (empty when none).
    QRect selection() const { return m_selection; }
    void clearSelection();

    // The page as painted at the current zoom when that is a reduction, made whole (the
    // window itself makes only the rows it shows); a null image at 100 % and above, where
    // the visible part is painted directly.
    const QImage &reducedImage();

signals:
    void zoomChanged(double percent);
    void selectionChanged(const QRect &selection);
    // The mouse was released after selecting in the select mode.
    void selectionFinished(const QRect &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyZoomMode();
    // The zoom factor that mode gives a page of the given size in this window.
    double zoomFor(QSize page, ZoomMode mode) const;
    void setZoomFactor(double factor);
    void updateScrollBars();
    QPoint origin() const; // where image pixel (0,0) is painted in the viewport
    QPoint toImage(QPoint viewportPos) const;

    // The reduction for the current zoom, rows made when painted (1-bit, grey and palette
    // pages), or the whole reduced image (other pages).
    const QImage &reduction(int fromRow, int toRow);

    QImage m_image;
    std::unique_ptr<PageReduction> m_reduction;
    QImage m_spareTarget; // the memory of the last reduction, for the next one
    QImage m_reduced;
    double m_reducedZoom = 0;
    bool m_reducedAntiAlias = false;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::FitWidth;
    bool m_antiAlias = true;
    bool m_centre = true;
    MouseMode m_mouseMode = MouseMode::Drag;
    QRect m_selection;
    QPoint m_pressPos;
    QPoint m_pressScroll;
    bool m_pressed = false;
};
