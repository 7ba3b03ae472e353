#pragma once
// The two helpers every sheet layout builds its tables with.

#include "PdfDocument.h"

#include <memory>

namespace SheetCells {

inline std::shared_ptr<QuarnPdf::Table> table(QList<double> widths)
{
    return std::make_shared<QuarnPdf::Table>(std::move(widths));
}

// Fills a cell's text, font and alignment; returns it for the rest.
inline QuarnPdf::Cell &put(QuarnPdf::Table &t, int row, int col, const QString &text, QuarnPdf::FontSpec f,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    QuarnPdf::Cell &c = t.cell(row, col);
    c.text = text;
    c.font = f;
    c.align = align;
    return c;
}

} // namespace SheetCells
