#pragma once
// The similar-product search window: the TYPE of a mechanical standard part's order code
// lists the product's similar items from the similar-code table; the chosen item goes to the
// navigation guide tab ("TfrmQuarnGuide" of the work window), as a product code to its code
// search or as a category (and local page) to its category tree.
//
// What the guide offers (found by name): the edits "edtMirvCode" and "edtPage" with the
// invokables "sbtnFindMirvClick" and "sbtnFindPageClick", the button "sbtnRuiji", the blink
// timer "Timer1", the invokable "bool SelectBunruiByCode(QString)" (selects the first
// category node after the root with that category code as a click would; false when none)
// and the invokable "OnlineNavigate(QString)" (the online page opens that file).

#include <QPointer>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMruList;
class TQuarnSerch;

class TfrmSerchMirvCode : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSerchMirvCode(QWidget *mainWindow = nullptr);
    ~TfrmSerchMirvCode() override;

    // Creates the one window (owned by mainWindow) when missing, shows and raises it.
    static TfrmSerchMirvCode *ShowSingle(QWidget *mainWindow);

    // Fills the list and the counter for text with method (0 starts with, 1 contains,
    // 2 equals); the hit count.
    int RunSearch(const QString &text, int method);

    void sbtnKensakuClick();
    void sbtnFind1Click();
    void sbtnFind2Click();
    void lvListColumnClick(int column);

    // The column layout text ("0,80;1,150;2,60;3,200") and its reading.
    QString ColumnLayoutText() const;
    void ApplyColumnLayout(const QString &text);

    // Hidden fields of a result row, after the visible columns.
    enum THiddenField
    {
        hfProductCode,
        hfCategoryCode,
        hfLocalPage,
        hfSpare,
        hfCount
    };
    static QString HiddenField(const QTreeWidgetItem *item, THiddenField field);

    bool FdoSerch = false;
    QVector<int> FListViewColOrder;
    int ColumnToSort = 0;
    bool isShoujun = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SelectionChanged();
    void IncSearch();
    void SendDone();

    TQuarnSerch *FQuarnSerch = nullptr;
    QLineEdit *edtTypeCD;
    QComboBox *cbxJoken;
    QToolButton *sbtnKensaku;
    QPushButton *sbtnClear, *sbtnFind1, *sbtnFind2;
    QCheckBox *cbxIncSerch;
    QLabel *lbResult, *lbClose;
    QTreeWidget *lvList;
    TMruList *StdTypeCode;
};

// The similar-product search window while it exists.
extern TfrmSerchMirvCode *frmSerchMirvCode;
