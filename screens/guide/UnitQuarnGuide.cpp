/*
 * Builds the product navigation screen and routes each selection in it to one of the hosted pages.
 * Tree clicks, breadcrumb links, category codes and the back button end in tvBunruiChange, which
 * records the node being left, picks the page and rewrites the breadcrumb. A node is known by its
 * absolute index, which addresses m_nodes and m_items alike, so these two lists must keep the same
 * order. FirstShow loads the tree and the favourites once, and the entry points that need them
 * call it first. FCanChange mutes navigation while code moves the selection, and
 * FHistory.FHistoryUse marks a back step or a name search in progress.
 */
#include "UnitQuarnGuide.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommFunction.h"
#include "FavoriteTree.h"
#include "MemIniFile.h"
#include "MiniHtmlGrid.h"
#include "MruList.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "UnitOnlineKensaku.h"
#include "UnitPartsDisp.h"
#include "UnitPartsFind.h"
#include "UnitSelNode.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The guide constructed last; the destructor clears it only while it still points to the guide
// being destroyed.
TfrmQuarnGuide *frmQuarnGuide = nullptr;

namespace {

const QString kSection = QStringLiteral("QuarnGuide");
const QString kRootText = QStringLiteral("取扱商品一覧");
// The anchor "0" is the absolute index of the root node, so a click on it goes through
// sgdGuideAnchorClick like a click on any other level.
const QString kRootCrumb = QStringLiteral("<A href=\"0\">取扱商品一覧</A>");
// The captions double as state: sbtnFindMirv is in search or clear mode by its text, and the
// expand buttons are compared with kCollapse. A caption changed in one place only would break
// those comparisons.
const QString kSearch = QStringLiteral("検索");
const QString kClear = QStringLiteral("クリア");
const QString kExpand = QStringLiteral("ツリーを展開");
const QString kCollapse = QStringLiteral("ツリーを畳む");

// Kept in a function-local static, so the callback can be set before a guide exists and is shared
// by successive guides. It is empty until setSimilarSearchOpener is called, which is why callers
// test it first.
std::function<void()> &similarSearchOpener()
{
    static std::function<void()> opener;
    return opener;
}

std::function<void()> &similarSearchCloser()
{
    static std::function<void()> closer;
    return closer;
}

QToolButton *searchButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("検索"));
    // The arrow is a part of its own, so a click on the face of the button still emits clicked and
    // starts the search.
    b->setPopupMode(QToolButton::MenuButtonPopup);
    return b;
}

QToolButton *smallButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    return b;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The favourites tree: drag and drop moves a node through the guide, within the rules of a move.
class TFavoriteTreeWidget : public QTreeWidget
{
public:
    TFavoriteTreeWidget(TfrmQuarnGuide *guide, QWidget *parent)
        : QTreeWidget(parent)
        , m_guide(guide)
    {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
    }

protected:
    // Judges a drop by the current item as the source and the item under the pointer as the
    // target. Over empty space the target is null, and CheckMove decides on that too. The lambda
    // gives CheckMove the way up the tree.
    bool acceptable(QDropEvent *event) const
    {
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        return CheckMove(currentItem(), target, [](QTreeWidgetItem *i) { return i->parent(); }) == TMoveCheck::Ok;
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (acceptable(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        // Checked again at the drop, because the answer given to the last drag move need not hold
        // for the place of the drop.
        if (!acceptable(event)) {
            event->ignore();
            return;
        }
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        // The guide moves the node itself. With IgnoreAction the view does not take the drag for a
        // finished move, which would make it remove the source row afterwards. The base dropEvent
        // is left out for the same reason.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        m_guide->MoveFolder(currentItem(), target);
        horizontalScrollBar()->setValue(0);
    }

private:
    TfrmQuarnGuide *m_guide;
};

} // namespace

void TfrmQuarnGuide::setSimilarSearchOpener(std::function<void()> opener) { similarSearchOpener() = std::move(opener); }

void TfrmQuarnGuide::setSimilarSearchCloser(std::function<void()> closer) { similarSearchCloser() = std::move(closer); }

TfrmQuarnGuide::TfrmQuarnGuide(QWidget *parent)
    : TQuarnCustomForm(parent)
{
    setObjectName(QStringLiteral("frmQuarnGuide"));
    setWindowTitle(QStringLiteral("商品検索"));
    frmQuarnGuide = this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);

