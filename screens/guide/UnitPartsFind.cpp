/*
 * Lists the categories and pages that belong to a tree node or match a name search, as a strip of
 * category tiles above a grid of page tiles. setNode and FindAtName both fill FCategoryList and
 * FPageList, and showAll then rebuilds the two grids from these lists: clear, size, fill. A change
 * of width repeats only that last part. A click on a category goes back to the guide's tree, while
 * a click on a page opens it in the parts display.
 */
#include "UnitPartsFind.h"

#include "CategoryTree.h"
#include "MiniHtmlGrid.h"
#include "PartsFindLogic.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "UnitPartsDisp.h"
#include "UnitQuarnGuide.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmPartsFind *frmPartsFind = nullptr;

namespace {

const QString kOutsideHint = QStringLiteral("ここを「右クリック」すると前の画面に戻ります");

QString docFolder()
{
    QString doc = TQuarnAppContext::instance()->docFile(QString());
    if (!doc.endsWith(u'/'))
        doc += u'/';
    return doc;
}

} // namespace

TfrmPartsFind::TfrmPartsFind(TfrmQuarnGuide *guide, QWidget *parent)
    : QWidget(parent)
    , m_guide(guide)
{
    setObjectName(QStringLiteral("frmPartsFind"));
    setWindowTitle(QStringLiteral("分類表示"));
    frmPartsFind = this;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    sgdTop = new TQuarnHtmlGrid(this);
    sgdTop->setObjectName(QStringLiteral("sgdTop"));
    sgdTop->setOutsideHint(kOutsideHint);
    sgdDetail = new TQuarnHtmlGrid(this);
    sgdDetail->setObjectName(QStringLiteral("sgdDetail"));
    sgdDetail->setOutsideHint(kOutsideHint);
    column->addWidget(sgdTop);
    column->addWidget(sgdDetail, 1);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(100);
    // Selects the first product cell shortly after a page has been opened from here. The display
    // is asked for again when the timer fires and may be null.
    connect(Timer, &QTimer::timeout, this, [this] {
        if (TfrmPartsDisp *disp = m_guide->partsDisp())
            disp->matrixGrid()->selectCell(1, 1);
    });
    connect(sgdTop, &TQuarnHtmlGrid::anchorClicked, this, [this](int, int, const QString &a) { sgdTopAnchorClick(a); });
    connect(sgdDetail, &TQuarnHtmlGrid::anchorClicked, this, &TfrmPartsFind::sgdDetailAnchorClick);
    for (TQuarnHtmlGrid *grid : { sgdTop, sgdDetail })
        connect(grid, &TQuarnHtmlGrid::rightClickOutside, this, [this] {
            if (m_guide->backEnabled())
                m_guide->sbtnBackClick();
        });
}

// The node must not be null, but it may lack Data; its category code is then empty.
void TfrmPartsFind::AddCategory(const TCategoryNode *node)
{
    TCategoryInfo c;
    c.Index = m_guide->absIndexOf(node);
    c.BunruiID = node->Data ? node->Data->BunruiID : QString();
    c.Caption = node->Text;
    c.ImagePath = PartsFind::TileImage(docFolder(), "bunrui", c.BunruiID);
    FCategoryList.append(c);
}

void TfrmPartsFind::setNode(int absIndex)
{
    FCategoryList.clear();
    FPageList.clear();
    const TCategoryNode *node = m_guide->nodeAt(absIndex);
    if (!node)
        return;
    try {
        // The page rows are read once and used for every child, instead of reading the table again
        // per category.
        const QList<TTableRow> pageRows = ReadPageRows();
        const QString doc = docFolder();
        auto addPages = [&](const TCategoryNode *n) {
            if (n->Data)
                FPageList += PartsFind::CollectPages(pageRows, n->Data->BunruiID, m_guide->absIndexOf(n), doc);
        };
        // A leaf lists its own pages. Any other node lists its direct children as tiles, with the
        // pages collected for each of them.
        if (node->Children.empty()) {
            addPages(node);
        } else {
            for (const auto &child : node->Children) {
                AddCategory(child.get());
                addPages(child.get());
            }
        }
    } catch (const ECatalogTableError &e) {
        // After a table error, whatever was collected up to then is still shown.
        ShowErrMsg(e.message());
    }
    showAll();
}

// The order matters: ShowPages takes its number of columns from the grid, which SizeGrids has just
// set.
void TfrmPartsFind::showAll()
{
    ResetGrids();
    SizeGrids();
    try {
        ShowCategories();
        ShowPages();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromStdString(e.what()));
    }
}

void TfrmPartsFind::ResetGrids()
{
    for (TQuarnHtmlGrid *grid : { sgdTop, sgdDetail }) {
        grid->setDefaultSizes(150, 200);
        grid->Clear(1, 1);
    }
    sgdTop->setVisible(!FCategoryList.isEmpty());
}

void TfrmPartsFind::SizeGrids()
{
    const int categories = static_cast<int>(FCategoryList.size());
    if (categories > 0) {
        sgdTop->Clear(categories, 2);
        const int rows = 1;
        // One tile row gives 200 + 1 + 22 + 4 = 227 plus the height of the scroll bar, where 22 is
        // the heading row.
        sgdTop->setFixedHeight(rows * 200 + rows + 22 + 4 + sgdTop->horizontalScrollBar()->sizeHint().height());
        if (categories == 1)
            sgdTop->setColumnWidth(0, 230);
    }
    const int cols = pageColumns();
    // Rounds up: 11 pages in 4 columns give (11 + 3) / 4 = 3 rows, and the heading adds one. With
    // no pages only the heading is left.
    const int rows = (static_cast<int>(FPageList.size()) + cols - 1) / cols;
    sgdDetail->Clear(cols, rows + 1);
}

