// The part-design window: its controls, its start, the page's messages and the button rules.
#include "UnitVask.h"
#include "VaskServices.h"
#include "WrappingLayout.h"

#include "CommFunction.h"
#include "KeldInterface.h"
#include "MemIniFile.h"
#include "MruList.h"
#include "NamedControls.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "Quarn_FileMan.h"
#include "UnitDispDraw.h"
#include "UnitLogView.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Runs the part-design window, where a local HTML page in an embedded browser does the designing
// and native code does the checking, drawing and file work. The page's messages arrive in
// navigationStarting, which refuses the navigation, joins the split packets and later passes the
// whole text to HandleFlashMessage. Requests then go through applyRequest, which builds a fresh
// bridge, lets it answer the page and turns the result into FVaskParts.Kind and button states.
// FVaskParts is the shared state the button rules read, and FClosing stops further message
// handling once the window is on its way out. doShow must set FUrl before the page loads, because
// messages are matched against it.
TfrmVask *frmVask = nullptr;

namespace {

// The drawing programs for the page functions, with the window's drawing job.
class KeldRunner : public TVaskDrawingRunner
{
public:
    // The print job is handed over at construction, so it is in place before a check, drawing or
    // DXF can be asked for.
    explicit KeldRunner(const TUserPrintData &job) { m_keld.SetPrintData(job); }
    int KeldCheckCode(const QString &code) override { return m_keld.KeldCheckCode(code); }
    int KeldLumisk(const QString &code, const QString &catalogCode) override
    {
        // The interface has no argument for tWakuAri; the drawing and the DXF both pass the same
        // constant, so the two outputs of one part stay alike.
        return m_keld.KeldLumisk(code, catalogCode, tWakuAri);
    }
    int KeldMakeDXF(const QString &code, const QString &catalogCode) override
    {
        return m_keld.KeldMakeDXF(code, catalogCode, tWakuAri);
    }
    QString ResMessage() const override { return m_keld.ResMessage(); }
    QString Sinacd() const override { return m_keld.Sinacd(); }
    QString GetKeldPDFPath() override { return m_keld.GetKeldPDFPath(); }
    QString GetKeldDXFPath() override { return m_keld.GetKeldDXFPath(); }

private:
    TKeldInterMan m_keld;
};

// loadFinished reports just success or failure, so its handler below uses the last entry, index
// 15. Keep UNEXPECTED_ERROR there when adding names, or change the index with it.
const char *const kWebErrorNames[] = { "CERTIFICATE_COMMON_NAME_IS_INCORRECT", "CERTIFICATE_EXPIRED",
    "CLIENT_CERTIFICATE_CONTAINS_ERRORS", "CERTIFICATE_REVOKED", "CERTIFICATE_IS_INVALID", "SERVER_UNREACHABLE",
    "TIMEOUT", "ERROR_HTTP_INVALID_SERVER_RESPONSE", "CONNECTION_ABORTED", "CONNECTION_RESET", "DISCONNECTED",
    "CANNOT_CONNECT", "HOST_NAME_NOT_RESOLVED", "OPERATION_CANCELED", "REDIRECT_FAILED", "UNEXPECTED_ERROR" };

QWidget *makePanel(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    // Without automatic filling a plain child widget does not paint its own Window colour, and the
    // palette changes made by setPanelColour would not show.
    w->setAutoFillBackground(true);
    return w;
}

// A blinking panel around one button.
void frameIn(QWidget *panel, QWidget *button)
{
    auto *layout = new QHBoxLayout(panel);
    // The 3-pixel margin leaves a rim of the panel visible around the button; that rim is what
    // changes colour when the panel blinks.
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(button);
}

void setPanelColour(QWidget *panel, const QColor &colour)
{
    // palette() gives a read-only reference, so a copy is changed and set back; the other colour
    // roles keep their values.
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

// The path below root that relative names, or empty when it would leave root.
QString pathBelow(const QString &root, const QString &relative)
{
    // canonicalFilePath is empty for a folder that does not exist; root is then used as given.
    // cleanPath also drops a trailing slash, which the prefix test below relies on.
    const QString base
        = QDir::cleanPath(QFileInfo(root).canonicalFilePath().isEmpty() ? root : QFileInfo(root).canonicalFilePath());
    QString full = QDir::cleanPath(root + u'/' + relative);
    const QFileInfo info(full);
    // An existing target is resolved through links, so it is compared by its real location. A
    // target that does not exist cannot be resolved and is judged by its cleaned text, with ".."
    // already folded in.
    if (info.exists())
        full = info.canonicalFilePath();
    else
        full = QDir::cleanPath(base + u'/' + relative);
    // With base "C:/app", "pdf/a.pdf" gives "C:/app/pdf/a.pdf" and passes, while "../x.pdf" gives
    // "C:/x.pdf" and comes back empty. The added slash keeps a sibling such as "C:/app2" from
    // matching the prefix.
    if (QDir::isAbsolutePath(relative) || !full.startsWith(base + u'/'))
        return {};
    return full;
}

// Shared by all windows of the program; while it is empty, makeDrawingRunner uses the real drawing
// programs.
TfrmVask::DrawingRunnerFactory g_runnerFactory;

} // namespace

// Passing an empty factory brings the real drawing programs back.
void TfrmVask::setDrawingRunnerFactory(DrawingRunnerFactory factory) { g_runnerFactory = std::move(factory); }

std::unique_ptr<TVaskDrawingRunner> TfrmVask::makeDrawingRunner(const TUserPrintData &job)
{
    if (g_runnerFactory)
        return g_runnerFactory(job);
    return std::make_unique<KeldRunner>(job);
}

// Takes plain ints so that callers need not use the dialog's enum types, and converts them here.
// The result is a cmr code, not a cmb button code: compare it with cmrNo, not with cmbNo.
int TfrmVask::askUser(QWidget *owner, const QString &text, int type, int active, const QList<int> &buttons)
{
    QList<TQuarnMsgDlgBtn> kinds;
    for (int b : buttons)
        kinds << TQuarnMsgDlgBtn(b);
    // The box has an owner widget, but the unique_ptr deletes it on return, so answered boxes do
    // not pile up under the window.
    std::unique_ptr<TQuarnMessageDlg> box(
        CreateMessageDlg(owner, text, TQuarnMsgDlgType(type), TQuarnMsgDlgBtn(active), kinds));
    box->exec();
    return int(box->QuarnModalResult());
}

QColor TfrmVask::baseColour() { return QColor(0xCA, 0xE7, 0xFF); }

// Must differ from baseColour: the blink decides its next colour by comparing the panel's present
// colour with the base.
QColor TfrmVask::blinkColour() { return QColor(0xFF, 0xFF, 0x00); }

TfrmVask::TfrmVask(
    QWidget *owner, const QString &code, const QString &parts, const QString &panel, const QString &position)
    : TQuarnCustomForm(owner)
    , FCode(code)
    , FParts(parts)
    , FPanel(panel)
    , FPos(position)
{
    setObjectName(QStringLiteral("frmVask"));
    setWindowTitle(QStringLiteral("部品設計"));
    // Has to come first: the lines below, LoadSettings included, run after the controls exist, and
    // several of them use the controls directly.
    buildControls();
    // The global follows the newest window; the destructor allows for that.
    frmVask = this;
    FVASK_QueryMode = tSinacd;
    FEdited = false;
    FNoCheck = false;
    FSaveDone = false;
    FVaskParts_Org = TVaskParts {};

    // FormCreate
    FSaveClick = false;
    FDebugFlg = false;
    sbtnLog->setVisible(VaskServices::debugMode());
    FVaskFILE = TVaskFILE {};
    // One empty part is kept in the list from the start, so the first record exists even before a
    // file is loaded. LoadPartFile keeps the same rule.
    FVaskFILE.PartsRec = { TVaskParts {} };
    plInput->setMinimumHeight(105);
    // This browser is hidden and belongs to no layout, so its place is set by hand.
    CalcBrowser->setGeometry(-20, 101, 24, 14);
    // One stack serves the whole life of the window: makeBridge hands it to each bridge,
    // applyRequest waits on it and a reply from the page resets it.
    FQStack = new TQStack(this);
    LoadSettings();
    // Offline, or without a configured address, the helper browser stays unloaded and the window
    // still opens.
    if (VaskServices::isOnline() && !VaskServices::controlPageUrl().isEmpty()) {
        CalcBrowser->navigate(VaskServices::controlPageUrl());
        WaitMsec(100);
    }
}

TQuarnCustomForm *CreateVaskForm(QWidget *owner, const QStringList &args)
{
    // value() yields an empty string for a missing argument, so a short or empty list opens the
    // window without a code or position.
    return new TfrmVask(owner, args.value(0), args.value(1), args.value(2), args.value(3));
}

TfrmVask::~TfrmVask()
{
    // Set before anything is torn down, so that message handling which still gets a turn sees the
    // flag and stops.
    FClosing = true;
    // CalcBrowser is a child widget and is destroyed after this body, so it has to be released
    // here while it still exists.
    VaskServices::releaseWorkBrowser(CalcBrowser);
    // A newer window may have taken over the global; clearing it unconditionally would lose that
    // one.
    if (frmVask == this)
        frmVask = nullptr;
}

void TfrmVask::buildControls()
{
    // Three parts are stacked: the top bar, the page area, which takes the spare height, and the
    // input panel. Controls are created first, then given their starting visibility and enabled
    // state, and connected last.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    plTop = makePanel(this, "plTop");
    auto *top = new QHBoxLayout(plTop);
    top->setContentsMargins(4, 2, 4, 2);
    sbtnReadParts = MakeToolButton(plTop, "sbtnReadParts", QStringLiteral("部品読込"));
    // Hidden hand-over field for the recent-files list: the callback reads the chosen path from
    // its text.
    auto *mruPick = new QLineEdit(plTop);
    mruPick->setObjectName(QStringLiteral("edtMRUPick"));
    mruPick->hide();
    MRUList1 = new TMruList(QStringLiteral("frmVask.MRUList"), this);
    MRUList1->setObjectName(QStringLiteral("MRUList1"));
    MRUList1->attach(sbtnReadParts, mruPick, [this, mruPick] { MRUList1Click(mruPick->text()); });
    LMDSimpleLabel1 = MakeLabel(plTop, "LMDSimpleLabel1", QStringLiteral("保存先："));
    lbFilePath = MakeLabel(plTop, "lbFilePath", {});
    lbFilePath->setMinimumWidth(120);
    // With the Ignored policy a long path cannot push the window wider; the label takes the space
    // left over, with 120 pixels as its minimum.
    lbFilePath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    plMirvtan = makePanel(plTop, "plMirvtan");
    auto *mirv = new QHBoxLayout(plMirvtan);
    mirv->setContentsMargins(0, 0, 0, 0);
    LMDSimpleLabel2 = MakeLabel(plMirvtan, "LMDSimpleLabel2", QStringLiteral("Mirv短コード："));
    edtMirvTanCode = MakeEdit(plMirvtan, "edtMirvTanCode", 30);
    edtMirvTanCode->setReadOnly(true);
    mirv->addWidget(LMDSimpleLabel2);
    mirv->addWidget(edtMirvTanCode);
    plMirvtan->hide();
    lbCatalogPDF = MakeLabel(plTop, "lbCatalogPDF", QStringLiteral("▼ カタログＰＤＦ"));
    popCatalogPDF = new QMenu(this);
    popCatalogPDF->setObjectName(QStringLiteral("popCatalogPDF"));
    // The ten menu entries are made once and stay hidden until applyTypeInfo gives them a title.
    // Their numbers start at 1, so entry PdfList1 belongs to index 0 of FPDFList.
    for (int i = 1; i <= 10; ++i) {
        QAction *a = popCatalogPDF->addAction(QString());
        a->setObjectName(QStringLiteral("PdfList%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { PdfListClick(i); });
        PdfListItems << a;
    }
    sbtnErrVask = MakeButton(plTop, "sbtnErrVask", QStringLiteral("エラーを報告"));
    sbtnClose = MakeButton(plTop, "sbtnClose", QStringLiteral("閉じる"));
    top->addWidget(sbtnReadParts);
    top->addWidget(LMDSimpleLabel1);
    top->addWidget(lbFilePath, 1);
    top->addWidget(plMirvtan);
    top->addWidget(lbCatalogPDF);
    top->addWidget(sbtnErrVask);
    top->addWidget(sbtnClose);
    root->addWidget(plTop);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    // With the tab bar hidden the user cannot switch pages from it; the log pages have to be
    // brought up by code.
    PageControl->tabBar()->hide();
    shtBrowser = new QWidget;
    shtBrowser->setObjectName(QStringLiteral("shtBrowser"));
    auto *sb = new QVBoxLayout(shtBrowser);
    sb->setContentsMargins(0, 0, 0, 0);
    VaskBrowser = new QuarnWebView(shtBrowser);
    VaskBrowser->setObjectName(QStringLiteral("VaskBrowser"));
    sb->addWidget(VaskBrowser);
    TabShtMemo = new QWidget;
    TabShtMemo->setObjectName(QStringLiteral("TabShtMemo"));
    auto *sm = new QVBoxLayout(TabShtMemo);
    Memo1 = new QPlainTextEdit(TabShtMemo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnClearMemo = MakeButton(TabShtMemo, "btnClearMemo", QStringLiteral("クリア"));
    sm->addWidget(Memo1);
    sm->addWidget(btnClearMemo);
    shLog = new QWidget;
    shLog->setObjectName(QStringLiteral("shLog"));
    auto *sl = new QVBoxLayout(shLog);
    memLog = new QPlainTextEdit(shLog);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    sl->addWidget(memLog);
    PageControl->addTab(shtBrowser, QStringLiteral("Vask"));
    PageControl->addTab(TabShtMemo, QStringLiteral("ログ"));
    PageControl->addTab(shLog, QStringLiteral("Web連携ログ"));
    PageControl->setCurrentWidget(shtBrowser);
    root->addWidget(PageControl, 1);

    plInput = makePanel(this, "plInput");
    auto *grid = new QGridLayout(plInput);
    // One line of buttons fills the panel's 105 pixels; further lines make it taller.
    grid->setContentsMargins(4, 2, 4, 1);
    // The button layout below takes over this spacing, so the gaps between buttons match the grid.
    grid->setSpacing(2);
    Label5 = MakeLabel(plInput, "Label5", QStringLiteral("図面情報："));
    grid->addWidget(Label5, 0, 0);
    struct Field
    {
        // Address of the member pointer, so that the loop can create the edit and store it in the
        // right member.
        QLineEdit **edit;
        const char *name;
        const char *caption;
        int max;
        int row, col;
    };
    const Field fields[] = {
        { &edtUSinanm, "edtUSinanm", "名称", 80, 0, 1 },
        { &edtUSinacd, "edtUSinacd", "図番", 74, 0, 3 },
        { &edtBuban, "edtBuban", "部番", 4, 0, 5 },
        { &edtSuryo, "edtSuryo", "数量", 5, 0, 7 },
        { &edtCompany, "edtCompany", "社名", 30, 1, 1 },
        { &edtKenzu, "edtKenzu", "検図", 10, 1, 3 },
        { &edtSekkei, "edtSekkei", "設計", 10, 1, 5 },
        { &edtSeizu, "edtSeizu", "製図", 10, 1, 7 },
    };
    for (const Field &f : fields) {
        // The caption goes into the named column and the edit into the next one: for the entry at
        // column 3, the caption is in 3 and the edit in 4. The last pair ends in column 8, which
        // is why the button row spans nine columns.
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), plInput), f.row, f.col);
        *f.edit = MakeEdit(plInput, f.name, f.max);
        grid->addWidget(*f.edit, f.row, f.col + 1);
        (*f.edit)->installEventFilter(this);
    }
    edtCompany->setText(QStringLiteral("株式会社Korvel"));
    // textEdited fires for typing but not for setText, so writing the upper-case text back does
    // not call this again. It also means that text set by code is not converted here.
    connect(edtUSinacd, &QLineEdit::textEdited, edtUSinacd, [this](const QString &t) {
        const int at = edtUSinacd->cursorPosition();
        edtUSinacd->setText(t.toUpper());
        // setText moves the cursor to the end; without this, typing in the middle of the text
        // would jump after each key.
        edtUSinacd->setCursorPosition(at);
    });
    grid->addWidget(new QLabel(QStringLiteral("備考"), plInput), 2, 0);
    memBikou = new QPlainTextEdit(plInput);
    memBikou->setObjectName(QStringLiteral("memBikou"));
    memBikou->setMaximumHeight(24);
    memBikou->installEventFilter(this);
    // Limits the remarks to 200 characters. With 205 typed or pasted, setPlainText cuts to 200 and
    // fires this signal again; the inner call finds 200, which is not above the limit, and ends.
    connect(memBikou, &QPlainTextEdit::textChanged, memBikou, [this] {
        const QString t = memBikou->toPlainText();
        if (t.size() > 200) {
            memBikou->setPlainText(t.left(200));
            // setPlainText puts the cursor at the start, so it is moved back to the end where
            // typing goes on.
            memBikou->moveCursor(QTextCursor::End);
        }
    });
    grid->addWidget(memBikou, 2, 1, 1, 7);
    // Never put into the grid and hidden at once: the label serves as storage for the type name
    // that applyTypeInfo writes.
    lbSinaName = MakeLabel(plInput, "lbSinaName", {});
    lbSinaName->hide();

    auto *buttons = new TWrappingLayout(grid->spacing());
    btnPrint = MakeButton(plInput, "btnPrint", QStringLiteral("図面表示"));
    plSave = makePanel(plInput, "plSave");
    btnSaveNew = MakeButton(plSave, "btnSaveNew", QStringLiteral("部品保存"));
    frameIn(plSave, btnSaveNew);
    btnCalcPrice = MakeButton(plInput, "btnCalcPrice", QStringLiteral("価格を確認"));
    btnDXF = MakeButton(plInput, "btnDXF", QStringLiteral("DXF出力"));
    btnOrnix = MakeButton(plInput, "btnOrnix", QStringLiteral("追加工Ornix"));
    imgYa2 = MakeLabel(plInput, "imgYa2", QStringLiteral("→"));
    plToku = makePanel(plInput, "plToku");
    btnKikakugai = MakeButton(plToku, "btnKikakugai", QStringLiteral("カタログ規格外品サービス"));
    frameIn(plToku, btnKikakugai);
    btnOpenOrder = MakeButton(plInput, "btnOpenOrder", QStringLiteral("見積・発注画面を開く"));
    LMDButton1 = MakeButton(plInput, "LMDButton1", QStringLiteral("閉じる"));
    btnClear = MakeToolButton(plInput, "btnClear", QStringLiteral("クリア"));
    pmClear = new QMenu(btnClear);
    pmClear->setObjectName(QStringLiteral("pmClear"));
    // The caption itself is the key passed to clearTitleField, so a changed caption needs the same
    // change there.
    for (const char *which : { "全て", "名称", "図番", "部番", "数量", "社名", "検図", "設計", "製図", "備考" }) {
        const QString w = QString::fromUtf8(which);
        pmClear->addAction(w, this, [this, w] { clearTitleField(w); });
    }
    btnClear->setMenu(pmClear);
    // A click opens the menu directly, so the button needs no clicked handler of its own.
    btnClear->setPopupMode(QToolButton::InstantPopup);
    sbtnSettei = MakeButton(plInput, "sbtnSettei", QStringLiteral("初期設定"));
    lbChageDisp = MakeLabel(plInput, "lbChageDisp", QStringLiteral("切替"));
    tbZoomUP = MakeToolButton(plInput, "tbZoomUP", QStringLiteral("＋"));
    tbZoomDN = MakeToolButton(plInput, "tbZoomDN", QStringLiteral("－"));
    tbZoom1 = MakeToolButton(plInput, "tbZoom1", QStringLiteral("１"));
    btnDebugInput = MakeButton(plInput, "btnDebugInput", QStringLiteral("デバッグ(直接入力）"));
    sbtnWeightCalc = MakeButton(plInput, "sbtnWeightCalc", QStringLiteral("重量計算"));
    sbtnCalcPrice = MakeToolButton(plInput, "sbtnCalcPrice", QStringLiteral("価格計算"));
    popCalcPrice = new QMenu(sbtnCalcPrice);
    popCalcPrice->setObjectName(QStringLiteral("popCalcPrice"));
    QAction *n13
        = popCalcPrice->addAction(QStringLiteral("価格計算（本体＋OPT＋FREE = 合計）"), this, &TfrmVask::N13Click);
    n13->setObjectName(QStringLiteral("N13"));
    // This entry and the next share N14Click; the flag tells them apart, true being the unit price
    // by material.
    QAction *n14 = popCalcPrice->addAction(
        QStringLiteral("全材質で価格計算（本体＋OPT＋FREE = 合計）"), this, [this] { N14Click(false); });
    n14->setObjectName(QStringLiteral("N14"));
    QAction *n15 = popCalcPrice->addAction(QStringLiteral("材質別１個単価"), this, [this] { N14Click(true); });
    n15->setObjectName(QStringLiteral("N15"));
    sbtnCalcPrice->setMenu(popCalcPrice);
    sbtnCalcPrice->setPopupMode(QToolButton::InstantPopup);
    btnSVGReq = MakeButton(plInput, "btnSVGReq", QStringLiteral("SVG→Delphi Req"));
    btnDelphiReq = MakeButton(plInput, "btnDelphiReq", QStringLiteral("Delphi→SVG Req"));
    sbtnLog = MakeButton(plInput, "sbtnLog", QStringLiteral("Debug Log"));
    // The order in this list is the order on screen. plSave and plToku stand in for the buttons
    // they frame, since adding those buttons directly would take them out of their blinking
    // panels.
    for (QWidget *w : std::initializer_list<QWidget *> { btnPrint, plSave, btnCalcPrice, btnDXF, btnOrnix, imgYa2,
             plToku, btnOpenOrder, btnClear, sbtnSettei, lbChageDisp, tbZoomUP, tbZoomDN, tbZoom1, btnDebugInput,
             sbtnWeightCalc, sbtnCalcPrice, btnSVGReq, btnDelphiReq, sbtnLog, LMDButton1 })
        buttons->addWidget(w);
    grid->addLayout(buttons, 3, 0, 1, 9);
    root->addWidget(plInput);

    // btnOrnix and imgYa2 come back when the type information of a design allows them.
    for (QWidget *w : std::initializer_list<QWidget *> {
             btnDebugInput, sbtnWeightCalc, sbtnCalcPrice, btnSVGReq, btnDelphiReq, btnOrnix, imgYa2 })
        w->hide();
    // Nothing can be output before a design exists; a drawing request from the page is what turns
    // these on.
    for (QWidget *w : std::initializer_list<QWidget *> {
             btnPrint, btnSaveNew, btnCalcPrice, btnDXF, btnOpenOrder, btnKikakugai, btnOrnix })
        w->setEnabled(false);
    setPanelColour(plSave, baseColour());
    setPanelColour(plToku, baseColour());
    plInput->installEventFilter(this);
    LMDSimpleLabel1->installEventFilter(this);
    lbCatalogPDF->installEventFilter(this);
    lbChageDisp->installEventFilter(this);
    Label5->installEventFilter(this);

    CalcBrowser = new QuarnWebView(this);
    CalcBrowser->setObjectName(QStringLiteral("CalcBrowser"));
    CalcBrowser->hide();

    shint = MakeLabel(this, "shint", {});
    // The ToolTip flag makes the label a top-level window, so showHint has to place it in screen
    // coordinates.
    shint->setWindowFlags(Qt::ToolTip);
    shint->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One colour change per second. The timer is not started here but after a drawing request has
    // been answered.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmVask::Timer1Timer);

    // The slot writes through the cancel pointer, and the browser needs that answer when the
    // signal returns. The connection must therefore stay direct; a queued one would come too late.
    connect(VaskBrowser, &QuarnWebView::navigationStarting, this, &TfrmVask::navigationStarting);
    connect(VaskBrowser, &QuarnWebView::loadFinished, this, [this](bool ok) {
        if (!ok)
            log(QStringLiteral("Navigation completed error: ") + QLatin1String(kWebErrorNames[15]));
    });
    connect(sbtnReadParts, &QToolButton::clicked, this, &TfrmVask::sbtnReadPartsClick);
    connect(btnSaveNew, &QPushButton::clicked, this, &TfrmVask::btnSaveNewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmVask::btnPrintClick);
    connect(btnDXF, &QPushButton::clicked, this, &TfrmVask::btnDXFClick);
    connect(btnCalcPrice, &QPushButton::clicked, this, &TfrmVask::btnCalcPriceClick);
    connect(btnOrnix, &QPushButton::clicked, this, &TfrmVask::btnOrnixClick);
    connect(btnOpenOrder, &QPushButton::clicked, this, &TfrmVask::btnOpenOrderClick);
    connect(btnKikakugai, &QPushButton::clicked, this, &TfrmVask::btnKikakugaiClick);
    connect(btnDebugInput, &QPushButton::clicked, this, &TfrmVask::btnDebugInputClick);
    connect(sbtnWeightCalc, &QPushButton::clicked, this, &TfrmVask::sbtnWeightCalcClick);
    connect(btnSVGReq, &QPushButton::clicked, this, &TfrmVask::btnSVGReqClick);
    connect(btnDelphiReq, &QPushButton::clicked, this, &TfrmVask::btnSVGReqClick);
    connect(sbtnErrVask, &QPushButton::clicked, this, &TfrmVask::sbtnErrVaskClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmVask::sbtnCloseClick);
    connect(LMDButton1, &QPushButton::clicked, this, &TfrmVask::sbtnCloseClick);
    connect(btnClearMemo, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    // Keeps the log from growing without end: past 1000 lines the whole memo is emptied. clear()
    // fires the signal once more, but the memo then holds a single block and the test fails.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->blockCount() > 1000)
            Memo1->clear();
    });
    connect(tbZoomUP, &QToolButton::clicked, this, [this] { VaskBrowser->setZoom(VaskBrowser->zoom() + 0.025); });
    connect(tbZoomDN, &QToolButton::clicked, this, [this] { VaskBrowser->setZoom(VaskBrowser->zoom() - 0.025); });
    connect(tbZoom1, &QToolButton::clicked, this, [this] { VaskBrowser->setZoom(1.0); });
    // When showSettings returns true, the window above the work window is closed. Without a work
    // window, or if it has no parent, nothing happens.
    connect(sbtnSettei, &QPushButton::clicked, this, [this] {
        if (VaskServices::showSettings(this))
            if (QWidget *main = VaskServices::workWindow() ? VaskServices::workWindow()->parentWidget() : nullptr)
                main->close();
    });
    connect(sbtnLog, &QPushButton::clicked, this, [this] {
        TfrmLogView view(this);
        view.setMemLog(memLog->toPlainText().split(u'\n'));
        view.exec();
    });
}

