#pragma once
// "注文実績確認・部品データ生成": the logged-in customer's orders from the maker's order tables.
// The login is asked each time; the ticked rows are exported as CSV or made into part files,
// and a row's drawing is shown. Online only.

#include "OrderedGet.h"
#include "QuarnCustomForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmOrderedGet : public TQuarnCustomForm
{
    Q_OBJECT
public:
    enum Column
    {
        colSel,
        colState,
        colKind,
        colChuNo,
        colSinacd,
        colCatalog,
        colSuryo,
        colMisday,
        colShukka,
        ColumnCount
    };

    explicit TfrmOrderedGet(QWidget *parent = nullptr);
    ~TfrmOrderedGet() override;

    // Actions of the buttons and menus.
    void Login();
    void AdminUnlock();
    void SetDatePreset(int tag);
    void sbtnKensakuClick();
    void sbtnSelAllClick();
    void sbtnExportClick();
    void sbtnImportClick();
    void sbtnPewviewClick();
    void sbtnErrVaskClick();
    void sbtnCloseClick();
    void AddLog(const QString &text);

    TOrderedGetConditions Conditions() const;
    QList<TOrderedRow> CheckedRows() const;
    int RowCount() const;
    bool isWorking() const { return FisWorking; }
    QTreeWidget *List() const { return lvOrderedList; }

    // Test seams: the save dialog (proposed path, filter -> chosen path; empty: cancelled), the
    // masked password box (empty: cancelled), the drawing maker (order code, internal code),
    // and the clock of the presets and part files.
    static void setSaveAsker(std::function<QString(QWidget *, const QString &, const QString &)> asker);
    static void setPasswordAsker(std::function<QString(QWidget *)> asker);
    static void setDrawingMaker(std::function<void(const QString &, const QString &)> maker);
    static void setClock(std::function<QDateTime()> clock);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Timer1Timer();
    void FillRow(const TOrderedRow &row);
    void EnableResultButtons(bool on);
    void ToggleAll();
    bool AnyChecked() const;
    TOrderedRow RowOf(const QTreeWidgetItem *item) const;
    void SortBy(int column);
    void ShowInfo(const QString &message);
    bool AskYesCancel(const QString &message);

    bool FisWorking = false;
    bool isShoujun = true;
    int ColumnToSort = -1;

    QLineEdit *edtTokucd, *edtShamei, *edtBusho, *edtTantou;
    QLineEdit *edtMisdayFrom, *edtMisdayTo, *edtShukkaFrom, *edtShukkaTo, *edtSinacd, *edtChuNo;
    QPushButton *btnMisday, *btnShukka;
    QMenu *pmMisday, *pmShukka;
    QPushButton *sbtnKensaku, *sbtnPewview, *sbtnSelAll, *sbtnExport, *sbtnImport, *sbtnErrVask, *sbtnClose;
    QLabel *lblResult;
    QTreeWidget *lvOrderedList;
    QWidget *plLog;
    QPlainTextEdit *memLog;
    QPushButton *ssbtnLogClose;
    QTimer *Timer1;
};

extern TfrmOrderedGet *frmOrderedGet;

// Makes the work window open this screen for "TfrmOrderedGet".
void RegisterOrderedGetTaskForm();
