#pragma once
// The shared part-file management screen "ファイル管理": a folder tree, the list of the part
// files of the chosen folder, favourite folders, copy, cut, paste, move and delete of part
// files, and a page area under the list where each descendant screen puts its own panel.
// The redesign (kind 1), data-output (kind 2) and estimate (kind 3) screens derive from it;
// the kind selects the list settings of section "PartsList" of QuarnW.ini.
//
// The services on the current row's part (drawing, DXF, stored drawing, prices, materials,
// error report) are offered to the descendants below.

#include "KeldInterface.h"
#include "QuarnCustomForm.h"
#include "Quarn_FileMan.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QFileSystemModel;
class QModelIndex;
class TZoxDBMan;

enum TFileProcessMode
{
    tmNone,
    tmCopy,
    tmCut,
    tmPaste,
    tmMove,
    tmDelete
};

class TfrmFileMenteComm : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(QString DefaultDir READ DefaultDir WRITE setDefaultDir)
    Q_PROPERTY(QString DefaultFile READ DefaultFile WRITE setDefaultFile)
public:
    // kind: 1 redesign, 2 short code/price/output, 3 estimate/order.
    explicit TfrmFileMenteComm(QWidget *parent = nullptr, quint8 kind = 1);
    ~TfrmFileMenteComm() override;

    QString DefaultDir() const { return FDefaultDir; }
    void setDefaultDir(const QString &dir);
    QString DefaultFile() const { return FDefaultFile; }
    void setDefaultFile(const QString &file);

    // Relists the current folder.
    void UpdateDisp();
    // Writes the list settings and the favourites and saves QuarnW.ini.
    void IniWrite();
    // Appends a favourite item ("<" path ">") to menu; its tag is the number of items before
    // it plus one.
    void AddMenuItem(QMenu *menu, const QString &caption);
    // The favourites menu and its favourite items (tag 4 to 999) as paths.
    QMenu *FavoriteMenu() const { return popFavorite; }
    QStringList FavoritePaths() const;
    // Rereads the favourites from section PARTSMAN.
    void LoadFavorites();
    // Removes the favourite items (tags from 4) of a favourites menu.
    static void RemoveFavoriteItems(QMenu *menu);
    // The path a favourite item stands for.
    static QString FavoritePath(const QAction *item);

    // Reads a ".qmf" file; false for another extension, a missing file or a failed read, and
    // file is then empty, so that nothing of an earlier file is taken for this one.
    bool ReadPartFile(TVaskFILE &file, const QString &path);
    // The same for a row of the list: what the row shows, never the drawing bytes.
    bool ReadPartFileInfo(TVaskFILE &file, const QString &path);
    // Writes a ".qmf" file; false for another extension.
    bool WritePartFile(TVaskFILE &file, const QString &path);
    // Rewrites the caption and every sub-item of a row from a file image.
    void UpdatePartsRow(const QString &path, int row, const TVaskFILE &file);
    // Empties the pending list and disables paste.
    void ClearPendingFiles();

    // The list: rows, sub-items, selection.
    int RowCount() const;
    QString SubItem(int row, int index) const;
    QString RowCaption(int row) const;
    int CurrentRow() const;
    // The current row when it is also selected, else -1: the row a detail panel shows.
    int SelectedRow() const;
    QList<int> SelectedRows() const;
    QString CurrentFolder() const;
    // Opens a folder in the tree (and lists it).
    void OpenFolder(const QString &path);

    // Button actions (also the list menu and keys).
    void SetPending(TFileProcessMode mode);
    void sbtnPasteClick();
    void sbtnMoveClick();
    void sbtnDeleteClick();
    void sbtnSelAllClick();
    void sbtnFlowClick();
    void CancelPending();
    // Folder actions of the tree on the current folder.
    void FolderCopy(bool cut);
    void FolderPaste();
    void ColumnClick(int column);
    void FavoriteClick(QAction *item);

    // Drawing, DXF and price services on the current row's part (FMyVaskFILE).
    // kind "DRAW" (sender: the clicking control) makes and shows the drawing; "DXF" makes
    // the DXF and offers to save it.
    void MakeDrawingOrDxf(QObject *sender, const QString &kind);
    // Shows the drawing bytes stored in the current part.
    void ShowStoredDrawing();
    // Writes bytes[0..highIndex] to a temporary PDF (drawKind "3") or TIFF and shows it.
    bool ShowDrawingBytes(const QByteArray &bytes, qsizetype highIndex, char16_t drawKind);
    static void MakePriceText(const TVaskFILE &file, QString &text);
    // The web price calculation of the selected rows (mode of the web manager).
    bool CalcPricesOfChecked(int mode);
    // The price records of the selected rows as the web manager takes them.
    TVaskFILERec PriceRecordsOfChecked() const;
    void ReadMaterialInfo(const QString &code, QString &material, QString &mark, QString &netuCaption,
        QString &faceCaption, QString &netu, QString &face);
    // The error report: the web form online, the fax form offline (FCOMMAND_Kind set first).
    virtual void sbtnErrVaskClick();
    void FillPrintData(TUserPrintData &data, const TVaskFILE &file);

    // The drawing programs' run: job, DXF or drawing; answers the bridge's result, its
    // message and the produced file.
    using KeldRunner
        = std::function<int(const TUserPrintData &job, bool dxf, QString &resMessage, QString &resultPath)>;
    // Test seam: replaces the bridge run; an empty function brings the real bridge back.
    static void setKeldRunner(KeldRunner runner);

    TFileProcessMode FileProcessMode() const { return FFileProcessMode; }
    QStringList PendingFiles() const { return FQmfList; }
    QStringList ColumnOrderInfo() const;

    // Test seam: the folder dialog of the move (answer: the chosen folder, empty when
    // cancelled); an empty function brings the real dialog back.
    static void setFolderPicker(std::function<QString(QWidget *owner, const QString &title, const QString &start)> f);

    quint8 FKindForm = 1;
    qint32 FCOMMAND_Kind = 0;
    TVaskFILE FMyVaskFILE;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Selecting a row: reads its file into FMyVaskFILE and rewrites the row. The descendants
    // replace it.
    virtual void RowSelected();

    // The page area under the list for the descendant's panel.
    QStackedWidget *pcDetail;
    // The steps the operation-flow panel shows, one box each, top to bottom.
    void SetGuideSteps(const QStringList &steps);
    // The tree menu's switch to the screen of this kind (1 redesign, 2 data output, 3 estimate)
    // that a screen does not offer, 0 for none.
    int FHiddenTreeSwitch = 0;