    // Top bar: the searches, the similar-product search and the close button.
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Mirvコード："), this));
    edtMirvCode = new QLineEdit(this);
    edtMirvCode->setObjectName(QStringLiteral("edtMirvCode"));
    edtMirvCode->setMaxLength(12);
    edtMirvCode->setToolTip(QStringLiteral("末尾の＊で前方一致、先頭の＊で部分一致の検索をします"));
    // textEdited comes from typing only, so the setText here does not call this handler again. It
    // does emit textChanged, which ends a result list. The cursor is put back because setText
    // moves it to the end, which would disturb typing in the middle of a code.
    connect(edtMirvCode, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = edtMirvCode->cursorPosition();
        edtMirvCode->setText(t.toUpper());
        edtMirvCode->setCursorPosition(pos);
    });
    // Shares the parent of the edit, so that sbtnFindMirvClick can lay it exactly over the edit by
    // copying its geometry. It is in no layout and stays hidden until a search finds several
    // codes.
    cmbMirvCode = new QComboBox(edtMirvCode->parentWidget());
    cmbMirvCode->setObjectName(QStringLiteral("cmbMirvCode"));
    cmbMirvCode->hide();
    sbtnFindMirv = searchButton(this, "sbtnFindMirv");
    top->addWidget(edtMirvCode);
    top->addWidget(sbtnFindMirv);
    edtPage = new QLineEdit(this);
    edtPage->setObjectName(QStringLiteral("edtPage"));
    edtPage->setMaxLength(4);
    InstallKeyFilter(edtPage, KeyFilterDigits);
    edtPage->hide();
    sbtnFindPage = searchButton(this, "sbtnFindPage");
    sbtnFindPage->hide();
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("商品名："), this));
    edtPartsName = new QLineEdit(this);
    edtPartsName->setObjectName(QStringLiteral("edtPartsName"));
    edtPartsName->setMaxLength(80);
    edtPartsName->setToolTip(
        QStringLiteral("常に部分一致検索となります（検索では、ひらがな、カタカナの区別をしません）"));
    sbtnFindName = searchButton(this, "sbtnFindName");
    top->addWidget(edtPartsName, 1);
    top->addWidget(sbtnFindName);
    plRuiji = new QWidget(this);
    plRuiji->setObjectName(QStringLiteral("plRuiji"));
    plRuiji->setAutoFillBackground(true);
    auto *ruijiLayout = new QHBoxLayout(plRuiji);
    ruijiLayout->setContentsMargins(3, 3, 3, 3);
    sbtnRuiji = button(plRuiji, "sbtnRuiji", QStringLiteral("類似商品検索"));
    ruijiLayout->addWidget(sbtnRuiji);
    top->addWidget(plRuiji);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMaximumWidth(160);
    ProgressBar->hide();
    top->addWidget(ProgressBar);
    sbtnClose = button(this, "sbtnClose", QStringLiteral("閉じる"));
    top->addWidget(sbtnClose);
    column->addLayout(top);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    column->addWidget(splitter, 1);

    // Left: the category tree above the favourites.
    leftSplitter = new QSplitter(Qt::Vertical, splitter);
    leftSplitter->setObjectName(QStringLiteral("Splitter2"));
    auto *categoryPanel = new QWidget(leftSplitter);
    auto *categoryColumn = new QVBoxLayout(categoryPanel);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    auto *categoryTitle = new QHBoxLayout;
    categoryTitle->addWidget(new QLabel(QStringLiteral("<b>カテゴリー</b>"), categoryPanel), 1);
    sbtnExpand = button(categoryPanel, "sbtnExpand", kExpand);
    categoryTitle->addWidget(sbtnExpand);
    categoryColumn->addLayout(categoryTitle);
    tvBunrui = new QTreeWidget(categoryPanel);
    tvBunrui->setObjectName(QStringLiteral("tvBunrui"));
    tvBunrui->setHeaderHidden(true);
    categoryColumn->addWidget(tvBunrui, 1);

    auto *favoritePanel = new QWidget(leftSplitter);
    auto *favoriteColumn = new QVBoxLayout(favoritePanel);
    favoriteColumn->setContentsMargins(0, 0, 0, 0);
    auto *favoriteTitle = new QHBoxLayout;
    favoriteTitle->addWidget(new QLabel(QStringLiteral("<b>お気に入り</b>"), favoritePanel), 1);
    sbtnExpand2 = button(favoritePanel, "sbtnExpand2", kExpand);
    favoriteTitle->addWidget(sbtnExpand2);
    favoriteColumn->addLayout(favoriteTitle);
    auto *favoriteButtons = new QHBoxLayout;
    sbtnNewFolder = smallButton(favoritePanel, "sbtnNewFolder", QStringLiteral("新規"));
    sbtnRename = smallButton(favoritePanel, "sbtnRename", QStringLiteral("名前変更"));
    sbtnDelete = smallButton(favoritePanel, "sbtnDelete", QStringLiteral("削除"));
    sbtnMove = smallButton(favoritePanel, "sbtnMove", QStringLiteral("移動"));
    sbtnAllDelete = smallButton(favoritePanel, "sbtnAllDelete", QStringLiteral("全削除"));
    for (QToolButton *b : { sbtnNewFolder, sbtnRename, sbtnDelete, sbtnMove, sbtnAllDelete })
        favoriteButtons->addWidget(b);
    favoriteButtons->addStretch(1);
    favoriteColumn->addLayout(favoriteButtons);
    tvFavorite = new TFavoriteTreeWidget(this, favoritePanel);
    tvFavorite->setObjectName(QStringLiteral("tvFavorite"));
    tvFavorite->setHeaderHidden(true);
    // No click or key starts editing by itself; a name becomes editable only when code asks for
    // it.
    tvFavorite->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFavorite->setContextMenuPolicy(Qt::CustomContextMenu);
    favoriteColumn->addWidget(tvFavorite, 1);

    // Right: the breadcrumb with the back button above the hosted pages.
    auto *right = new QWidget(splitter);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto *crumbRow = new QHBoxLayout;
    sbtnBack = new QToolButton(right);
    sbtnBack->setObjectName(QStringLiteral("sbtnBack"));
    sbtnBack->setText(QStringLiteral("戻る"));
    sbtnBack->setEnabled(false);
    crumbRow->addWidget(sbtnBack);
    sgdGuide = new TQuarnHtmlGrid(right);
    sgdGuide->setObjectName(QStringLiteral("sgdGuide"));
    sgdGuide->setDefaultSizes(400, 22);
    // The breadcrumb is the single cell 0,0, which setGuideMes and guideMes use; it has to exist
    // before the first text is set.
    sgdGuide->Clear(1, 1);
    sgdGuide->setFixedHeight(26);
    sgdGuide->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgdGuide->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgdGuide->horizontalHeader()->setStretchLastSection(true);
    crumbRow->addWidget(sgdGuide, 1);
    rightColumn->addLayout(crumbRow);
    frmDisplay = new QStackedWidget(right);
    frmDisplay->setObjectName(QStringLiteral("frmDisplay"));
    rightColumn->addWidget(frmDisplay, 1);
    // Only the right pane takes the extra width when the window grows, so the trees keep the width
    // given by applySizes.
    splitter->setStretchFactor(1, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto addItem = [this](const char *name, const QString &text, auto slot) {
        QAction *a = PopupMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addItem("N5", QStringLiteral("新規フォルダー"), &TfrmQuarnGuide::AddFavoriteFolder);
    addItem("N3", QStringLiteral("名前の変更"), &TfrmQuarnGuide::sbtnRenameClick);
    addItem("N4", QStringLiteral("削除"), &TfrmQuarnGuide::sbtnDeleteClick);
    addItem("N7", QStringLiteral("移動"), &TfrmQuarnGuide::sbtnMoveClick);

    // Delays a selection asked for by setBunruiIndex by 100 ms. Being single-shot and restarted by
    // each request, it acts once, on the latest index.
    SelTimer = new QTimer(this);
    SelTimer->setObjectName(QStringLiteral("SelTimer"));
    SelTimer->setSingleShot(true);
    SelTimer->setInterval(100);
    CmbTimer = new QTimer(this);
    CmbTimer->setObjectName(QStringLiteral("CmbTimer"));
    CmbTimer->setSingleShot(true);
    CmbTimer->setInterval(100);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    MRUListMirv = new TMruList(QStringLiteral("frmQuarnGuide.MRUListMirv"), this);
    MRUListPage = new TMruList(QStringLiteral("frmQuarnGuide.MRUListPage"), this);
    MRUListName = new TMruList(QStringLiteral("frmQuarnGuide.MRUListName"), this);
    // The list's callback searches only in search mode. In clear mode sbtnFindMirvClick would
    // empty the edit instead of looking up the code.
    MRUListMirv->attach(sbtnFindMirv, edtMirvCode, [this] {
        if (sbtnFindMirv->text() == kSearch)
            sbtnFindMirvClick();
    });
    MRUListPage->attach(sbtnFindPage, edtPage, [this] { sbtnFindPageClick(); });
    MRUListName->attach(sbtnFindName, edtPartsName, [this] { sbtnFindNameClick(); });

    connect(sbtnFindMirv, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnFindMirvClick);
    connect(edtMirvCode, &QLineEdit::returnPressed, this, &TfrmQuarnGuide::sbtnFindMirvClick);
    // A code put into the edit from outside (the main window's search panel, the similar-product
    // window) ends the result list of an earlier search, so that the search that follows runs on
    // that code rather than acting as "クリア".
    connect(edtMirvCode, &QLineEdit::textChanged, this, [this] {
        if (sbtnFindMirv->text() == kClear)
            EndCodeList();
    });
    connect(sbtnFindPage, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnFindPageClick);
    connect(edtPage, &QLineEdit::returnPressed, this, &TfrmQuarnGuide::sbtnFindPageClick);
    connect(sbtnFindName, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnFindNameClick);
    connect(edtPartsName, &QLineEdit::returnPressed, this, &TfrmQuarnGuide::sbtnFindNameClick);
    // activated is sent for a choice by the user and not for setCurrentIndex, so filling the list
    // and preselecting its first entry starts no search.
    connect(cmbMirvCode, &QComboBox::activated, this, &TfrmQuarnGuide::cmbMirvCodeChosen);
    connect(CmbTimer, &QTimer::timeout, this, [this] {
        cmbMirvCode->showPopup();
        cmbMirvCode->setFocus();
    });
    connect(sbtnRuiji, &QPushButton::clicked, this, [this] {
        if (!similarSearchOpener()) {
            ShowWarnMsg(QStringLiteral("類似商品検索は使用できません。"));
            return;
        }
        sbtnRuiji->setEnabled(false);
        similarSearchOpener()();
    });
    connect(Timer1, &QTimer::timeout, this, &TfrmQuarnGuide::blinkTick);
    connect(SelTimer, &QTimer::timeout, this, &TfrmQuarnGuide::selTimerTick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmQuarnGuide::sbtnCloseClick);
    connect(sbtnBack, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnBackClick);
    // Column and row are dropped, since the grid has one cell and the anchor alone tells the
    // level.
    connect(
        sgdGuide, &TQuarnHtmlGrid::anchorClicked, this, [this](int, int, const QString &a) { sgdGuideAnchorClick(a); });
    connect(sbtnExpand, &QPushButton::clicked, this, &TfrmQuarnGuide::sbtnExpandClick);
    connect(sbtnExpand2, &QPushButton::clicked, this, &TfrmQuarnGuide::sbtnExpand2Click);

    connect(tvBunrui, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *current, QTreeWidgetItem *) { tvBunruiChange(current); });
    connect(tvBunrui, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on the selected node shows it again.
        if (item == tvBunrui->currentItem() && FCurrentIndex == item->data(0, Qt::UserRole).toInt())
            tvBunruiChange(item);
    });

    connect(tvFavorite, &QTreeWidget::currentItemChanged, this, [this] { setFavoriteButtons(); });
    connect(tvFavorite, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tvFavoriteClick(item); });
    // itemChanged is sent for changes made by code as well, such as a new icon or text, so
    // favoriteEdited is not called for user edits alone.
    connect(tvFavorite, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { favoriteEdited(item); });
    // The node under the pointer becomes the current one before the menu opens. A click on empty
    // space opens no menu.
    connect(tvFavorite, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *item = tvFavorite->itemAt(pos)) {
            tvFavorite->setCurrentItem(item);
            PopupMenu->popup(tvFavorite->viewport()->mapToGlobal(pos + QPoint(0, 4)));
        }
    });
    connect(sbtnNewFolder, &QToolButton::clicked, this, &TfrmQuarnGuide::AddFavoriteFolder);
    connect(sbtnRename, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnRenameClick);
    connect(sbtnDelete, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnDeleteClick);
    connect(sbtnMove, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnMoveClick);
    connect(sbtnAllDelete, &QToolButton::clicked, this, &TfrmQuarnGuide::sbtnAllDeleteClick);

    // The three hosted pages, one instance each.
    frmOnlineKensaku = new TfrmOnlineKensaku(this, frmDisplay);
    frmPartsFind = new TfrmPartsFind(this, frmDisplay);
    frmPartsDisp = new TfrmPartsDisp(this, frmDisplay);
    frmDisplay->addWidget(frmOnlineKensaku);
    frmDisplay->addWidget(frmPartsFind);
    frmDisplay->addWidget(frmPartsDisp);
    frmDisplay->setCurrentWidget(frmOnlineKensaku);
    setFavoriteButtons();
}

