/*
 * Loads a PDF, turns the printer's page range into zero-based page numbers and paints those pages
 * one after another through one QPainter. Each page is scaled by one factor for both axes, centred
 * in the printable area and drawn as a picture over its own text. The text goes down first in
 * white, so it does not show on white paper but stays in the output. A failure returns false with
 * its reason in the caller's string, when one was given.
 */
#include "DrawingPrint.h"

#include <QFont>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>

#include <algorithm>

namespace {

// The text of a page, one line at a time, where the page shows it (in points).
void drawPageText(QPainter &painter, QPdfDocument &doc, int page, const QRectF &target, double scale)
{
    const QString text = doc.getAllText(page).text();
    int start = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = QString(raw).remove(u'\r');
        const int length = int(raw.size());
        if (!line.trimmed().isEmpty()) {
            // The box is looked up by character position in the page's text, so start and length
            // must count the raw line, including a "\r" that was removed from the drawn text.
            const QRectF box = doc.getSelectionAtIndex(page, start, length).boundingRectangle();
            if (box.isValid()) {
                QFont font = painter.font();
                // The letters take 80 % of the line box: a box 12 points high at scale 8 gives 76
                // pixels. The lower limit of 1 is there because QFont refuses a pixel size of 0.
                font.setPixelSize(std::max(1, int(box.height() * scale * 0.8)));
                painter.setFont(font);
                const QPointF at = target.topLeft() + QPointF(box.left() * scale, box.bottom() * scale);
                painter.drawText(at, line);
            }
        }
        // The extra 1 is the "\n" that split() took away; without it each further line would look
        // up its box one character too early.
        start += length + 1;
    }
}

} // namespace

bool PrintPdfPages(const QString &pdfPath, QPrinter &printer, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QPdfDocument doc;
    if (doc.load(pdfPath) != QPdfDocument::Error::None || doc.pageCount() <= 0)
        return fail(QStringLiteral("図面ファイルを読めません：") + pdfPath);
    int first = 0;
    int last = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Printer pages count from 1, document pages from 0. With 5 pages and a range of 3 to 9,
        // first becomes 2 and last is held at 4. An end of 0 means up to the last page.
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    // A drawing printed across its longer side keeps its orientation on paper.
    const QSizeF firstSize = doc.pagePointSize(first);
    // The first printed page decides for the whole job; later pages of another shape are fitted
    // into the same orientation. It is set before the painter begins, so that the first sheet has
    // it too.
    printer.setPageOrientation(firstSize.width() > firstSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("印刷を開始できません。"));
    // Pictures above 300 dpi only cost memory.
    const double dpi = std::min(printer.resolution(), 300);
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        const QSizeF points = doc.pagePointSize(page);
        const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
        // The painter's origin is the corner of the printable area, so the rectangle starts at 0,
        // 0 and takes just the size from the page layout.
        const QRectF area(0, 0, paper.width(), paper.height());
        // Device pixels per point. The smaller of the two ratios is used, so the whole page fits
        // and the spare room is split evenly on the other axis.
        const double scale = std::min(area.width() / points.width(), area.height() / points.height());
        const QRectF target(area.left() + (area.width() - points.width() * scale) / 2,
            area.top() + (area.height() - points.height() * scale) / 2, points.width() * scale,
            points.height() * scale);
        // A point is 1/72 inch: a page of 595 x 842 points at 300 dpi becomes a picture of about
        // 2479 x 3508 pixels, which drawImage then stretches to the target.
        const QImage picture = doc.render(page, (points * dpi / 72.0).toSize());
        if (picture.isNull()) {
            painter.end();
            return fail(QStringLiteral("図面を描けません：") + QString::number(page + 1) + QStringLiteral("ページ"));
        }
        painter.setPen(Qt::white);
        drawPageText(painter, doc, page, target, scale);
        painter.drawImage(target, picture);
    }
    painter.end();
    return true;
}
