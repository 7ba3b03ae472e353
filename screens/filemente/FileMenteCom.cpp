/*
 * Lets the user walk a folder tree, lists the part files of the current folder and copies, moves
 * or deletes them. The text of lbFilePath is the current folder: TreeChange and OpenFolder set it,
 * and ListFolder reads it to rebuild the rows. RowSelected then reads the current row's file in
 * full into FMyVaskFILE. FTreeChange and FSyncing hold back the signals raised by the code's own
 * changes, so that these steps do not call each other in circles. Settings are loaded on the first
 * show, after which a timer starts the first listing, and are written when the form closes.
 */
#include "FileMenteCom.h"

#include "CommFunction.h"
#include "FileOperations.h"
#include "NamedControls.h"
#include "PartsRow.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "UnitDirDlg.h"
#include "UnitSetSaveFolder.h"
#include "WaitCursor.h"
#include "WorkWindowLink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString SecPartsList = QStringLiteral("PartsList");
const QString SecPartsMan = QStringLiteral("PARTSMAN");
const QString SecSetting = QStringLiteral("SETTING");
// columnCaptions must hold this many texts, as UpdateSortMarks fetches one for each column.
constexpr int ColumnCount = 13; // caption and sub-items 0 to 11
// Tags 1 to 3 belong to the two fixed menu entries and the separator made in buildUi.
constexpr int FirstFavoriteTag = 4;
constexpr int LastFavoriteTag = 999;
constexpr int MinTreeWidth = 190;
// Wide enough for a few levels of Japanese folder names.
constexpr int DefaultTreeWidth = 280;
constexpr int MaxTreeWidth = 1024;
constexpr int GuideWidth = 170;

// Empty by default. When set, sbtnMoveClick asks it for the target folder instead of opening
// TfrmDirDlg, for all screens alike.
std::function<QString(QWidget *, const QString &, const QString &)> g_folderPicker;

// Without an application context a store in memory takes the place of the ini file, so callers can
// read and write without a null check; saveQuarnIni then has nothing to save.
MemIniFile &quarnIni()
{
    static MemIniFile own;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    return ctx ? ctx->quarnwIni() : own;
}

void saveQuarnIni()
{
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        ctx->saveQuarnwIni();
}

// Entry 0 is the caption column and entry c belongs to sub-item c - 1. The texts are kept without
// sort marks, so that UpdateSortMarks can restore them.
const QStringList &columnCaptions()
{
    static const QStringList captions = {
        QStringLiteral("規格"),
        QStringLiteral("Korvel発注型式　（J8-・・・型式の短縮前型式は「内部コード」欄参照）"),
        QStringLiteral("桁数"),
        QStringLiteral("MirvCode"),
        QStringLiteral("Korvel商品名"),
        QStringLiteral("お客様図番"),
        QStringLiteral("お客様部品名称"),
        QStringLiteral("価格計算"),
        QStringLiteral("作成日時"),
        QStringLiteral("更新日時"),
        QStringLiteral("内部コード"),
        QStringLiteral("備考"),
        QStringLiteral("ファイル名"),
    };
    return captions;
}

// The path held by a favourite item: its data, else its text without "<", ">" and "&".
QString favoritePath(const QAction *item)
{
    // Items made by AddMenuItem carry the exact path as data. The route through the text is a
    // fallback and drops every "&": "<A&&B>" gives "AB".
    const QString held = item->data().toString();
    if (!held.isEmpty())
        return held;
    QString text = item->text();
    text.remove(u'&');
    if (text.startsWith(u'<'))
        text.remove(0, 1);
    if (text.endsWith(u'>'))
        text.chop(1);
    return text;
}

// A list row: the caption and visible sub-items as columns, all 63 sub-items as data. Rows
// compare by the text of the sort column without letter case.
class PartsItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Digits are compared as text too, so "10" sorts before "9". An item that is not in a tree
    // compares by its first column.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// fillRow stores the complete sub-item list under this role in column 0, and SubItem reads it
// back; the visible columns show just the first twelve.
constexpr int SubItemsRole = Qt::UserRole + 1;

} // namespace

void TfrmFileMenteComm::setFolderPicker(std::function<QString(QWidget *, const QString &, const QString &)> f)
{
    g_folderPicker = std::move(f);
}

// The kind is appended to the ini key names, so screens with different kinds keep separate
// layouts. The guide steps are set after buildUi, which makes the layout they go into.
TfrmFileMenteComm::TfrmFileMenteComm(QWidget *parent, quint8 kind)
    : TQuarnCustomForm(parent)
    , FKindForm(kind)
{
    setObjectName(QStringLiteral("frmFileMenteComm"));
    setWindowTitle(QStringLiteral("ファイル管理"));
    buildUi();
    SetGuideSteps({ QStringLiteral("左のツリーで部品ファイルのフォルダーを選びます"),
        QStringLiteral("一覧で部品を選びます（チェックで複数選択）"),
        QStringLiteral("コピー・切り取り・貼り付け・移動・削除でファイルを整理します") });
}

TfrmFileMenteComm::~TfrmFileMenteComm() = default;