TfrmQuarnGuide::~TfrmQuarnGuide()
{
    // Another guide may have taken over the global pointer in the meantime; that one must stay
    // reachable.
    if (frmQuarnGuide == this)
        frmQuarnGuide = nullptr;
}

void TfrmQuarnGuide::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    FirstShow();
}

// Gives the left pane its stored width and the favourites their stored height, once per guide.
// With the defaults 220 and 200 it waits for a splitter at least 420 wide and a left side at least
// 300 high; at a width of 1000 the panes then become 220 and 780. Afterwards m_sizesApplied
// protects what the user has dragged.
void TfrmQuarnGuide::applySizes()
{
    // The stored sizes hold once the tab has room for them; until then every new size of the
    // tab applies them again.
    if (m_sizesApplied || splitter->width() < m_favoriteWidth + 200 || leftSplitter->height() < m_favoriteHeight + 100)
        return;
    splitter->setSizes({ m_favoriteWidth, splitter->width() - m_favoriteWidth });
    leftSplitter->setSizes({ leftSplitter->height() - m_favoriteHeight, m_favoriteHeight });
    m_sizesApplied = true;
}

void TfrmQuarnGuide::resizeEvent(QResizeEvent *event)
{
    TQuarnCustomForm::resizeEvent(event);
    // Deferred to the event loop, because the splitters get their new sizes from the layout only
    // after this event. Before FirstShow the stored sizes have not been read, so nothing is
    // scheduled.
    if (doShow)
        QTimer::singleShot(0, this, &TfrmQuarnGuide::applySizes);
}