void TfrmVask::log(const QString &line) { Memo1->appendPlainText(line); }

void TfrmVask::start(const QString &target) { VaskServices::start(target); }

void TfrmVask::setOpenFilePath(const QString &path)
{
    // The label is also the stored path: FormShow reads it to decide whether to load a file, so a
    // part to be opened needs its path set before doShow. An empty path clears the display and
    // stays out of the recent-files list.
    lbFilePath->setText(path);
    lbFilePath->setToolTip(path);
    if (!path.isEmpty())
        MRUList1->add(path);
}

void TfrmVask::doShow()
{
    // Set before the page can send anything, since navigationStarting drops messages whose address
    // differs from this file.
    FUrl = VaskServices::programFolder() + QStringLiteral("vask/VASK.html");
    // Runs before the page is loaded, so the browser is prepared and the part data and title block
    // are filled in by the time the page makes its first request.
    FormShow();
    VaskBrowser->navigate(FUrl);
}

// FormShow is deliberately left to doShow: showing the tab again must not reload the part file
// over the user's work.
void TfrmVask::showEvent(QShowEvent *event) { TQuarnCustomForm::showEvent(event); }

void TfrmVask::FormShow()
{
    // Both browsers are prepared before the zoom is set and before doShow navigates.
    VaskServices::prepareBrowser(VaskBrowser);
    VaskServices::prepareBrowser(CalcBrowser);
    VaskBrowser->setZoom(
        VaskServices::quarnIni().readFloat(QStringLiteral("frmVASK"), QStringLiteral("ZoomFactor"), 1.0));

    const QString path = lbFilePath->text();
    // A path that is set but no longer exists is treated like a new design and falls through to
    // the user's defaults.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (LoadPartFile(FVaskFILE, path)) {
            const TVaskParts p = FVaskFILE.PartsRec.value(0);
            FVaskParts = p;
            // Two copies are taken: FVaskParts changes as the page works, while this one keeps the
            // part as it was loaded.
            FVaskParts_Org = p;
            ShowTitleBlock(FVaskFILE);
            if (edtCompany->text().isEmpty())
                edtCompany->setText(QStringLiteral("株式会社Korvel"));
            if (!p.MirvTanCode.isEmpty()) {
                edtMirvTanCode->setText(p.MirvTanCode.toString());
                plMirvtan->show();
            }
            FSaveDone = true;
        } else {
            ShowErrMsg(QStringLiteral("部品ファイル情報の取得に失敗しました\r\n") + path);
        }
        // Left here whether or not the load succeeded, so the stored user defaults are used for
        // new designs and do not overwrite a file's title block.
        return;
    }
    // The company goes in with its present text and the three names go in empty; whatever
    // userDefaults leaves in them is written to the edits.
    QString company = edtCompany->text(), kenzu, sekkei, seizu;
    VaskServices::userDefaults(company, kenzu, sekkei, seizu);
    edtCompany->setText(company);
    edtKenzu->setText(kenzu);
    edtSekkei->setText(sekkei);
    edtSeizu->setText(seizu);
}

