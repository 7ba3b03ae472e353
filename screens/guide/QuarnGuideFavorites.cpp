// The favourites of the navigation guide: the tree file, new folders, renaming, deleting and
// moving, and the entries the page display adds. Every change is saved at once.

#include "UnitQuarnGuide.h"

#include "FavoriteTree.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "UnitPartsDisp.h"
#include "UnitSelNode.h"
#include "WaitCursor.h"

#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

const QString kColonWarning = QStringLiteral("フォルダー名に':'コロン記号を使用することはできません。\r\n':'"
                                             "コロン記号はMirvコードのツリー部分の識別記号として使用されています。");
const QString kNot932
    = QStringLiteral("フォルダー名に使用できない文字が含まれています。\r\n別の名前を入力してください。");
// Holds the text an item had when it was last accepted. favoriteEdited compares against it to
// recognise a real rename and falls back to it when the new name is refused.
constexpr int kSavedTextRole = Qt::UserRole + 1;

// Callers go on only when the result is cmrYes, so every other way of leaving the dialog counts as
// a refusal. focused decides which button a bare Enter key is likely to hit.
TQuarnModalResult ask(QWidget *owner, const QString &text, TQuarnMsgDlgType type, TQuarnMsgDlgBtn focused)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, type, focused, { cmbYes, cmbNo }));
    dlg->exec();
    return dlg->QuarnModalResult();
}

// The colon in the text is all that tells an entry from a folder, which is why folder names must
// never contain one. A null item is no entry.
bool isEntry(const QTreeWidgetItem *item) { return item && item->text(0).contains(u':'); }

} // namespace

QString TfrmQuarnGuide::favoritesFolder() { return QuarnPaths::userFolder(); }

// The item must already hang in its place in the tree: without a parent it gets the home icon and
// cannot be renamed, as if it were the root.
void TfrmQuarnGuide::setFavoriteIcons(QTreeWidgetItem *item)
{
    // Changing icon, flags or data makes the tree emit itemChanged. The blocker restores the
    // earlier state on leaving, so callers may hold one of their own.
    const QSignalBlocker block(tvFavorite);
    item->setIcon(0,
        style()->standardIcon(item->parent() == nullptr ? QStyle::SP_DirHomeIcon
                : isEntry(item)                         ? QStyle::SP_FileIcon
                                                        : QStyle::SP_DirIcon));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (!isEntry(item) && item->parent())
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    item->setData(0, kSavedTextRole, item->text(0));
}

void TfrmQuarnGuide::fillFavorites(QTreeWidgetItem *item, const TFavoriteNode &node)
{
    for (const auto &child : node.Children) {
        auto *c = new QTreeWidgetItem(item, { child->Text });
        setFavoriteIcons(c);
        fillFavorites(c, *child);
    }
}

void TfrmQuarnGuide::LoadFavorites()
{
    // With the signals blocked, selecting the root reports nothing, so the buttons are set by hand
    // at the end.
    const QSignalBlocker block(tvFavorite);
    tvFavorite->clear();
    const std::unique_ptr<TFavoriteNode> root = FavoriteFile::Load(favoritesFolder());
    auto *top = new QTreeWidgetItem(tvFavorite, { root->Text });
    setFavoriteIcons(top);
    fillFavorites(top, *root);
    top->setExpanded(true);
    for (int i = 0; i < top->childCount(); ++i)
        if (!isEntry(top->child(i)))
            top->child(i)->setExpanded(true);
    tvFavorite->setCurrentItem(top);
    setFavoriteButtons();
}

std::unique_ptr<TFavoriteNode> TfrmQuarnGuide::favoritesAsNodes() const
{
    auto root = std::make_unique<TFavoriteNode>();
    QTreeWidgetItem *top = tvFavorite->topLevelItem(0);
    root->Text = top ? top->text(0) : FavoriteFile::RootText;
    // A std::function, because the lambda calls itself. add() hands back the new node, which
    // becomes the parent for the next level down.
    std::function<void(QTreeWidgetItem *, TFavoriteNode *)> copy = [&](QTreeWidgetItem *from, TFavoriteNode *to) {
        for (int i = 0; i < from->childCount(); ++i)
            copy(from->child(i), to->add(from->child(i)->text(0)));
    };
    if (top)
        copy(top, root.get());
    // Further top-level nodes are kept below the root.
    for (int i = 1; i < tvFavorite->topLevelItemCount(); ++i)
        copy(tvFavorite->topLevelItem(i), root->add(tvFavorite->topLevelItem(i)->text(0)));
    return root;
}