// Loads what the guide needs on first use, whether that is the first show or a call such as
// setPage or SelectBunruiByCode on a guide not shown yet. Later calls return at once.
void TfrmQuarnGuide::FirstShow()
{
    if (doShow)
        return;
    // Set before the work starts, so that a call reaching FirstShow again during the loading
    // returns instead of loading twice.
    doShow = true;
    const MemIniFile &ini = TQuarnAppContext::instance()->quarnwIni();
    const int width = ini.readInteger(kSection, QStringLiteral("tvFavoriteWidth"), 220);
    const int height = ini.readInteger(kSection, QStringLiteral("tvFavoHeight"), 200);
    m_favoriteWidth = width;
    m_favoriteHeight = height;
    applySizes();
    frmOnlineKensaku->setHtmlFile(QString());
    frmOnlineKensaku->setBrowserMode(bmLocal);
    showPage(frmOnlineKensaku);
    try {
        // An unreadable catalogue table is reported, and the start goes on with the favourites and
        // the history.
        BuildCategoryTree();
    } catch (const ECatalogTableError &e) {
        ShowErrMsg(e.message());
    }
    // The start page counts as the root being shown. The first category chosen therefore puts "0"
    // on the history, and back returns to the start page.
    FCurrentIndex = 0;
    setGuideMes(kRootCrumb);
    LoadFavorites();
    FHistory.ClearHistory();
    setHistoryButton();
}