// Makes and connects the widgets but reads no setting and no folder; that waits for FormShow and
// CommTimerTimer, when the form is on screen.
void TfrmFileMenteComm::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *toolbar = new QHBoxLayout;
    // Fills the member pointer and adds the button in the order of the calls. A tag of 0 means
    // that no tag property is set.
    auto button = [&](QPushButton *&b, const char *name, const QString &caption, int tag = 0) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        if (tag)
            b->setProperty("tag", tag);
        toolbar->addWidget(b);
    };
    button(sbtnCopy, "sbtnCopy", QStringLiteral("コピー"), 100);
    button(sbtnCut, "sbtnCut", QStringLiteral("切り取り"), 101);
    button(sbtnPaste, "sbtnPaste", QStringLiteral("貼り付け"), 102);
    button(sbtnMove, "sbtnMove", QStringLiteral("移動"), 103);
    button(sbtnDelete, "sbtnDelete", QStringLiteral("削除"), 104);
    button(sbtnSelAll, "sbtnSelAll", QStringLiteral("全選択／解除"));
    button(sbtnFavorite, "sbtnFavorite", QStringLiteral("お気に入り"));
    button(sbtnFlow, "sbtnFlow", QStringLiteral("操作ﾌﾛｰ\n非表示"));
    button(sbtnErrVask, "sbtnErrVask", QStringLiteral("エラー報告"));
    toolbar->addStretch();
    button(sbtnClose, "sbtnClose", QStringLiteral("閉じる"));
    root->addLayout(toolbar);
    // Stays off until SetPending has collected files; miPaste in the list menu follows the same
    // state.
    sbtnPaste->setEnabled(false);

    popFavorite = new QMenu(this);
    popFavorite->setObjectName(QStringLiteral("popFavorite"));
    QAction *addHere = popFavorite->addAction(QStringLiteral("現在の場所を「お気に入り」に登録"));
    addHere->setProperty("tag", 1);
    QAction *edit = popFavorite->addAction(QStringLiteral("「お気に入り」の整理"));
    edit->setProperty("tag", 2);
    // The separator takes up tag 3, so AddMenuItem, which numbers by position, gives the first
    // favourite tag 4.
    popFavorite->addSeparator()->setProperty("tag", 3);
    // One connection serves the whole menu, including favourites added later; FavoriteClick tells
    // the items apart by tag.
    connect(popFavorite, &QMenu::triggered, this, &TfrmFileMenteComm::FavoriteClick);
    sbtnFavorite->setMenu(popFavorite);

    splitter = new QSplitter(Qt::Horizontal, this);
    plTree = new QWidget(splitter);
    plTree->setObjectName(QStringLiteral("plTree"));
    plTree->setMinimumWidth(MinTreeWidth);
    plTree->setMaximumWidth(MaxTreeWidth);
    auto *treeLayout = new QVBoxLayout(plTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    sbtnRefresh = new QPushButton(QStringLiteral("更新"), plTree);
    sbtnRefresh->setObjectName(QStringLiteral("sbtnRefresh"));
    treeLayout->addWidget(sbtnRefresh);
    m_dirModel = new QFileSystemModel(this);
    // The model is read-only by default, and renaming a folder in the tree needs it writable.
    m_dirModel->setReadOnly(false);
    PTShellTree = FileMenteOps::makeFolderTree(plTree, m_dirModel);
    PTShellTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Limits renaming in place to the platform's edit key and to explicit edit() calls, such as
    // the one after a folder is created; a double click does not start it.
    PTShellTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    treeLayout->addWidget(PTShellTree);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *pathRow = new QHBoxLayout;
    lbFilePath = new QLabel(right);
    lbFilePath->setObjectName(QStringLiteral("lbFilePath"));
    lbPartsCount = new QLabel(right);
    lbPartsCount->setObjectName(QStringLiteral("lbPartsCount"));
    pathRow->addWidget(lbFilePath, 1);
    pathRow->addWidget(lbPartsCount);
    rightLayout->addLayout(pathRow);

    lvPartsList = new QTreeWidget(right);
    lvPartsList->setObjectName(QStringLiteral("lvPartsList"));
    lvPartsList->setColumnCount(ColumnCount);
    lvPartsList->setHeaderLabels(columnCaptions());
    lvPartsList->setRootIsDecorated(false);
    lvPartsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPartsList->setContextMenuPolicy(Qt::CustomContextMenu);
    lvPartsList->header()->setSectionsMovable(true);
    lvPartsList->header()->setSectionsClickable(true);
    // Keys arrive at the list itself and mouse events at its viewport, so the filter has to be
    // installed on both.
    lvPartsList->installEventFilter(this);
    lvPartsList->viewport()->installEventFilter(this);
    // The list and the detail page share the height; the user moves the border, and a
    // detail page taller than its share scrolls instead of squeezing the list.
    listSplitter = new QSplitter(Qt::Vertical, right);
    listSplitter->setChildrenCollapsible(false);
    listSplitter->addWidget(lvPartsList);
    auto *detailScroll = new QScrollArea(listSplitter);
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    // Left empty here; a derived screen adds its own page, as TfrmEsteOrder does.
    pcDetail = new QStackedWidget(detailScroll);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    detailScroll->setWidget(pcDetail);
    listSplitter->addWidget(detailScroll);
    listSplitter->setStretchFactor(0, 1);
    listSplitter->setStretchFactor(1, 1);
    lvPartsList->setMinimumHeight(120);
    rightLayout->addWidget(listSplitter, 1);

    plGuide = new QWidget(splitter);
    plGuide->setObjectName(QStringLiteral("plGuide"));
    plGuide->setFixedWidth(GuideWidth);
    auto *guideLayout = new QVBoxLayout(plGuide);
    guideLayout->setContentsMargins(4, 0, 4, 0);
    auto *guideTitle = MakeLabel(plGuide, QStringLiteral("lbGuideTitle"), QStringLiteral("操作ﾌﾛｰ"));
    guideTitle->setAlignment(Qt::AlignCenter);
    guideTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    guideLayout->addWidget(guideTitle);
    plGuideSteps = new QVBoxLayout;
    plGuideSteps->setSpacing(2);
    guideLayout->addLayout(plGuideSteps);
    guideLayout->addStretch(1);
    // The middle pane takes the extra width when the window grows, while the tree keeps its own.
    splitter->setStretchFactor(1, 1);
    root->addWidget(splitter, 1);

    popList = new QMenu(this);
    popList->setObjectName(QStringLiteral("popList"));
    popList->addAction(QStringLiteral("コピー"), this, [this] { SetPending(tmCopy); });
    popList->addAction(QStringLiteral("切り取り"), this, [this] { SetPending(tmCut); });
    miPaste = popList->addAction(QStringLiteral("貼り付け"), this, [this] { sbtnPasteClick(); });
    miPaste->setEnabled(false);
    popList->addAction(QStringLiteral("全選択／全解除"), this, [this] { sbtnSelAllClick(); });
    connect(lvPartsList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { popList->popup(lvPartsList->viewport()->mapToGlobal(pos)); });

    popTree = new QMenu(this);
    popTree->setObjectName(QStringLiteral("popTree"));
    connect(PTShellTree, &QWidget::customContextMenuRequested, this, &TfrmFileMenteComm::TreeContextMenu);

    // Fires once, 100 ms after FormShow starts it, so the first listing runs outside the show
    // event and with the layout in place.
    CommTimer = new QTimer(this);
    CommTimer->setObjectName(QStringLiteral("CommTimer"));
    CommTimer->setSingleShot(true);
    CommTimer->setInterval(100);
    connect(CommTimer, &QTimer::timeout, this, &TfrmFileMenteComm::CommTimerTimer);

    connect(sbtnCopy, &QPushButton::clicked, this, [this] { SetPending(tmCopy); });
    connect(sbtnCut, &QPushButton::clicked, this, [this] { SetPending(tmCut); });
    connect(sbtnPaste, &QPushButton::clicked, this, &TfrmFileMenteComm::sbtnPasteClick);
    connect(sbtnMove, &QPushButton::clicked, this, &TfrmFileMenteComm::sbtnMoveClick);
    connect(sbtnDelete, &QPushButton::clicked, this, &TfrmFileMenteComm::sbtnDeleteClick);
    connect(sbtnSelAll, &QPushButton::clicked, this, &TfrmFileMenteComm::sbtnSelAllClick);
    connect(sbtnFlow, &QPushButton::clicked, this, &TfrmFileMenteComm::sbtnFlowClick);
    connect(sbtnErrVask, &QPushButton::clicked, this, [this] { sbtnErrVaskClick(); });
    connect(sbtnClose, &QPushButton::clicked, this, [this] { WorkWindowLink::closeForm(this); });
    // Forgetting FTreeRoot makes RootTreeFor choose and set the root anew inside OpenFolder, even
    // for a folder that lies under the old one.
    connect(sbtnRefresh, &QPushButton::clicked, this, [this] {
        const QString folder = CurrentFolder();
        m_dirModel->setRootPath(QString());
        FTreeRoot.reset(); // roots the tree again
        OpenFolder(folder);
    });
    connect(PTShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { TreeChange(current); });
    // A folder renamed in the tree keeps its row: the shown path follows the new name.
    connect(m_dirModel, &QFileSystemModel::fileRenamed, this,
        [this](const QString &path, const QString &oldName, const QString &newName) {
            const QString before = QDir(path).filePath(oldName);
            const QString shown = CurrentFolder();
            // Covers a renamed parent as well: when /a/old becomes /a/new, a shown /a/old/sub
            // turns into /a/new/sub. The slash keeps /a/older from matching.
            if (shown == before || shown.startsWith(before + u'/')) {
                lbFilePath->setText(QDir(path).filePath(newName) + shown.mid(before.size()));
                ListFolder();
            }
        });
    // The model reads folders in the background and may put the tree's current row back on a
    // parent meanwhile: once the folder above the one asked for is read, it is selected again.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        // Waits for the direct parent of the wanted folder; reports about other folders are
        // ignored.
        if (FWantedFolder.isEmpty() || QFileInfo(FWantedFolder).absolutePath() != QDir::cleanPath(loaded))
            return;
        // The wish is cleared before the tree is changed, so it is used once and a later read does
        // not pull the user back.
        const QString wanted = std::exchange(FWantedFolder, QString());
        const QModelIndex index = m_dirModel->index(wanted);
        if (index.isValid() && index != PTShellTree->currentIndex()) {
            PTShellTree->setCurrentIndex(index);
            PTShellTree->scrollTo(index);
        }
    });
    // The selection leads and the ticks mirror it. A click on a tick goes the opposite way,
    // through ItemChanged.
    connect(lvPartsList, &QTreeWidget::itemSelectionChanged, this, [this] {
        SyncChecksToSelection();
        SelectionChanged();
    });
    connect(lvPartsList, &QTreeWidget::itemChanged, this, &TfrmFileMenteComm::ItemChanged);
    connect(lvPartsList, &QTreeWidget::currentItemChanged, this, [this] {
        // Notes the row whose details are about to be read, so that a selection signal for the
        // same row does not make SelectionChanged read the file a second time.
        m_selectedShown = SelectedRow() >= 0 ? lvPartsList->currentItem() : nullptr;
        RowSelected();
    });
    connect(lvPartsList->header(), &QHeaderView::sectionClicked, this, &TfrmFileMenteComm::ColumnClick);
    connect(lvPartsList->header(), &QHeaderView::sectionMoved, this, [this] {
        const QHeaderView *h = lvPartsList->header();
        // Holds for each position on screen the number of the column shown there.
        FListViewColOrder.resize(h->count());
        for (int i = 0; i < h->count(); ++i)
            FListViewColOrder[i] = h->logicalIndex(i);
    });
}

