/*
 * Shows one catalogue page as two grids: a strip of group tiles on top and the matrix of the open
 * group beneath it. A request enters at DispPage, which turns a product code into a page if
 * needed, and goes on to GetPageInfo, which fills m_content. DispGroup or DispDetail then chooses
 * a matrix, SetGrid lays out its headings and DispParts fills its cells. The cell texts double as
 * state: the active tile and the selected product code are read back out of them. FMirvCode holds
 * the sought code while DispPage runs, and FisHit tells the group loop that its cell was found.
 */
#include "UnitPartsDisp.h"

#include "CatalogTable.h"
#include "CommFunction.h"
#include "CommaText.h"
#include "MemIniFile.h"
#include "MiniHtmlGrid.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "UnitQuarnGuide.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

TfrmPartsDisp *frmPartsDisp = nullptr;

namespace {

const QString kSection = QStringLiteral("frmPartsDisp");
const QString kOutsideHint = QStringLiteral("ここを「右クリック」すると前の画面に戻ります");
const QString kNoCode = QStringLiteral("MirvCodeの取得が出来ませんでした");

// Enter moves one row down and Shift+Enter one up, wrapping between the last row and the first
// row below the headings.
class EnterMoves : public QObject
{
public:
    // The grid is also the QObject parent, so the filter is deleted together with the grid it
    // watches.
    explicit EnterMoves(TQuarnHtmlGrid *grid)
        : QObject(grid)
        , m_grid(grid)
    {
    }
    // Returning true swallows the key, so the grid never sees Enter; this holds even when there is
    // no current cell or no row below the headings.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const QModelIndex current = m_grid->currentIndex();
        const int first = m_grid->FixedRows(), last = m_grid->RowCount() - 1;
        if (!current.isValid() || last < first)
            return true;
        // With one fixed row and four rows in all, first is 1 and last is 3: Enter on row 3 gives
        // 4 and wraps to 1, Shift+Enter on row 1 gives 0 and wraps to 3. The column stays the
        // same.
        int row = current.row() + ((key->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        if (row > last)
            row = first;
        if (row < first)
            row = last;
        m_grid->selectCell(current.column(), row);
        return true;
    }

private:
    TQuarnHtmlGrid *m_grid;
};

} // namespace

// Builds the widgets before connecting them, so setting the initial photo choice does not run
// rbtnPhotoClick on a grid that does not exist yet.
TfrmPartsDisp::TfrmPartsDisp(TfrmQuarnGuide *guide, QWidget *parent)
    : QWidget(parent)
    , m_guide(guide)
{
    setObjectName(QStringLiteral("frmPartsDisp"));
    setWindowTitle(QStringLiteral("タイトル"));
    frmPartsDisp = this;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    lbPageName = new QLabel(this);
    lbPageName->setObjectName(QStringLiteral("lbPageName"));
    QFont title = lbPageName->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 2);
    lbPageName->setFont(title);
    // The header never widens the window: the page name takes what is left and is elided to it
    // (its hint holds it whole), and the note wraps.
    lbPageName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's resize events reach eventFilter, which elides the name again for the new width.
    lbPageName->installEventFilter(this);
    bar->addWidget(lbPageName, 1);
    rbtnPhoto = new QRadioButton(QStringLiteral("写真"), this);
    rbtnPhoto->setObjectName(QStringLiteral("rbtnPhoto"));
    rbtnPhoto->setChecked(true);
    rbtnDraw = new QRadioButton(QStringLiteral("図面"), this);
    rbtnDraw->setObjectName(QStringLiteral("rbtnDraw"));
    bar->addWidget(rbtnPhoto);
    bar->addWidget(rbtnDraw);
    auto *note = new QLabel(QStringLiteral("＊形状図がない商品は写真が表示されます"), this);
    note->setWordWrap(true);
    bar->addWidget(note);
    cmbDisp = new QComboBox(this);
    cmbDisp->setObjectName(QStringLiteral("cmbDisp"));
    cmbDisp->addItems({ QStringLiteral("ﾏﾄﾘｸｽ（表組み）"), QStringLiteral("一覧で改行表示") });
    cmbDisp->hide();
    sbtnChgXY = new QPushButton(QStringLiteral("行列入れ替え"), this);
    sbtnChgXY->setObjectName(QStringLiteral("sbtnChgXY"));
    bar->addWidget(sbtnChgXY);
    column->addLayout(bar);

