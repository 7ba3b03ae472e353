#pragma once
// The task form "特注見積一覧": the special-order estimate requests of the logged-in customer
// (of every customer in administrator mode), searched by date, key, inquiry number and status,
// coloured by status, opened in the request form and settled from there; the drawings of the
// requests and the saving of an answer as a part file.

#include "Mitumori.h"
#include "QuarnCustomForm.h"
#include "Quarn_Setting.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmKikakugaiInput;

class TfrmKikakugaiList : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(QString CatalogCode READ CatalogCode WRITE setCatalogCode)
    Q_PROPERTY(QString SinaNM READ SinaNM WRITE setSinaNM)
    Q_PROPERTY(QString SinaCD READ SinaCD WRITE setSinaCD)
    Q_PROPERTY(bool DoInput READ DoInput WRITE setDoInput)
public:
    explicit TfrmKikakugaiList(QWidget *owner = nullptr);
    ~TfrmKikakugaiList() override;

    QString CatalogCode() const { return FCatalogCode; }
    void setCatalogCode(const QString &v) { FCatalogCode = v; }
    QString SinaNM() const { return FSinaNM; }
    void setSinaNM(const QString &v) { FSinaNM = v; }
    QString SinaCD() const { return FSinaCD; }
    void setSinaCD(const QString &v) { FSinaCD = v; }
    bool DoInput() const { return FDoInput; }
    void setDoInput(bool v) { FDoInput = v; }
    void setVaskParts(const TVaskParts &parts) { FVaskParts = parts; }
    const TVaskParts &VaskParts() const { return FVaskParts; }
    QString NewUke_No() const { return FNewUke_No; }
    void setNewUke_No(const QString &v) { FNewUke_No = v; }
    TERMode ERMode() const { return FERMode; }

    // The logged-in customer and the request opened last.
    TUserInfo UserInfo {};
    TUserInfo WebUserInfo {};
    TQuarnMitumori QuarnMitumori;

    // Steps and handlers (the controls call them; tests may too).
    void FormShow();
    void FormActivate();
    bool LoginForList();
    void sbtnKensakuClick();
    void sbtnERAnsClick();
    void sbtnERChgClick();
    void sbtnCancelClick();
    void sbtnPreviewClick();
    void btnSasikaeClick();
    void btnReDesignClick();
    void sbtnErrVaskClick();
    // True when a part file was written; with fromList false the closing message is left out.
    bool SavePartsFile(bool fromList);
    // The stored drawing of detail row seq into file; true when bytes were written.
    bool DNLoadZumen(const QString &sSEQ, const QString &sFileName);
    // Makes (and with dispsw shows) the drawing PDF of a special-order code.
    // Returns the drawing program's exit code (0: within the catalogue, no special order needed).
    int PDF_DRAW(const QString &sSinacd, const QString &sCatalogCD, bool dispsw, const QString &sKetaOver,
        QString *pdfPath = nullptr);
    void AddLog(const QString &text);
    void UpdateButtons();

    // The selected row's sub-item (0 to 36), empty without a selection.
    QString SelectedSubItem(int subItem) const;
    int RowCount() const;
    QString RowSubItem(int row, int subItem) const;

    // Seams for what a test cannot answer: the reason input box and the file open dialog.
    static void setInputSeam(std::function<QString(const QString &title, const QString &prompt)> seam);
    static void setOpenFileSeam(std::function<QString(const QString &filter)> seam);

    static QString ListColumnsSection() { return QStringLiteral("KikakugaiList"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void applyAdminMode();
    bool ValidateConditions();
    void fillRow(QTreeWidgetItem *item, const QStringList &sub);
    void OpenRequestForm();
    void openRequest(TERMode mode);
    bool loadRequestRow(const QString &ukeNo);
    void LoadColumnLayout();
    void SaveColumnLayout();
    void setDates(int daysBack);
    void showStoredDrawing(const QString &seq, const QString &drawKind);
    void reDraw();
    bool isOnline() const;
    QString tempDrawingName(const QString &drawKind) const;

    TVaskParts FVaskParts {};
    TERMode FERMode = emRoy;
    QString FSinaCD, FSinaNM, FCatalogCode, FNewUke_No;
    bool FDoInput = false;
    bool FisWorking = false;
    bool FShown = false;
    bool isShoujun = false;
    int ColumnToSort = -1;

public:
    QWidget *plTopAdmin, *plAdmin, *plButton, *plBottom;
    QLineEdit *edtLoginID, *edtTokucd, *edtShamei, *edtBusho, *edtTantou, *edtTel, *edtFax, *edtEMail;
    QLineEdit *edtKanriKey, *edtIraidayFrom, *edtIraidayTo, *edtToiawaseNo, *edtTokuCD_USER, *edtLoginID_USER;
    QLineEdit *edtCST_CD, *edtTantouCD;
    QToolButton *btnIraiday;
    QMenu *pmIariday;
    QPushButton *sbtnSelFrom, *sbtnSelTo, *sbtnClearDate;
    QCheckBox *cbxUke, *cbxMitumori, *cbxSaiMitumori, *cbxTorokuChu, *cbxTorokuSumi, *cbxFuka, *cbxMiokuri, *cbxCancel,
        *cbxSaveDone, *cbxKanriModeOFF;
    QPushButton *sbtnKensaku, *sbtnPreview, *sbtnERAns, *sbtnERChg, *sbtnSave, *sbtnCancel, *btnReDesign;
    QPushButton *sbtnErrVask, *sbtnClose, *btnSasikae;
    QLabel *lblResult;
    QTreeWidget *lvERList;
    QMenu *popListMenu;
    QAction *popPreview, *popERChg, *popERAns;
    QPlainTextEdit *memLog;
};

extern TfrmKikakugaiList *frmKikakugaiList;

// Registers the form with the work window ("TfrmKikakugaiList") and its part-record setter.
void RegisterKikakugaiListTaskForm();