// Adds the nodes below a parent depth first and numbers them as it goes: the size of m_items
// before the push is the index of the new item. With the root at 0, its first child gets 1, that
// child's only child 2 and the root's second child 3. flatten() has to deliver the nodes in this
// same order, or an item would open the wrong category.
void TfrmQuarnGuide::addTreeItems(QTreeWidgetItem *parent, const TCategoryNode &node)
{
    for (const auto &child : node.Children) {
        auto *item = new QTreeWidgetItem(parent, { child->Text });
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        item->setData(0, Qt::UserRole, static_cast<int>(m_items.size()));
        m_items.push_back(item);
        addTreeItems(item, *child);
    }
}

void TfrmQuarnGuide::BuildCategoryTree()
{
    const bool can = FCanChange;
    // Selecting the root below would otherwise navigate and write to the history while the lists
    // are half built.
    FCanChange = false;
    tvBunrui->clear();
    // m_items and m_nodes own nothing: the items belong to the widget and the nodes to m_tree.
    // Both lists are emptied along with their owners so that no dangling pointer stays behind.
    m_items.clear();
    m_nodes.clear();
    m_tree.reset();
    auto *root = new QTreeWidgetItem(tvBunrui, { kRootText });
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    root->setData(0, Qt::UserRole, 0);
    m_items.push_back(root);
    m_tree = ::BuildCategoryTree(ReadBunruiRows());
    m_nodes = m_tree->flatten();
    addTreeItems(root, *m_tree);
    tvBunrui->collapseAll();
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    sbtnExpand->setText(kExpand);
    tvBunrui->setCurrentItem(root);
    FCanChange = can;
}

const TCategoryNode *TfrmQuarnGuide::nodeAt(int absIndex) const
{
    return absIndex >= 0 && absIndex < static_cast<int>(m_nodes.size()) ? m_nodes[absIndex] : nullptr;
}

int TfrmQuarnGuide::absIndexOf(const TCategoryNode *node) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i] == node)
            return static_cast<int>(i);
    return -1;
}

// The absolute index stored in the selected item, or -1 without a selection. It can differ from
// FCurrentIndex after selectNodeQuietly, which moves the selection without showing the node.
int TfrmQuarnGuide::selectedAbsIndex() const
{
    QTreeWidgetItem *item = tvBunrui->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Reads the position among the siblings, whereas setBunruiIndex takes an absolute index. The
// second child of a category reads as 1 here, whatever its absolute index is.
int TfrmQuarnGuide::BunruiIndex() const
{
    QTreeWidgetItem *item = tvBunrui->currentItem();
    if (!item)
        return -1;
    return item->parent() ? item->parent()->indexOfChild(item) : tvBunrui->indexOfTopLevelItem(item);
}

// Only notes the index and starts SelTimer, so the caller, for instance a breadcrumb click,
// returns before the page changes. Negative values are ignored; the upper bound is checked in
// selTimerTick, when the tree is sure to have been requested.
void TfrmQuarnGuide::setBunruiIndex(int index)
{
    if (index < 0)
        return;
    FSelectIndex = index;
    SelTimer->start();
}

void TfrmQuarnGuide::selTimerTick()
{
    FirstShow();
    if (FSelectIndex < 0 || FSelectIndex >= static_cast<int>(m_items.size())) {
        FSelectIndex = -1;
        return;
    }
    showNode(FSelectIndex);
    FSelectIndex = -1;
}

// Selects a node and shows its page. The index must be valid for m_items, as it is not checked
// here. Setting the item that is already current emits no currentItemChanged, so in that case
// tvBunruiChange is called directly; otherwise the signal calls it.
void TfrmQuarnGuide::showNode(int absIndex)
{
    QTreeWidgetItem *item = m_items[absIndex];
    if (tvBunrui->currentItem() == item)
        tvBunruiChange(item);
    else
        tvBunrui->setCurrentItem(item);
    tvBunrui->scrollToItem(item);
}

QString TfrmQuarnGuide::BunruiCode() const
{
    const TCategoryNode *node = nodeAt(selectedAbsIndex());
    return node && node->Data ? node->Data->BunruiID : QString();
}

int TfrmQuarnGuide::absIndexOfCode(const QString &code) const
{
    // Starts at 1 to pass over the root. When a code occurs more than once, the first node in tree
    // order wins.
    for (size_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i]->Data && m_nodes[i]->Data->BunruiID == code)
            return static_cast<int>(i);
    return -1;
}