    sgdTop = new TQuarnHtmlGrid(this);
    sgdTop->setObjectName(QStringLiteral("sgdTop"));
    sgdTop->setFixedHeight(114);
    sgdTop->setOutsideHint(kOutsideHint);
    sgdTop->hide();
    column->addWidget(sgdTop);
    sgdDetail = new TQuarnHtmlGrid(this);
    sgdDetail->setObjectName(QStringLiteral("sgdDetail"));
    sgdDetail->setOutsideHint(kOutsideHint);
    sgdDetail->installEventFilter(new EnterMoves(sgdDetail));
    column->addWidget(sgdDetail, 1);

    PopupMenu = new QMenu(this);
    QAction *favorite = PopupMenu->addAction(QStringLiteral("選択中の部品を「お気に入り」に登録"));
    favorite->setObjectName(QStringLiteral("N1"));
    QAction *back = PopupMenu->addAction(QStringLiteral("前の画面に戻る"));
    back->setObjectName(QStringLiteral("N2"));
    connect(favorite, &QAction::triggered, this, &TfrmPartsDisp::AddSelectedToFavorites);
    connect(back, &QAction::triggered, this, &TfrmPartsDisp::backFromGrid);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    // The page may have been left during the 300 ms, so the tip is shown only if the page is still
    // visible.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (isVisible())
            QToolTip::showText(sbtnChgXY->mapToGlobal(QPoint(0, sbtnChgXY->height())),
                QStringLiteral("表示行列の入れ替へが出来ます。\r\n見やすい形でご覧ください。"), sbtnChgXY);
    });

    connect(sgdTop, &TQuarnHtmlGrid::anchorClicked, this,
        [this](int col, int, const QString &a) { sgdTopAnchorClick(col, a); });
    connect(sgdDetail, &TQuarnHtmlGrid::anchorClicked, this, &TfrmPartsDisp::sgdDetailAnchorClick);
    connect(sgdTop, &TQuarnHtmlGrid::rightClickOutside, this, &TfrmPartsDisp::backFromGrid);
    connect(sgdDetail, &TQuarnHtmlGrid::rightClickOutside, this, &TfrmPartsDisp::backFromGrid);
    // The menu opens 4 pixels below the pointer. Its favourites item works on the grid's current
    // selection, not on coordinates passed from here.
    connect(sgdDetail, &TQuarnHtmlGrid::cellRightClicked, this,
        [this](int, int, const QPoint &global) { PopupMenu->popup(global + QPoint(0, 4)); });
    // Uses toggled rather than clicked, because the picture link in a cell changes the buttons
    // with setChecked. One button is enough: the two exclude each other, so rbtnPhoto toggles in
    // both directions.
    connect(rbtnPhoto, &QRadioButton::toggled, this, [this] { rbtnPhotoClick(); });
    connect(sbtnChgXY, &QPushButton::clicked, this, &TfrmPartsDisp::sbtnChgXYClick);

    // Once true, this flag stops DispParts from starting the tip timer; it is kept between runs
    // through SaveSettings.
    FDispChged = TQuarnAppContext::instance()->quarnwIni().readBool(kSection, QStringLiteral("FDispChged"), false);
}

TfrmPartsDisp::~TfrmPartsDisp()
{
    // Clears the global only if it still points here, so a newer instance that has taken it over
    // stays registered.
    if (frmPartsDisp == this)
        frmPartsDisp = nullptr;
}

void TfrmPartsDisp::SaveSettings()
{
    TQuarnAppContext::instance()->quarnwIni().writeBool(kSection, QStringLiteral("FDispChged"), FDispChged);
}

