/*
 * Gives the sheet layouts a short way to make fonts, tables and filled cells. The typical order is
 * to create a table, add its rows and then fill cells with put.
 */
#pragma once
// The small helpers every sheet layout builds its tables with.

#include "PdfDocument.h"

#include <QDate>

#include <memory>

namespace SheetCells {

using namespace QuarnPdf;

inline FontSpec font(const char *face, double size, bool bold = false, QColor color = Qt::black)
{
    return FontSpec { faceFromName(QString::fromUtf8(face)), size, bold, color };
}

inline const char *const PGothic = "ＭＳ Ｐゴシック";
inline const char *const Gothic = "ＭＳ ゴシック";
inline const char *const PMincho = "ＭＳ Ｐ明朝";
inline const QColor Red(Qt::red);
inline const QColor Grey(0xDC, 0xDC, 0xDC);

inline std::shared_ptr<Table> table(QList<double> widths) { return std::make_shared<Table>(std::move(widths)); }

// The row must already exist. Border, padding and background are left alone; the returned
// reference lets the caller set them in the same statement.
inline Cell &put(
    Table &t, int row, int col, const QString &text, FontSpec f, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    Cell &c = t.cell(row, col);
    c.text = text;
    c.font = f;
    c.align = align;
    return c;
}

inline QString japaneseDate(const QDate &d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

} // namespace SheetCells