// Writes the whole tree anew each time. A failure is reported here, so callers need not do it; the
// change stays visible in the tree.
bool TfrmQuarnGuide::SaveFavorites()
{
    QString error;
    if (FavoriteFile::Save(favoritesFolder(), *favoritesAsNodes(), &error))
        return true;
    ShowErrMsg(QStringLiteral("お気に入りを保存できませんでした。\r\n") + error);
    return false;
}

void TfrmQuarnGuide::setFavoriteButtons()
{
    QTreeWidgetItem *item = tvFavorite->currentItem();
    const bool entry = isEntry(item);
    const bool notTop = item && item->parent();
    sbtnNewFolder->setEnabled(item && !entry);
    sbtnRename->setEnabled(notTop && !entry);
    sbtnDelete->setEnabled(notTop);
    sbtnMove->setEnabled(notTop);
    // The menu follows the buttons: N5 has the condition of the new-folder button, N3 that of the
    // rename button, and the other actions that of delete and move.
    for (QAction *a : PopupMenu->actions()) {
        if (a->objectName() == QLatin1String("N5"))
            a->setEnabled(item && !entry);
        else if (a->objectName() == QLatin1String("N3"))
            a->setEnabled(notTop && !entry);
        else
            a->setEnabled(notTop);
    }
}

void TfrmQuarnGuide::tvFavoriteClick(QTreeWidgetItem *item)
{
    if (!isEntry(item))
        return;
    // The tree takes no further clicks while the page is being displayed, and is enabled again
    // after a reported error as well.
    tvFavorite->setEnabled(false);
    try {
        // The product code is the part before the first colon: "AB-1: Page [X]" gives "AB-1".
        frmPartsDisp->DispPage(QString(), item->text(0).section(u':', 0, 0));
    } catch (const std::exception &) {
        ShowErrMsg(QStringLiteral("エラー：") + item->text(0));
    }
    tvFavorite->setEnabled(true);
}

void TfrmQuarnGuide::AddFavoriteFolder()
{
    QTreeWidgetItem *parent = tvFavorite->currentItem();
    if (!parent)
        return;
    if (isEntry(parent)) {
        ShowWarnMsg(QStringLiteral("フォルダーを選択してください"));
        return;
    }
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        if (!isEntry(parent->child(i)))
            names << parent->child(i)->text(0);
    auto *item = new QTreeWidgetItem(parent, { NewFolderName(names) });
    setFavoriteIcons(item);
    parent->setExpanded(true);
    tvFavorite->setCurrentItem(item);
    // Saved before the editor opens, so the folder is kept under its proposed name when the user
    // cancels the editing.
    SaveFavorites();
    tvFavorite->editItem(item);
}

void TfrmQuarnGuide::favoriteEdited(QTreeWidgetItem *item)
{
    const QString before = item->data(0, kSavedTextRole).toString();
    QString text = item->text(0);
    // Also ends calls for item changes that left the text alone.
    if (text == before)
        return;
    const QSignalBlocker block(tvFavorite);
    // Colons are removed before the other checks, which then judge what remains: "A:B" is kept as
    // "AB", while ":" becomes empty and the earlier name returns.
    if (text.contains(u':')) {
        text.remove(u':');
        item->setText(0, text);
        ShowWarnMsg(kColonWarning);
    }
    // A name the favourites file cannot hold would be lost on saving: refuse it now.
    if (!IsCodePage932Text(text) || text.trimmed().isEmpty()) {
        item->setText(0, before);
        if (!text.trimmed().isEmpty())
            ShowWarnMsg(kNot932);
        return;
    }
    item->setData(0, kSavedTextRole, text);
    SaveFavorites();
}

void TfrmQuarnGuide::sbtnRenameClick()
{
    QTreeWidgetItem *item = tvFavorite->currentItem();
    if (!item || !item->parent() || isEntry(item)) {
        ShowWarnMsg(QStringLiteral("名前を変更できるのはフォルダーだけです"));
        return;
    }
    tvFavorite->editItem(item);
}

