#pragma once
// The standard-code conversion tab: a standard part's order code of another catalogue is
// replaced by the product's own catalogue code, which opens in a new part-design window.
// Hidden batch buttons convert a CSV file line by line.

#include "QuarnCustomForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TMruList;

class TfrmSTDChg : public TQuarnCustomForm
{
    Q_OBJECT
public:
    explicit TfrmSTDChg(QWidget *parent = nullptr);
    ~TfrmSTDChg() override;

    void sbtnConvClick();
    void sbtn10StdClick();
    void sbtnIkkatuClick();
    void sbtnIkkatuSTDClick();
    void sbtnStopClick() { FStop = true; }
    void sbtnOpenRuijiClick();
    void sbtnCloseClick();

    // Converts the CSV file inputPath into "CNV_" + its name in the same folder; tenStd uses
    // the 10-standard conversion with the whole line as the code. Throws std::runtime_error
    // on a read or write failure (the old output file then stays as it was).
    void ConvertFile(const QString &inputPath, bool tenStd);

    // Chooses the batch input file ("csvファイル|*.csv"); tests replace it. Empty: cancelled.
    static std::function<QString(QWidget *)> ChooseCsvFile;

    bool FStop = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void OpenDesign(const QString &productCode, const QString &stdCatalogCode);
    void RunBatch(bool tenStd);

    QLineEdit *edtTypeCD;
    QToolButton *sbtnConv;
    QPushButton *sbtnClear, *sbtnOpenRuiji1, *sbtnOpenRuiji2, *sbtnClose;
    QPushButton *sbtnIkkatu, *sbtn10Std, *sbtnIkkatuSTD, *sbtnStop, *sbtnErrReport;
    QLabel *lbCnt, *Image4;
    TMruList *MRUList_Conv;
};

// The conversion tab while it exists.
extern TfrmSTDChg *frmSTDChg;