// The document folder handed to PageCells ends in a slash whether or not docFile supplies one.
PageCells::TPictures TfrmPartsDisp::pictures() const
{
    QString doc = TQuarnAppContext::instance()->docFile(QString());
    if (!doc.endsWith(u'/'))
        doc += u'/';
    return { doc };
}

// FPageName keeps the whole name, because the label holds only the elided text and could not be
// widened again from that.
void TfrmPartsDisp::setPageName(const QString &name)
{
    FPageName = name;
    showPageName();
    lbPageName->setToolTip(name);
}

void TfrmPartsDisp::showPageName()
{
    lbPageName->setText(lbPageName->fontMetrics().elidedText(FPageName, Qt::ElideRight, lbPageName->width()));
}

// Only watches: the event is passed on to the base class, so the label still handles its own
// resize.
bool TfrmPartsDisp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbPageName && event->type() == QEvent::Resize)
        showPageName();
    return QWidget::eventFilter(watched, event);
}

// Shared by the pop-up item and by right clicks outside the cells of either grid. None of these is
// disabled along with the back button, so the state is checked here.
void TfrmPartsDisp::backFromGrid()
{
    if (m_guide->backEnabled())
        m_guide->sbtnBackClick();
}

// A non-empty page is taken as it is and code only picks the cell to select; with an empty page
// the code is searched for first. FMirvCode must be set before GetPageInfo runs, as DispGroup and
// DispParts read it.
bool TfrmPartsDisp::DispPage(const QString &page, const QString &code, QStringList *resList)
{
    FMirvCode = code;
    FisHit = false;
    if (resList)
        resList->clear();
    QString target = page;
    bool ok = false;
    try {
        if (target.isEmpty()) {
            const PageCells::TCodeSearch found = PageCells::FindPageOfCode(code);
            if (!found.Error.isEmpty()) {
                ShowErrMsg(found.Error);
                FMirvCode.clear();
                return false;
            }
            if (resList)
                *resList = found.Hits;
            // A search pattern such as "AB*" has to be replaced by a complete code here, since
            // DispParts compares codes for equality.
            if (!found.Hits.isEmpty())
                FMirvCode = found.Hits.first(); // the first hit's cell is the one selected
            target = found.Page;
        }
        // Remembered before this page comes to the front, so that a failed load can put the former
        // page back.
        QWidget *previous = m_guide->activePage();
        m_guide->showPage(this);
        if (GetPageInfo(target)) {
            setPageName(GetPageName(target));
            m_guide->setGuideMes(GetGuideMes(target));
            ok = true;
        } else {
            m_guide->showPage(previous);
            // The number conversion drops leading zeros, so "0012" is reported as 12; text that is
            // no number is reported as 0.
            ShowErrMsg(QString::number(target.toInt()) + QStringLiteral("ページは、見つかりませんでした。"));
        }
    } catch (const ECatalogTableError &e) {
        ShowErrMsg(e.message());
    }
    // Cleared after success and failure alike. Otherwise a later click on a group tile would still
    // look for the old code and jump to its cell.
    FMirvCode.clear();
    FisHit = false;
    return ok;
}

// Also called directly by the category list, in which case FMirvCode is empty and the default
// group opens. m_content is replaced even when the result is false, while FNowPage changes only
// once the page is known to have codes.
bool TfrmPartsDisp::GetPageInfo(const QString &page)
{
    try {
        // The leading :: is needed: inside the class the plain name finds this method and hides
        // the free function that reads the tables.
        m_content = ::GetPageInfo(page, FMatrixDir);
        if (m_content.Codes.isEmpty())
            return false;
        FNowPage = page;
        // With no group or just one there is nothing to choose between, so the tile strip is
        // hidden and the matrix opened directly. A matrix that cannot be laid out is thrown to the
        // handler below, which shows the message and returns false.
        if (m_content.Groups.size() < 2) {
            m_guide->setGuideMes(GetGuideMes(page));
            sgdTop->hide();
            if (!DispDetail())
                throw ECatalogTableError(QStringLiteral("SetGridエラー"));
        } else {
            DispGroup();
        }
        return true;
    } catch (const ECatalogTableError &e) {
        ShowErrMsg(e.message());
        return false;
    }
}