// The online page's category links: a code whose characters 4 and 5 are "00" shows the parent
// of its node.
void TfrmQuarnGuide::setBunruiCode(const QString &code)
{
    FirstShow();
    const TCategoryNode *node = nodeAt(absIndexOfCode(code));
    if (!node)
        return;
    // With the code "AB100" the parent is shown, with "AB112" the node itself. A parent without
    // Data is treated as the root, so a node directly below it is shown itself even with "00".
    if (code.mid(3, 2) == QLatin1String("00") && node->Parent && node->Parent->Data)
        node = node->Parent;
    showNode(absIndexOf(node));
}

bool TfrmQuarnGuide::SelectBunruiByCode(const QString &code)
{
    FirstShow();
    const int index = absIndexOfCode(code);
    if (index < 0)
        return false;
    showNode(index);
    return true;
}

void TfrmQuarnGuide::OnlineNavigate(const QString &path)
{
    FirstShow();
    showPage(frmOnlineKensaku);
    frmOnlineKensaku->navigate(path);
}

void TfrmQuarnGuide::selectNodeQuietly(int absIndex)
{
    if (absIndex < 0 || absIndex >= static_cast<int>(m_items.size()))
        return;
    // The earlier value is put back rather than true, so the call also works inside a stretch
    // where navigation is already muted.
    const bool can = FCanChange;
    FCanChange = false;
    tvBunrui->setCurrentItem(m_items[absIndex]);
    tvBunrui->scrollToItem(m_items[absIndex]);
    FCanChange = can;
}

// Builds the path as links whose anchors are absolute indexes. The texts come from the node's own
// record, the link targets from its ancestors. A node of level 2 with index 7 under a parent with
// index 5 gives the root link, IndexName linked to 5 and CHUBunrui linked to 7. The root gives the
// root link alone, an index out of range an empty text.
QString TfrmQuarnGuide::BreadcrumbOf(int absIndex) const
{
    const TCategoryNode *node = nodeAt(absIndex);
    if (!node)
        return QString();
    if (!node->Data)
        return kRootCrumb;
    std::vector<const TCategoryNode *> chain;
    // Climbs to the last ancestor with Data and inserts at the front, so chain[0] is the top
    // category and the last entry is the node itself.
    for (const TCategoryNode *n = node; n && n->Data; n = n->Parent)
        chain.insert(chain.begin(), n);
    const TQuarnBunrui &d = *node->Data;
    const QString names[] = { d.IndexName, d.CHUBunrui, d.Category, d.ShouBunrui };
    QString text = kRootCrumb;
    for (int level = 1; level <= d.Level && level <= 4; ++level) {
        // When the tree is less deep than the level says, the levels beyond the chain link to the
        // node itself.
        const TCategoryNode *ancestor = level - 1 < static_cast<int>(chain.size()) ? chain[level - 1] : node;
        text += QStringLiteral(" ＞ <A href=\"") + QString::number(absIndexOf(ancestor)) + QStringLiteral("\">")
            + names[level - 1] + QStringLiteral("</A>");
    }
    return text;
}

void TfrmQuarnGuide::setGuideMes(const QString &html) { sgdGuide->setCell(0, 0, html); }

QString TfrmQuarnGuide::guideMes() const { return sgdGuide->cell(0, 0); }

void TfrmQuarnGuide::showPage(QWidget *page) { frmDisplay->setCurrentWidget(page); }

QWidget *TfrmQuarnGuide::activePage() const { return frmDisplay->currentWidget(); }

bool TfrmQuarnGuide::backEnabled() const { return sbtnBack->isEnabled(); }