// A column counts as its default width of 150 plus 1. With a width of 800 and a scroll bar of 17,
// 783 / 151 gives 5 columns. The minimum of 1 keeps SizeGrids from dividing by zero in a very
// narrow window.
int TfrmPartsFind::pageColumns() const
{
    return qMax(1, (width() - sgdDetail->verticalScrollBar()->sizeHint().width()) / 151);
}

void TfrmPartsFind::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the number of columns changes, so most steps of dragging the window edge
    // cost nothing.
    if (!FPageList.isEmpty() && pageColumns() != sgdDetail->ColCount())
        showAll();
}

void TfrmPartsFind::ShowCategories()
{
    if (FCategoryList.isEmpty())
        return;
    sgdTop->setCell(0, 0,
        QStringLiteral("■カテゴリーの一覧 （") + QString::number(FCategoryList.size()) + QStringLiteral("件一致）"));
    sgdTop->setRowHeight(0, 22);
    if (FCategoryList.size() > 1)
        sgdTop->mergeCells(0, 0, static_cast<int>(FCategoryList.size()), 1);
    for (int i = 0; i < FCategoryList.size(); ++i)
        sgdTop->setCell(i, 1, PartsFind::CategoryTile(FCategoryList[i]));
    // A single tile keeps the width of 230 that SizeGrids gave it.
    if (FCategoryList.size() > 1)
        sgdTop->fitColumnsToContent();
    sgdTop->setFixed(0, 1);
}

void TfrmPartsFind::ShowPages()
{
    const int cols = sgdDetail->ColCount();
    sgdDetail->setCell(
        0, 0, QStringLiteral("■ページの一覧 （") + QString::number(FPageList.size()) + QStringLiteral("件一致） "));
    sgdDetail->setRowHeight(0, 22);
    if (cols > 1)
        sgdDetail->mergeCells(0, 0, cols, 1);
    const QString doc = docFolder();
    // Fills row by row below the heading: with 4 columns, page 6 goes to column 2, row 2.
    for (int i = 0; i < FPageList.size(); ++i)
        sgdDetail->setCell(i % cols, 1 + i / cols, PartsFind::PageTile(FPageList[i], doc));
    sgdDetail->setFixed(0, 1);
    // A rebuild while another page is in front must not take the keyboard focus from it.
    if (m_guide->activePage() == this)
        sgdDetail->setFocus();
}

// A link that is not a number is passed on as index -1.
void TfrmPartsFind::sgdTopAnchorClick(const QString &anchor)
{
    bool ok = false;
    const int index = anchor.toInt(&ok);
    m_guide->setBunruiIndex(ok ? index : -1);
    sgdDetail->setFocus();
}

void TfrmPartsFind::sgdDetailAnchorClick(int, int, const QString &anchor)
{
    // The node being left is recorded before the flag is raised; from there on, opening the page
    // adds no entries of its own.
    m_guide->FHistory.SetHistory(QString::number(m_guide->selectedAbsIndex()), hkNode);
    if (TfrmPartsDisp *disp = m_guide->partsDisp()) {
        const bool was = m_guide->FHistory.FHistoryUse;
        m_guide->FHistory.FHistoryUse = true;
        QString caption;
        for (const TPageInfo &p : FPageList)
            if (p.Page == anchor)
                caption = p.Caption;
        m_guide->showPage(disp);
        // The name is set here because GetPageInfo does not set it; only DispPage does.
        disp->setPageName(caption);
        if (disp->GetPageInfo(anchor))
            Timer->start();
        m_guide->FHistory.FHistoryUse = was;
    }
    m_guide->setHistoryButton();
}

// Returns false with a message, without bringing this page to the front, when no page matches.
// Both lists have already been emptied by then.
bool TfrmPartsFind::FindAtName(const QString &text)
{
    FCategoryList.clear();
    FPageList.clear();
    QProgressBar *progress = m_guide->progressBar();
    int count = 0;
    for (int i = 0; m_guide->nodeAt(i); ++i)
        ++count;
    progress->setRange(0, count + 5335);
    progress->setValue(0);
    progress->show();
    int step = 0;
    PartsFind::TNameSearch found;
    try {
        found = PartsFind::FindAtName(text, docFolder(), {}, [&] {
            // Moves the bar only on every 256th call, and stops it at its maximum because the
            // number of calls is not known beforehand.
            if ((++step & 0xff) == 0)
                progress->setValue(qMin(step, progress->maximum()));
        });
    } catch (const ECatalogTableError &e) {
        // A table error takes the same way out as an empty result, so the bar is hidden in both
        // cases.
        found.Error = e.message();
    }
    progress->hide();
    if (found.Pages.isEmpty()) {
        ShowErrMsg(found.Error);
        return false;
    }
    FPageList = found.Pages;
    // Only the first node carrying a code becomes a tile; codes without a node are passed over.
    for (const QString &code : found.CategoryCodes)
        for (int i = 1; const TCategoryNode *node = m_guide->nodeAt(i); ++i)
            if (node->Data && node->Data->BunruiID == code) {
                AddCategory(node);
                break;
            }
    // Comes before showAll, because ShowPages sets the focus only if this page is the active one.
    m_guide->showPage(this);
    showAll();
    return true;
}