// Takes the second comma field of the page's row as category code and looks for the first tree
// node carrying it. Besides returning the breadcrumb it selects that node in the guide. The result
// is empty when the row is missing or no node matches.
QString TfrmPartsDisp::GetGuideMes(const QString &page)
{
    const QString raw = FindPageRowText(page);
    if (raw.isEmpty())
        return QString();
    const QString code = SplitCommaText(raw).value(1);
    // nodeAt returning null ends the walk; index 0 is left out.
    for (int i = 1; const TCategoryNode *node = m_guide->nodeAt(i); ++i) {
        if (node->Data && node->Data->BunruiID == code) {
            m_guide->selectNodeQuietly(i);
            return m_guide->BreadcrumbOf(i);
        }
    }
    return QString();
}

namespace {

// The groups of a page in the order their codes appear.
QStringList groupOrder(const TPageContent &content)
{
    QStringList ids;
    for (const TMirvCDInfo &c : content.Codes)
        if (!ids.contains(c.GroupID))
            ids << c.GroupID;
    return ids;
}

// DispIndex counts from 1, so 3 means column 2. A value below 1 means no fixed place, and the
// group takes its position in the list instead.
int tileColumn(const TGroupInfo &g, int listPos) { return g.DispIndex >= 1 ? g.DispIndex - 1 : listPos; }

} // namespace