// The one place where a tree node turns into a page. It does nothing while FCanChange is off.
// Nodes without Data show the start page, nodes with an HtmlFile that local page, and the others
// the category and page tiles.
void TfrmQuarnGuide::tvBunruiChange(QTreeWidgetItem *current)
{
    if (!FCanChange || !current)
        return;
    const int absIndex = current->data(0, Qt::UserRole).toInt();
    // Pushes the node being left, so this must run before FCurrentIndex is overwritten. Showing
    // the same node again pushes nothing, nor does -1, which sbtnBackClick sets for this purpose.
    if (FCurrentIndex >= 0 && FCurrentIndex != absIndex)
        FHistory.SetHistory(QString::number(FCurrentIndex), hkNode);
    setHistoryButton();
    FCurrentIndex = absIndex;
    const TCategoryNode *node = nodeAt(absIndex);
    if (!node)
        return;
    // The tree takes no input while the page is being set up, so a further click cannot start a
    // second navigation in the middle of this one.
    tvBunrui->setEnabled(false);
    if (!node->Data) {
        frmOnlineKensaku->setHtmlFile(QString());
        frmOnlineKensaku->setBrowserMode(bmLocal);
        showPage(frmOnlineKensaku);
        setGuideMes(kRootCrumb);
    } else {
        if (!node->Data->HtmlFile.isEmpty()) {
            frmOnlineKensaku->setHtmlFile(node->Data->HtmlFile);
            frmOnlineKensaku->setBrowserMode(bmLocal);
            showPage(frmOnlineKensaku);
        } else {
            frmPartsFind->setNode(absIndex);
            showPage(frmPartsFind);
        }
        setGuideMes(BreadcrumbOf(absIndex));
    }
    tvBunrui->setEnabled(true);
}

void TfrmQuarnGuide::sgdGuideAnchorClick(const QString &anchor)
{
    bool ok = false;
    const int index = anchor.toInt(&ok);
    // An anchor that is not a number becomes -1, which setBunruiIndex ignores.
    setBunruiIndex(ok ? index : -1);
}

void TfrmQuarnGuide::setHistoryButton() { sbtnBack->setEnabled(!FHistory.isEmpty()); }

// Takes the last history entry and shows it again. FHistoryUse acts as a lock: a click arriving
// while a back step or a name search runs returns at once.
void TfrmQuarnGuide::sbtnBackClick()
{
    if (FHistory.FHistoryUse)
        return;
    TQuarnWaitingGuard busy(this);
    FHistory.FHistoryUse = true;
    try {
        THistoryInfo info;
        if (FHistory.pop(&info)) {
            if (info.Kind == hkNode) {
                bool ok = false;
                const int index = info.Cmd.toInt(&ok);
                // The entry is text, so it is checked before showNode, which does not check its
                // index. An entry that no longer fits is used up without effect.
                if (ok && index >= 0 && index < static_cast<int>(m_items.size())) {
                    FCurrentIndex = -1; // going back pushes nothing
                    showNode(index);
                }
            } else if (info.Kind == hkGroup) {
                // The command is the column, a comma and the anchor. "2,a,b" gives column 2 and
                // the anchor "a,b", because the second section runs to the end and keeps further
                // commas.
                const int col = info.Cmd.section(u',', 0, 0).toInt();
                showPage(frmPartsDisp);
                frmPartsDisp->sgdTopAnchorClick(col, info.Cmd.section(u',', 1));
            }
        }
        // Runs after the pop, so the button goes grey once the last entry has been used.
        setHistoryButton();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromStdString(e.what()));
    }
    // Handles waiting events for 50 ms with FHistoryUse still set. Clicks on the back button that
    // piled up meanwhile are delivered now and dropped, instead of each going back a further step.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    FHistory.FHistoryUse = false;
}

// The page display comes to the front before the lookup, so it stays in view behind the message
// when the page is not found.
bool TfrmQuarnGuide::setPage(const QString &page)
{
    FirstShow();
    showPage(frmPartsDisp);
    if (frmPartsDisp->GetPageInfo(page)) {
        frmPartsDisp->setPageName(GetPageName(page));
        return true;
    }
    ShowErrMsg(page + QStringLiteral("ページが見つかりませんでした"));
    return false;
}

void TfrmQuarnGuide::EndCodeList()
{
    sbtnFindMirv->setText(kSearch);
    cmbMirvCode->clear();
    cmbMirvCode->hide();
}

void TfrmQuarnGuide::sbtnFindMirvClick()
{
    FirstShow();
    if (sbtnFindMirv->text() == kClear) {
        // The list is ended before the edit is emptied. The textChanged sent by clear() then finds
        // the button back in search mode and has nothing to do.
        EndCodeList();
        edtMirvCode->clear();
        return;
    }
    const QString text = NormalizeCodeSearch(edtMirvCode->text());
    if (text.isEmpty())
        return;
    TQuarnWaitingGuard busy(this);
    // Without an asterisk the text is one code and needs no hit list. The recent list takes the
    // code only when DispPage reports success, so failed searches are not offered again.
    if (!text.contains(u'*')) {
        if (frmPartsDisp->DispPage(QString(), text))
            MRUListMirv->add(text);
        return;
    }
    QStringList hits;
    if (!frmPartsDisp->DispPage(QString(), text, &hits))
        return;
    // What is remembered is the pattern as normalised, not the codes it found.
    MRUListMirv->add(text);
    // Several hits turn the edit into a choice: the combo box covers it, the button changes to
    // clear mode, and CmbTimer opens the list 100 ms later, after this click has been dealt with.
    if (hits.size() > 1) {
        cmbMirvCode->clear();
        cmbMirvCode->addItems(hits);
        cmbMirvCode->setGeometry(edtMirvCode->geometry());
        cmbMirvCode->setCurrentIndex(0);
        cmbMirvCode->show();
        cmbMirvCode->raise();
        sbtnFindMirv->setText(kClear);
        CmbTimer->start();
    }
}