// ---------------------------------------------------------------------------------------------
// Showing

void TfrmFileMenteComm::setDefaultDir(const QString &dir) { FDefaultDir = dir; }

// An existing file sets the folder too, and the next listing selects it. An empty or unknown path
// clears just the file, and a folder set earlier stays.
void TfrmFileMenteComm::setDefaultFile(const QString &file)
{
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        FDefaultFile = file;
        FDefaultDir = QFileInfo(file).absolutePath();
    } else {
        FDefaultFile.clear();
    }
}

// A widget gets a show event each time it becomes visible, so FisShowDone keeps FormShow to the
// first one. It also tells closeEvent that the settings have been loaded.
void TfrmFileMenteComm::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    if (!FisShowDone) {
        FisShowDone = true;
        FormShow();
    }
}

// For kind 3, "TreeViewWidth" becomes "TreeViewWidth3".
QString TfrmFileMenteComm::iniKey(const char *name) const { return QLatin1String(name) + QString::number(FKindForm); }

void TfrmFileMenteComm::ReadIniValues()
{
    const MemIniFile &ini = quarnIni();
    // A stored width is forced into 190 to 1024, so a stored 50 gives 190.
    const int width
        = qBound(MinTreeWidth, ini.readInteger(SecPartsList, iniKey("TreeViewWidth"), DefaultTreeWidth), MaxTreeWidth);
    // The list gets what is left over, but no less than the tree: a form 1000 wide with a tree of
    // 280 leaves 1000 - 280 - 170 = 550.
    splitter->setSizes({ width, qMax(width, this->width() - width - GuideWidth), GuideWidth });
    ShowGuide(ini.readBool(SecPartsList, iniKey("DispGuide"), true));
    FClickColumn = ini.readInteger(SecPartsList, iniKey("FClickColumn"), 1);
    // The number is used as sort column, so one outside 0 to 12 falls back to column 1.
    if (FClickColumn < 0 || FClickColumn >= ColumnCount)
        FClickColumn = 1;
    FSortjun = ini.readBool(SecPartsList, iniKey("FSortjun"), true);
    // The sort state is held twice: ColumnToSort and isShoujun drive the sorting, while
    // FClickColumn and FSortjun are the values IniWrite stores.
    ColumnToSort = FClickColumn;
    isShoujun = FSortjun;
    UpdateSortMarks();
}

void TfrmFileMenteComm::FormShow()
{
    ReadIniValues();
    LoadFavorites();
    FListViewColOrder.resize(lvPartsList->header()->count());
    ApplyColumnInfo(quarnIni().readString(SecPartsList, iniKey("ListViewColInfo") + QStringLiteral("A")));
    CommTimer->start();
}