// Draws a tile for each group, then opens one group through the same handler as a click on a tile.
void TfrmPartsDisp::DispGroup()
{
    const QStringList ids = groupOrder(m_content);
    // Fixed places can reach beyond the number of groups: two groups with DispIndex 1 and 4 need
    // four columns, and the two between them stay empty.
    int cols = static_cast<int>(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        cols = qMax(cols, tileColumn(m_content.Groups[ids[i]], i) + 1);
    sgdTop->setDefaultSizes(200, 110);
    sgdTop->Clear(cols, 1);
    for (int i = 0; i < ids.size(); ++i) {
        const TGroupInfo &g = m_content.Groups[ids[i]];
        sgdTop->setCell(tileColumn(g, i), 0, PageCells::GroupTile(g, i == 0, pictures()));
    }
    sgdTop->fitColumnsToContent();
    sgdTop->show();
    // Opening groups is the program's own move: it adds nothing to the history.
    const bool was = m_guide->FHistory.FHistoryUse;
    m_guide->FHistory.FHistoryUse = true;
    // When a code is sought, the groups are opened in turn until DispParts reports a hit through
    // FisHit. If none has it, the last one tried stays open.
    if (!FMirvCode.isEmpty()) {
        for (int i = 0; i < ids.size() && !FisHit; ++i)
            sgdTopAnchorClick(tileColumn(m_content.Groups[ids[i]], i), ids[i]);
    } else {
        // Without a code, the group with DispIndex 1 opens; if there is none, the first in code
        // order does.
        int col = 0;
        QString id = ids.value(0);
        for (int i = 0; i < ids.size(); ++i)
            if (m_content.Groups[ids[i]].DispIndex == 1) {
                col = tileColumn(m_content.Groups[ids[i]], i);
                id = ids[i];
                break;
            }
        sgdTopAnchorClick(col, id);
    }
    // Puts back the former value rather than false, because a caller may have raised the flag
    // itself, as the category list does.
    m_guide->FHistory.FHistoryUse = was;
}

// The filled circle in the tile text is the only record of the open group, so changing the tile
// markup affects this search. Returns -1 when no tile has it.
int TfrmPartsDisp::GetActiveGroupCol() const
{
    int active = -1;
    for (int c = 0; c < sgdTop->ColCount(); ++c)
        if (sgdTop->cell(c, 0).contains(QStringLiteral(" ● ")))
            active = c;
    return active;
}

// Fills the circle of tile col and empties that of the others. Tiles already in the right state do
// not contain the searched mark and are not rewritten; gaps between fixed places are skipped.
void TfrmPartsDisp::MarkActiveGroup(int col)
{
    for (int c = 0; c < sgdTop->ColCount(); ++c) {
        QString text = sgdTop->cell(c, 0);
        if (text.isEmpty())
            continue;
        const QString from = c == col ? QStringLiteral(" ○ ") : QStringLiteral(" ● ");
        const QString to = c == col ? QStringLiteral(" ● ") : QStringLiteral(" ○ ");
        const qsizetype at = text.indexOf(from);
        if (at >= 0) {
            text.replace(at, from.size(), to);
            sgdTop->setCell(c, 0, text);
        }
    }
}

// An id that is not on the page is ignored before anything changes, so neither the marks nor the
// history are touched.
void TfrmPartsDisp::sgdTopAnchorClick(int col, const QString &groupId)
{
    if (!m_content.Groups.contains(groupId))
        return;
    // The history entry describes the group being left, as its column, a comma and the tile's
    // hidden text. It must be taken before MarkActiveGroup moves the circle, and before the flag
    // is raised below, or a user's click would not be recorded.
    const int active = GetActiveGroupCol();
    if (active >= 0)
        m_guide->FHistory.SetHistory(
            QString::number(active) + u',' + PageCells::HiddenText(sgdTop->cell(active, 0)), hkGroup);
    const bool was = m_guide->FHistory.FHistoryUse;
    m_guide->FHistory.FHistoryUse = true;
    MarkActiveGroup(col);
    // Matrices are keyed by "M" followed by the group id: group 12 has matrix M12. DispParts
    // builds the same key to pick its codes.
    const QString matrix = QStringLiteral("M") + groupId;
    if (SetGrid(matrix))
        DispParts(matrix);
    sgdDetail->setFocus();
    m_guide->FHistory.FHistoryUse = was;
}

// Chooses the matrix of a page without tiles: that of the group if there is one, else the first
// matrix. There is no second try when the group's matrix is missing; SetGrid refuses it and
// GetPageInfo reports the error.
bool TfrmPartsDisp::DispDetail()
{
    QString matrix;
    if (!m_content.Groups.isEmpty())
        matrix = QStringLiteral("M") + m_content.Groups.firstKey();
    else if (!m_content.Matrices.isEmpty())
        matrix = m_content.Matrices.firstKey();
    if (!SetGrid(matrix))
        return false;
    DispParts(matrix);
    return true;
}

// Leaves the grid untouched and returns false for an unknown matrix. Otherwise it prepares
// headings only, and DispParts has to follow to fill the cells.
bool TfrmPartsDisp::SetGrid(const QString &matrixId)
{
    if (!m_content.Matrices.contains(matrixId))
        return false;
    const TMatrixInfo &m = m_content.Matrices[matrixId];
    sgdDetail->setDefaultSizes(170, 255);
    // One extra column and row hold the headings: 3 column names and 5 row names give a grid of 4
    // by 6.
    sgdDetail->Clear(static_cast<int>(m.ColName.size()) + 1, static_cast<int>(m.RowName.size()) + 1);
    sgdDetail->setFixed(1, 1);
    sgdDetail->setVerticalHeadingColumn(0);
    sgdDetail->setColumnWidth(0, 22);
    sgdDetail->setRowHeight(0, 22);
    // Names count from 0 but cells from 1 behind the heading. Row and Col of a product count from
    // 1 too, so DispParts can use them as grid positions unchanged.
    for (int c = 0; c < m.ColName.size(); ++c)
        sgdDetail->setCell(c + 1, 0, QStringLiteral("<P align=\"center\">") + m.ColName[c] + QStringLiteral("</P>"));
    for (int r = 0; r < m.RowName.size(); ++r)
        sgdDetail->setCell(0, r + 1, ToFullWidth(m.RowName[r]) + QStringLiteral("　"));
    return true;
}

// Writes single products at once, but gathers those that share a cell and writes them after the
// loop, when all codes of the cell are known.
void TfrmPartsDisp::DispParts(const QString &matrixId)
{
    const PageCells::TPictures pics = pictures();
    QMap<QPair<int, int>, TMirvFuku> shared;
    QList<QPair<int, int>> sharedOrder;
    int hitCol = -1, hitRow = -1;
    for (const TMirvCDInfo &code : m_content.Codes) {
        // m_content holds the codes of the whole page, so other groups are left out here, as are
        // codes with no place: position 0 would overwrite a heading.
        if (QStringLiteral("M") + code.GroupID != matrixId || code.Row < 1 || code.Col < 1)
            continue;
        const QPair<int, int> pos(code.Col, code.Row);
        if (!code.isFukusu) {
            sgdDetail->setCell(code.Col, code.Row, PageCells::SingleCell(code, pics));
        } else {
            // The first code met for a position supplies the name and picture of the shared cell;
            // later ones only add a line to the parallel lists below.
            if (!shared.contains(pos)) {
                sharedOrder << pos;
                TMirvFuku cell;
                cell.PartsName = code.PartsName;
                cell.ImagePath = pics.photo(code.MirvCD);
                shared.insert(pos, cell);
            }
            TMirvFuku &cell = shared[pos];
            cell.MirvCD << code.MirvCD;
            cell.Spec << code.Spec;
            cell.DispIndex << code.DispIndex;
            cell.Kind << code.Kind;
        }
        if (!FMirvCode.isEmpty() && code.MirvCD == FMirvCode) {
            hitCol = code.Col;
            hitRow = code.Row;
        }
    }
    for (const auto &pos : sharedOrder) {
        TMirvFuku &cell = shared[pos];
        PageCells::SortShared(cell);
        sgdDetail->setCell(pos.first, pos.second, PageCells::SharedCell(cell, FMirvCode, pics));
        // Each line adds 12 to the height: three codes give 12 * 3 + 249 = 285. The maximum keeps
        // the row tall enough for its largest cell when several shared cells lie in it.
        sgdDetail->setRowHeight(pos.second, qMax(sgdDetail->rowHeight(pos.second), 12 * int(cell.MirvCD.size()) + 249));
    }
    // The cell builders are not told which picture kind is chosen, so new cells are switched over
    // afterwards; otherwise opening another group would ignore the drawing button.
    if (rbtnDraw->isChecked())
        for (int r = 1; r < sgdDetail->RowCount(); ++r)
            for (int c = 1; c < sgdDetail->ColCount(); ++c)
                sgdDetail->setCell(c, r, PageCells::SwitchPicture(sgdDetail->cell(c, r), true, pics));
    sgdDetail->setFocus();
    if (hitCol >= 0) {
        sgdDetail->selectCell(hitCol, hitRow);
        // Mind the argument order: the model takes row then column, while the grid's own methods
        // take column then row.
        sgdDetail->scrollTo(sgdDetail->model()->index(hitRow, hitCol), QAbstractItemView::PositionAtTop);
        FisHit = true;
    } else {
        sgdDetail->selectCell(-1, -1);
        sgdDetail->scrollToTop();
    }
    if (!FDispChged)
        Timer1->start();
}

// Reads the code from the hidden part of the selected cell. With no selection the result is empty
// and cellText is left as it was.
QString TfrmPartsDisp::selectedCode(QString *cellText) const
{
    int col = 0, row = 0;
    if (!sgdDetail->selectedCell(&col, &row))
        return QString();
    const QString text = sgdDetail->cell(col, row);
    if (cellText)
        *cellText = text;
    return PageCells::ParseHidden(text).selectedCode();
}

// Carries out the link clicked in a product cell. FWorking drops a further click that arrives
// while the first is still being handled, so any new way out of this method must reset it.
void TfrmPartsDisp::sgdDetailAnchorClick(int col, int row, const QString &anchor)
{
    if (FWorking)
        return;
    FWorking = true;
    // The clicked cell is selected first, because AddSelectedToFavorites works from the selection.
    sgdDetail->selectCell(col, row);
    const QString cell = sgdDetail->cell(col, row);
    if (anchor.startsWith(PageCells::SelectLink)) {
        bool ok = false;
        // The whole number after the link text: a shared cell may hold more than ten codes.
        const int index = anchor.mid(PageCells::SelectLink.size()).toInt(&ok);
        if (ok)
            sgdDetail->setCell(col, row, PageCells::SelectSharedLine(cell, index, pictures()));
        sgdDetail->selectCell(col, row);
    } else if (anchor == PageCells::PictureLink) {
        (rbtnPhoto->isChecked() ? rbtnDraw : rbtnPhoto)->setChecked(true);
    } else if (anchor.startsWith(QLatin1String("CT:")) || anchor.startsWith(QLatin1String("YN:"))
        || anchor.startsWith(QLatin1String("DE:")) || anchor.startsWith(QLatin1String("FV:"))) {
        // The kind keeps its colon, and GetPdfPath receives it in that form. The code comes from
        // the cell text rather than from the rest of the link, so in a shared cell the action
        // applies to the chosen line.
        const QString kind = anchor.left(3);
        const QString code = PageCells::ParseHidden(cell).selectedCode();
        if (code.isEmpty()) {
            ShowErrMsg(kNoCode);
        } else if (kind == QLatin1String("DE:")) {
            if (frmQuarnWork) {
                frmQuarnWork->setVASK_QueryMode(tSinacd);
                frmQuarnWork->OpenVASK(this, code);
            }
        } else if (kind == QLatin1String("FV:")) {
            AddSelectedToFavorites();
        } else {
            try {
                const QString path = ::GetPdfPath(kind, code, pictures().DocFolder);
                if (path.isEmpty() || !QFileInfo(path).isFile())
                    ShowErrMsg(QStringLiteral("PDFファイルが見つかりません。\r\n") + path);
                else
                    TQuarnAppContext::instance()->open(path);
            } catch (const ECatalogTableError &e) {
                ShowErrMsg(e.message());
            }
        }
    }
    FWorking = false;
}

// Switches the cells in place instead of reloading the page, so the open group stays. Headings in
// row 0 and column 0 are skipped.
void TfrmPartsDisp::rbtnPhotoClick()
{
    const bool toDrawing = rbtnDraw->isChecked();
    const PageCells::TPictures pics = pictures();
    for (int r = 1; r < sgdDetail->RowCount(); ++r)
        for (int c = 1; c < sgdDetail->ColCount(); ++c) {
            const QString text = sgdDetail->cell(c, r);
            if (!text.isEmpty())
                sgdDetail->setCell(c, r, PageCells::SwitchPicture(text, toDrawing, pics));
        }
    sgdDetail->viewport()->update();
}

void TfrmPartsDisp::AddSelectedToFavorites()
{
    // The selection is tested separately from the code, so that a missing selection and a cell
    // without a code get different messages.
    int col = 0, row = 0;
    if (!sgdDetail->selectedCell(&col, &row)) {
        ShowErrMsg(QStringLiteral("商品を選択してください"));
        return;
    }
    const QString code = selectedCode();
    if (code.isEmpty()) {
        ShowErrMsg(kNoCode);
        return;
    }
    try {
        const std::optional<QStringList> fields = FindMirvCodeRow(code);
        if (!fields) {
            ShowErrMsg(QStringLiteral("MirvCode=") + code + QStringLiteral(" の取得が出来ませんでした"));
            return;
        }
        // Field 0 of the product's row is its page number, which gives the page name for the
        // entry.
        m_guide->AddFavorite(PageCells::FavoriteEntryText(code, *fields, GetPageName(fields->value(0))));
    } catch (const ECatalogTableError &e) {
        ShowErrMsg(e.message());
    }
}

// Swaps rows and columns by reloading the page with FMatrixDir reversed. The first code of cell
// (1,1) is read beforehand, since the reload replaces the cells, and searching for it brings back
// the group that was open. If that cell has no code, the page is reloaded by number and opens its
// default group.
void TfrmPartsDisp::sbtnChgXYClick()
{
    const QString code = PageCells::ParseHidden(sgdDetail->cell(1, 1)).Codes.value(0);
    FDispChged = true;
    FMatrixDir = !FMatrixDir;
    if (code.isEmpty()) {
        GetPageInfo(FNowPage);
        return;
    }
    DispPage(QString(), code);
}