void TfrmQuarnGuide::cmbMirvCodeChosen(int index)
{
    const QString code = cmbMirvCode->itemText(index);
    if (code.isEmpty())
        return;
    {
        // Without the blocker the textChanged handler would see clear mode and end the list, and
        // the user could not go on to pick another hit from it.
        const QSignalBlocker keepList(edtMirvCode); // the chosen code belongs to the list
        edtMirvCode->setText(code);
    }
    TQuarnWaitingGuard busy(this);
    if (frmPartsDisp->DispPage(QString(), code))
        MRUListMirv->add(code);
}

void TfrmQuarnGuide::sbtnFindPageClick()
{
    FirstShow();
    const QString page = FormatPageSearch(edtPage->text());
    if (page.isEmpty())
        return;
    TQuarnWaitingGuard busy(this);
    if (frmPartsDisp->DispPage(page))
        MRUListPage->add(page);
}

void TfrmQuarnGuide::sbtnFindNameClick()
{
    FirstShow();
    const QString text = edtPartsName->text().trimmed();
    if (text.isEmpty())
        return;
    TQuarnWaitingGuard busy(this);
    // The flag is put back to its earlier value, not simply to false, so a search run while it is
    // already set does not release it early.
    const bool was = FHistory.FHistoryUse;
    FHistory.FHistoryUse = true;
    const bool found = frmPartsFind->FindAtName(text);
    FHistory.FHistoryUse = was;
    if (found)
        MRUListName->add(text);
}

void TfrmQuarnGuide::sbtnExpandClick()
{
    if (sbtnExpand->text() != kCollapse) {
        tvBunrui->expandAll();
        sbtnExpand->setText(kCollapse);
    } else {
        tvBunrui->collapseAll();
        if (QTreeWidgetItem *root = tvBunrui->topLevelItem(0)) {
            // Opens the root and its children again, the same view BuildCategoryTree starts with,
            // rather than leaving the root alone in sight.
            root->setExpanded(true);
            for (int i = 0; i < root->childCount(); ++i)
                root->child(i)->setExpanded(true);
        }
        sbtnExpand->setText(kExpand);
    }
    tvBunrui->scrollToTop();
}

void TfrmQuarnGuide::sbtnExpand2Click()
{
    if (sbtnExpand2->text() != kCollapse) {
        tvFavorite->expandAll();
        sbtnExpand2->setText(kCollapse);
    } else {
        tvFavorite->collapseAll();
        sbtnExpand2->setText(kExpand);
    }
    tvFavorite->scrollToTop();
}

void TfrmQuarnGuide::blinkTick()
{
    // The button itself takes the colour, so the similar-product window's reset (the
    // button's own palette) ends the blink in the button face.
    m_blinkOn = !m_blinkOn;
    if (!m_blinkOn) {
        // An empty palette removes the button's own colours, so it takes them from its parent and
        // the style again.
        sbtnRuiji->setPalette(QPalette());
        return;
    }
    QPalette p = sbtnRuiji->palette();
    p.setColor(QPalette::Button, QColor(Qt::yellow));
    sbtnRuiji->setPalette(p);
}

void TfrmQuarnGuide::saveSizes()
{
    MemIniFile &ini = TQuarnAppContext::instance()->quarnwIni();
    // The indexes match applySizes: 0 is the left pane of the outer splitter, 1 the favourites
    // below the category tree.
    const QList<int> sizes = splitter->sizes();
    const QList<int> left = leftSplitter->sizes();
    if (!sizes.isEmpty())
        ini.writeInteger(kSection, QStringLiteral("tvFavoriteWidth"), sizes[0]);
    if (left.size() > 1)
        ini.writeInteger(kSection, QStringLiteral("tvFavoHeight"), left[1]);
}

void TfrmQuarnGuide::closeEvent(QCloseEvent *event)
{
    // A guide that never went through FirstShow has loaded neither sizes nor favourites. Saving
    // then would replace the stored ones with its initial, empty state.
    if (doShow) {
        saveSizes();
        SaveFavorites();
        frmPartsDisp->SaveSettings();
    }
    FHistory.ClearHistory();
    if (similarSearchCloser())
        similarSearchCloser()();
    TQuarnCustomForm::closeEvent(event);
}

void TfrmQuarnGuide::sbtnCloseClick()
{
    // Closing goes through the work window, which holds this form as a task. Without a work window
    // the button does nothing.
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(this);
}

void RegisterQuarnGuideTaskForm()
{
    // The work window creates the guide by this name. The owner becomes the Qt parent and so
    // deletes the guide with itself; the argument list is not used.
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmQuarnGuide"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmQuarnGuide(owner); });
}