void TfrmFileMenteComm::CommTimerTimer()
{
    CommTimer->stop();
    // The detail page gets the height it asks for, as far as the list keeps a few rows.
    const int total = listSplitter->height();
    // The list keeps its minimum height first: with 600 in total, a minimum of 120 and a page that
    // asks for 700, the page gets 480.
    const int detail = qMin(pcDetail->sizeHint().height(), qMax(0, total - lvPartsList->minimumHeight()));
    listSplitter->setSizes({ total - detail, detail });
    try {
        WorkWindowLink::renameTab(this, windowTitle());
        // The former entries are removed inside the call, so loading a second time leaves no
        // duplicates.
        LoadFavorites();
        const QString start = FDefaultDir.isEmpty() ? QmfPath() : FileMenteOps::withoutTrailingDelimiter(FDefaultDir);
        // The default part folder of a fresh installation is made on first use.
        if (FDefaultDir.isEmpty())
            QDir().mkpath(start);
        OpenFolder(start);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Three places are asked in turn and the first that is not empty wins: WorkStatus, the ini value
// converted from a Windows path, and the 部品 folder under the data folder. Whether the folder
// exists is not tested here; CommTimerTimer creates it when needed.
QString TfrmFileMenteComm::QmfPath() const
{
    QString path;
    if (WorkStatus)
        path = WorkStatus->QuarnwIni.QmfPath;
    if (path.isEmpty())
        path = QuarnPaths::fromWindowsPath(quarnIni().readString(SecSetting, QStringLiteral("QmfPath")));
    if (path.isEmpty())
        path = QuarnPaths::dataSubfolder(QStringLiteral("部品"));
    return FileMenteOps::withoutTrailingDelimiter(path);
}

// ---------------------------------------------------------------------------------------------
// Folder tree

QString TfrmFileMenteComm::CurrentFolder() const { return lbFilePath->text(); }

// Keeps the present root while the folder lies under it, otherwise tries the data folder, the home
// folder and at last the whole file system. A folder is not inside itself, because a slash must
// follow, so opening the home folder itself picks a wider root in which that folder still shows as
// a row.
void TfrmFileMenteComm::RootTreeFor(const QString &folder)
{
    // An empty root is the file system itself, with "/" as the tree's one top row.
    auto inside
        = [](const QString &path, const QString &root) { return root.isEmpty() || path.startsWith(root + u'/'); };
    if (FTreeRoot && inside(folder, *FTreeRoot))
        return;
    const QString candidates[]
        = { FileMenteOps::withoutTrailingDelimiter(QuarnPaths::dataFolder()), QDir::cleanPath(QDir::homePath()) };
    QString root;
    for (const QString &c : candidates)
        if (inside(folder, c) && QFileInfo(c).isDir()) {
            root = c;
            break;
        }
    // An empty string here means the whole file system, while a reset value, as after the refresh
    // button, means that no root is chosen yet.
    FTreeRoot = root;
    m_dirModel->setRootPath(root.isEmpty() ? QDir::rootPath() : root);
    PTShellTree->setRootIndex(root.isEmpty() ? QModelIndex() : m_dirModel->index(root));
}

// The listing is reached in one of two ways. A change of the tree's row leads to TreeChange, which
// lists the folder; when the row is already current or unknown to the model no such signal comes,
// and the folder is listed here.
void TfrmFileMenteComm::OpenFolder(const QString &path)
{
    const QString folder = FileMenteOps::withoutTrailingDelimiter(QDir::cleanPath(path));
    RootTreeFor(folder);
    // Kept for the background reads of the next moments only.
    FWantedFolder = folder;
    // The comparison keeps the timer of an earlier call from wiping a newer wish.
    QTimer::singleShot(3000, this, [this, folder] {
        if (FWantedFolder == folder)
            FWantedFolder.clear();
    });
    const QModelIndex index = m_dirModel->index(folder);
    if (index.isValid() && index != PTShellTree->currentIndex()) {
        PTShellTree->setCurrentIndex(index);
        PTShellTree->scrollTo(index);
        return; // the tree's change lists the folder
    }
    lbFilePath->setText(folder);
    ListFolder();
}

void TfrmFileMenteComm::TreeChange(const QModelIndex &index)
{
    // Changes that come while a listing runs or while the form is hidden are ignored.
    if (FTreeChange || !isVisible())
        return;
    FTreeChange = true;
    try {
        const QString path = m_dirModel->filePath(index);
        // The user went elsewhere: a folder asked for before is no longer wanted.
        if (!FWantedFolder.isEmpty() && path != FWantedFolder && !FWantedFolder.startsWith(path + u'/'))
            FWantedFolder.clear();
        // When the model has no path for the row, its display text is shown instead.
        lbFilePath->setText(path.isEmpty() ? m_dirModel->data(index).toString() : path);
        ListFolder();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Lowered before RowSelected, which does nothing while the flag is up.
    FTreeChange = false;
    RowSelected();
}

void TfrmFileMenteComm::UpdateDisp() { ListFolder(); }

// Rebuilds the rows for the folder in lbFilePath and finds the former part again by its path,
// since row numbers change. FTreeChange stays up during the run, because clearing and filling the
// list raises signals that would otherwise read a part file each time.
void TfrmFileMenteComm::ListFolder()
{
    const bool outer = !FTreeChange;
    FTreeChange = true;
    QString remembered;
    // The file asked for is selected; a current row keeps its selection, so that a relist
    // after an action shows the same part again.
    bool reselect = false;
    // The requested file is used once; after that, listings follow the current row again.
    if (!FDefaultFile.isEmpty()) {
        remembered = FDefaultFile;
        FDefaultFile.clear();
        reselect = true;
    } else if (CurrentRow() >= 0) {
        remembered = SubItem(CurrentRow(), PartsRow::FullPath);
        reselect = SelectedRow() >= 0;
    }

    lvPartsList->setUpdatesEnabled(false);
    // Reset before clear(), which deletes the item this pointer may refer to.
    m_selectedShown = nullptr;
    lvPartsList->clear();
    const QDir dir(CurrentFolder());
    const QStringList names = dir.entryList({ QStringLiteral("*.qmf") }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        TVaskFILE file;
        // A file that cannot be read or holds no part gets no row.
        if (!ReadPartFileInfo(file, path) || file.PartsRec.isEmpty())
            continue;
        auto *item = new PartsItem(lvPartsList);
        fillRow(item, path, file);
    }
    SortList();
    lvPartsList->setUpdatesEnabled(true);
    lbPartsCount->setText(QStringLiteral("%1点").arg(names.size()));

    QTreeWidgetItem *select = nullptr;
    for (int i = 0; i < lvPartsList->topLevelItemCount() && !remembered.isEmpty(); ++i) {
        QTreeWidgetItem *item = lvPartsList->topLevelItem(i);
        if (item->data(0, SubItemsRole).toStringList().value(PartsRow::FullPath) == remembered) {
            select = item;
            break;
        }
    }
    if (!select) {
        // The first row becomes current without being selected, so no part counts as chosen in a
        // newly opened folder. In an empty folder the pointer is null and the next block is
        // skipped.
        select = lvPartsList->topLevelItem(0);
        reselect = false;
    }
    if (select) {
        // NoUpdate moves the current row and leaves the selection alone; only a part that was
        // asked for or selected before is selected again.
        lvPartsList->setCurrentItem(select, 0, QItemSelectionModel::NoUpdate);
        if (reselect)
            select->setSelected(true);
        lvPartsList->scrollToItem(select);
    }
    m_selectedShown = SelectedRow() >= 0 ? select : nullptr;
    WaitMsec(30);
    // Whoever raised the flag lowers it: inside TreeChange both steps are left to that method.
    if (outer) {
        FTreeChange = false;
        RowSelected();
    }
}

// Builds the menu anew at each opening. The clicked row is made current first, which brings
// CurrentFolder up to date, and the actions that hold a copy of the folder keep it even if the
// tree moves on.
void TfrmFileMenteComm::TreeContextMenu(const QPoint &pos)
{
    const QModelIndex index = PTShellTree->indexAt(pos);
    if (index.isValid())
        PTShellTree->setCurrentIndex(index);
    popTree->clear();
    const QString folder = CurrentFolder();
    popTree->addAction(QStringLiteral("フォルダー作成(&Q)"), this, [this, folder] {
        const QString created = FileMenteOps::freeTargetPath(folder, QStringLiteral("新しいフォルダー"));
        if (!QDir().mkdir(created)) {
            ShowErrMsg(created + QStringLiteral("\r\n") + QStringLiteral("フォルダーを作成できませんでした"));
            return;
        }
        const QModelIndex made = m_dirModel->index(created);
        // The new folder becomes current and goes into rename mode, so its name can be typed at
        // once.
        if (made.isValid()) {
            PTShellTree->setCurrentIndex(made);
            PTShellTree->edit(made);
        }
    });
    QAction *del = popTree->addAction(QStringLiteral("フォルダー削除"), this, [this, folder] {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
            folder + QStringLiteral("\r\n") + QStringLiteral("このフォルダーをゴミ箱に移しますか？"), cmtConfirmation,
            cmbNo, { cmbYes, cmbNo }));
        dlg->exec();
        if (dlg->QuarnModalResult() != cmrYes)
            return;
        QString error;
        // The shown folder is gone after the move to the trash, so the screen goes on to its
        // parent.
        const QString parent = QFileInfo(folder).absolutePath();
        if (!FileMenteOps::moveToTrash(folder, &error))
            ShowErrMsg(error);
        else
            OpenFolder(parent);
    });
    popTree->addAction(QStringLiteral("フォルダーコピー"), this, [this] { FolderCopy(false); });
    popTree->addAction(QStringLiteral("フォルダー切り取り"), this, [this] { FolderCopy(true); });
    // Enabled only while a folder copied or cut earlier is remembered.
    popTree->addAction(QStringLiteral("フォルダー貼付"), this, [this] { FolderPaste(); })
        ->setEnabled(!FFolderPending.isEmpty());
    del->setShortcut(QKeySequence::Delete);
    popTree->addSeparator();
    popTree->addAction(QStringLiteral("更新(&V)"), this, [this, folder] { OpenFolder(folder); });
    popTree->addAction(
        QStringLiteral("上の階層へ移動(&W)"), this, [this, folder] { OpenFolder(QFileInfo(folder).absolutePath()); });
    popTree->addAction(QStringLiteral("エクスプローラで開く(&X)"), this, [folder] {
        if (!QFileInfo(folder).isDir()) {
            ShowErrMsg(folder + QStringLiteral("\r\n") + QStringLiteral("フォルダーが見つかりませんでした"));
            return;
        }
        if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
            ctx->open(folder);
    });
    popTree->addSeparator();
    const QString switches[] = { QStringLiteral("設計変更・Ornix系画面へ"), QStringLiteral("データ出力系画面へ"),
        QStringLiteral("見積・発注系画面へ") };
    // The numbers 1 to 3 are passed on to OpenOtherScreen; the entry whose number equals
    // FHiddenTreeSwitch is left out.
    for (int which = 1; which <= 3; ++which)
        if (which != FHiddenTreeSwitch)
            popTree->addAction(switches[which - 1], this, [this, which] { OpenOtherScreen(which); });
    popTree->popup(PTShellTree->viewport()->mapToGlobal(pos) + QPoint(0, 4));
}

// Remembers the path and the kind of action; nothing changes on disk before FolderPaste.
void TfrmFileMenteComm::FolderCopy(bool cut)
{
    FFolderPending = CurrentFolder();
    FFolderCut = cut;
}

// A copied folder stays remembered and can be pasted again, while a cut one is forgotten after its
// paste.
void TfrmFileMenteComm::FolderPaste()
{
    if (FFolderPending.isEmpty())
        return;
    const QString target = CurrentFolder();
    QString error;
    const QString made = FileMenteOps::copyFolderInto(FFolderPending, target, &error);
    // A failed copy leaves the source, the remembered path and the cut flag as they were, so the
    // paste can be tried again.
    if (made.isEmpty()) {
        ShowErrMsg(error);
        return;
    }
    if (FFolderCut) {
        // The source goes only once its copy is whole.
        if (!FileMenteOps::moveToTrash(FFolderPending, &error))
            ShowErrMsg(error);
        FFolderPending.clear();
        FFolderCut = false;
    }
    OpenFolder(target);
}

// Hands over the folder and the file of the current row. Without a selected row the file is left
// empty.
void TfrmFileMenteComm::OpenOtherScreen(int which)
{
    const int row = lvPartsList->selectedItems().isEmpty() ? -1 : CurrentRow();
    WorkWindowLink::openScreen(this, which, CurrentFolder(), row >= 0 ? SubItem(row, PartsRow::FullPath) : QString());
}

// ---------------------------------------------------------------------------------------------
// Part files and rows

bool TfrmFileMenteComm::ReadPartFile(TVaskFILE &file, const QString &path) { return readPartFile(file, path, false); }

bool TfrmFileMenteComm::ReadPartFileInfo(TVaskFILE &file, const QString &path)
{
    return readPartFile(file, path, true);
}

// Serves both depths: infoOnly for the rows of a listing, the full read for the current part.
// While one read runs, a nested call is refused and leaves its file argument alone; other failures
// reset the file to an empty value.
bool TfrmFileMenteComm::readPartFile(TVaskFILE &file, const QString &path, bool infoOnly)
{
    if (FdoGetFileInfo)
        return false;
    if (!path.endsWith(QStringLiteral(".qmf"), Qt::CaseInsensitive) || !QFileInfo(path).isFile()) {
        file = TVaskFILE();
        return false;
    }
    FdoGetFileInfo = true;
    bool ok = false;
    try {
        TQuarnQMF qmf;
        if (infoOnly ? qmf.SetFilePathInfo(path) : qmf.SetFilePath(path)) {
            qmf.GetFileData(file);
            ok = true;
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    if (!ok)
        file = TVaskFILE();
    // Reached after a caught exception as well; a flag left up would make every later read return
    // false.
    FdoGetFileInfo = false;
    return ok;
}

// Takes only paths ending in .qmf, in any letter case, and counts only a result of 1 as success.
// EQuarnError is caught first because its text comes from message().
bool TfrmFileMenteComm::WritePartFile(TVaskFILE &file, const QString &path)
{
    if (!path.endsWith(QStringLiteral(".qmf"), Qt::CaseInsensitive))
        return false;
    try {
        TQuarnQMF qmf;
        return qmf.WriteFileQMF(path, &file) == 1;
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    return false;
}

// Fills new rows and refreshes existing ones. FSyncing is raised because ItemChanged would take
// the check state set here for a click, and its former value is put back instead of false, since a
// caller may have raised it already.
QTreeWidgetItem *TfrmFileMenteComm::fillRow(QTreeWidgetItem *item, const QString &path, const TVaskFILE &file)
{
    const bool wasSyncing = FSyncing;
    FSyncing = true;
    const QStringList sub = PartsRow::SubItems(path, file);
    item->setFlags(
        HasCheckBoxes() ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
    item->setText(0, PartsRow::Caption(file));
    // Column c shows sub-item c - 1; value() gives an empty text where the list is too short.
    for (int c = 1; c < ColumnCount; ++c)
        item->setText(c, sub.value(c - 1));
    item->setData(0, SubItemsRole, sub);
    if (HasCheckBoxes())
        item->setCheckState(0, item->isSelected() ? Qt::Checked : Qt::Unchecked);
    ApplyRowColour(item);
    FSyncing = wasSyncing;
    return item;
}

void TfrmFileMenteComm::UpdatePartsRow(const QString &path, int row, const TVaskFILE &file)
{
    if (QTreeWidgetItem *item = lvPartsList->topLevelItem(row))
        fillRow(item, path, file);
}

// The kind is tested before the caption, so a row of kind 2 captioned 未 is yellow, not red. A row
// without a match gets an empty brush, which also takes away a colour set earlier.
void TfrmFileMenteComm::ApplyRowColour(QTreeWidgetItem *item)
{
    const QString kind = item->data(0, SubItemsRole).toStringList().value(PartsRow::KindChar);
    QColor colour;
    if (kind == QStringLiteral("2"))
        colour = Qt::yellow;
    else if (kind == QStringLiteral("4"))
        colour = Qt::cyan;
    else if (item->text(0) == QStringLiteral("未"))
        colour = Qt::red;
    else if (item->text(0) == QStringLiteral("？"))
        colour = Qt::gray;
    for (int c = 0; c < ColumnCount; ++c)
        item->setBackground(c, colour.isValid() ? QBrush(colour) : QBrush());
}

int TfrmFileMenteComm::RowCount() const { return lvPartsList->topLevelItemCount(); }

// Reads the stored list and not the visible cells, so it also reaches the sub-items that have no
// column. A row or index out of range gives an empty text.
QString TfrmFileMenteComm::SubItem(int row, int index) const
{
    const QTreeWidgetItem *item = lvPartsList->topLevelItem(row);
    return item ? item->data(0, SubItemsRole).toStringList().value(index) : QString();
}

QString TfrmFileMenteComm::RowCaption(int row) const
{
    const QTreeWidgetItem *item = lvPartsList->topLevelItem(row);
    return item ? item->text(0) : QString();
}

int TfrmFileMenteComm::CurrentRow() const
{
    QTreeWidgetItem *item = lvPartsList->currentItem();
    return item ? lvPartsList->indexOfTopLevelItem(item) : -1;
}

// Unlike CurrentRow, it also wants the current row to be selected: when ListFolder falls back to
// the first row, CurrentRow gives 0 and this gives -1.
int TfrmFileMenteComm::SelectedRow() const
{
    QTreeWidgetItem *item = lvPartsList->currentItem();
    return item && item->isSelected() ? lvPartsList->indexOfTopLevelItem(item) : -1;
}

// The numbers run from top to bottom and hold only until the list is sorted or rebuilt.
QList<int> TfrmFileMenteComm::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i)
        if (lvPartsList->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

// The listing uses the shorter read, so the current part is read in full here and its row
// refreshed from the result. A failed read leaves the row as it is.
void TfrmFileMenteComm::RowSelected()
{
    const int row = CurrentRow();
    if (row < 0 || FTreeChange)
        return;
    const QString path = SubItem(row, PartsRow::FullPath);
    if (ReadPartFile(FMyVaskFILE, path))
        UpdatePartsRow(path, row, FMyVaskFILE);
}

// The shown item is the current row if it is selected, otherwise null. Comparing it with the last
// one filters out signals that concern only other rows.
void TfrmFileMenteComm::SelectionChanged()
{
    if (FTreeChange)
        return;
    QTreeWidgetItem *shown = SelectedRow() >= 0 ? lvPartsList->currentItem() : nullptr;
    if (shown == m_selectedShown)
        return;
    m_selectedShown = shown;
    RowSelected();
}

// Works in one direction, from the selection to the ticks. The flag keeps ItemChanged from
// answering each tick set here.
void TfrmFileMenteComm::SyncChecksToSelection()
{
    if (FSyncing || !HasCheckBoxes())
        return;
    FSyncing = true;
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvPartsList->topLevelItem(i);
        item->setCheckState(0, item->isSelected() ? Qt::Checked : Qt::Unchecked);
    }
    FSyncing = false;
}

// Carries a changed tick over to the selection of its row. Changes in other columns, and those
// made by the code itself, are ignored.
void TfrmFileMenteComm::ItemChanged(QTreeWidgetItem *item, int column)
{
    if (FSyncing || column != 0)
        return;
    FSyncing = true;
    if (item->checkState(0) == Qt::Checked) {
        item->setSelected(true);
    } else {
        item->setSelected(false);
        // An unticked row also stops being the current one, so CurrentRow no longer returns it;
        // NoUpdate leaves the other rows selected.
        if (item == lvPartsList->currentItem())
            lvPartsList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    FSyncing = false;
    // The selection signal above came while the flag was up and was skipped by the sync, so it is
    // made up for here.
    SyncChecksToSelection();
}

// ---------------------------------------------------------------------------------------------
// Sorting and columns

void TfrmFileMenteComm::SortList()
{
    lvPartsList->sortItems(ColumnToSort, isShoujun ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Every caption is restored first, which takes the mark off the column sorted before; then ▲ for
// ascending or ▼ for descending goes in front of the present one.
void TfrmFileMenteComm::UpdateSortMarks()
{
    const QStringList &captions = columnCaptions();
    QTreeWidgetItem *header = lvPartsList->headerItem();
    for (int c = 0; c < ColumnCount; ++c)
        header->setText(c, captions.at(c));
    if (ColumnToSort >= 0 && ColumnToSort < ColumnCount)
        header->setText(
            ColumnToSort, (isShoujun ? QStringLiteral("▲") : QStringLiteral("▼")) + captions.at(ColumnToSort));
}

void TfrmFileMenteComm::ColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // A new column starts ascending; the same column flips its direction.
    if (column == ColumnToSort)
        isShoujun = !isShoujun;
    else {
        ColumnToSort = column;
        isShoujun = true;
    }
    // Copied to the pair of values that IniWrite stores, so the order is the same when the screen
    // opens next time.
    FClickColumn = ColumnToSort;
    FSortjun = isShoujun;
    SortList();
    UpdateSortMarks();
}

// Writes "column,width" pairs in screen order, the form ApplyColumnInfo reads: if column 2 stands
// first and is 80 wide, the first pair is "2,80".
QStringList TfrmFileMenteComm::ColumnOrderInfo() const
{
    const QHeaderView *h = lvPartsList->header();
    QStringList pairs;
    for (int i = 0; i < h->count(); ++i) {
        const int logical = h->logicalIndex(i);
        pairs << QStringLiteral("%1,%2").arg(logical).arg(h->sectionSize(logical));
    }
    return pairs;
}

// Places the columns from left to right: "3,100;0,60" puts column 3 first and column 0 second.
// Pairs without a valid column are skipped, and a width that is absent or not positive becomes 50.
void TfrmFileMenteComm::ApplyColumnInfo(const QString &info)
{
    QHeaderView *h = lvPartsList->header();
    const QStringList pairs = info.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < pairs.size() && i < h->count(); ++i) {
        const QStringList p = pairs.at(i).split(u',');
        bool ok = false;
        const int column = p.value(0).trimmed().toInt(&ok);
        if (!ok || column < 0 || column >= h->count())
            continue;
        bool widthOk = false;
        int width = p.value(1).trimmed().toInt(&widthOk);
        if (!widthOk || width <= 0)
            width = 50;
        // The present position is asked for again with each pair, because an earlier move may have
        // shifted the column.
        h->moveSection(h->visualIndex(column), i);
        h->resizeSection(column, width);
    }
    // Filled here as well, because no sectionMoved signal comes when the columns already stand in
    // the stored order.
    FListViewColOrder.resize(h->count());
    for (int i = 0; i < h->count(); ++i)
        FListViewColOrder[i] = h->logicalIndex(i);
}

// ---------------------------------------------------------------------------------------------
// Selection, keys and pending operations

void TfrmFileMenteComm::sbtnSelAllClick()
{
    if (lvPartsList->topLevelItemCount() == 0)
        return;
    // The first row decides for all: if only the second row is selected, the whole list gets
    // selected; if the first is, the selection is cleared.
    const bool select = !lvPartsList->topLevelItem(0)->isSelected();
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i)
        lvPartsList->topLevelItem(i)->setSelected(select);
    lvPartsList->setFocus();
}

// Describes the cell of column 0 to the style and asks where it draws the check box. Gives the row
// only when the point lies inside that box, and null in a list without check boxes.
QTreeWidgetItem *TfrmFileMenteComm::checkBoxAt(const QPoint &pos) const
{
    QTreeWidgetItem *item = HasCheckBoxes() ? lvPartsList->itemAt(pos) : nullptr;
    if (!item)
        return nullptr;
    QStyleOptionViewItem option;
    option.initFrom(lvPartsList);
    option.rect = lvPartsList->visualRect(lvPartsList->model()->index(lvPartsList->indexOfTopLevelItem(item), 0));
    // The style works out the box from these features, so the check indicator has to be announced.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    const QRect box = lvPartsList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, lvPartsList);
    return box.contains(pos) ? item : nullptr;
}

bool TfrmFileMenteComm::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a row's check box toggles only that row's mark (and so its selection); the
    // other selected rows stay selected.
    if (watched == lvPartsList->viewport()) {
        const QEvent::Type type = event->type();
        // A quick second click arrives as a double click and not as a press; without that case
        // every other fast click would be lost.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (QTreeWidgetItem *item = checkBoxAt(mouse->position().toPoint())) {
                    // Setting the state raises itemChanged, and ItemChanged passes it on to the
                    // selection. The press itself is swallowed, because the view would select this
                    // row alone.
                    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                    // A row ticked by the user becomes the current one, so its details show.
                    if (item->checkState(0) == Qt::Checked)
                        lvPartsList->selectionModel()->setCurrentIndex(
                            lvPartsList->indexFromItem(item), QItemSelectionModel::NoUpdate);
                    // The release belonging to this press must not reach the view either, as it
                    // never saw the press.
                    m_swallowRelease = true;
                    return true;
                }
            }
        } else if (type == QEvent::MouseButtonRelease && m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
    }
    if (watched == lvPartsList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Escape) {
            CancelPending();
            return true;
        }
        // The keys handled here return true, so the view's own reaction to Ctrl+C or Ctrl+A does
        // not run as well.
        if (ctrl) {
            switch (key->key()) {
            case Qt::Key_A:
                lvPartsList->selectAll();
                return true;
            case Qt::Key_Q:
                lvPartsList->clearSelection();
                return true;
            case Qt::Key_C:
                SetPending(tmCopy);
                return true;
            case Qt::Key_X:
                SetPending(tmCut);
                return true;
            case Qt::Key_V:
                sbtnPasteClick();
                return true;
            default:
                break;
            }
        }
    }
    return TQuarnCustomForm::eventFilter(watched, event);
}