bool TfrmVask::LoadPartFile(TVaskFILE &file, const QString &path)
{
    // The suffix test ignores case, so "PART.QMF" is accepted. With another suffix the caller's
    // record is left untouched.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("qmf"))
        return false;
    // Emptied before the file is opened, so after a failed open the caller holds one blank part
    // and not the data of an earlier file.
    file.PartsRec = { TVaskParts {} };
    TQuarnQMF qmf;
    if (!qmf.SetFilePath(path))
        return false;
    qmf.GetFileData(file);
    // A file without parts still leaves one blank record, so callers can go on using the first
    // part.
    if (file.PartsRec.isEmpty())
        file.PartsRec = { TVaskParts {} };
    return true;
}

// The page's messages arrive as navigations of the design page to its own address with
// "$FLASH" in the query; they are cancelled and handed on once whole.
void TfrmVask::navigationStarting(const QUrl &url, bool *cancel)
{
    // The encoded form is searched because the dollar sign may arrive either as it is or as %24;
    // both spellings are tested.
    const QString raw = QString::fromUtf8(url.toEncoded());
    const bool flash
        = raw.contains(QLatin1String("$FLASH")) || raw.contains(QLatin1String("%24FLASH"), Qt::CaseInsensitive);
    // Ordinary navigations, such as the loading of the page itself, leave here without being
    // cancelled.
    if (!flash) {
        log(QStringLiteral("VaskBrowserNavigationStarting: bFlag=  False"));
        return;
    }
    *cancel = true;
    if (FClosing)
        return; // the window is going away: nothing more is applied
    // Query and fragment are removed from both addresses, since the message itself travels in the
    // query. What is compared is the page's own file address, so a request from another page is
    // cancelled but not acted on.
    const auto plain = QUrl::RemoveQuery | QUrl::RemoveFragment;
    if (url.adjusted(plain) != QUrl::fromLocalFile(FUrl).adjusted(plain)) {
        log(QStringLiteral("設計ページ以外からの要求を破棄しました：") + url.adjusted(plain).toString());
        return;
    }
    QString message;
    // The joiner keeps the parts between calls and message is used after Complete alone. Partial
    // just waits for the next navigation; the other two results end this one.
    switch (FJoiner.take(url, &message)) {
    case TFlashPacketJoiner::Result::Partial:
        log(QStringLiteral("VaskBrowserNavigationStarting:iPacketNo <> iPacketNum"));
        return;
    case TFlashPacketJoiner::Result::Dropped:
        log(QStringLiteral("要求の分割データが正しくないため破棄しました"));
        return;
    case TFlashPacketJoiner::Result::NotFlash:
        return;
    case TFlashPacketJoiner::Result::Complete:
        break;
    }
    if (raw.contains(QLatin1String("FLASH,")))
        log(QStringLiteral("VaskBrowserNavigationStarting:iPacketNo = iPacketNum"));
    log(QStringLiteral("VaskBrowserNavigationStarting: Set_Cancel(1)"));
    // Handled once the navigation has been refused: a request may wait for the guard.
    QPointer<TfrmVask> self(this);
    // The message is copied into the callback because the local one is gone by then. Closing may
    // begin before the callback runs, so the window and FClosing are tested again.
    QTimer::singleShot(0, this, [self, message] {
        if (self && !self->FClosing)
            self->HandleFlashMessage(message);
    });
}

