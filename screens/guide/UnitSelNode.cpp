#include "UnitSelNode.h"

#include "FavoriteTree.h"
#include "QuarnMessageDlg.h"
#include "UnitQuarnGuide.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kExpand = QStringLiteral("ツリーを展開");
const QString kCollapse = QStringLiteral("ツリーを畳む");

// The source item a copied folder stands for.
QTreeWidgetItem *sourceOf(QTreeWidgetItem *copy)
{
    return copy ? static_cast<QTreeWidgetItem *>(copy->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

TfrmSelNode::TfrmSelNode(TfrmQuarnGuide *guide, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_guide(guide)
{
    setObjectName(QStringLiteral("frmSelNode"));
    setWindowTitle(QStringLiteral("移動先を選択"));
    resize(641, 299);
    auto *column = new QVBoxLayout(this);
    tvFavorite = new QTreeWidget(this);
    tvFavorite->setObjectName(QStringLiteral("tvFavorite"));
    tvFavorite->setHeaderHidden(true);
    column->addWidget(tvFavorite, 1);
    auto *row = new QHBoxLayout;
    btnFullExpand2 = new QPushButton(kCollapse, this);
    btnFullExpand2->setObjectName(QStringLiteral("btnFullExpand2"));
    btnSel = new QPushButton(QStringLiteral("選択"), this);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnFullExpand2);
    row->addStretch(1);
    row->addWidget(btnSel);
    row->addWidget(btnCancel);
    column->addLayout(row);
    connect(btnFullExpand2, &QPushButton::clicked, this, &TfrmSelNode::btnFullExpand2Click);
    connect(btnSel, &QPushButton::clicked, this, &TfrmSelNode::btnSelClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelNode::copyFolders(QTreeWidgetItem *from, QTreeWidgetItem *to)
{
    for (int i = 0; i < from->childCount(); ++i) {
        QTreeWidgetItem *child = from->child(i);
        if (child->text(0).contains(u':'))
            continue; // entries are no targets
        auto *copy = new QTreeWidgetItem(to, { child->text(0) });
        copy->setIcon(0, child->icon(0));
        copy->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(child)));
        copyFolders(child, copy);
    }
}

void TfrmSelNode::SrcTree(QTreeWidget *tree)
{
    FTreeView = tree;
    FSelectedNode = tree->currentItem();
    tvFavorite->clear();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        auto *copy = new QTreeWidgetItem(tvFavorite, { top->text(0) });
        copy->setIcon(0, top->icon(0));
        copy->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(top)));
        copyFolders(top, copy);
    }
    tvFavorite->expandAll();
    btnFullExpand2->setText(kCollapse);
}

void TfrmSelNode::btnFullExpand2Click()
{
    if (btnFullExpand2->text() != kCollapse) {
        tvFavorite->expandAll();
        btnFullExpand2->setText(kCollapse);
    } else {
        tvFavorite->collapseAll();
        btnFullExpand2->setText(kExpand);
    }
}

void TfrmSelNode::btnSelClick()
{
    QTreeWidgetItem *target = sourceOf(tvFavorite->currentItem());
    switch (CheckMove(FSelectedNode, target, [](QTreeWidgetItem *i) { return i->parent(); })) {
    case TMoveCheck::NoTarget:
        ShowWarnMsg(QStringLiteral("移動先を選択してください"));
        return;
    case TMoveCheck::SameOrParent:
        ShowWarnMsg(QStringLiteral("移動先が同じです。他を選択してください"));
        return;
    case TMoveCheck::IntoItself:
        ShowWarnMsg(QStringLiteral("下位へは移動できません。他を選択してください"));
        return;
    case TMoveCheck::TopNode:
        ShowWarnMsg(QStringLiteral("移動する項目を選択してください"));
        return;
    case TMoveCheck::Ok:
        break;
    }
    m_guide->MoveFolder(FSelectedNode, target);
    FTreeView->horizontalScrollBar()->setValue(0);
    accept();
}