// Serves Escape when another widget has the focus and leaves the key unhandled; in the list itself
// eventFilter takes it first.
void TfrmFileMenteComm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CancelPending();
        return;
    }
    TQuarnCustomForm::keyPressEvent(event);
}

// Pending files have not been touched on disk, so forgetting them is all it takes to cancel a copy
// or cut.
void TfrmFileMenteComm::CancelPending()
{
    FFileProcessMode = tmNone;
    ClearPendingFiles();
}

void TfrmFileMenteComm::ClearPendingFiles()
{
    FQmfList.clear();
    sbtnPaste->setEnabled(false);
    miPaste->setEnabled(false);
}

// Remembers full paths and not row numbers, so the files stay pending while another folder is
// opened and the list is rebuilt. With nothing selected an earlier list is replaced by an empty
// one and pasting is switched off.
void TfrmFileMenteComm::SetPending(TFileProcessMode mode)
{
    FFileProcessMode = mode;
    FQmfList.clear();
    for (int row : SelectedRows())
        FQmfList << SubItem(row, PartsRow::FullPath);
    const bool any = !FQmfList.isEmpty();
    sbtnPaste->setEnabled(any);
    miPaste->setEnabled(any);
}

// Copies all files first and, for a cut, moves the sources to the trash only after every copy has
// worked. Copied files stay pending for further pastes, cut ones are used up.
void TfrmFileMenteComm::sbtnPasteClick()
{
    // Ctrl+V gets here even while the paste button is disabled, so the state is tested again.
    if (FQmfList.isEmpty() || (FFileProcessMode != tmCopy && FFileProcessMode != tmCut))
        return;
    const QString target = CurrentFolder();
    QStringList copiedSources;
    bool failed = false;
    for (const QString &source : std::as_const(FQmfList)) {
        // Cutting into the folder the file is in leaves it where it is.
        if (FFileProcessMode == tmCut && FileMenteOps::sameFolder(QFileInfo(source).absolutePath(), target))
            continue;
        QString error;
        if (FileMenteOps::copyInto(source, target, &error).isEmpty()) {
            ShowErrMsg(error);
            failed = true;
            // The first failure ends the loop. The sources of a cut then all stay in place, and
            // the files remain pending.
            break;
        }
        copiedSources << source;
    }
    if (!failed && FFileProcessMode == tmCut) {
        QStringList kept;
        // Walks through the copied files only: one skipped above because it already lies in the
        // target must not go to the trash.
        for (const QString &source : std::as_const(copiedSources)) {
            QString error;
            if (!FileMenteOps::moveToTrash(source, &error))
                kept << error;
        }
        if (!kept.isEmpty())
            ShowErrMsg(kept.join(QStringLiteral("\r\n")));
        ClearPendingFiles();
        FFileProcessMode = tmNone;
    }
    ListFolder();
    sbtnPaste->setEnabled(!FQmfList.isEmpty());
    miPaste->setEnabled(!FQmfList.isEmpty());
}

