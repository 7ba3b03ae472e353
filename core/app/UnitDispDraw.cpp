/*
 * Shows a drawing or a document in one reusable top-level window and prints it. ShowDrawing and
 * ShowDocument both go through showAddress, which creates the window or takes the one in
 * frmDispDraw, ties it to the active modal dialog, sets caption and buttons, and then navigates.
 * FUrl holds the address last asked for; reloading, error messages and printing work from it.
 * Closing deletes the window, and its destructor saves the placement and clears the pointer, so
 * the next request builds a new one.
 */
#include "UnitDispDraw.h"

#include "CommFunction.h"
#include "DrawingPrint.h"
#include "FormPlacement.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

TfrmDispDraw *frmDispDraw = nullptr;

namespace {
const QString kSection = QStringLiteral("frmDispDraw");
QPageLayout::Orientation g_orientation = QPageLayout::Portrait;
std::function<bool(QPrinter &, QWidget *)> g_printerSetup;

bool askPrinter(QPrinter &printer, QWidget *owner)
{
    if (g_printerSetup)
        return g_printerSetup(printer, owner);
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

// The local file an address names ("" for a web address).
QString localFileOf(const QString &address)
{
    // A path with a drive letter parses as an address with a one-letter scheme: "C:/a.pdf" has the
    // scheme "c" and is returned unchanged, as is a path with no scheme. "https" is longer than
    // one letter, so a web address gives an empty string.
    const QUrl url(address);
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.scheme().size() > 1 ? QString() : address;
}
} // namespace

void TfrmDispDraw::setPrinterSetup(std::function<bool(QPrinter &, QWidget *)> setup)
{
    g_printerSetup = std::move(setup);
}

TfrmDispDraw::TfrmDispDraw(QWidget *, bool stayOnTop)
    : QWidget(nullptr)
{
    // A window of its own with its own task-bar entry, not owned by the main window.
    setObjectName(QStringLiteral("frmDispDraw"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("確認用設計図面"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("plTop"));
    top->setFixedHeight(28);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 0, 4, 0);
    lbSinacd = new QLabel(top);
    lbSinacd->setObjectName(QStringLiteral("lbSinacd"));
    lbSinacd->setMinimumWidth(50);
    lbSinacd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lbSinacd, 1);
    lbChageDisp = new QLabel(QStringLiteral("<a href=\"chg\">図面表示方法切替</a>"), top);
    lbChageDisp->setObjectName(QStringLiteral("lbChageDisp"));
    row->addWidget(lbChageDisp);
    cbxStayTop = new QCheckBox(top); // its label "常に前面表示する" is not shown
    cbxStayTop->setObjectName(QStringLiteral("cbxStayTop"));
    cbxStayTop->setToolTip(QStringLiteral("常に前面表示する"));
    row->addWidget(cbxStayTop);
    btnPrint = new QPushButton(QStringLiteral("印刷"), top);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    row->addWidget(btnPrint);
    btnClose = new QPushButton(QStringLiteral("閉じる"), top);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(btnClose);
    column->addWidget(top);
    WebBrowser = new QuarnWebView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    column->addWidget(WebBrowser, 1);
    resize(755, 557);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        TQuarnMessageDlg dlg(this,
            QStringLiteral(
                "Step4の [特注見積] ボタンを押してください。\r\n見積回答は通常翌日となります。（土祝日を除く）"),
            cmtInformation, { cmbOK }, { cmbOK }, cmbOK);
        dlg.exec();
    });

    cbxStayTop->setChecked(stayOnTop);
    setStayOnTop(stayOnTop);
    // clicked, unlike toggled, is not sent by setChecked, so the handler runs for the user's own
    // click and not when the code changes the box.
    connect(cbxStayTop, &QCheckBox::clicked, this, &TfrmDispDraw::cbxStayTopClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmDispDraw::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lbChageDisp, &QLabel::linkActivated, this, &TfrmDispDraw::lbChageDispClick);
    connect(WebBrowser, &QuarnWebView::loadFinished, this, [this](bool ok) {
        if (!ok && !FUrl.isEmpty() && isVisible() && FUrl != QLatin1String("about:blank"))
            ShowErrMsg(subject() + QStringLiteral("を表示できませんでした\r\n") + FUrl);
    });
    frmDispDraw = this;
}

TfrmDispDraw::~TfrmDispDraw()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    MemIniFile &ini = ctx->quarnwIni();
    ini.writeBool(kSection, QStringLiteral("StayOnTop"), true);
    WriteFormPlacement(ini, kSection, this);
    ctx->saveQuarnwIni();
    // The constructor overwrites the pointer, so it may already name a newer viewer, which must
    // stay registered.
    if (frmDispDraw == this)
        frmDispDraw = nullptr;
}

TfrmDispDraw *TfrmDispDraw::ShowDrawing(const QString &sinacd, const QString &address, bool printButton)
{
    return showAddress(sinacd, address, printButton, true);
}

TfrmDispDraw *TfrmDispDraw::ShowDocument(const QString &path, const QString &caption)
{
    return showAddress(caption, path, true, false);
}

// Changing the parent hides a widget and can move it, so geometry and visibility are saved before
// and restored after. Qt::Window keeps the viewer a separate window although it has a parent. The
// filter is taken off the old owner first, so only the current one is watched; a null modal leaves
// the viewer without an owner.
void TfrmDispDraw::standBeside(QWidget *modal)
{
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    const QRect geometry = this->geometry();
    const bool shown = isVisible();
    setParent(modal, windowFlags() | Qt::Window);
    setGeometry(geometry);
    // A dialog that closes (and may be deleted right after) leaves the viewer standing alone.
    if (modal)
        modal->installEventFilter(this);
    if (shown)
        show();
}

