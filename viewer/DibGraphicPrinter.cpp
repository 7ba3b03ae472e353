#include "DibGraphicPrinter.h"

#include "ImageError.h"
#include "PrintTarget.h"

#include <QPainter>

DibGraphicPrinter::DibGraphicPrinter(int mode, double widthMm, double heightMm)
    : m_mode(mode)
    , m_widthMm(widthMm)
    , m_heightMm(heightMm)
{
}

QRectF DibGraphicPrinter::placement(const QImage &image, QSizeF page, double dpi) const
{
    const double iw = image.width(), ih = image.height();
    const double mm = dpi / 25.4;
    QSizeF size;
    switch (m_mode) {
    case OriginalSize: {
        const double ix = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
        const double iy = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
        size = QSizeF(iw / ix * dpi, ih / iy * dpi);
        break;
    }
    case SpecificWidth:
        size = QSizeF(m_widthMm * mm, m_widthMm * mm * ih / iw);
        break;
    case SpecificHeight:
        size = QSizeF(m_heightMm * mm * iw / ih, m_heightMm * mm);
        break;
    case SpecificWidthAndHeight:
        size = QSizeF(m_widthMm * mm, m_heightMm * mm);
        break;
    case StretchToPage:
        size = page;
        break;
    case FullPage:
    default: {
        const double f = std::min(page.width() / iw, page.height() / ih);
        size = QSizeF(iw * f, ih * f);
        break;
    }
    }
    // Centred on the page; larger images are cut at the paper's edges.
    return QRectF(QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size);
}

namespace {

// The print engines keep a 1-bit image at 1 bit only when 0 is black and 1 is white;
// any other table makes a 24-bit copy of the page (for an A0 drawing, tens of megabytes).
QImage forPrinting(const QImage &image)
{
    if (image.format() != QImage::Format_Mono || image.colorCount() != 2)
        return image;
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    if (image.color(0) == black && image.color(1) == white)
        return image;
    if (image.color(0) != white || image.color(1) != black)
        return image;
    QImage flipped = image.copy();
    flipped.invertPixels();
    flipped.setColorTable({ black, white });
    return flipped;
}

} // namespace

void DibGraphicPrinter::print(const QImage &image, PrintTarget &target, const QString &title) const
{
    QPrinter *printer = target.beginJob(title);
    QPainter painter;
    if (!printer || !painter.begin(printer)) {
        // Names the printer, or the file when printing to one.
        QString where = printer ? printer->printerName() : QString();
        if (where.isEmpty() && printer)
            where = printer->outputFileName();
        if (where.isEmpty())
            where = QStringLiteral("印刷設定でプリンターまたは出力ファイルを選んでください。");
        target.endJob();
        throw EImageError(QStringLiteral("印刷を開始できません。\r\n%1").arg(where));
    }
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placement(image, page.size(), printer->resolution()), forPrinting(image));
    painter.end();
    target.endJob();
}