void TfrmFileMenteComm::sbtnMoveClick()
{
    // Used here to collect the paths; the move follows at once, and sbtnPasteClick does nothing in
    // mode tmMove.
    SetPending(tmMove);
    if (FQmfList.isEmpty()) {
        ShowErrMsg(QStringLiteral("移動するファイルを選択してください"));
        FFileProcessMode = tmNone;
        return;
    }
    const QString title = QStringLiteral("移動先のフォルダーを選択してください");
    QString dest;
    if (g_folderPicker) {
        dest = g_folderPicker(this, title, CurrentFolder());
    } else {
        TfrmDirDlg dlg(this);
        dlg.setCaptionTitle(title);
        dlg.setInitialDir(CurrentFolder());
        if (dlg.exec() == QDialog::Accepted)
            dest = dlg.SelectPath();
    }
    // An empty target means that the user cancelled, and nothing is moved. After a failed file the
    // loop stops, and those moved before it stay in the new folder.
    if (!dest.isEmpty()) {
        for (const QString &source : std::as_const(FQmfList)) {
            QString error;
            if (FileMenteOps::moveInto(source, dest, &error).isEmpty()) {
                ShowErrMsg(error);
                break;
            }
        }
        ClearPendingFiles();
        FFileProcessMode = tmNone;
        ListFolder();
    }
    // SetPending has switched pasting on, so it is switched off again here, after a cancel too.
    sbtnPaste->setEnabled(false);
    miPaste->setEnabled(false);
}

