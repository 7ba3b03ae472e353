#pragma once
// The standard check tab "設計済部品規格チェック・出力": one typed code (single check) or a
// list of up to 999 codes from a CSV/TXT/TSV file or the clipboard (batch check) is checked
// against the catalogue rules and through the drawing programs; a checked code can be priced,
// drawn, exported as DXF or reopened in a part-design tab, and the results saved as CSV.

#include "QuarnCustomForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QuarnWebView;
class TKeldInterMan;

class TfrmRakuRaku : public TQuarnCustomForm
{
    Q_OBJECT
public:
    // The columns of the result list.
    enum Column
    {
        colNo,
        colResult,
        colCode,
        colName,
        colPage,
        colMessage,
        ColumnCount
    };

    explicit TfrmRakuRaku(QWidget *parent = nullptr);
    ~TfrmRakuRaku() override;

    // Single check.
    void btnCheckClick();
    void btnClearClick();
    void btnNGClick();
    void btnKakakuClick();
    void btnZumenClick(bool dxf);
    // Batch check.
    void btnFileReadClick();
    void btnClipClick();
    void btnListClearClick();
    void btnSelAllClick();
    void btnStartCheckClick();
    void btnStopClick();
    void btnSaveResClick();
    void btnNG2Click();
    void btnKaKaku2Click();
    void btnZumen2Click(bool dxf);
    void sbtnErrVaskClick();
    void sbtnCloseClick();

    // Reads the codes of a file into the list (as "ﾌｧｲﾙから取込" after the dialog).
    void ReadCodeFile(const QString &path);
    // The catalogue code of a code, the database's failure shown (the trimmed code then).
    QString ResolveCatalogCode(const QString &code);
    // Sorts by a column as a header click does (not during a run).
    void SortByColumn(int column);

    // The dialogs, replaceable in tests: the file to read (empty: cancelled) and the results file.
    static std::function<QString(QWidget *owner, const QString &folder)> ChooseReadFile;
    static std::function<QString(QWidget *owner, const QString &proposed)> ChooseSaveFile;

    bool isShow = false;
    bool FStop = false;
    bool FisChecking = false;
    int ColumnToSort = 0;
    bool isShoujun = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSinglePanel(QWidget *panel);
    void buildBatchPage(QWidget *page);
    void edtSinacdChange();
    void EnableSingleTools(bool on);
    void ResetListButtons();
    void AfterListFilled(bool truncated);
    void AddRow(const QString &code);
    void SetAllChecked(bool on);
    void SetSelectedChecked(bool on);
    int CheckedCount() const;
    void UpdateRowTools();
    QTreeWidgetItem *SelectedRow() const;
    void RunBatch();
    void ShowWebPrice(const QString &code, const QString &catalogCode);
    void MakeDrawing(const QString &code, bool dxf);
    void OpenRedesign(const QString &code);
    void NavigateControlPage();
    void SetBatchControlsEnabled(bool on);
    void ReadSettings();
    void WriteSettings();

    QWidget *plCheck, *plBatch, *plRowTools;
    QLineEdit *edtSinacd;
    QPushButton *btnCheck, *btnClear, *btnNG, *btnKakaku, *btnZumen, *btnDXF;
    QLabel *lbSinaname, *lbCheckRes, *lbStep2, *lbStartHint;
    QPushButton *btnFileRead, *btnClip, *btnStartCheck, *btnStop, *btnListClear, *btnSelAll;
    QPushButton *btnKaKaku2, *btnZumen2, *btnDXF2, *btnNG2, *btnSaveRes, *btnDetail, *btnDetail2;
    QPushButton *sbtnErrVask, *sbtnClose;
    QCheckBox *cbxTitle;
    QSpinBox *sedtNo;
    QLabel *lbTotal, *lbCount;
    QProgressBar *ProgressBar1;
    QTreeWidget *lvPartsList;
    QMenu *PopupMenu1;
    QAction *N1, *N2;
    QuarnWebView *WebBrowser;
};

// The check tab while it exists.
extern TfrmRakuRaku *frmRakuRaku;

// Makes "TfrmRakuRaku" known to TfrmQuarnWork (OpenRakuRaku). Called once at program start.
void RegisterRakuRakuTaskForm();
