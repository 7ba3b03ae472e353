#pragma once
// The category and page tiles of the navigation guide: the child categories of a node and its
// catalogue pages, or what the name search found.

#include "CatalogFiles.h"
#include "CategoryTree.h"
#include "IndexTables.h"

#include <QWidget>

class QTimer;
class TQuarnHtmlGrid;
class TfrmQuarnGuide;

class TfrmPartsFind : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPartsFind(TfrmQuarnGuide *guide, QWidget *parent = nullptr);

    // Shows the tiles of a category node (absolute index; nothing for -1).
    void setNode(int absIndex);
    bool FindAtName(const QString &text);

    TQuarnHtmlGrid *categoryGrid() const { return sgdTop; }
    TQuarnHtmlGrid *pageGrid() const { return sgdDetail; }
    const QList<TCategoryInfo> &categories() const { return FCategoryList; }
    const QList<TPageInfo> &pages() const { return FPageList; }

protected:
    // The page tiles fill the width: a new column count lays them out again.
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageColumns() const;
    void AddCategory(const TCategoryNode *node);
    void ResetGrids();
    void SizeGrids();
    void ShowCategories();
    void ShowPages();
    void showAll();
    void sgdTopAnchorClick(const QString &anchor);
    void sgdDetailAnchorClick(int col, int row, const QString &anchor);

    TfrmQuarnGuide *m_guide;
    QList<TCategoryInfo> FCategoryList;
    QList<TPageInfo> FPageList;
    TQuarnHtmlGrid *sgdTop;
    TQuarnHtmlGrid *sgdDetail;
    QTimer *Timer;
};

extern TfrmPartsFind *frmPartsFind;
