/*
 * Edits a menu's favourite folders in a list and writes them back only on apply. setDirList must
 * come first, as it supplies the menu and fills the rows; adding, marking and moving then change
 * nothing but the list. The row texts are the whole state: the mark says whether a row survives,
 * and the hidden key column drives reordering. btnAplyClick reads the kept rows, rebuilds the menu
 * through the owner, has it stored and drops the rows marked for removal.
 */
#include "UnitSetSaveFolder.h"

#include "FileMenteCom.h"
#include "FileOperations.h"
#include "QuarnMessageDlg.h"
#include "UnitDirDlg.h"
#include "WaitCursor.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
// The mark is both what the user sees and the state that painting, deleting and applying compare
// against.
const QString Kept = QStringLiteral("○");
const QString Removed = QStringLiteral("×");
enum Column
{
    ColMark = 0,
    ColPath = 1,
    ColDefault = 2,
    ColKey = 3
};

// Keys are compared as text, so the zero padding is what makes text order equal number order:
// "0090" sorts before "0100", while "90" would sort after "100". This holds up to 9999.
QString key4(int value) { return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')); }
} // namespace

TfrmSetSaveFolder::TfrmSetSaveFolder(TfrmFileMenteComm *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmSetSaveFolder"));
    setWindowTitle(QStringLiteral("お気に入りの整理"));
    auto *root = new QVBoxLayout(this);

    m_model = new QFileSystemModel(this);
    PTShellTree = FileMenteOps::makeFolderTree(this, m_model);
    root->addWidget(PTShellTree, 2);

    btnInsert = new QPushButton(QStringLiteral("↓選択中のフォルダーを追加する↓"), this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    root->addWidget(btnInsert);

    auto *listRow = new QHBoxLayout;
    lvFolderList = new QTreeWidget(this);
    lvFolderList->setObjectName(QStringLiteral("lvFolderList"));
    lvFolderList->setColumnCount(4);
    lvFolderList->setHeaderLabels(
        { QStringLiteral("登録"), QStringLiteral("保存先フォルダーパス"), QString(), QString() });
    // The hidden columns still carry the default flag and the order key, which Row and MoveRow
    // read as item text.
    lvFolderList->hideColumn(ColDefault);
    lvFolderList->hideColumn(ColKey);
    lvFolderList->setRootIsDecorated(false);
    listRow->addWidget(lvFolderList, 1);
    plButtons = new QWidget(this);
    plButtons->setObjectName(QStringLiteral("plButtons"));
    auto *buttons = new QVBoxLayout(plButtons);
    auto moveButton = [&](QPushButton *&b, const char *name, const QString &caption, int tag) {
        b = new QPushButton(caption, plButtons);
        b->setObjectName(QLatin1String(name));
        b->setProperty("tag", tag);
        buttons->addWidget(b);
        // The click handler outlives this lambda call, so it captures the tag by value and not the
        // reference b.
        connect(b, &QPushButton::clicked, this, [this, tag] { MoveRow(tag); });
    };
    moveButton(sbtnTop, "sbtnTop", QStringLiteral("T"), 10);
    moveButton(sbtnUp, "sbtnUp", QStringLiteral("↑"), 20);
    moveButton(sbtnDown, "sbtnDown", QStringLiteral("↓"), 30);
    moveButton(sbtnBottom, "sbtnBottom", QStringLiteral("B"), 40);
    listRow->addWidget(plButtons);
    root->addLayout(listRow, 3);

    auto *bottom = new QHBoxLayout;
    lbCnt = new QLabel(this);
    lbCnt->setObjectName(QStringLiteral("lbCnt"));
    btnDelete = new QPushButton(QStringLiteral("登録削除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto *note = new QLabel(QStringLiteral("←ファイルは削除されません"), this);
    btnAply = new QPushButton(QStringLiteral("適用"), this);
    btnAply->setObjectName(QStringLiteral("btnAply"));
    btnSave = new QPushButton(QStringLiteral("適用して閉じる"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(lbCnt);
    bottom->addWidget(btnDelete);
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(btnAply);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    root->addLayout(bottom);

    // The lambda drops the signal's argument, so AddFolder runs with its empty default path and
    // takes the folder selected in the tree.
    connect(btnInsert, &QPushButton::clicked, this, [this] { AddFolder(); });
    connect(PTShellTree, &QTreeView::doubleClicked, this, [this] { AddFolder(); });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSetSaveFolder::btnDeleteClick);
    connect(btnAply, &QPushButton::clicked, this, [this] { btnAplyClick(); });
    // The dialog closes only after a successful apply; if the user answers no or nothing is kept,
    // it stays open with the edits.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (btnAplyClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The delete button's caption depends on the current row, so it has to follow each change of
    // selection.
    connect(lvFolderList, &QTreeWidget::currentItemChanged, this, [this] { refreshControls(); });
    refreshControls();
}

// Replaces the whole list with the menu's folders, discarding edits not yet applied. The menu
// pointer is kept for btnAplyClick, so the menu has to live until then.
void TfrmSetSaveFolder::setDirList(QMenu *menu)
{
    FDirList = menu;
    lvFolderList->clear();
    const QList<QAction *> items = menu->actions();
    bool first = true;
    for (int i = 0; i < items.size(); ++i) {
        // Actions with a tag below 4, which includes those without a tag, are not treated as
        // favourite folders.
        if (items.at(i)->property("tag").toInt() < 4)
            continue;
        const QString path = TfrmFileMenteComm::FavoritePath(items.at(i));
        if (first)
            FDefFolder = path;
        // The key is the action's position times ten: index 4 gives "005" plus "0", so "0050".
        // Skipped actions leave gaps, but the keys still rise by at least 10 from row to row,
        // which MoveRow needs.
        addRow(Kept, path, first ? QStringLiteral("1") : QStringLiteral("0"),
            QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')) + QStringLiteral("0"));
        first = false;
    }
    if (lvFolderList->topLevelItemCount() > 0)
        lvFolderList->setCurrentItem(lvFolderList->topLevelItem(0));
    refreshControls();
}

void TfrmSetSaveFolder::addRow(const QString &mark, const QString &path, const QString &isDefault, const QString &key)
{
    auto *item = new QTreeWidgetItem(lvFolderList, { mark, path, isDefault, key });
    paintRow(item);
}

void TfrmSetSaveFolder::paintRow(QTreeWidgetItem *item)
{
    // An empty brush clears the item's own colour, so a restored row returns to the view's normal
    // text colour.
    const QBrush brush = item->text(ColMark) == Removed ? QBrush(Qt::gray) : QBrush();
    for (int c = 0; c < lvFolderList->columnCount(); ++c)
        item->setForeground(c, brush);
}

// Gives the rows the keys 0010, 0020, 0030 and so on. The step of 10 leaves room for MoveRow to
// place a row between two neighbours by adding or subtracting 5.
void TfrmSetSaveFolder::renumber()
{
    for (int i = 0; i < lvFolderList->topLevelItemCount(); ++i)
        lvFolderList->topLevelItem(i)->setText(ColKey, key4((i + 1) * 10));
}

void TfrmSetSaveFolder::refreshControls()
{
    const int n = lvFolderList->topLevelItemCount();
    lbCnt->setText(QStringLiteral("%1件").arg(n));
    const bool any = n > 0;
    for (QPushButton *b : { btnDelete, sbtnTop, sbtnUp, sbtnDown, sbtnBottom })
        b->setEnabled(any);
    const QTreeWidgetItem *current = lvFolderList->currentItem();
    btnDelete->setText(
        current && current->text(ColMark) == Removed ? QStringLiteral("登録復活") : QStringLiteral("登録削除"));
}

int TfrmSetSaveFolder::RowCount() const { return lvFolderList->topLevelItemCount(); }

QStringList TfrmSetSaveFolder::Row(int row) const
{
    const QTreeWidgetItem *item = lvFolderList->topLevelItem(row);
    // A row number out of range gives an empty list, so callers must check before indexing.
    if (!item)
        return {};
    return { item->text(ColMark), item->text(ColPath), item->text(ColDefault), item->text(ColKey) };
}

void TfrmSetSaveFolder::setCurrentRow(int row) { lvFolderList->setCurrentItem(lvFolderList->topLevelItem(row)); }

bool TfrmSetSaveFolder::AddFolder(const QString &path)
{
    QString folder = path;
    if (folder.isEmpty())
        folder = m_model->filePath(PTShellTree->currentIndex());
    // Cleaning first gives forward slashes and removes ".." parts, so the length, prefix and
    // duplicate tests below all see one spelling.
    folder = FileMenteOps::withoutTrailingDelimiter(QDir::cleanPath(folder));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowErrMsg(QStringLiteral("有効なパスではありません"));
        return false;
    }
    // The root test goes by length: "C:/" has already lost its slash and arrives as "C:", two
    // characters.
    if (folder.size() <= 3) {
        ShowWarnMsg(QStringLiteral("ルートドライブは登録できません"));
        return false;
    }
    // The closing slash makes the prefix test work on whole folder names: c:/windows/ covers
    // c:/windows/fonts/ but not c:/windowsold/.
    const QString lower = folder.toLower() + u'/';
    for (const QString &system : TfrmDirDlg::systemFolders()) {
        const QString sys = FileMenteOps::withoutTrailingDelimiter(QDir::cleanPath(system)).toLower() + u'/';
        // An empty system folder entry shrinks to "/" here and would match each path that starts
        // with a slash; the size test skips it.
        if (sys.size() > 1 && lower.startsWith(sys)) {
            ShowWarnMsg(QStringLiteral("Windowsﾌｫﾙﾀﾞｰ以下は登録できません"));
            return false;
        }
    }
    // Rows marked for removal count too, so such a folder is brought back with the delete button
    // and not by adding it again.
    for (int i = 0; i < lvFolderList->topLevelItemCount(); ++i) {
        if (lvFolderList->topLevelItem(i)->text(ColPath).toLower() + u'/' == lower) {
            ShowWarnMsg(QStringLiteral("既に登録済です"));
            return false;
        }
    }
    // The new row goes to the end with an empty key; renumber must follow at once, because an
    // empty key would sort first on the next move.
    addRow(Kept, folder, QStringLiteral("0"), QString());
    renumber();
    refreshControls();
    return true;
}

void TfrmSetSaveFolder::btnDeleteClick()
{
    QTreeWidgetItem *item = lvFolderList->currentItem();
    if (!item)
        return;
    item->setText(ColMark, item->text(ColMark) == Kept ? Removed : Kept);
    paintRow(item);
    refreshControls();
}

// Moves the current row by giving it a key that sorts into the new place and then sorting the
// list. With keys 0010, 0020, 0030 and 0040, moving the third row up gives it 0020 - 5 = 0015, and
// moving the first row down gives it 0020 + 5 = 0025.
void TfrmSetSaveFolder::MoveRow(int tag)
{
    QTreeWidgetItem *item = lvFolderList->currentItem();
    if (!item)
        return;
    const int row = lvFolderList->indexOfTopLevelItem(item);
    const int last = lvFolderList->topLevelItemCount() - 1;
    plButtons->setEnabled(false);
    bool moved = true;
    switch (tag) {
    case 10:
        item->setText(ColKey, QStringLiteral("0000"));
        break;
    case 40:
        item->setText(ColKey, QStringLiteral("9999"));
        break;
    case 30:
        if (row >= last) {
            moved = false;
            break;
        }
        // When the next row is the last one, the move down is the same as a move to the bottom.
        if (row + 1 == last)
            item->setText(ColKey, QStringLiteral("9999"));
        else
            item->setText(ColKey, key4(lvFolderList->topLevelItem(row + 1)->text(ColKey).toInt() + 5));
        break;
    case 20:
        if (row <= 0) {
            moved = false;
            break;
        }
        item->setText(ColKey, key4(qMax(0, lvFolderList->topLevelItem(row - 1)->text(ColKey).toInt() - 5)));
        break;
    default:
        moved = false;
        break;
    }
    if (moved) {
        // Stable order by key, then every key renumbered to row x 10.
        QList<QTreeWidgetItem *> items;
        // Taken items no longer belong to the tree, so they must all be put back below; leaving
        // early would lose them.
        while (lvFolderList->topLevelItemCount() > 0)
            items << lvFolderList->takeTopLevelItem(0);
        std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            return a->text(ColKey).compare(b->text(ColKey), Qt::CaseInsensitive) < 0;
        });
        lvFolderList->addTopLevelItems(items);
        renumber();
        // Emptying the list lost the selection. Setting it again lets repeated clicks keep moving
        // the same row.
        lvFolderList->setCurrentItem(item);
    }
    plButtons->setEnabled(true);
    refreshControls();
}

bool TfrmSetSaveFolder::btnAplyClick()
{
    QStringList kept;
    for (int i = 0; i < lvFolderList->topLevelItemCount(); ++i)
        if (lvFolderList->topLevelItem(i)->text(ColMark) == Kept)
            kept << lvFolderList->topLevelItem(i)->text(ColPath);
    // An empty result is refused before anything is touched, so the menu cannot be emptied from
    // here.
    if (kept.isEmpty()) {
        ShowErrMsg(QStringLiteral("登録するフォルダーがありません"));
        return false;
    }
    {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
            QString::number(kept.size()) + QStringLiteral("個の保存先フォルダーを登録します\r\nよろしいですか？"),
            cmtConfirmation, cmbYes, { cmbYes, cmbNo }));
        dlg->exec();
        if (dlg->QuarnModalResult() != cmrYes)
            return false;
    }
    try {
        WaitCursor wait;
        // The dialog is locked while the menu is rewritten; both the normal path and the catch
        // block have to unlock it.
        setEnabled(false);
        if (FDirList && m_owner) {
            // The old entries go first and the kept paths are added in row order, so the menu
            // takes over the order of the list.
            TfrmFileMenteComm::RemoveFavoriteItems(FDirList);
            for (const QString &path : std::as_const(kept))
                m_owner->AddMenuItem(FDirList, path);
            m_owner->IniWrite();
        }
        // Going backwards keeps the indexes still to be visited valid when a row is taken out.
        // This runs after the menu work, so an exception there leaves the marked rows in the list.
        for (int i = lvFolderList->topLevelItemCount() - 1; i >= 0; --i)
            if (lvFolderList->topLevelItem(i)->text(ColMark) == Removed)
                delete lvFolderList->takeTopLevelItem(i);
        renumber();
        setEnabled(true);
    } catch (const std::exception &e) {
        setEnabled(true);
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
    refreshControls();
    std::unique_ptr<TQuarnMessageDlg> done(
        CreateMessageDlg(this, QStringLiteral("適用しました"), cmtInformation, cmbOK, { cmbOK }));
    done->exec();
    return true;
}