void TfrmQuarnGuide::sbtnDeleteClick()
{
    QTreeWidgetItem *item = tvFavorite->currentItem();
    if (!item || !item->parent()) {
        ShowWarnMsg(QStringLiteral("削除する項目を選択してください"));
        return;
    }
    // Only a folder asks first, since its contents go with it; an entry is deleted at once.
    if (!isEntry(item)
        && ask(this, QStringLiteral("選択中のフォルダーとその中身を全て削除します。よろしいですか？"), cmtConfirmation,
               cmbYes)
            != cmrYes)
        return;
    // Deleting the item also takes it and everything below it out of the tree, so another item may
    // be current afterwards and the buttons must be set again.
    delete item;
    SaveFavorites();
    setFavoriteButtons();
}

void TfrmQuarnGuide::sbtnMoveClick()
{
    QTreeWidgetItem *item = tvFavorite->currentItem();
    if (!item || !item->parent()) {
        ShowWarnMsg(QStringLiteral("移動する項目を選択してください"));
        return;
    }
    TfrmSelNode dialog(this, this);
    dialog.SrcTree(tvFavorite);
    dialog.exec();
}

void TfrmQuarnGuide::sbtnAllDeleteClick()
{
    if (ask(this, QStringLiteral("登録されている全てのデータが削除されます。よろしいですか？"), cmtWarning, cmbNo)
        != cmrYes)
        return;
    const QSignalBlocker block(tvFavorite);
    tvFavorite->clear();
    // A new root is needed at once: new folders and entries are placed below an existing item, and
    // saving takes the first top-level item as root.
    auto *top = new QTreeWidgetItem(tvFavorite, { FavoriteFile::RootText });
    setFavoriteIcons(top);
    tvFavorite->setCurrentItem(top);
    SaveFavorites();
    setFavoriteButtons();
}

void TfrmQuarnGuide::MoveFolder(QTreeWidgetItem *source, QTreeWidgetItem *target)
{
    // Dropping on an entry means dropping into the folder that holds it.
    if (target && isEntry(target))
        target = target->parent();
    if (CheckMove(source, target, [](QTreeWidgetItem *i) { return i->parent(); }) != TMoveCheck::Ok)
        return;
    WaitCursor wait;
    const QSignalBlocker block(tvFavorite);
    QTreeWidgetItem *copy = source->clone();
    std::function<void(QTreeWidgetItem *)> icons = [&](QTreeWidgetItem *i) {
        setFavoriteIcons(i);
        for (int c = 0; c < i->childCount(); ++c)
            icons(i->child(c));
    };
    // The copy is attached before its icons are set, because they depend on the parent. The source
    // goes last, together with its children, so target must not lie below it; the caller's source
    // pointer is invalid afterwards.
    target->addChild(copy);
    icons(copy);
    delete source;
    target->setExpanded(true);
    tvFavorite->setCurrentItem(copy);
    tvFavorite->scrollToItem(copy);
    SaveFavorites();
    setFavoriteButtons();
}

bool TfrmQuarnGuide::AddFavorite(const QString &entryText)
{
    // Duplicates are judged by the code alone and across all folders: "AB-1: P1" blocks "AB-1:
    // P2". The existing entry is then selected and nothing is added.
    const QString code = entryText.section(u':', 0, 0);
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(tvFavorite); *it && !found; ++it)
        if (isEntry(*it) && (*it)->text(0).section(u':', 0, 0) == code)
            found = *it;
    if (found) {
        tvFavorite->setCurrentItem(found);
        tvFavorite->scrollToItem(found);
        ShowWarnMsg(code + QStringLiteral("は登録済みです"));
        return false;
    }
    QTreeWidgetItem *parent = tvFavorite->currentItem();
    if (!parent)
        parent = tvFavorite->topLevelItem(0);
    if (isEntry(parent))
        parent = parent->parent();
    // Reached with an empty tree, or when the current entry stands at the top level and has no
    // folder.
    if (!parent)
        return false;
    auto *item = new QTreeWidgetItem({ entryText });
    {
        const QSignalBlocker block(tvFavorite);
        parent->addChild(item);
        setFavoriteIcons(item);
    }
    parent->setExpanded(true);
    tvFavorite->setCurrentItem(item);
    tvFavorite->scrollToItem(item);
    // Scrolling to a long or deeply nested entry can shift the view sideways; this brings the left
    // edge back.
    tvFavorite->horizontalScrollBar()->setValue(0);
    SaveFavorites();
    return true;
}