private:
    void buildUi();
    void FormShow();
    void CommTimerTimer();
    void TreeChange(const QModelIndex &index);
    void ListFolder();
    bool readPartFile(TVaskFILE &file, const QString &path, bool infoOnly);
    void writeFavorites();
    void SyncChecksToSelection();
    // A selection change that selects or deselects the current row runs the row selection.
    void SelectionChanged();
    // The redesign list has no check boxes; the other kinds mark the selected rows with them.
    bool HasCheckBoxes() const { return FKindForm != 1; }
    void ItemChanged(QTreeWidgetItem *item, int column);
    QTreeWidgetItem *checkBoxAt(const QPoint &pos) const;
    void ApplyRowColour(QTreeWidgetItem *item);
    void SortList();
    void UpdateSortMarks();
    void ApplyColumnInfo(const QString &info);
    void ReadIniValues();
    void TreeContextMenu(const QPoint &pos);
    void OpenOtherScreen(int which);
    void AddCurrentToFavorites();
    void EditFavorites();
    void ShowGuide(bool on);
    // Roots the folder tree where the folder can be seen: the data folder for the part
    // folders, else the home folder, else the whole file system.
    void RootTreeFor(const QString &folder);
    QString QmfPath() const;
    QString iniKey(const char *name) const;
    QTreeWidgetItem *fillRow(QTreeWidgetItem *item, const QString &path, const TVaskFILE &file);
    TVaskFILE firstPartFile() const;

    QString FFolderPending;
    bool FFolderCut = false;
    QStringList FQmfList;
    TFileProcessMode FFileProcessMode = tmNone;
    QList<int> FListViewColOrder;
    int ColumnToSort = 1;
    bool isShoujun = true;
    int FClickColumn = 1;
    bool FSortjun = true;
    QString FDefaultDir, FDefaultFile;
    bool FisShowDone = false;
    bool FdoGetFileInfo = false;
    bool FTreeChange = false;
    bool FClosing = false;
    bool FSyncing = false;
    bool m_swallowRelease = false;
    // The row last handed to the row selection as selected (compared, never used).
    const QTreeWidgetItem *m_selectedShown = nullptr;
    bool FStop = false;
    TZoxDBMan *FZoxDBMan = nullptr;
    int m_favoriteFixedCount = 3;

    QFileSystemModel *m_dirModel;
    QSplitter *splitter;
    QSplitter *listSplitter;
    QWidget *plTree;
    QTreeView *PTShellTree;
    QPushButton *sbtnRefresh;
    QLabel *lbFilePath;
    QLabel *lbPartsCount;
    QTreeWidget *lvPartsList;
    QPushButton *sbtnCopy, *sbtnCut, *sbtnPaste, *sbtnMove, *sbtnDelete, *sbtnSelAll, *sbtnFavorite, *sbtnFlow,
        *sbtnClose, *sbtnErrVask;
    QMenu *popFavorite;
    QMenu *popList;
    QAction *miPaste;
    QMenu *popTree;
    QWidget *plGuide;
    QVBoxLayout *plGuideSteps;
    // The tree's root folder (empty: the whole file system); none before the first folder.
    std::optional<QString> FTreeRoot;
    QString FWantedFolder; // the folder last asked for, until the folder above it is read
    QTimer *CommTimer;
};
