#pragma once
// The part-design window: a tab of the work window hosting the design page "vask/VASK.html"
// of the program folder. It receives the page's requests, runs them through the page bridge,
// applies the results to its buttons and fields, keeps the drawing title block and offers the
// actions on the designed part (read, save, drawing, DXF, price, order, services).

#include "FlashChannel.h"
#include "PartRecords.h"
#include "QuarnCustomForm.h"
#include "Quarn_FlashMan.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class QuarnWebView;
class TMruList;
class TZoxDBMan;
class TfrmDispDraw;
struct TUserPrintData;

class TfrmVask : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(bool FNoCheck MEMBER FNoCheck)
    Q_PROPERTY(int FVASK_QueryMode READ queryMode WRITE setQueryMode)
public:
    enum QueryMode
    {
        tCatalogcd = 0,
        tSinacd = 1
    };

    TfrmVask(QWidget *owner, const QString &code, const QString &parts = {}, const QString &panel = {},
        const QString &position = {});
    ~TfrmVask() override;

    // The design state handed to the page by its start request.
    QString FCode, FParts, FPanel, FPos;

    int queryMode() const { return FVASK_QueryMode; }
    void setQueryMode(int mode) { FVASK_QueryMode = mode; }

    // The base colour of the blinking panels and the colour they blink with.
    static constexpr unsigned BaseColour = 0xFFE7CA; // blue FF, green E7, red CA
    static QColor baseColour();
    static QColor blinkColour();

    const TVaskParts &VaskParts() const { return FVaskParts; }
    const TVaskParts &VaskPartsOrg() const { return FVaskParts_Org; }
    bool SaveDone() const { return FSaveDone; }
    bool SaveClick() const { return FSaveClick; }
    bool DebugFlg() const { return FDebugFlg; }
    QString PageUrl() const { return FUrl; }
    QStringList PdfList() const { return FPDFList; }
    QuarnWebView *designBrowser() const { return VaskBrowser; }
    TQStack *guard() const { return FQStack; }

    // Operations of the window.
    bool HandleFlashMessage(const QString &text);
    void EnableOutputButtons(bool on);
    bool IsOrnixAllowed(const QString &code) const;
    static bool LoadPartFile(TVaskFILE &file, const QString &path);
    void Timer1Timer();
    void ClearPdfMenu();

    // Title block.
    void ShowTitleBlock(const TVaskFILE &file);
    void ReadTitleBlock(TVaskParts &parts) const;
    void FillPrintData(TUserPrintData &job) const;
    void SetTitleBlockEditable(bool on);
    void AddWebLog(const QString &text);
    void LoadSettings();
    void SaveSettings();

    // Debug customer codes allowed to open the debug panel (a program setting).
    static QStringList DebugCustomerCodes();
    // Opens or closes the debug panel (the user's customer code must be one of the codes).
    bool ToggleDebugPanel();

    // Modal screens of other parts of the program: the price calculation (code, materials,
    // single-price mode), the additional-machining service (code) and the settings dialog
    // (true: close the main window).
    static void setPriceCalcHook(std::function<void(const QString &, const QStringList &, bool)> hook);
    static void setOrnixHook(std::function<void(const QString &)> hook);
    // Input boxes of the debug actions (title, prompt -> text; empty: cancelled).
    static void setInputHook(std::function<QString(const QString &, const QString &)> hook);

    // The drawing programs the page functions use, made with a copy of the drawing job
    // (tests replace them); an empty function brings back the real programs.
    using DrawingRunnerFactory = std::function<std::unique_ptr<TVaskDrawingRunner>(const TUserPrintData &)>;
    static void setDrawingRunnerFactory(DrawingRunnerFactory factory);
    static std::unique_ptr<TVaskDrawingRunner> makeDrawingRunner(const TUserPrintData &job);

    // A message box of the window; the answer.
    static int askUser(QWidget *owner, const QString &text, int type, int active, const QList<int> &buttons);

    // Materials of a type in TB_NAME_MATERIAL_M.ini [DATA], in file order.
    static QStringList MaterialsOfType(const QString &code, const QString &catalogFolder);