std::unique_ptr<TVaskXML> TfrmVask::makeBridge()
{
    // Each request gets its own bridge, so results such as FCheckeRes or FResultPDF cannot carry
    // over from an earlier one.
    auto bridge = std::make_unique<TVaskXML>();
    bridge->FQStack = FQStack;
    // Weak pointers, because the bridge can run a script or log a line after a wait in which the
    // control was destroyed; such calls then do nothing.
    QPointer<QuarnWebView> browser(VaskBrowser);
    bridge->FWebBrowser = [browser](const QString &script) {
        if (browser)
            browser->runScript(script);
    };
    QPointer<QPlainTextEdit> memo(Memo1);
    bridge->FMemo = [memo](const QString &line) {
        if (memo)
            memo->appendPlainText(line);
    };
    // Filled anew for each bridge since FCode can change: a reset from the page clears it. The
    // bridge receives the address of this member, so the window must outlive the bridge.
    FInitParam.FCode = FCode;
    FInitParam.FParts = FParts;
    FInitParam.FPanel = FPanel;
    FInitParam.FPos = FPos;
    FInitParam.querySinacd = FVASK_QueryMode == tSinacd;
    bridge->FVaskForm = &FInitParam;
    bridge->FProgramDir = VaskServices::programFolder();
    return bridge;
}

