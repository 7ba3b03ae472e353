#pragma once
// The catalogue page display hosted in the navigation guide: the group tiles of a page and the
// matrix of the open group, each product a card with its name, picture, code and
// product details and the actions catalogue PDF, price list, design and favourites.

#include "CatalogFiles.h"
#include "CategoryTree.h"
#include "IndexTables.h"
#include "PageCells.h"

#include <QWidget>

class QLabel;
class QMenu;
class QRadioButton;
class QPushButton;
class QComboBox;
class QTimer;
class TQuarnHtmlGrid;
class TfrmQuarnGuide;

class TfrmPartsDisp : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPartsDisp(TfrmQuarnGuide *guide, QWidget *parent = nullptr);
    ~TfrmPartsDisp() override;

    // Shows a page by number, or by product code ("*" at the end: starts with, at the start:
    // contains; the hits go to resList). False after the message when nothing is found.
    bool DispPage(const QString &page, const QString &code = {}, QStringList *resList = nullptr);
    // Loads and shows a page; false when it has no shown code or on an error (shown).
    bool GetPageInfo(const QString &page);
    QString GetGuideMes(const QString &page);
    void setPageName(const QString &name);
    QString NowPage() const { return FNowPage; }
    bool isHit() const { return FisHit; }
    // Adds the selected product to the favourites ("FV:" and the pop-up item).
    void AddSelectedToFavorites();
    void SaveSettings();

    TQuarnHtmlGrid *groupGrid() const { return sgdTop; }
    TQuarnHtmlGrid *matrixGrid() const { return sgdDetail; }
    PageCells::TPictures pictures() const;

    // Opens group tile col as a click on it.
    void sgdTopAnchorClick(int col, const QString &groupId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page name, elided to the width of its label.
    void showPageName();
    void DispGroup();
    bool DispDetail();
    bool SetGrid(const QString &matrixId);
    void DispParts(const QString &matrixId);
    int GetActiveGroupCol() const;
    void MarkActiveGroup(int col);
    void sgdDetailAnchorClick(int col, int row, const QString &anchor);
    void rbtnPhotoClick();
    void sbtnChgXYClick();
    void backFromGrid();
    QString selectedCode(QString *cellText = nullptr) const;

    TfrmQuarnGuide *m_guide;
    TPageContent m_content;
    QString FMirvCode;
    bool FisHit = false;
    bool FWorking = false;
    QString FPageName, FNowPage;
    bool FDispChged = false;
    bool FMatrixDir = false;

    QLabel *lbPageName;
    TQuarnHtmlGrid *sgdTop;
    TQuarnHtmlGrid *sgdDetail;
    QRadioButton *rbtnPhoto;
    QRadioButton *rbtnDraw;
    QPushButton *sbtnChgXY;
    QComboBox *cmbDisp;
    QMenu *PopupMenu;
    QTimer *Timer1;
};

extern TfrmPartsDisp *frmPartsDisp;