public slots:
    void doShow();
    void setOpenFilePath(const QString &path);

    // Handlers.
    void sbtnReadPartsClick();
    void btnSaveNewClick();
    void btnPrintClick();
    void btnDXFClick();
    void btnCalcPriceClick();
    void btnOrnixClick();
    void btnOpenOrderClick();
    void btnKikakugaiClick();
    void btnDebugInputClick();
    void sbtnWeightCalcClick();
    void btnSVGReqClick();
    void N13Click();
    void N14Click(bool singlePrice);
    void sbtnErrVaskClick();
    void sbtnCloseClick();
    void LMDSimpleLabel1Click();
    void MRUList1Click(const QString &path);
    void PdfListClick(int n);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormShow();
    bool FormCloseQuery();
    void navigationStarting(const QUrl &url, bool *cancel);
    void applyRequest(TFlashData &data);
    void applyTypeInfo(TVaskXML &bridge);
    void showResultPdf(const QString &pdf, const QString &sinacd);
    // The shared drawing viewer, made when missing, showing drawings.
    TfrmDispDraw *drawingViewer();
    void closeDrawingViewer();
    std::unique_ptr<TVaskXML> makeBridge();
    int askPage(TVaskParts &record, int mode);
    bool isTooLong(const QString &sinacd) const;
    QString RequestShortCode();
    bool KakakuSho(const QString &code);
    int CalcAndDispKakaku(const QString &code, QString &message);
    void start(const QString &target);
    void log(const QString &line);
    void showHint(QWidget *at, const QString &text);
    void clearTitleField(const QString &which);
    void resetAfterCodeInput();

    friend class TfrmVaskAccess;

    QString FUrl;
    TQStack *FQStack = nullptr;
    QString FResPonseXML;
    TVaskParts FVaskParts;
    TVaskParts FVaskParts_Org;
    TVaskFILE FVaskFILE;
    bool FSaveClick = false;
    bool FSaveDone = false;
    bool FDebugFlg = false;
    bool FNoCheck = false;
    bool FClosing = false;
    QString FMRUFileName;
    int FVASK_QueryMode = tSinacd;
    TZoxDBMan *FZoxDBMan = nullptr;
    QStringList FPDFList;
    TVaskInitParam FInitParam;
    TFlashPacketJoiner FJoiner;

public:
    // Controls (object names as the form names them).
    QWidget *plTop;
    QToolButton *sbtnReadParts;
    TMruList *MRUList1;
    QLabel *LMDSimpleLabel1, *lbFilePath;
    QWidget *plMirvtan;
    QLabel *LMDSimpleLabel2;
    QLineEdit *edtMirvTanCode;
    QLabel *lbCatalogPDF;
    QMenu *popCatalogPDF;
    QList<QAction *> PdfListItems; // PdfList1 .. PdfList10
    QPushButton *sbtnErrVask, *sbtnClose;
    QTabWidget *PageControl;
    QWidget *shtBrowser, *TabShtMemo, *shLog;
    QuarnWebView *VaskBrowser, *CalcBrowser;
    QPlainTextEdit *Memo1, *memLog;
    QPushButton *btnClearMemo;
    QWidget *plInput;
    QLineEdit *edtUSinanm, *edtUSinacd, *edtBuban, *edtSuryo, *edtKenzu, *edtSekkei, *edtSeizu, *edtCompany;
    QPlainTextEdit *memBikou;
    QLabel *lbSinaName, *Label5, *lbChageDisp;
    QWidget *plSave, *plToku;
    QPushButton *btnPrint, *btnSaveNew, *btnCalcPrice, *btnDXF, *btnOrnix, *btnKikakugai, *btnOpenOrder, *LMDButton1;
    QToolButton *btnClear;
    QMenu *pmClear;
    QLabel *imgYa2;
    QPushButton *sbtnSettei;
    QToolButton *tbZoomUP, *tbZoomDN, *tbZoom1;
    QPushButton *btnDebugInput, *sbtnWeightCalc, *btnSVGReq, *btnDelphiReq, *sbtnLog;
    QToolButton *sbtnCalcPrice;
    QMenu *popCalcPrice;
    QLabel *shint;
    QTimer *Timer1;
};

// The window made last, while it exists.
extern TfrmVask *frmVask;

// Registers the part-design window with the work window's open operation.
void RegisterVaskTaskForm();
