/*
 * Lays out tables of text, images and nested tables and paints them into a PDF that is built in
 * memory and then saved. Document::write drives it: on each page it stacks the header, the page's
 * blocks and the footer, and Table::paint draws each block from the text layouts and row heights
 * measured by LayoutCache::layOut with the same painter. The cache finds measurements by table
 * address, so a table must not change while a write runs. The finished bytes pass through
 * tagFontSubsets before they are saved. layoutLines runs the same text layout without a page.
 */
#include "PdfDocument.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace QuarnPdf {

namespace {

// Width in points that drawBorder uses when a border is given as 0.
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

// The colour of the FontSpec has no place in a QFont; Table::paint sets it as the pen before
// drawing the lines.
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
    // Buffer and writer are made on the first call and kept from then on, so callers must not
    // delete the returned device. At 72 dots per inch one device unit is one point, as in
    // Document::write, so text measured here breaks as it does on a page.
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
    // y runs on through all paragraphs, so each line's position counts from the top of the whole
    // text. Table::paint relies on this: it draws every line of a cell with the same origin.
    double y = 0;
    for (const QString &para : text.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(para, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // Padding wider than the column makes width zero or negative; the layout still gets at
            // least one point to work with.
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

// Images shrink to the width but are never enlarged. At width 100 an image of 400 x 200 pixels
// becomes 50 high, while one of 80 x 40 stays 40 high. A null image takes no height, so callers
// can add the result without a check.
double imageHeight(const QImage &image, double width)
{
    if (image.isNull() || image.width() == 0)
        return 0;
    const double w = std::min<double>(image.width(), width);
    return w * image.height() / image.width();
}

void drawBorder(QPainter &p, double w, QPointF a, QPointF b)
{
    if (w < 0)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(w == 0 ? Hairline : w);
    // A square cap runs half the pen width past each end, which fills the corner where two borders
    // of a cell meet.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

// Qt embeds only the glyphs a document uses but names the font without the subset tag that
// PDF readers look for (PDF 32000-1, 9.6.4 "Font Subsets"). Every /BaseFont and /FontName gets
// a six-letter tag made from the name. One pass copies the file with the tags put in; the
// cross-reference table (Qt writes a plain one, one entry per object) is then rewritten from
// Qt's own offsets, each moved by the tags inserted before it.
QByteArray tagFontSubsets(const QByteArray &pdf)
{
    static const QByteArray keys[] = { QByteArray("/BaseFont /"), QByteArray("/FontName /") };
    static const QByteArray nameEnds(" /[]<>()\r\n\t");
    constexpr qsizetype kTagSize = 7; // six letters and "+"

    // Where the tags go, in file order, and what each one is.
    std::vector<std::pair<qsizetype, QByteArray>> inserts;
    // The next hit of each key. Taking the nearer one each time keeps inserts sorted by position,
    // which both the copy loop and the binary search in moved need.
    qsizetype next[2] = { pdf.indexOf(keys[0]), pdf.indexOf(keys[1]) };
    while (next[0] >= 0 || next[1] >= 0) {
        const int k = next[1] < 0 || (next[0] >= 0 && next[0] < next[1]) ? 0 : 1;
        const qsizetype name = next[k] + keys[k].size();
        qsizetype end = name;
        while (end < pdf.size() && !nameEnds.contains(pdf[end]))
            ++end;
        const QByteArrayView fontName(pdf.constData() + name, end - name);
        // A name that already holds a "+" counts as tagged and stays as it is.
        if (!fontName.contains('+')) {
            // The tag depends on the name alone, so /BaseFont and /FontName of one font get the
            // same one. Each letter takes the hash shifted by five more bits, modulo 26: a hash of
            // 33 gives 7 and then 1, so "HBAAAA+".
            const size_t h = qHash(fontName);
            QByteArray tag(6, 'A');
            for (int i = 0; i < 6; ++i)
                tag[i] = char('A' + (h >> (i * 5)) % 26);
            inserts.emplace_back(name, tag + '+');
        }
        next[k] = pdf.indexOf(keys[k], end);
    }
    if (inserts.empty())
        return pdf;

    // Qt's table: "xref\n0 N\n" and N entries of 20 bytes, the first the free head.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    if (xref < 0)
        return pdf; // not the layout we know: keep the untagged file rather than break it
    const qsizetype header = xref + 6;
    const qsizetype headerEnd = pdf.indexOf('\n', header);
    if (headerEnd < 0)
        return pdf;
    // For a header "0 12" the table has 12 entries and the trailer must start 240 bytes after the
    // header line. value() gives an empty array where a part is missing, so a malformed header
    // fails the test below instead of reading out of range.
    const QList<QByteArray> range = pdf.mid(header, headerEnd - header).split(' ');
    const int count = range.value(1).toInt();
    constexpr qsizetype kEntrySize = 20;
    const qsizetype entries = headerEnd + 1;
    const qsizetype trailer = entries + count * kEntrySize;
    // One section starting at object 0, a trailer right behind the entries and all tags in front
    // of the table: the rewriting below counts on each of these. Otherwise the bytes go back
    // unchanged.
    if (range.value(0) != "0" || count <= 0 || trailer > pdf.size()
        || !QByteArrayView(pdf).sliced(trailer).startsWith("trailer") || inserts.back().first > xref)
        return pdf;
    const qsizetype startxref = pdf.indexOf("startxref", trailer);
    if (startxref < 0)
        return pdf;

    QByteArray out;
    out.reserve(pdf.size() + qsizetype(inserts.size()) * kTagSize + 64);
    qsizetype copied = 0;
    for (const auto &[at, tag] : inserts) {
        out.append(QByteArrayView(pdf.constData() + copied, at - copied));
        out.append(tag);
        copied = at;
    }
    out.append(QByteArrayView(pdf.constData() + copied, xref + 1 - copied));

    // An object at offset o moves by one tag for each tag inserted before o.
    auto moved = [&](qsizetype offset) {
        // With tags at 120 and 300, an object at 200 has one tag before it and moves to 207, one
        // at 350 has two and moves to 364.
        const auto before = std::lower_bound(
            inserts.begin(), inserts.end(), offset, [](const auto &ins, qsizetype o) { return ins.first < o; });
        return offset + qsizetype(before - inserts.begin()) * kTagSize;
    };
    // Entry 0, the head of the free list, is written out here, so the loop starts at 1.
    out += "xref\n0 " + QByteArray::number(count) + "\n0000000000 65535 f \n";
    for (int k = 1; k < count; ++k) {
        const QByteArrayView entry(pdf.constData() + entries + k * kEntrySize, kEntrySize);
        // An entry is a 10-digit offset, a blank, a 5-digit generation and a blank, which puts the
        // type letter at index 17. Entries not in use hold no byte offset and are copied as they
        // are.
        if (entry.at(17) != 'n') {
            out.append(entry);
            continue;
        }
        bool ok = false;
        const qsizetype offset = entry.first(10).toLongLong(&ok);
        if (!ok)
            return pdf;
        out += QByteArray::number(moved(offset)).rightJustified(10, '0');
        out.append(entry.sliced(10));
    }
    out.append(QByteArrayView(pdf.constData() + trailer, startxref - trailer));
    // The table follows every tag, so its own offset moves by all of them.
    out += "startxref\n" + QByteArray::number(moved(xref + 1)) + "\n%%EOF\n";
    return out;
}

} // namespace

// Each cell's text laid out once, with the row heights that follow from it.
struct LaidTable
{
    std::vector<std::vector<LaidText>> cells; // [row][column]; empty for nested tables
    std::vector<double> rowHeights;
    double height = 0;
};

// Entries are found by the table's address and never refreshed. A cache must therefore not outlive
// its tables, and a table changed after its first use would still be painted with the old layout.
class LayoutCache
{
public:
    const LaidTable &of(const Table &t, QPainter &p)
    {
        // layOut can come back here for nested tables and add entries while this reference is
        // held. That works because unordered_map keeps references to its elements valid when it
        // grows.
        std::unique_ptr<LaidTable> &laid = m_tables[&t];
        if (!laid)
            laid = std::make_unique<LaidTable>(layOut(t, p, this));
        return *laid;
    }

    // Works out a row's height as its tallest cell, paddings included: text 12 high with padding 2
    // above and below needs 16, a neighbour with 24 needs 28, so the row is 28. With a null cache,
    // nested tables are measured afresh each time they are asked for.
    static LaidTable layOut(const Table &t, QPainter &p, LayoutCache *cache)
    {
        LaidTable out;
        out.cells.resize(t.m_rows.size());
        for (size_t r = 0; r < t.m_rows.size(); ++r) {
            double h = 0;
            for (int col = 0; col < t.columnCount(); ++col) {
                const Cell &c = t.m_rows[r][size_t(col)];
                const double inner = t.m_widths[col] - c.padding.left - c.padding.right;
                double content = 0;
                if (c.table) {
                    content = c.table->height(p, cache);
                    // An empty entry keeps the column index in step, as paint looks up the laid
                    // text before it knows whether the cell holds a table.
                    out.cells[r].emplace_back();
                } else {
                    out.cells[r].push_back(layoutText(c.text, c.font, inner, p.device()));
                    content = out.cells[r].back().height + imageHeight(c.image, inner);
                }
                h = std::max(h, c.padding.top + content + c.padding.bottom);
            }
            out.rowHeights.push_back(h);
            out.height += h;
        }
        return out;
    }

private:
    std::unordered_map<const Table *, std::unique_ptr<LaidTable>> m_tables;
};

// The wide and the ASCII letter P both mark a proportional face, so "ＭＳ Ｐ明朝" gives PMincho. A name
// without 明朝 gets one of the gothic faces.
Face faceFromName(const QString &windowsFace)
{
    const bool proportional = windowsFace.contains(QStringLiteral("Ｐ")) || windowsFace.contains(u'P');
    const bool mincho = windowsFace.contains(QStringLiteral("明朝"));
    if (mincho)
        return proportional ? Face::PMincho : Face::Mincho;
    return proportional ? Face::PGothic : Face::Gothic;
}

Table::Table(QList<double> columnWidths)
    : m_widths(std::move(columnWidths))
{
}

// Every row gets one cell per column, which layOut and paint index without a check. The defaults
// are copied now, so changing them later leaves existing rows alone.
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

// at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and is
// caught the same way.
Cell &Table::cell(int row, int column) { return m_rows.at(size_t(row)).at(size_t(column)); }

const Cell &Table::cell(int row, int column) const { return m_rows.at(size_t(row)).at(size_t(column)); }

double Table::width() const
{
    double w = 0;
    for (double c : m_widths)
        w += c;
    return w;
}

double Table::height(QPainter &p, LayoutCache *cache) const
{
    if (cache)
        return cache->of(*this, p).height;
    return LayoutCache::layOut(*this, p, nullptr).height;
}

double Table::paint(QPainter &p, QPointF topLeft, LayoutCache *cache) const
{
    // Holds the layout for the length of the call when there is no cache, so that laidTable can
    // refer to either source.
    LaidTable own;
    if (!cache)
        own = LayoutCache::layOut(*this, p, nullptr);
    const LaidTable &laidTable = cache ? cache->of(*this, p) : own;
    double y = topLeft.y();
    for (int r = 0; r < rowCount(); ++r) {
        const double rh = laidTable.rowHeights[size_t(r)];
        double x = topLeft.x();
        for (int col = 0; col < columnCount(); ++col) {
            const Cell &c = m_rows[size_t(r)][size_t(col)];
            const LaidText &laid = laidTable.cells[size_t(r)][size_t(col)];
            const double cw = m_widths[col];
            const QRectF box(x, y, cw, rh);
            // The background goes first so that the cell's own text, image and borders lie on top
            // of it.
            if (c.background)
                p.fillRect(box, *c.background);
            const double innerW = cw - c.padding.left - c.padding.right;
            const double innerH = rh - c.padding.top - c.padding.bottom;
            // Must add up the content as layOut does, or aligned cells would sit off their place
            // in the row.
            const double ch = c.table ? c.table->height(p, cache) : laid.height + imageHeight(c.image, innerW);
            double top = y + c.padding.top;
            // In a row 28 high with padding 2 on both sides, content 12 high leaves 12 points
            // over: centring moves it down by 6, bottom alignment by 12.
            if (c.align & Qt::AlignVCenter)
                top += (innerH - ch) / 2;
            else if (c.align & Qt::AlignBottom)
                top += innerH - ch;
            if (c.table) {
                c.table->paint(p, QPointF(x + c.padding.left, top), cache);
            } else {
                p.setPen(c.font.color);
                for (const auto &layout : laid.layouts) {
                    for (int i = 0; i < layout->lineCount(); ++i) {
                        const QTextLine line = layout->lineAt(i);
                        // Horizontal alignment shifts text lines only, each by its own width.
                        // Images and nested tables start at the left padding.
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
                    // Gets the width back from the height to keep the proportions: 50 high for a
                    // 400 x 200 image gives 100.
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
    return laidTable.height;
}

Document::Document(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, QMarginsF marginsMm)
    : m_layout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter)
{
}

// Page width less the margins, in points. write gives the same layout to the writer at 72 dots per
// inch, so these are also the painter's units.
double Document::innerWidth() const { return m_layout.paintRect(QPageLayout::Point).width(); }

double Document::innerHeight() const { return m_layout.paintRect(QPageLayout::Point).height(); }

// The reference points into the pages vector and is lost once another page is added.
Page &Document::addPage()
{
    pages.emplace_back();
    return pages.back();
}

bool Document::write(const QString &path, QString *error) const
{
    // The PDF is collected in memory because tagFontSubsets needs the whole file to move its
    // offsets. If the painter cannot start, path is left untouched.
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
        // Header and footer are laid out once for all pages; a page's own tables are dropped
        // from memory when the page is done.
        LayoutCache repeated;
        // Measured before the first page because the footer is placed from the bottom up. Only
        // table heights count, not the blocks' offsets.
        double footerHeight = 0;
        for (const Block &b : footer)
            if (b.table)
                footerHeight += b.table->height(p, &repeated);
        // A document without pages still gives one page with header and footer.
        const std::vector<Page> blank(1);
        const std::vector<Page> &all = pages.empty() ? blank : pages;
        for (size_t n = 0; n < all.size(); ++n) {
            // The writer starts out on its first page, so only later ones need a call.
            if (n > 0)
                writer.newPage();
            double y = 0;
            // A block may move up by its offset, but never above where its part of the page
            // begins: the body never runs into the header.
            auto flow = [&](const std::vector<Block> &blocks, double floor, LayoutCache &cache) {
                for (const Block &b : blocks) {
                    if (!b.table)
                        continue;
                    // With y at 40 and a floor of 20, an offset of -5 starts the block at 35 and
                    // one of -30 stops at 20. The next block follows from there, so an offset
                    // moves all later blocks of the same flow too.
                    const double top = std::max(y + b.offset.y(), floor);
                    y = top + b.table->paint(p, QPointF(b.offset.x(), top), &cache);
                }
            };
            flow(header, 0, repeated);
            LayoutCache own;
            // The floor is passed by value and stays at the header's lower edge while y moves on.
            // The body does not continue on a new page when it is too tall.
            flow(all[n].blocks, y, own);
            y = innerHeight() - footerHeight;
            flow(footer, 0, repeated);
        }
        p.end();
    }
    // The writer and painter are gone by now, so the buffer holds the complete PDF.
    return writeFileAtomically(path, tagFontSubsets(buffer.data()), error);
}

// Takes width as the room for the text itself. layOut subtracts the paddings from the column width
// first, so a caller comparing with a padded cell has to do the same.
QStringList layoutLines(const QString &text, const FontSpec &font, double width)
{
    QStringList out;
    const LaidText laid = layoutText(text, font, width, measuringDevice());
    for (const auto &layout : laid.layouts) {
        // Keeps an empty paragraph in the result, so "a\n\nb" gives three entries.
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
