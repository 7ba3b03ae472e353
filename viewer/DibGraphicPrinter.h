#pragma once
// Prints one page image as one job, placed on the paper by the print mode:
// 0 the image's own size by its resolution, 1 the whole page keeping the aspect ratio,
// 2 a given width in millimetres, 3 a given height, 4 both (ratio ignored), 5 the whole
// page stretched.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class PrintTarget;

class DibGraphicPrinter
{
public:
    enum Mode
    {
        OriginalSize = 0,
        FullPage = 1,
        SpecificWidth = 2,
        SpecificHeight = 3,
        SpecificWidthAndHeight = 4,
        StretchToPage = 5
    };

    DibGraphicPrinter(int mode, double widthMm, double heightMm);

    // Where image goes on a page of pageSize (device pixels at resolution dpi).
    QRectF placement(const QImage &image, QSizeF pageSize, double dpi) const;
    // One job titled title; throws EImageError when the printer cannot start.
    void print(const QImage &image, PrintTarget &target, const QString &title) const;

private:
    int m_mode;
    double m_widthMm;
    double m_heightMm;
};
