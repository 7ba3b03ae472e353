#pragma once
// The favourites editor "お気に入りの整理": the favourite folders of a part-file screen's
// menu as a list that can be added to, marked for removal, reordered and applied. Applying
// rebuilds the menu through the owner screen and stores it (QuarnW.ini, section PARTSMAN).

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFileMenteComm;

class TfrmSetSaveFolder : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetSaveFolder(TfrmFileMenteComm *owner);

    // The calling screen's favourites menu; fills the list.
    void setDirList(QMenu *menu);

    // Adds a folder (the tree's selected folder when path is empty); false when refused.
    bool AddFolder(const QString &path = {});
    // Toggles the current row between kept ("○") and to be removed ("×").
    void btnDeleteClick();
    // Moves the current row: tag 10 top, 20 up, 30 down, 40 bottom.
    void MoveRow(int tag);
    // Applies the list; false when nothing was applied.
    bool btnAplyClick();

    // Rows: mark, path, default flag, order key.
    int RowCount() const;
    QStringList Row(int row) const;
    void setCurrentRow(int row);

private:
    void addRow(const QString &mark, const QString &path, const QString &isDefault, const QString &key);
    void renumber();
    void refreshControls();
    void paintRow(QTreeWidgetItem *item);

    TfrmFileMenteComm *m_owner;
    QMenu *FDirList = nullptr;
    QString FDefFolder;
    QFileSystemModel *m_model;
    QTreeView *PTShellTree;
    QTreeWidget *lvFolderList;
    QLabel *lbCnt;
    QWidget *plButtons;
    QPushButton *btnInsert, *btnDelete, *sbtnTop, *sbtnUp, *sbtnDown, *sbtnBottom, *btnAply, *btnSave, *btnCancel;
};
