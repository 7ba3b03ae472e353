#pragma once
// A small table-layout PDF writer: pages of a fixed size, a header and a footer repeated on
// every page, and per page a flow of tables whose cells hold text, an image or a nested table,
// with per-side borders and padding, alignment and backgrounds. Units are points (1/72 inch).
// Text is set in the IPA fonts, embedded as subsets by QPdfWriter.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace QuarnPdf {

enum class Face
{
    PGothic,
    Gothic,
    PMincho,
    Mincho
};

// The Windows face names the documents ask for, mapped onto the IPA fonts.
Face faceFromName(const QString &windowsFace);

struct FontSpec
{
    Face face = Face::PGothic;
    double size = 10;
    bool bold = false;
    QColor color = Qt::black;
};

// A border width per side in points: -1 draws none, 0 a hairline.
struct Sides
{
    double top = -1, left = -1, right = -1, bottom = -1;
    static Sides all(double w) { return { w, w, w, w }; }
};

struct Padding
{
    double left = 0, top = 0, right = 0, bottom = 0;
    static Padding all(double p) { return { p, p, p, p }; }
};

class Table;
// The laid-out text of tables, kept while a document is written so that a table repeated on
// every page (header, footer) is laid out once.
class LayoutCache;

struct Cell
{
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    Padding padding;
    Sides border;
    std::optional<QColor> background;
    std::shared_ptr<Table> table; // drawn in place of the text
    QImage image; // drawn after the text's first line
};

class Table
{
public:
    explicit Table(QList<double> columnWidths);

    // Defaults for the cells of rows added later.
    void setDefaultBorder(Sides s) { m_defaultBorder = s; }
    void setDefaultPadding(Padding p) { m_defaultPadding = p; }

    int addRow();
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_widths.size()); }
    Cell &cell(int row, int column);
    const Cell &cell(int row, int column) const;
    double width() const;
    QList<double> columnWidths() const { return m_widths; }

    double height(QPainter &p, LayoutCache *cache = nullptr) const;
    // Paints the table and returns its height.
    double paint(QPainter &p, QPointF topLeft, LayoutCache *cache = nullptr) const;

private:
    friend class LayoutCache;

    QList<double> m_widths;
    std::vector<std::vector<Cell>> m_rows;
    Sides m_defaultBorder;
    Padding m_defaultPadding;
};

// A table placed in the flow, shifted by offset from where the flow puts it.
struct Block
{
    std::shared_ptr<Table> table;
    QPointF offset;
};

struct Page
{
    std::vector<Block> blocks;
};

class Document
{
public:
    // margins in millimetres.
    Document(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, QMarginsF marginsMm);

    double innerWidth() const;
    double innerHeight() const;

    std::vector<Block> header; // stacked from the top of every page
    std::vector<Block> footer; // stacked and put against the bottom of every page
    std::vector<Page> pages;
    Page &addPage();

    QString title;
    // Writes the file (through a temporary file and a rename); false with the reason on failure.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    QPageLayout m_layout;
};

// The text's plain lines as a cell of that width would break them (for tests of layouts).
QStringList layoutLines(const QString &text, const FontSpec &font, double width);

} // namespace QuarnPdf