// Returns true when the text was a request or a response, even if handling it then failed, and
// false when it was not a message.
bool TfrmVask::HandleFlashMessage(const QString &text)
{
    WaitCursor wait;
    TQuarnWaitingGuard busy(this);
    bool isMessage = false;
    try {
        TFlashData data;
        // The parser is given text that starts with "$FLASH:", so the prefix is added when the
        // joined message comes without it.
        if (!data.isCommand(text.startsWith(QLatin1String("$FLASH:")) ? text : QStringLiteral("$FLASH:") + text)) {
            // not a message
        } else if (data.FXMLNodeKind == TXMLNodeKind::tRequ) {
            isMessage = true;
            applyRequest(data);
        } else if (data.FXMLNodeKind == TXMLNodeKind::tResp) {
            isMessage = true;
            FResPonseXML = data.FResPonseXML;
            log(QStringLiteral("Res←") + FResPonseXML);
            // The page has answered, so the stack is freed; a request held in waitWhileBusy can
            // then go on.
            FQStack->ResetStack();
        }
    } catch (const std::exception &e) {
        // An exception must not leave through the timer callback into Qt's event loop, so it ends
        // here as a message to the user.
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Reached after success, after an error and for text that was no message, so the title block
    // does not stay locked.
    SetTitleBlockEditable(true);
    return isMessage;
}

void TfrmVask::applyRequest(TFlashData &data)
{
    FEdited = true;
    // An earlier exchange may still be open. The window can start closing during this wait, which
    // is why FClosing is tested directly afterwards.
    FQStack->waitWhileBusy();
    if (FClosing || data.FRequestType != TRequestType::tVask)
        return;
    std::unique_ptr<TVaskXML> bridge = makeBridge();
    bridge->setRequestData(&data);
    const QString fname = data.FFuncname;
    const bool drawing = fname.compare(QLatin1String("VASK_MakeDrawing"), Qt::CaseInsensitive) == 0;
    if (drawing) {
        // Off until the result of this drawing is known, so the button does not reflect the
        // previous design.
        btnKikakugai->setEnabled(false);
        // The flag holds for one drawing: it is passed on and cleared at once, and the next
        // drawing is checked again unless it is set anew.
        bridge->FNocheck = FNoCheck;
        FNoCheck = false;
        TUserPrintData job;
        FillPrintData(job);
        // The job is captured by value, so the runner draws with the title block as it was when
        // the request arrived.
        bridge->FDrawingRunner = [job] { return makeDrawingRunner(job); };
        bridge->FAskDrawing = [this](const QString &message, bool warning) {
            // No and Yes with No focused; only No leaves the drawing out.
            return askUser(this, message, warning ? cmtWarning : cmtConfirmation, cmbNo, { cmbYes, cmbNo }) != cmrNo;
        };
        // A drawing left in an open viewer is blanked; if there is no viewer, none is created for
        // this.
        bridge->FClearDrawingViewer = [this] {
            if (frmDispDraw)
                frmDispDraw->FindAddress(QStringLiteral("about:blank"));
        };
    }
    // Runs the request, including the callbacks set above, which may put up a question. The
    // bridge's result fields are read after it, and FClosing is tested again because time has
    // passed.
    const bool answered = bridge->SendResponse();
    if (!answered || FClosing)
        return;
    const bool typeInfo = fname.compare(QLatin1String("VASK_GetTypeInfo"), Qt::CaseInsensitive) == 0;
    if (typeInfo) {
        FVaskParts.isOrnix = IsOrnixAllowed(bridge->FSinacd);
        btnOrnix->setVisible(FVaskParts.isOrnix);
        imgYa2->setVisible(FVaskParts.isOrnix);
    }
    if (drawing) {
        // Comes before the result is looked at, so btnPrint is on after each answered drawing,
        // even a failed one. The other output buttons are set again below according to the result.
        EnableOutputButtons(true);
        const int res = bridge->FCheckeRes;
        if (res == 0) {
            SetTitleBlockEditable(true);
            btnKikakugai->setEnabled(false);
            for (QPushButton *b : { btnSaveNew, btnCalcPrice, btnDXF, btnOpenOrder, btnOrnix })
                b->setEnabled(true);
            // The page's part is within the catalogue rules from here on.
            FVaskParts.Kind = u'1';
        } else {
            for (QPushButton *b : { btnSaveNew, btnCalcPrice, btnDXF, btnOpenOrder, btnOrnix })
                b->setEnabled(false);
            // Result 5 is a broken catalogue rule: Kind becomes 2 and btnKikakugai is offered.
            // Results -1 and 101 mean the check could not run: Kind becomes 0 and btnKikakugai
            // stays off. 100 still counts as a broken rule.
            const bool runFailed = res == -1 || res > 100;
            btnKikakugai->setEnabled(!runFailed);
            // Outside the rules, or not known when the check itself could not run: either way
            // later actions must not turn the output buttons back on.
            FVaskParts.Kind = runFailed ? u'0' : u'2';
        }
        // An empty code leaves the code of the previous result in place.
        if (!bridge->FSinacd.isEmpty())
            FVaskParts.SinaCD = bridge->FSinacd;
        // Started after the buttons are set, because the blink chooses its panel by which button
        // is enabled.
        Timer1->start();
        if (!frmDispDraw && res == 0 && !FSaveClick)
            showHint(btnSaveNew,
                QStringLiteral(
                    "この部品を保存する場合はここをクリックします\r\n保存する前に「名称」「図番」等を入力可能です"));
    }
    if (fname.compare(QLatin1String("VASK_OwnerReset"), Qt::CaseInsensitive) == 0) {
        // Stopped first, then called by hand: with the timer inactive, Timer1Timer paints both
        // panels in the base colour, so none is left yellow.
        Timer1->stop();
        Timer1Timer();
        EnableOutputButtons(false);
        lbFilePath->clear();
        // Both the working part and its loaded copy are emptied. Kind goes with them, so
        // EnableOutputButtons cannot turn the save, price or order buttons on until a new check
        // has passed.
        FVaskParts = TVaskParts {};
        FVaskParts_Org = TVaskParts {};
        FCode.clear();
        btnOrnix->hide();
        plMirvtan->hide();
        edtMirvTanCode->clear();
        return;
    }
    // Depends on a PDF having been made, not on the check result, so a drawing outside the
    // catalogue rules is shown too.
    if (!bridge->FResultPDF.isEmpty())
        showResultPdf(bridge->FResultPDF, bridge->FSinacd);
    if (typeInfo)
        applyTypeInfo(*bridge);
}

void TfrmVask::showResultPdf(const QString &pdf, const QString &sinacd)
{
    // If the user's setting names a separate PDF viewer, the built-in window is not created at
    // all.
    if (VaskServices::openPdfViewer()) {
        VaskServices::openDrawingPdf(pdf);
        return;
    }
    TfrmDispDraw *viewer = drawingViewer();
    viewer->FindAddress(pdf);
    viewer->setSinacd(sinacd);
    viewer->show();
}

TfrmDispDraw *TfrmVask::drawingViewer()
{
    if (!frmDispDraw) {
        // The pointer is not stored here: the next line relies on the constructor entering the new
        // viewer in frmDispDraw.
        new TfrmDispDraw(this);
        // The viewer is a child of this window; the flag makes it a window of its own instead of
        // an area inside this one.
        frmDispDraw->setWindowFlag(Qt::Window);
    }
    frmDispDraw->setDrawing(true);
    return frmDispDraw;
}

// The one viewer of the program, whoever opened it (this window, or the starter for a price
// sheet), goes with the window.
void TfrmVask::closeDrawingViewer()
{
    if (TfrmDispDraw *viewer = frmDispDraw) {
        // Cleared before closing, so code that runs during close() finds no viewer and does not
        // use one that is about to be deleted.
        frmDispDraw = nullptr;
        viewer->close();
        delete viewer;
    }
}

void TfrmVask::applyTypeInfo(TVaskXML &bridge)
{
    FVaskParts.isOrnix = bridge.FisOrnix;
    const QStringList info = bridge.FType_Info.split(u',');
    // The name is the third of exactly three fields; with another count the earlier name stays.
    if (info.size() == 3) // the table's fields are quoted; the name goes on drawings bare
        lbSinaName->setText(QString(info.at(2)).remove(u'"'));
    ClearPdfMenu();
    FPDFList.clear();
    const QString root = VaskServices::programFolder();
    // A line such as "Sheet","pdf\a.pdf" loses its quotes, gets forward slashes and is split at
    // the first comma into the title Sheet and the path pdf/a.pdf below the program folder. A line
    // without a comma has a title but no path.
    for (int i = 0; i < bridge.FDataList.size(); ++i) {
        QString line = bridge.FDataList.at(i);
        line.remove(u'"');
        line.replace(u'\\', u'/');
        const qsizetype comma = line.indexOf(u',');
        const QString title = comma < 0 ? line : line.left(comma);
        const QString relative = comma < 0 ? QString() : line.mid(comma + 1);
        const QString full = relative.isEmpty() ? QString() : pathBelow(root, relative);
        if (i < PdfListItems.size() && !full.isEmpty()) {
            PdfListItems[i]->setText(title);
            PdfListItems[i]->setVisible(true);
        }
        // A path that was rejected or missing is stored as an empty entry. Skipping it would shift
        // the later paths, and the menu entries would open the wrong file. Lines after the tenth
        // have no menu entry and are dropped.
        if (i < PdfListItems.size())
            FPDFList << full;
    }
}

void TfrmVask::ClearPdfMenu()
{
    for (QAction *a : PdfListItems) {
        a->setVisible(false);
        a->setText(QString());
    }
}

void TfrmVask::PdfListClick(int n)
{
    // value() gives an empty string for an index outside the list, so an entry without a path
    // opens nothing.
    const QString path = FPDFList.value(n - 1);
    if (!path.isEmpty())
        start(path);
}

void TfrmVask::EnableOutputButtons(bool on)
{
    // With on set, Kind 1 enables all the buttons here, while Kind 0 or 2 allows just btnPrint and
    // btnDXF. With on cleared, all of them go off whatever Kind is.
    const bool good = FVaskParts.Kind == u'1';
    btnPrint->setEnabled(on);
    btnDXF->setEnabled(on);
    // When on is set but the part has not passed, btnOrnix keeps its present state instead of
    // being switched on.
    if (!on || good)
        btnOrnix->setEnabled(on);
    for (QPushButton *b : { btnSaveNew, btnCalcPrice, btnOpenOrder })
        b->setEnabled(on && good);
}

bool TfrmVask::IsOrnixAllowed(const QString &code) const
{
    MemIniFile ini(VaskServices::programFolder() + QStringLiteral("quarndb/KELD_TYPE_CHECK.ini"));
    // The key is the part of the code before the first hyphen: "ABC-10-20" looks up "ABC". A
    // missing entry gives an empty value and so false.
    const QString value = ini.readString(QStringLiteral("ORNIX"), code.section(u'-', 0, 0), QString());
    if (value == QLatin1String("1"))
        return true;
    // Value 2 depends on the code the window was opened with, not on the one passed in. After the
    // page's reset FCode is empty, so types with value 2 are then refused.
    return value == QLatin1String("2") && FCode.startsWith(QLatin1String("DULM-"));
}

void TfrmVask::Timer1Timer()
{
    // This branch serves direct calls made after the timer was stopped; a timeout finds the timer
    // running.
    if (!Timer1->isActive()) {
        setPanelColour(plSave, baseColour());
        setPanelColour(plToku, baseColour());
        return;
    }
    auto toggle = [](QWidget *panel) {
        const bool base = panel->palette().color(QPalette::Window) == baseColour();
        setPanelColour(panel, base ? blinkColour() : baseColour());
    };
    // At most one panel blinks, and saving comes first. The other is put back to the base colour,
    // as it may have been yellow when the enabled button changed.
    if (btnSaveNew->isEnabled()) {
        setPanelColour(plToku, baseColour());
        toggle(plSave);
    } else if (btnKikakugai->isEnabled()) {
        setPanelColour(plSave, baseColour());
        toggle(plToku);
    }
}

void TfrmVask::showHint(QWidget *at, const QString &text)
{
    shint->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Keeps the text with its original line ends, while the label shows it with plain line feeds.
    shint->setProperty("hintText", text);
    shint->adjustSize();
    shint->move(at->mapToGlobal(QPoint(0, at->height())));
    shint->show();
    // The label is the timer's context object, so if it is destroyed within the five seconds the
    // callback is dropped.
    QTimer::singleShot(5000, shint, [this] { shint->hide(); });
}

bool TfrmVask::FormCloseQuery()
{
    // Set first: page messages that arrive while the viewer closes or during the wait below are
    // then dropped instead of starting new work.
    FClosing = true;
    closeDrawingViewer();
    WaitMsec(300);
    // Done here, while the controls still exist, and not in the destructor.
    SaveSettings();
    return true;
}

void TfrmVask::closeEvent(QCloseEvent *event)
{
    // While the window is marked as waiting, the close is refused and nothing is saved or torn
    // down, so FClosing stays clear and work goes on as before.
    if (FWaiting) {
        event->ignore();
        return;
    }
    FormCloseQuery();
    event->accept();
}

void TfrmVask::sbtnCloseClick() { VaskServices::closeMyTab(this); }
