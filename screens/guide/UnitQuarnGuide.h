#pragma once
// The product navigation guide, the catalogue browser tab of the work window: the category
// tree and the favourites on the left, the searches by code, page and name on top, the
// breadcrumb and the back button, and the three hosted pages (the local or online catalogue,
// the category and page tiles, the page display).

#include "CategoryTree.h"
#include "GuideLogic.h"
#include "QuarnCustomForm.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMruList;
class TQuarnHtmlGrid;
class TfrmOnlineKensaku;
class TfrmPartsDisp;
class TfrmPartsFind;
struct TFavoriteNode;

class TfrmQuarnGuide : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(int BunruiIndex READ BunruiIndex WRITE setBunruiIndex)
    Q_PROPERTY(QString BunruiCode READ BunruiCode WRITE setBunruiCode)
public:
    explicit TfrmQuarnGuide(QWidget *parent = nullptr);
    ~TfrmQuarnGuide() override;

    // Opens the similar-product search window (set by the program, which knows that screen).
    static void setSimilarSearchOpener(std::function<void()> opener);
    // Closes that window when it is open (the guide closing takes it along).
    static void setSimilarSearchCloser(std::function<void()> closer);

    int BunruiIndex() const;
    void setBunruiIndex(int index);
    QString BunruiCode() const;
    // Selects the node of the code, or its parent when characters 4 and 5 of the code are "00".
    void setBunruiCode(const QString &code);
    // Shows a page in the page display; false (after the message) when it is not found.
    bool setPage(const QString &page);

    TGuideHistory FHistory;
    bool CanChange() const { return FCanChange; }
    void setCanChange(bool on) { FCanChange = on; }

    // The category tree: nodes by absolute index (0 is the root).
    const TCategoryNode *nodeAt(int absIndex) const;
    int absIndexOf(const TCategoryNode *node) const;
    int selectedAbsIndex() const;
    // Selects a category node without navigating (the breadcrumb of a page), making it visible.
    void selectNodeQuietly(int absIndex);
    // "<A href=\"0\">取扱商品一覧</A>" and " ＞ " with an anchor for each level of the node.
    QString BreadcrumbOf(int absIndex) const;
    void setGuideMes(const QString &html);
    QString guideMes() const;

    void showPage(QWidget *page);
    QWidget *activePage() const;
    TfrmPartsDisp *partsDisp() const { return frmPartsDisp; }
    TfrmPartsFind *partsFind() const { return frmPartsFind; }
    TfrmOnlineKensaku *onlineKensaku() const { return frmOnlineKensaku; }
    QProgressBar *progressBar() const { return ProgressBar; }
    bool backEnabled() const;
    void setHistoryButton();

    // Favourites.
    QTreeWidget *favoriteTree() const { return tvFavorite; }
    // Adds an entry under the selected folder (the entry's folder when an entry is selected);
    // false with a warning when an entry of that code exists (it is selected).
    bool AddFavorite(const QString &entryText);
    void MoveFolder(QTreeWidgetItem *source, QTreeWidgetItem *target);
    void AddFavoriteFolder();
    // Writes the favourites file now; false after the message when it failed.
    bool SaveFavorites();
    static QString favoritesFolder();

public slots:
    void sbtnFindMirvClick();
    void sbtnFindPageClick();
    void sbtnFindNameClick();
    void sbtnBackClick();
    // Selects the first node after the root with that category code, as a click on the tree
    // would; false when there is none.
    bool SelectBunruiByCode(const QString &code);
    void OnlineNavigate(const QString &path);
    void sbtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FirstShow();
    void BuildCategoryTree();
    void addTreeItems(QTreeWidgetItem *parent, const TCategoryNode &node);
    void LoadFavorites();
    void tvBunruiChange(QTreeWidgetItem *current);
    void showNode(int absIndex);
    // The absolute index of the first node after the root with that category code; -1 when none.
    int absIndexOfCode(const QString &code) const;
    void selTimerTick();
    void sgdGuideAnchorClick(const QString &anchor);
    void setFavoriteButtons();
    void tvFavoriteClick(QTreeWidgetItem *item);
    void favoriteEdited(QTreeWidgetItem *item);
    void sbtnRenameClick();
    void sbtnDeleteClick();
    void sbtnMoveClick();
    void sbtnAllDeleteClick();
    void sbtnExpandClick();
    void sbtnExpand2Click();
    void cmbMirvCodeChosen(int index);
    // Back from the result list of a code search to the plain edit ("検索").
    void EndCodeList();
    void blinkTick();
    void fillFavorites(QTreeWidgetItem *item, const TFavoriteNode &node);
    void setFavoriteIcons(QTreeWidgetItem *item);
    std::unique_ptr<TFavoriteNode> favoritesAsNodes() const;
    void saveSizes();
    void applySizes();
    int m_favoriteWidth = 220, m_favoriteHeight = 200;
    bool m_sizesApplied = false;

    bool doShow = false;
    bool FCanChange = true;
    int FSelectIndex = -1;
    int FCurrentIndex = -1; // the node shown last (for the history)
    std::unique_ptr<TCategoryNode> m_tree;
    std::vector<const TCategoryNode *> m_nodes;
    std::vector<QTreeWidgetItem *> m_items;

    QSplitter *splitter;
    QSplitter *leftSplitter;
    QTreeWidget *tvBunrui;
    QTreeWidget *tvFavorite;
    QStackedWidget *frmDisplay;
    TQuarnHtmlGrid *sgdGuide;
    QToolButton *sbtnBack;
    QLineEdit *edtMirvCode;
    QToolButton *sbtnFindMirv;
    QComboBox *cmbMirvCode;
    QLineEdit *edtPage;
    QToolButton *sbtnFindPage;
    QLineEdit *edtPartsName;
    QToolButton *sbtnFindName;
    QWidget *plRuiji;
    QPushButton *sbtnRuiji;
    QPushButton *sbtnClose;
    QProgressBar *ProgressBar;
    QPushButton *sbtnExpand;
    QPushButton *sbtnExpand2;
    QToolButton *sbtnNewFolder, *sbtnRename, *sbtnDelete, *sbtnMove, *sbtnAllDelete;
    QMenu *PopupMenu;
    QTimer *SelTimer;
    QTimer *CmbTimer;
    QTimer *Timer1;
    TMruList *MRUListMirv, *MRUListPage, *MRUListName;
    bool m_blinkOn = false;

    TfrmOnlineKensaku *frmOnlineKensaku = nullptr;
    TfrmPartsFind *frmPartsFind = nullptr;
    TfrmPartsDisp *frmPartsDisp = nullptr;
};

extern TfrmQuarnGuide *frmQuarnGuide;

// Makes "TfrmQuarnGuide" known to the work window (OpenShohinKensaku). Called once at start.
void RegisterQuarnGuideTaskForm();
