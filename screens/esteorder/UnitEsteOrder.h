#pragma once
// "見積・発注": the part-file management screen with an order list. Ticked parts of the list
// are copied into the order grid, given an order number, a quantity and an option letter,
// and sent for a web estimate (written as a PDF), put into the web shop's cart or printed as
// a FAX order sheet.

#include "FileMenteCom.h"
#include "OrderFile.h"

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TfrmEsteOrder : public TfrmFileMenteComm
{
    Q_OBJECT
public:
    enum Column
    {
        colNo,
        colSel,
        colCode,
        colChuNo,
        colSuryo,
        colStoke,
        colCatalog,
        colCandidate,
        ColumnCount
    };

    explicit TfrmEsteOrder(QWidget *parent = nullptr);
    ~TfrmEsteOrder() override;

    // Button actions.
    void sbtnCheckSelClick();
    void sbtnSellAll2Click();
    void sbtnOrderDeleteClick();
    void sbtnMitumoriClick();
    void sbtnVEVOrderClick();
    void sbtnFAXClick();

    // mode 2 estimate, 20 cart: 1 done, 0 stopped with a message, negative on a refusal.
    int ExecuteWebOrder(int mode);
    // The option letter a part-list row offers.
    QString BestStockLetter(int row);
    static QString BestStockLetterOf(const QString &dataPath);

    int OrderRowCount() const;
    bool RowChecked(int row) const;
    void setRowChecked(int row, bool on);
    QTableWidget *OrderGrid() const { return sgOrderList; }

    // The one order of the FAX order sheet: a line for each ticked row; false after a refusal
    // (shown, the grid on the cell).
    bool BuildFaxOrderFile(TOrderFILE &order);
    // Test seam: the estimate PDF writer (default: the outside estimate library).
    using PdfWriter = std::function<bool(const TOrderFILERec &list, QString *error)>;
    static void setPdfWriter(PdfWriter writer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void AddOrderRow(const QString &code, const QString &catalog, const QString &candidate);
    void Renumber();
    void UpdateCount();
    bool AnyChecked() const;
    void CheckAll();
    QString Cell(int row, int col) const;
    // The row's order number into the part; false after the full-width refusal (shown).
    bool TakeChuNo(int row, TOderParts &part);

    QWidget *shtMitumori;
    QTableWidget *sgOrderList;
    QLabel *lbCount;
    QPushButton *sbtnCheckSel, *sbtnSellAll2, *sbtnOrderDelete, *sbtnMitumori, *sbtnVEVOrder, *sbtnFAX;
    QCheckBox *cbxPrintToku, *cbxPrev;
    QSpinBox *sedtPartsCnt;
    QMenu *popOrderList;
};

extern TfrmEsteOrder *frmEsteOrder;

// Makes the work window open this screen for "TfrmEsteOrder".
void RegisterEsteOrderTaskForm();
