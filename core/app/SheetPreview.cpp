/*
 * Hands a finished PDF sheet either to a viewer or to a printer. Both routes first look at a
 * replaceable function held in a function-local static: when one is set it takes the place of the
 * drawing viewer or of the print dialog, and when it is empty the default runs. Printing loads the
 * PDF before it asks for a printer, so an unreadable file is reported without a dialog.
 */
#include "SheetPreview.h"

#include "UnitDispDraw.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace SheetPreview {
namespace {

std::function<void(const QString &, const QString &)> &previewer()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

std::function<bool(QPrinter &)> &chooser()
{
    static std::function<bool(QPrinter &)> f;
    return f;
}

} // namespace

void setPreviewer(std::function<void(const QString &, const QString &)> f) { previewer() = std::move(f); }

void setPrinterChooser(std::function<bool(QPrinter &)> f) { chooser() = std::move(f); }

void PreviewSheet(const QString &caption, const QString &pdfPath)
{
    if (previewer()) {
        previewer()(caption, pdfPath);
        return;
    }
    // A sheet is a document, not a drawing: the viewer shows it under the sheet's caption.
    TfrmDispDraw::ShowDocument(pdfPath, caption);
}

bool PrintSheet(QWidget *owner, const QString &pdfPath, QString *error)
{
    // Cleared first, so a cancelled dialog returns false with an empty text and the caller can
    // tell it from a failure.
    if (error)
        error->clear();
    QPdfDocument pdf;
    if (pdf.load(pdfPath) != QPdfDocument::Error::None || pdf.pageCount() < 1) {
        if (error)
            *error = QStringLiteral("印刷するファイルを読み込めませんでした：") + pdfPath;
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, pdf.pageCount());
    if (chooser()) {
        if (!chooser()(printer))
            return false;
    } else {
        QPrintDialog dialog(&printer, owner);
        dialog.setMinMax(1, pdf.pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // A page number of 0 stands for no chosen range and gives the whole document; a range of 2 to
    // 9 on a 5-page file prints 2 to 5.
    const int first = qMax(1, printer.fromPage() > 0 ? printer.fromPage() : 1);
    const int last = qMin(pdf.pageCount(), printer.toPage() > 0 ? printer.toPage() : pdf.pageCount());
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("プリンターを開けませんでした。");
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        // Drawn as an image at the printer's resolution, fitted to the printable area.
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        const QSizeF points = pdf.pagePointSize(page - 1);
        // The smaller ratio keeps the page's proportions: 600 x 800 points on 4800 x 7200 pixels
        // gives min(8, 9) = 8, an image of 4800 x 6400.
        const double scale = qMin(area.width() / points.width(), area.height() / points.height());
        const QSize size((points * scale).toSize());
        const QImage image = pdf.render(page - 1, size);
        p.drawImage(QPointF(0, 0), image);
    }
    p.end();
    return true;
}

} // namespace SheetPreview
