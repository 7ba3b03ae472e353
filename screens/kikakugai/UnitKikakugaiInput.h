#pragma once
// The special-order request form: one request in one of four modes. The request page shows
// the part, the customer, the status with its revision history (administrators), the method,
// the quantity ranges and the remark, all read-only; the answer page shows the maker's answer
// per range and settles it: saved as a part file, discarded with a reason, or, for a request
// that cannot be made, removed from the list.

#include "Mitumori.h"
#include "Quarn_Setting.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class TfrmKikakugaiList;

class TfrmKikakugaiInput : public QDialog
{
    Q_OBJECT
public:
    // The list that opens the form: its drawing display, download, part saving and selected row.
    explicit TfrmKikakugaiInput(TfrmKikakugaiList *list);
    ~TfrmKikakugaiInput() override;

    TERMode ERMode() const { return FERMode; }
    void setERMode(TERMode mode);
    void setMyUser(TUserInfo *user) { FMyUser = user; }
    void setMyMitumori(TQuarnMitumori *m) { FMyMitumori = m; }
    void setVaskParts(TVaskParts *parts) { FPVaskParts = parts; }
    bool Edited() const { return FEdited; }

    // Steps and handlers.
    void ClearForm();
    void ApplyLayout();
    void ShowCustomer();
    void ShowRequest();
    void ShowAnswer();
    void LoadRevisionLog();
    void ResetAnswerButtons();
    void AddLog(const QString &text);
    void sbtnDrawKikakugaiClick();
    void sbtnDXFClick();
    void btnMiokuriClick();
    void btnPartsSaveClick();
    void btnHakiClick();
    void sbtnPrintERClick();
    void btnCloseClick();
    void radioRules();
    void reasonRules();
    void cbxMailAddClick(bool byUser);
    void screenPrint();

    QStackedWidget *pgMain;
    QWidget *tsDraw, *tsKaitou;
    // Request page.
    QGroupBox *gboxParts, *GroupBox2, *gboxT1, *gboxT2, *gboxT3, *gboxT4, *gboxT5;
    QWidget *plTop, *plBottom;
    QLineEdit *edtCatalogCode, *edtSinaNM, *edtID, *edtTokucd, *edtCompany, *edtTel, *edtFax, *edtNoubuka, *edtNouName,
        *edtEmail, *edtMailAdd, *etdQueNo, *edtERKanrikey;
    QLineEdit *edtMin[5], *edtMax[5];
    QPushButton *sbtnDrawKikakugai, *sbtnDXF, *sbtnChgSuryo, *sbtnClearTokki, *btnExecute, *sbtnGamenCopy1, *btnClose;
    QLabel *lbStatus, *lbIraiDay, *lbVer, *lbRanges, *lbKeta, *lbMailAdd, *lbQueno, *lbERKanrikey, *lbHint;
    QPlainTextEdit *memRev, *memTokki, *memLog;
    QRadioButton *rbtnOnline, *rbtnFax;
    QCheckBox *cbxMailAdd;
    // Answer page.
    QGroupBox *gboxAns1, *gboxAns2;
    QWidget *plHead, *plR[5], *plMiokuri;
    QLabel *lbKanriKey, *lbHakkouday, *lbYukouKigen, *lbTax, *lbKaitou, *lbBikou, *lbAnsHint;
    QLineEdit *edtR_MIN[5], *edtR_MAX[5], *edtTanka[5], *edtNouki[5], *edtBikou[5], *edtSCD[5], *edtKGCD, *edtComment;
    QPlainTextEdit *memMsmAns;
    QRadioButton *rbtnHaki, *rbtnPartsSave, *rbtnMiokuri, *rbtnHenkou, *rbtnA1, *rbtnA2, *rbtnA3;
    QPushButton *btnHaki, *btnPartsSave, *btnMiokuri, *btnHenkou, *btnToriyame, *sbtnCopy, *sbtnPrintER,
        *LMDSpeedButton1, *btnClose2;
    QTimer *ActTimer, *EditTimer;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRequestPage();
    void buildAnswerPage();
    void LoadSettings();
    void SaveSettings();
    QString statusCode() const;
    // Runs a settlement batch; false (error shown) when it failed.
    bool runBatch(const QStringList &statements);

    TfrmKikakugaiList *FList;
    TERMode FERMode = emRoy;
    TUserInfo *FMyUser = nullptr;
    TQuarnMitumori *FMyMitumori = nullptr;
    TVaskParts *FPVaskParts = nullptr;
    QString FPDFPath;
    bool Fsuccess = false;
    QString FBtncaption;
    bool FEdited = false;
    bool FLayoutDone = false;
};
