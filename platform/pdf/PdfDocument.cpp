#include "PdfDocument.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QHash>

#include <cmath>

namespace QuarnPdf {

namespace {

constexpr double Hairline = 0.25;

QString familyOf(Face face)
{
    switch (face) {
    case Face::PGothic:
        return QStringLiteral("IPAPGothic");
    case Face::Gothic:
        return QStringLiteral("IPAGothic");
    case Face::PMincho:
        return QStringLiteral("IPAPMincho");
    case Face::Mincho:
        return QStringLiteral("IPAMincho");
    }
    return QStringLiteral("IPAPGothic");
}

QFont qfont(const FontSpec &fontSpec)
{
    QFont f(familyOf(fontSpec.face));
    f.setPointSizeF(fontSpec.size);
    f.setBold(fontSpec.bold);
    // The same advances when measuring and when drawing into the PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// A device at 72 dots per inch for measuring outside of a painter.
QPaintDevice *measuringDevice()
{
    static QBuffer buffer;
    static QPdfWriter *writer = [] {
        buffer.open(QIODevice::WriteOnly);
        auto *w = new QPdfWriter(&buffer);
        w->setResolution(72);
        return w;
    }();
    return writer;
}

struct LaidLine
{
    QString text;
    double width = 0;
};

struct LaidText
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
};

// Lays the text out paragraph by paragraph ("\n" breaks), wrapping at word boundaries or
// anywhere (Japanese has no blanks) to width.
LaidText layoutText(const QString &text, const FontSpec &fontSpec, double width, QPaintDevice *device)
{
    LaidText out;
    const QFont font = qfont(fontSpec);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    for (const QString &para : text.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(para, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(width, 1.0));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        out.layouts.push_back(std::move(layout));
    }
    out.height = y;
    return out;
}

double imageHeight(const QImage &image, double width)
{
    if (image.isNull() || image.width() == 0)
        return 0;
    const double w = std::min<double>(image.width(), width);
    return w * image.height() / image.width();
}

double contentHeight(QPainter &p, const Cell &c, double innerWidth)
{
    if (c.table)
        return c.table->height(p);
    double h = layoutText(c.text, c.font, innerWidth, p.device()).height;
    return h + imageHeight(c.image, innerWidth);
}

void drawBorder(QPainter &p, double w, QPointF a, QPointF b)
{
    if (w < 0)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(w == 0 ? Hairline : w);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

// Qt embeds only the glyphs a document uses but names the font without the subset tag that
// PDF readers look for (PDF 32000-1, 9.6.4 "Font Subsets"). Every /BaseFont and /FontName gets
// a six-letter tag made from the name, and the cross-reference table is rebuilt for the moved
// objects (Qt writes a plain table with one entry per object).
QByteArray tagFontSubsets(const QByteArray &pdf)
{
    QByteArray out = pdf;
    for (const QByteArray &key : {QByteArray("/BaseFont /"), QByteArray("/FontName /")}) {
        qsizetype at = 0;
        while ((at = out.indexOf(key, at)) >= 0) {
            const qsizetype name = at + key.size();
            qsizetype end = name;
            while (end < out.size() && !QByteArray(" /[]<>()\r\n\t").contains(out[end]))
                ++end;
            if (out.mid(name, end - name).contains('+')) {
                at = end;
                continue;
            }
            const size_t h = qHash(out.mid(name, end - name));
            QByteArray tag(6, 'A');
            for (int i = 0; i < 6; ++i)
                tag[i] = char('A' + (h >> (i * 5)) % 26);
            out.insert(name, tag + '+');
            at = end + 7;
        }
    }
    if (out.size() == pdf.size())
        return out;
    const qsizetype xref = out.lastIndexOf("\nxref\n");
    if (xref < 0)
        return pdf; // not the layout we know: keep the untagged file rather than break it
    const qsizetype header = xref + 6;
    const qsizetype headerEnd = out.indexOf('\n', header);
    const QList<QByteArray> range = out.mid(header, headerEnd - header).split(' ');
    const int count = range.value(1).toInt();
    const qsizetype trailer = out.indexOf("trailer", headerEnd);
    if (count <= 0 || trailer < 0)
        return pdf;
    QByteArray table = "xref\n0 " + QByteArray::number(count) + "\n0000000000 65535 f \n";
    for (int k = 1; k < count; ++k) {
        const QByteArray marker = "\n" + QByteArray::number(k) + " 0 obj";
        const qsizetype pos = out.indexOf(marker);
        if (pos < 0)
            return pdf;
        table += QByteArray::number(pos + 1).rightJustified(10, '0') + " 00000 n \n";
    }
    const qsizetype startxref = out.indexOf("startxref", trailer);
    if (startxref < 0)
        return pdf;
    QByteArray result = out.left(xref + 1) + table + out.mid(trailer, startxref - trailer);
    result += "startxref\n" + QByteArray::number(xref + 1) + "\n%%EOF\n";
    return result;
}

} // namespace

Face faceFromName(const QString &windowsFace)
{
    const bool proportional = windowsFace.contains(QStringLiteral("Ｐ")) || windowsFace.contains(u'P');
    const bool mincho = windowsFace.contains(QStringLiteral("明朝"));
    if (mincho)
        return proportional ? Face::PMincho : Face::Mincho;
    return proportional ? Face::PGothic : Face::Gothic;
}

Table::Table(QList<double> columnWidths) : m_widths(std::move(columnWidths)) {}

int Table::addRow()
{
    std::vector<Cell> row(size_t(m_widths.size()));
    for (Cell &c : row) {
        c.border = m_defaultBorder;
        c.padding = m_defaultPadding;
    }
    m_rows.push_back(std::move(row));
    return int(m_rows.size()) - 1;
}

Cell &Table::cell(int row, int column)
{
    return m_rows.at(size_t(row)).at(size_t(column));
}

const Cell &Table::cell(int row, int column) const
{
    return m_rows.at(size_t(row)).at(size_t(column));
}

double Table::width() const
{
    double w = 0;
    for (double c : m_widths)
        w += c;
    return w;
}

double Table::rowHeight(QPainter &p, int row) const
{
    double h = 0;
    for (int c = 0; c < columnCount(); ++c) {
        const Cell &cell = m_rows[size_t(row)][size_t(c)];
        const double inner = m_widths[c] - cell.padding.left - cell.padding.right;
        h = std::max(h, cell.padding.top + contentHeight(p, cell, inner) + cell.padding.bottom);
    }
    return h;
}

double Table::height(QPainter &p) const
{
    double h = 0;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(p, r);
    return h;
}

void Table::paint(QPainter &p, QPointF topLeft) const
{
    double y = topLeft.y();
    for (int r = 0; r < rowCount(); ++r) {
        const double rh = rowHeight(p, r);
        double x = topLeft.x();
        for (int col = 0; col < columnCount(); ++col) {
            const Cell &c = m_rows[size_t(r)][size_t(col)];
            const double cw = m_widths[col];
            const QRectF box(x, y, cw, rh);
            if (c.background)
                p.fillRect(box, *c.background);
            const double innerW = cw - c.padding.left - c.padding.right;
            const double innerH = rh - c.padding.top - c.padding.bottom;
            const double ch = contentHeight(p, c, innerW);
            double top = y + c.padding.top;
            if (c.align & Qt::AlignVCenter)
                top += (innerH - ch) / 2;
            else if (c.align & Qt::AlignBottom)
                top += innerH - ch;
            if (c.table) {
                c.table->paint(p, QPointF(x + c.padding.left, top));
            } else {
                LaidText laid = layoutText(c.text, c.font, innerW, p.device());
                p.setPen(c.font.color);
                for (const auto &layout : laid.layouts) {
                    for (int i = 0; i < layout->lineCount(); ++i) {
                        const QTextLine line = layout->lineAt(i);
                        double dx = 0;
                        if (c.align & Qt::AlignRight)
                            dx = innerW - line.naturalTextWidth();
                        else if (c.align & Qt::AlignHCenter)
                            dx = (innerW - line.naturalTextWidth()) / 2;
                        line.draw(&p, QPointF(x + c.padding.left + dx, top));
                    }
                }
                if (!c.image.isNull()) {
                    const double ih = imageHeight(c.image, innerW);
                    const double iw = ih * c.image.width() / std::max(1, c.image.height());
                    p.drawImage(QRectF(x + c.padding.left, top + laid.height, iw, ih), c.image);
                }
            }
            drawBorder(p, c.border.top, box.topLeft(), box.topRight());
            drawBorder(p, c.border.bottom, box.bottomLeft(), box.bottomRight());
            drawBorder(p, c.border.left, box.topLeft(), box.bottomLeft());
            drawBorder(p, c.border.right, box.topRight(), box.bottomRight());
            x += cw;
        }
        y += rh;
    }
}

Document::Document(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, QMarginsF marginsMm)
    : m_layout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter)
{
}

double Document::innerWidth() const
{
    return m_layout.paintRect(QPageLayout::Point).width();
}

double Document::innerHeight() const
{
    return m_layout.paintRect(QPageLayout::Point).height();
}

Page &Document::addPage()
{
    pages.emplace_back();
    return pages.back();
}

bool Document::write(const QString &path, QString *error) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(m_layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QuarnW"));
        QPainter p;
        if (!p.begin(&writer)) {
            if (error)
                *error = path + QStringLiteral(": PDFを作成できません");
            return false;
        }
        const std::vector<Page> all = pages.empty() ? std::vector<Page>(1) : pages;
        for (size_t n = 0; n < all.size(); ++n) {
            if (n > 0)
                writer.newPage();
            double y = 0;
            // A block may move up by its offset, but never above where its part of the page
            // begins: the body never runs into the header.
            auto flow = [&](const std::vector<Block> &blocks, double floor) {
                for (const Block &b : blocks) {
                    if (!b.table)
                        continue;
                    const double top = std::max(y + b.offset.y(), floor);
                    b.table->paint(p, QPointF(b.offset.x(), top));
                    y = top + b.table->height(p);
                }
            };
            flow(header, 0);
            flow(all[n].blocks, y);
            double footerHeight = 0;
            for (const Block &b : footer)
                if (b.table)
                    footerHeight += b.table->height(p);
            y = innerHeight() - footerHeight;
            flow(footer, 0);
        }
        p.end();
    }
    return writeFileAtomically(path, tagFontSubsets(buffer.data()), error);
}

QStringList layoutLines(const QString &text, const FontSpec &font, double width)
{
    QStringList out;
    const LaidText laid = layoutText(text, font, width, measuringDevice());
    for (const auto &layout : laid.layouts) {
        if (layout->lineCount() == 0)
            out << QString();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            out << layout->text().mid(line.textStart(), line.textLength());
        }
    }
    return out;
}

} // namespace QuarnPdf
