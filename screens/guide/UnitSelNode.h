#pragma once
// The dialog in which the user picks the favourites folder that the selected favourite moves to.

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmQuarnGuide;

class TfrmSelNode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelNode(TfrmQuarnGuide *guide, QWidget *parent = nullptr);

    // Copies the folders of the guide's favourites tree and remembers its selected node.
    void SrcTree(QTreeWidget *tree);
    void btnFullExpand2Click();
    void btnSelClick();

private:
    void copyFolders(QTreeWidgetItem *from, QTreeWidgetItem *to);

    TfrmQuarnGuide *m_guide;
    QTreeWidget *FTreeView = nullptr;
    QTreeWidgetItem *FSelectedNode = nullptr;
    QTreeWidget *tvFavorite;
    QPushButton *btnFullExpand2;
    QPushButton *btnSel;
    QPushButton *btnCancel;
};