void TfrmFileMenteComm::sbtnDeleteClick()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        ShowWarnMsg(QStringLiteral("削除する部品をチェックしてください"));
        return;
    }
    std::unique_ptr<TQuarnMessageDlg> dlg(
        CreateMessageDlg(this, QString::number(rows.size()) + QStringLiteral("個のファイルをゴミ箱に移しますか？"),
            cmtConfirmation, cmbNo, { cmbYes, cmbNo }));
    dlg->exec();
    if (dlg->QuarnModalResult() != cmrYes)
        return;
    {
        WaitCursor wait;
        QStringList errors;
        // The row numbers stay valid during this loop, because the list is rebuilt only after it.
        // A file that fails does not stop the others; the reasons are shown together at the end.
        for (int row : rows) {
            QString error;
            if (!FileMenteOps::moveToTrash(SubItem(row, PartsRow::FullPath), &error))
                errors << error;
        }
        ClearPendingFiles();
        FFileProcessMode = tmNone;
        ListFolder();
        if (!errors.isEmpty())
            ShowErrMsg(errors.join(QStringLiteral("\r\n")));
    }
}

// ---------------------------------------------------------------------------------------------
// Operation-flow panel, favourites, closing

void TfrmFileMenteComm::ShowGuide(bool on)
{
    plGuide->setVisible(on);
    // The button names what the next click will do, so it reads 非表示 while the panel is visible.
    sbtnFlow->setText(QStringLiteral("操作ﾌﾛｰ\n") + (on ? QStringLiteral("非表示") : QStringLiteral("表示")));
}

