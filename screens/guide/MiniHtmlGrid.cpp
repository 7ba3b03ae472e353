/*
 * Keeps the mini-HTML of a cell in the model under the user role and turns it into a text document
 * only when the cell is first painted, hit or measured. Painting, anchor lookup and size fitting
 * share these cached documents, so they work on the same layout. Replacing or merging a cell drops
 * its document, and Clear drops them all. Clear also resets the fixed cells, the vertical column
 * and the merges and applies the default sizes, so sizes are set before it and the rest after it.
 */
#include "MiniHtmlGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Pictures are shared between cells and pages: each file is read once, and kept as the
// pixmap that the text layout measures and draws (an image would be converted at every use).
const QPixmap &cachedPixmap(const QString &src)
{
    // A picture that fails to load is kept as a null pixmap and not tried again, and a file
    // changed later is not read anew. The returned reference points into the hash, so it must be
    // used before the next call, which may insert and move the entries.
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(src);
    if (it == cache.end()) {
        const QUrl url(src);
        // In the raster engine's own format, so drawing it converts nothing.
        const QImage image(url.isLocalFile() ? url.toLocalFile() : src);
        it = cache.insert(src,
            QPixmap::fromImage(image.convertToFormat(
                image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)));
    }
    return *it;
}

QString plainHeading(const QString &mini)
{
    // ToRichText goes first because it removes hidden data together with its content; stripping
    // the tags alone would leave that data as visible text.
    QString text = TQuarnHtmlGrid::ToRichText(mini);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.trimmed();
}

} // namespace

class TQuarnHtmlGridDelegate : public QStyledItemDelegate
{
public:
    explicit TQuarnHtmlGridDelegate(TQuarnHtmlGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    // The base class is not called, so the selection colour and the text come from here alone.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column(), row = index.row();
        const bool fixed = col < m_grid->m_fixedCols || row < m_grid->m_fixedRows;
        // The clip and the shift of the origin below must be undone, or the next cell would be
        // drawn displaced.
        painter->save();
        // Plain cells keep the view's own white base.
        if (fixed)
            painter->fillRect(option.rect, m_grid->palette().color(QPalette::Button));
        else if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, QColor(0xdd, 0xe8, 0xff));
        painter->setClipRect(option.rect);
        // Heading rows above the first ordinary row are left out, so the corner cells are laid out
        // as normal text.
        if (fixed && col == m_grid->m_verticalCol && row >= m_grid->m_fixedRows) {
            paintVertical(painter, option.rect, index.data(Qt::UserRole).toString());
        } else if (QTextDocument *doc = m_grid->document(col, row)) {
            // The inset is taken off at the left and top only, which agrees with the width
            // document() lays out for.
            const QRect r = option.rect.adjusted(TQuarnHtmlGrid::Inset, TQuarnHtmlGrid::Inset, 0, 0);
            int top = r.top();
            if (fixed) // headings sit in the middle of their cell
                top += qMax(0, (r.height() - int(doc->size().height())) / 2);
            // With a rectangle 38 high and a document 20 high, a heading starts 9 pixels lower;
            // one taller than its cell starts at the top.
            painter->translate(r.left(), top);
            doc->drawContents(painter, QRectF(0, 0, r.width(), r.height()));
        }
        painter->restore();
    }

private:
    // One character under the other, centred, bold 12 pixels (an upright vertical heading).
    void paintVertical(QPainter *painter, const QRect &rect, const QString &mini) const
    {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(12);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Qt::black);
        const QString text = plainHeading(mini);
        const QFontMetrics fm(font);
        const int lineHeight = fm.height();
        // Four characters of line height 15 in a cell 100 high start 20 below its top. A text too
        // long for the cell starts 2 below the top and is clipped at the bottom.
        int y = rect.top() + qMax(2, (rect.height() - lineHeight * int(text.size())) / 2);
        for (const QChar ch : text) {
            painter->drawText(
                QRect(rect.left() + 2, y, rect.width() - 4, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, ch);
            y += lineHeight;
        }
    }

    TQuarnHtmlGrid *m_grid;
};

TQuarnHtmlGrid::TQuarnHtmlGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // The view does not own its delegate; the grid is passed as the parent so that it is deleted
    // with the grid.
    setItemDelegate(new TQuarnHtmlGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // anchorPos adds pixel distances to the scroll bar values, which is right only while both
    // directions scroll by pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events would arrive only while a button is held, and neither the hint
    // nor the hand cursor would follow the mouse.
    setMouseTracking(true);
    // A new column width wraps the text anew at the next painting, so the whole viewport is
    // redrawn.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

// The documents have no parent; the hash owns them.
TQuarnHtmlGrid::~TQuarnHtmlGrid() { qDeleteAll(m_docs); }

void TQuarnHtmlGrid::Clear(int cols, int rows)
{
    qDeleteAll(m_docs);
    m_docs.clear();
    // Merges belong to the view and would outlive the clearing of the model.
    clearSpans();
    m_model->clear();
    m_model->setColumnCount(cols);
    m_model->setRowCount(rows);
    m_fixedCols = m_fixedRows = 0;
    m_verticalCol = -1;
    // The sizes follow the counts because a row or column must exist before it can be sized.
    for (int c = 0; c < cols; ++c)
        setColumnWidth(c, m_colWidth);
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, m_rowHeight);
}

