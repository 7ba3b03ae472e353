#pragma once
// The string grid of the catalogue pages: every cell holds the system's mini-HTML (text, bold,
// colour, font size, pictures from files, anchors; hidden data between "<Z>" and "</Z>"),
// laid out by Qt's rich-text engine, one document per cell. A click on an anchor reports the
// anchor with its cell; cells may be merged, and leading rows and columns drawn as fixed
// headings (row headings upright, one character under the other).

#include <QHash>
#include <QTableView>

class QStandardItemModel;
class QTextDocument;

class TQuarnHtmlGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TQuarnHtmlGrid(QWidget *parent = nullptr);
    ~TQuarnHtmlGrid() override;

    // Empties the grid to cols x rows cells of the default sizes, no fixed cells, no merges.
    void Clear(int cols, int rows);
    int ColCount() const;
    int RowCount() const;
    void setCell(int col, int row, const QString &text);
    QString cell(int col, int row) const;
    void setDefaultSizes(int colWidth, int rowHeight);
    void setFixed(int fixedCols, int fixedRows);
    int FixedCols() const { return m_fixedCols; }
    int FixedRows() const { return m_fixedRows; }
    // Fixed cells of this column are drawn as upright row headings.
    void setVerticalHeadingColumn(int col) { m_verticalCol = col; }
    void mergeCells(int col, int row, int cols, int rows);
    // Every row as high as its highest cell, every column as wide as its widest (each at least
    // its current size when grow only).
    void fitRowsToContent();
    void fitColumnsToContent();
    // The hint over the area outside the cells.
    void setOutsideHint(const QString &hint) { m_outsideHint = hint; }

    // The laid-out document of a cell (at the cell's width).
    QTextDocument *document(int col, int row) const;
    // The anchor under a point of the viewport (empty when none); col and row get the cell.
    QString anchorAt(const QPoint &pos, int *col = nullptr, int *row = nullptr) const;
    // Where an anchor of a cell is drawn, in viewport coordinates (scrolling it into view);
    // (-1, -1) when the cell has no such anchor.
    QPoint anchorPos(int col, int row, const QString &href);
    // Selects one cell alone and makes it current (none for -1).
    void selectCell(int col, int row);
    // The selected cell; false when none.
    bool selectedCell(int *col, int *row) const;

    // The mini-HTML as Qt rich text: hidden data dropped, colour names and font sizes mapped.
    static QString ToRichText(const QString &mini);

signals:
    void anchorClicked(int col, int row, const QString &anchor);
    // A right button press outside the cells.
    void rightClickOutside();
    // A right button press on a cell (after it was selected).
    void cellRightClicked(int col, int row, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    friend class TQuarnHtmlGridDelegate;
    quint64 key(int col, int row) const { return (quint64(quint32(row)) << 32) | quint32(col); }
    QRect cellRect(int col, int row) const;
    static constexpr int Inset = 2;

    QStandardItemModel *m_model;
    mutable QHash<quint64, QTextDocument *> m_docs;
    int m_colWidth = 64, m_rowHeight = 24;
    int m_fixedCols = 0, m_fixedRows = 0, m_verticalCol = -1;
    QString m_outsideHint;
};