// Hiding is the moment to let go: once the dialog is deleted, the viewer would be deleted with it
// as its child. The event is not consumed, so the dialog still handles it.
bool TfrmDispDraw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        standBeside(nullptr);
    return QWidget::eventFilter(watched, event);
}

TfrmDispDraw *TfrmDispDraw::showAddress(const QString &sinacd, const QString &address, bool printButton, bool drawing)
{
    // The result of new is not kept because the constructor stores the window in frmDispDraw
    // itself.
    if (!frmDispDraw)
        new TfrmDispDraw(nullptr, false);
    // A modal dialog blocks every window but its own: the viewer asked from one becomes its
    // window (and goes with it), and stands alone again when asked from anywhere else.
    QWidget *modal = QApplication::activeModalWidget();
    if (frmDispDraw->parentWidget() != modal)
        frmDispDraw->standBeside(modal);
    if (frmDispDraw->isMinimized())
        frmDispDraw->showNormal();
    frmDispDraw->setDrawing(drawing);
    frmDispDraw->setSinacd(sinacd);
    frmDispDraw->setPrintBtnVisible(printButton);
    frmDispDraw->show();
    // Navigation follows show, since the loadFinished handler reports a failure only while the
    // window is visible.
    frmDispDraw->FindAddress(address);
    return frmDispDraw;
}

// The address is stored before navigating, so a message about a failed load names the new address
// and not the previous one.
void TfrmDispDraw::FindAddress(const QString &address)
{
    try {
        FUrl = address;
        WebBrowser->navigate(address);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// The label may hold a shortened text, so the full code is kept in FSinacd and in the tooltip. The
// minimum of 50 pixels leaves something to read before the label has its real width.
void TfrmDispDraw::setSinacd(const QString &code)
{
    FSinacd = code;
    lbSinacd->setText(lbSinacd->fontMetrics().elidedText(code, Qt::ElideRight, qMax(50, lbSinacd->width())));
    lbSinacd->setToolTip(code);
}

void TfrmDispDraw::setPrintBtnVisible(bool visible)
{
    FPrintBtnVisible = visible;
    btnPrint->setVisible(visible);
}

void TfrmDispDraw::setDrawing(bool drawing)
{
    FDrawing = drawing;
    setWindowTitle(drawing ? QStringLiteral("確認用設計図面") : QStringLiteral("PDF表示"));
    lbChageDisp->setVisible(drawing);
}

QString TfrmDispDraw::subject() const { return FDrawing ? QStringLiteral("図面") : QStringLiteral("ファイル"); }

void TfrmDispDraw::showEvent(QShowEvent *event)
{
    // The stored placement is applied on the first show only. setStayOnTop shows the window again
    // after changing its flag, and a second reading there would undo the user's moves.
    if (!FReadDone) {
        FReadDone = true;
        ApplyFormPlacement(this,
            ReadFormPlacement(TQuarnAppContext::instance()->quarnwIni(), kSection, { 0, 0, 800, 600, false }, false));
        KeepOnScreen(this);
    }
    QWidget::showEvent(event);
    // The code is shortened to the label's real width, known only now.
    setSinacd(FSinacd);
}

// Qt hides a window when its flags change, so one that was visible has to be shown again.
void TfrmDispDraw::setStayOnTop(bool on)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void TfrmDispDraw::cbxStayTopClick()
{
    if (!FReadDone)
        return;
    setStayOnTop(cbxStayTop->isChecked());
    WaitMsec(500);
    if (!FUrl.isEmpty())
        WebBrowser->navigate(FUrl);
}

QPageLayout::Orientation TfrmDispDraw::defaultPrinterOrientation() { return g_orientation; }

void TfrmDispDraw::btnPrintClick()
{
    if (windowFlags() & Qt::WindowStaysOnTopHint) {
        // The print dialog must not open behind the window.
        cbxStayTop->setChecked(false);
        setStayOnTop(false);
        WaitMsec(1000);
        show();
    }
    if (!FUrl.toLower().endsWith(QLatin1String(".pdf"))) {
        g_orientation = QPageLayout::Landscape;
        return;
    }
    // The document's own pages, not the browser's view of them.
    const QString file = localFileOf(FUrl);
    QPrinter printer(QPrinter::HighResolution);
    // The print's name: the code, else the document's own file name (a price sheet, a manual).
    printer.setDocName(FSinacd.isEmpty() ? QFileInfo(file).completeBaseName() : FSinacd);
    if (!askPrinter(printer, this))
        return;
    QString error;
    // A web address leaves file empty, so PrintPdfPages is not called and error stays empty; the
    // message then gives the address instead of a reason.
    if (file.isEmpty() || !PrintPdfPages(file, printer, &error))
        ShowErrMsg(subject() + QStringLiteral("を印刷できませんでした。\r\n") + (error.isEmpty() ? FUrl : error));
}

void TfrmDispDraw::lbChageDispClick()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // The hook may be unset, and the link then does nothing.
    if (ctx->chechPDFDispChenge)
        ctx->chechPDFDispChenge();
}

void TfrmDispDraw::closeEvent(QCloseEvent *event)
{
    // The blank page takes the document out of the view, and processEvents lets pending events run
    // before the accepted close leads to the window's deletion.
    if (WebBrowser->hasView())
        WebBrowser->navigate(QStringLiteral("about:blank"));
    QCoreApplication::processEvents();
    event->accept();
}