int TQuarnHtmlGrid::ColCount() const { return m_model->columnCount(); }

int TQuarnHtmlGrid::RowCount() const { return m_model->rowCount(); }

// A cell beyond the edge enlarges the grid. Rows and columns added this way get the header's own
// default size, not the one given to setDefaultSizes.
void TQuarnHtmlGrid::setCell(int col, int row, const QString &text)
{
    if (col >= ColCount())
        m_model->setColumnCount(col + 1);
    if (row >= RowCount())
        m_model->setRowCount(row + 1);
    auto *item = new QStandardItem;
    item->setData(text, Qt::UserRole);
    item->setEditable(false);
    // The model counts row first, the grid's own methods column first. The model takes over the
    // new item and deletes the one it replaces.
    m_model->setItem(row, col, item);
    // The old document shows the old text; without this it would go on being drawn. Deleting the
    // null of a cell never laid out does nothing.
    delete m_docs.take(key(col, row));
}

QString TQuarnHtmlGrid::cell(int col, int row) const
{
    const QStandardItem *item = m_model->item(row, col);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TQuarnHtmlGrid::setDefaultSizes(int colWidth, int rowHeight)
{
    // Only stored here: existing rows and columns keep their size until the next Clear.
    m_colWidth = colWidth;
    m_rowHeight = rowHeight;
}

void TQuarnHtmlGrid::setFixed(int fixedCols, int fixedRows)
{
    m_fixedCols = fixedCols;
    m_fixedRows = fixedRows;
    viewport()->update();
}

void TQuarnHtmlGrid::mergeCells(int col, int row, int cols, int rows)
{
    setSpan(row, col, rows, cols);
    delete m_docs.take(key(col, row));
}

// The rectangle moves with scrolling and covers the whole of a merged cell.
QRect TQuarnHtmlGrid::cellRect(int col, int row) const { return visualRect(m_model->index(row, col)); }

// Gives null for a cell that was never set. The grid keeps ownership, and the pointer dies with
// the next setCell, mergeCells or Clear that touches the cell.
QTextDocument *TQuarnHtmlGrid::document(int col, int row) const
{
    const QStandardItem *item = m_model->item(row, col);
    if (!item)
        return nullptr;
    // Kept at 1 or more, since a text width of -1 would switch wrapping off.
    const int width = qMax(1, cellRect(col, row).width() - Inset);
    // The reference stays valid while the document is filled because nothing below adds to m_docs.
    QTextDocument *&doc = m_docs[key(col, row)];
    if (!doc) {
        doc = new QTextDocument;
        doc->setDocumentMargin(0);
        const QString rich = ToRichText(item->data(Qt::UserRole).toString());
        static const QRegularExpression src(
            QStringLiteral("src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
        // The pictures are registered under the very names the text uses before the text is set,
        // so the layout finds their sizes without loading the files itself.
        for (auto it = src.globalMatch(rich); it.hasNext();) {
            const QString name = it.next().captured(1);
            const QPixmap &pixmap = cachedPixmap(name);
            if (!pixmap.isNull())
                doc->addResource(QTextDocument::ImageResource, QUrl(name), pixmap);
        }
        doc->setTextWidth(width); // before the text, so it is laid out once
        doc->setHtml(rich);
    }
    // The column may have been resized or the cell merged since the last layout; wrapping is
    // redone only then.
    if (int(doc->textWidth()) != width)
        doc->setTextWidth(width);
    return doc;
}

QString TQuarnHtmlGrid::ToRichText(const QString &mini)
{
    QString s = mini;
    static const QRegularExpression hidden(QStringLiteral("<Z>.*?</Z>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The shortest match is taken, so text between two hidden blocks survives. This comes first so
    // that the later replacements never work on hidden data.
    s.remove(hidden);
    static const QRegularExpression colour(QStringLiteral("color=\"cl([A-Za-z]+)\""));
    // color="clRed" becomes color="Red".
    s.replace(colour, QStringLiteral("color=\"\\1\""));
    // A font size is given in points.
    static const QRegularExpression size(
        QStringLiteral("<FONT size=\"(\\d+)\""), QRegularExpression::CaseInsensitiveOption);
    s.replace(size, QStringLiteral("<FONT style=\"font-size:\\1pt\""));
    // Paragraphs of the mini-HTML stand line under line, without the margins of HTML
    // paragraphs: blocks without margins carry them.
    s.replace(QLatin1String("<P "), QLatin1String("<div "), Qt::CaseInsensitive);
    // The tag is matched with its closing bracket or a following blank, so a longer tag name such
    // as PRE is not touched.
    s.replace(QLatin1String("<P>"), QLatin1String("<div>"), Qt::CaseInsensitive);
    s.replace(QLatin1String("</P>"), QLatin1String("</div>"), Qt::CaseInsensitive);
    return s;
}

// col and row are set as soon as the point lies on a cell, even without an anchor there; outside
// the cells they keep their values.
QString TQuarnHtmlGrid::anchorAt(const QPoint &pos, int *col, int *row) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return QString();
    if (col)
        *col = index.column();
    if (row)
        *row = index.row();
    QTextDocument *doc = document(index.column(), index.row());
    if (!doc)
        return QString();
    const QRect r = visualRect(index);
    // Undoes the shift used in painting: with the cell at (100, 50), the point (112, 57) becomes
    // (10, 5) in the document.
    return doc->documentLayout()->anchorAt(QPointF(pos - r.topLeft() - QPoint(Inset, Inset)));
}

QPoint TQuarnHtmlGrid::anchorPos(int col, int row, const QString &href)
{
    // Brings the cell into view first; the anchor itself may still lie outside when the cell is
    // larger than the viewport.
    scrollTo(m_model->index(row, col));
    QTextDocument *doc = document(col, row);
    if (!doc)
        return QPoint(-1, -1);
    doc->documentLayout()->documentSize(); // lays out every block
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            // Text lines count from the start of their block, fragments from the start of the
            // document.
            const int pos = fragment.position() - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(pos);
            if (!line.isValid())
                continue;
            const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
            // Halfway between the edges of the first character, so the point falls inside the
            // anchor. A picture counts as one character, which gives its middle.
            const qreal x = (line.cursorToX(pos) + line.cursorToX(pos + 1)) / 2;
            const QPoint inCell = QPoint(Inset, Inset)
                + QPointF(blockRect.left() + x, blockRect.top() + line.y() + line.height() / 2).toPoint();
            QPoint at = cellRect(col, row).topLeft() + inCell;
            if (!viewport()->rect().contains(at)) { // a tall cell: bring the anchor itself into view
                // In a viewport 400 high an anchor at 900 scrolls by 700 and lands at 200, unless
                // the bar reaches its end first.
                verticalScrollBar()->setValue(verticalScrollBar()->value() + at.y() - viewport()->height() / 2);
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + at.x() - viewport()->width() / 2);
                // Scrolling has moved the cell, so the point is worked out again.
                at = cellRect(col, row).topLeft() + inCell;
            }
            return at;
        }
    }
    return QPoint(-1, -1);
}

void TQuarnHtmlGrid::selectCell(int col, int row)
{
    // For a negative column or row only the selection goes; the current index stays.
    clearSelection();
    if (col < 0 || row < 0)
        return;
    const QModelIndex index = m_model->index(row, col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool TQuarnHtmlGrid::selectedCell(int *col, int *row) const
{
    const QModelIndexList list = selectionModel()->selectedIndexes();
    if (list.isEmpty())
        return false;
    *col = list.first().column();
    *row = list.first().row();
    return true;
}

// Heights depend on how the text wraps, so columns must have their final widths before this runs.
// A row without any set cell keeps its height.
void TQuarnHtmlGrid::fitRowsToContent()
{
    for (int r = 0; r < RowCount(); ++r) {
        int height = 0;
        for (int c = 0; c < ColCount(); ++c)
            if (QTextDocument *doc = document(c, r))
                height = qMax(height, int(doc->size().height()) + 2 * Inset);
        if (height > 0)
            setRowHeight(r, height);
    }
}

void TQuarnHtmlGrid::fitColumnsToContent()
{
    for (int c = 0; c < ColCount(); ++c) {
        int width = 0;
        for (int r = 0; r < RowCount(); ++r) {
            // A merged cell may spread over several columns; its full width would be charged to
            // the first one.
            if (rowSpan(r, c) > 1 || columnSpan(r, c) > 1)
                continue;
            // An ideal width of 50.6 is cut to 50 and asks for 56, which leaves room for the lost
            // fraction once the inset is taken off.
            if (QTextDocument *doc = document(c, r))
                width = qMax(width, int(doc->idealWidth()) + 2 * Inset + 2);
        }
        if (width > 0)
            setColumnWidth(c, width);
    }
}

void TQuarnHtmlGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::RightButton) {
        if (!index.isValid()) {
            emit rightClickOutside();
        } else if (index.row() >= m_fixedRows && index.column() >= m_fixedCols) {
            selectCell(index.column(), index.row());
            emit cellRightClicked(index.column(), index.row(), event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    // The base class runs first, so the pressed cell is already selected when anchorClicked is
    // emitted.
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    int col = 0, row = 0;
    const QString anchor = anchorAt(pos, &col, &row);
    // Emitted last with a copied text, so a receiver may replace the cell and its document.
    if (!anchor.isEmpty())
        emit anchorClicked(col, row, anchor);
}

void TQuarnHtmlGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool outside = !indexAt(pos).isValid();
    // Over a cell the hint is emptied, or the outside text would stay on.
    setToolTip(outside ? m_outsideHint : QString());
    viewport()->setCursor(!outside && !anchorAt(pos).isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}