// isVisibleTo asks for the panel's own state within the form; isVisible would be false whenever
// the form itself is hidden.
void TfrmFileMenteComm::sbtnFlowClick() { ShowGuide(!plGuide->isVisibleTo(this)); }

// Replaces earlier steps, so a derived constructor can call it again after the base constructor. A
// layout item does not own its widget, hence the two deletes.
void TfrmFileMenteComm::SetGuideSteps(const QStringList &steps)
{
    while (QLayoutItem *item = plGuideSteps->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    static const QString numbers = QStringLiteral("①②③④⑤⑥⑦⑧⑨");
    for (int i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            auto *arrow = new QLabel(QStringLiteral("↓"), plGuide);
            arrow->setAlignment(Qt::AlignCenter);
            plGuideSteps->addWidget(arrow);
        }
        // Steps 1 to 9 get a circled digit, and the tenth starts with "10.".
        const QString number = i < numbers.size() ? QString(numbers.at(i)) : QString::number(i + 1) + u'.';
        auto *box = new QLabel(number + steps.at(i), plGuide);
        box->setObjectName(QStringLiteral("lbGuideStep") + QString::number(i + 1));
        box->setWordWrap(true);
        box->setFrameShape(QFrame::Box);
        box->setMargin(4);
        plGuideSteps->addWidget(box);
    }
}

// The tag follows from the position: with the three fixed entries in the menu, the first favourite
// gets 4 and the next 5.
void TfrmFileMenteComm::AddMenuItem(QMenu *menu, const QString &caption)
{
    const int tag = int(menu->actions().size()) + 1;
    QString shown = caption;
    // A menu takes a single "&" as a shortcut mark and shows "&&" as one sign; the data below
    // keeps the path unchanged.
    shown.replace(u'&', QStringLiteral("&&"));
    QAction *item = menu->addAction(QStringLiteral("<") + shown + QStringLiteral(">"));
    item->setData(caption);
    item->setProperty("tag", tag);
}

// The order is that of the menu and matters, as writeFavorites makes the first path the default
// part folder.
QStringList TfrmFileMenteComm::FavoritePaths() const
{
    QStringList paths;
    for (const QAction *item : popFavorite->actions()) {
        const int tag = item->property("tag").toInt();
        if (tag >= FirstFavoriteTag && tag <= LastFavoriteTag)
            paths << favoritePath(item);
    }
    return paths;
}

// Goes through a copy of the action list, because entries are removed on the way. The fixed
// entries with tags 1 to 3 stay.
void TfrmFileMenteComm::RemoveFavoriteItems(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        if (item->property("tag").toInt() >= FirstFavoriteTag) {
            menu->removeAction(item);
            delete item;
        }
    }
}

QString TfrmFileMenteComm::FavoritePath(const QAction *item) { return favoritePath(item); }

// With CHG at 1 the part folder is the only favourite. Otherwise the entries 1 to CNT are read and
// empty ones skipped. With no entries stored, the part folder becomes the first one and is saved
// at once, so the next load finds CNT at 1.
void TfrmFileMenteComm::LoadFavorites()
{
    MemIniFile &ini = quarnIni();
    const int chg = ini.readInteger(SecPartsMan, QStringLiteral("CHG"), 0);
    const int cnt = ini.readInteger(SecPartsMan, QStringLiteral("CNT"), 0);
    RemoveFavoriteItems(popFavorite);
    if (chg == 1) {
        AddMenuItem(popFavorite, QmfPath());
    } else if (cnt > 0) {
        for (int i = 1; i <= cnt; ++i) {
            const QString path = ini.readString(SecPartsMan, QString::number(i)).trimmed();
            if (!path.isEmpty())
                AddMenuItem(popFavorite, QuarnPaths::fromWindowsPath(path));
        }
    } else {
        const QString qmf = QmfPath();
        AddMenuItem(popFavorite, qmf);
        ini.writeInteger(SecPartsMan, QStringLiteral("CHG"), 0);
        ini.writeInteger(SecPartsMan, QStringLiteral("CNT"), 1);
        ini.writeString(SecPartsMan, QStringLiteral("1"), qmf);
        saveQuarnIni();
    }
}

// Numbers the entries from 1, as LoadFavorites reads them. CNT limits what is read back, so
// entries left over from a longer list are ignored, and CHG goes to 0 so that the stored list is
// used.
void TfrmFileMenteComm::writeFavorites()
{
    MemIniFile &ini = quarnIni();
    const QStringList paths = FavoritePaths();
    for (int i = 0; i < paths.size(); ++i)
        ini.writeString(SecPartsMan, QString::number(i + 1), paths.at(i));
    if (!paths.isEmpty()) {
        // The first favourite becomes the default part folder, both in the ini values and in
        // WorkStatus, where QmfPath looks first.
        ini.writeString(SecSetting, QStringLiteral("QmfPath"), paths.first());
        if (WorkStatus)
            WorkStatus->QuarnwIni.QmfPath = paths.first();
    }
    ini.writeInteger(SecPartsMan, QStringLiteral("CNT"), int(paths.size()));
    ini.writeInteger(SecPartsMan, QStringLiteral("CHG"), 0);
}

void TfrmFileMenteComm::FavoriteClick(QAction *item)
{
    const int tag = item->property("tag").toInt();
    if (tag == 1)
        AddCurrentToFavorites();
    else if (tag == 2)
        EditFavorites();
    else if (tag >= FirstFavoriteTag && tag <= LastFavoriteTag)
        OpenFolder(favoritePath(item));
}

// Changes only the menu; the entry reaches the ini file through writeFavorites when the form
// closes.
void TfrmFileMenteComm::AddCurrentToFavorites()
{
    const QString folder = CurrentFolder();
    if (!folder.isEmpty())
        AddMenuItem(popFavorite, folder);
}

void TfrmFileMenteComm::EditFavorites()
{
    TfrmSetSaveFolder dlg(this);
    dlg.setDirList(popFavorite);
    dlg.exec();
}

// Stores the layout under the keys that ReadIniValues and FormShow read, then the favourites, and
// saves the file once at the end.
void TfrmFileMenteComm::IniWrite()
{
    MemIniFile &ini = quarnIni();
    ini.writeString(SecPartsList, iniKey("ListViewColInfo") + QStringLiteral("A"), ColumnOrderInfo().join(u';'));
    const QList<int> sizes = splitter->sizes();
    const int width = sizes.isEmpty() ? MinTreeWidth : qBound(MinTreeWidth, sizes.first(), MaxTreeWidth);
    ini.writeInteger(SecPartsList, iniKey("TreeViewWidth"), width);
    ini.writeBool(SecPartsList, iniKey("DispGuide"), plGuide->isVisibleTo(this));
    ini.writeInteger(SecPartsList, iniKey("FClickColumn"), FClickColumn);
    ini.writeBool(SecPartsList, iniKey("FSortjun"), FSortjun);
    writeFavorites();
    saveQuarnIni();
}

void TfrmFileMenteComm::closeEvent(QCloseEvent *event)
{
    FClosing = true;
    // A form that was never shown has not loaded its settings or favourites, and writing them
    // would replace the stored ones with defaults.
    if (FisShowDone)
        IniWrite();
    FMyVaskFILE = TVaskFILE();
    TQuarnCustomForm::closeEvent(event);
}
