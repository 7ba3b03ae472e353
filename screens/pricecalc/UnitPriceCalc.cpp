/*
 * Runs one price calculation in a modal dialog and lets its text be copied or printed.
 * ShowPriceCalc builds the dialog, sets the codes and materials and enters exec; the one-shot
 * timer then fires, and its handler runs TPriceCalcRun to the end inside that single timeout. The
 * run stays on the GUI thread and its callbacks serve the event loop, so timer ticks, the stop
 * button and close requests arrive in the middle of it. FCalculating and FStop link these: the
 * first bars a second run and closing, the second asks the run to end.
 */
#include "UnitPriceCalc.h"

#include "FormPlacement.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString Section = QStringLiteral("frmPriceCalc");
const TFormPlacement DefaultPlacement { 10, 10, 850, 364, false };

// While empty, the real clock and the default printer are used. Once set they also apply to
// windows opened later, as they belong to no single dialog.
std::function<double(const QElapsedTimer &)> g_elapsed;
std::function<void(QPrinter &)> g_printerSetup;

} // namespace

void TfrmPriceCalc::setElapsed(std::function<double(const QElapsedTimer &)> elapsed) { g_elapsed = std::move(elapsed); }

void TfrmPriceCalc::setPrinterSetup(std::function<void(QPrinter &)> setup) { g_printerSetup = std::move(setup); }

TfrmPriceCalc::TfrmPriceCalc(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPriceCalc"));
    setWindowTitle(QStringLiteral("価格計算"));
    auto *root = new QVBoxLayout(this);
    memResult = new QPlainTextEdit(this);
    memResult->setObjectName(QStringLiteral("memResult"));
    memResult->setReadOnly(true);
    memResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    memResult->setPlainText(QStringLiteral("計算中！！　しばらく待ち下さい。。。。"));
    memResult->installEventFilter(this);
    QFont fixed(QStringLiteral("IPAGothic"));
    fixed.setStyleHint(QFont::Monospace);
    memResult->setFont(fixed);
    root->addWidget(memResult, 1);
    auto *bar = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(false);
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    button(btnStop, "btnStop", QStringLiteral("価 格 計 算 中 止(&Q)"));
    bar->addStretch(1);
    button(btnCopy, "btnCopy", QStringLiteral("コピー(&C)"));
    button(btnPrint, "btnPrint", QStringLiteral("印刷(&P)"));
    button(btnClose, "btnClose", QStringLiteral("閉じる(&Q)"));
    root->addLayout(bar);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmPriceCalc::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TfrmPriceCalc::Timer2Timer);
    connect(btnStop, &QPushButton::clicked, this, &TfrmPriceCalc::btnStopClick);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmPriceCalc::btnCopyClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPriceCalc::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing can time out before an event loop runs, so the setters called between the
    // constructor and exec still reach the run.
    Timer1->start();
}

void TfrmPriceCalc::Timer1Timer()
{
    Timer1->stop();
    // The run serves events, so a second call could enter here before the first has ended; it
    // leaves the running one alone.
    if (FCalculating)
        return;
    FCalculating = true;
    FStop = false;
    QElapsedTimer clock;
    clock.start();
    WaitCursor wait;
    Timer2->start();
    btnPrint->setEnabled(false);
    btnCopy->setEnabled(false);
    btnClose->setEnabled(false);
    btnStop->setEnabled(true);
    FCounts = {};
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        ApplyFormPlacement(this, ReadFormPlacement(ctx->quarnwIni(), Section, DefaultPlacement, false));
    memResult->clear();

    TPriceCalcRun run;
    run.Sinacd = FSinacd;
    run.Catalogcode = FCatalogcode;
    run.MateList = FMateList;
    run.CalcNum1 = FCalcNum1;
    // Between the calls the window serves its events, so the stop button and the caption work.
    run.Stopped = [this] {
        // FStop is read after the events are served, so a click on btnStop handled just now
        // already counts in this answer.
        QCoreApplication::processEvents();
        return FStop;
    };
    run.Changed = [this](const QString &text) {
        memResult->setPlainText(text);
        QCoreApplication::processEvents();
    };
    try {
        run.Run();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Read after the catch, so a run that failed half way still gives its counts to the caption.
    FCounts = run.Counts();
    memResult->moveCursor(QTextCursor::Start);
    memResult->ensureCursorVisible();
    // Left running, the next tick would put the progress caption back over the result.
    Timer2->stop();
    // The clock gives milliseconds: 2500 becomes 2.5 seconds.
    setWindowTitle(PriceCalcCaption(FCounts, g_elapsed ? g_elapsed(clock) : clock.elapsed() / 1000.0));
    btnPrint->setEnabled(true);
    btnCopy->setEnabled(true);
    btnClose->setEnabled(true);
    btnStop->setEnabled(false);
    FCalculating = false;
}

// Each tick shows the caption and then adds a dot for the next one, so the first tick shows none.
// The text stops growing at 121 dots, since the last one is added at a size of 120.
void TfrmPriceCalc::Timer2Timer()
{
    setWindowTitle(FTitle + FDot);
    if (FDot.size() <= 120)
        FDot += QStringLiteral("・");
}

void TfrmPriceCalc::btnCopyClick() { QGuiApplication::clipboard()->setText(memResult->toPlainText()); }

void TfrmPriceCalc::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(FCalcNum1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (g_printerSetup)
        g_printerSetup(printer);
    QPainter p;
    if (!p.begin(&printer)) {
        ShowErrMsg(QStringLiteral("プリンターを開けませんでした。"));
        return;
    }
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(12);
    p.setFont(font);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int lineHeight = p.fontMetrics().lineSpacing();
    int y = lineHeight;
    for (const QString &line : memResult->toPlainText().split(u'\n')) {
        // y is a baseline. With a height of 1000 and a line of 300 the lines stand at 300, 600 and
        // 900; 1200 would pass the edge, so that line opens a new page at 300.
        if (y > area.height()) {
            printer.newPage();
            y = lineHeight;
        }
        p.drawText(0, y, QString(3, QChar(0x3000)) + line);
        y += lineHeight;
    }
    p.end();
}

bool TfrmPriceCalc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memResult && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            memResult->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPriceCalc::closeEvent(QCloseEvent *event)
{
    // A running calculation is stopped first; the window closes once it has ended.
    if (FCalculating) {
        FStop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Accept, reject and Esc end here. While a run is on, the request only sets FStop and the dialog
// stays open, because Timer1Timer is still on the stack and uses its widgets. Otherwise the
// placement is saved before the dialog hides.
void TfrmPriceCalc::done(int result)
{
    if (FCalculating) {
        FStop = true;
        return;
    }
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance()) {
        WriteFormPlacement(ctx->quarnwIni(), Section, this);
        ctx->saveQuarnwIni();
    }
    QDialog::done(result);
}

void ShowPriceCalc(QWidget *owner, const QString &sinacd, const QString &catalogcode,
    const std::optional<QStringList> &materials, bool calcNum1)
{
    TfrmPriceCalc dialog(owner);
    dialog.setSinacd(sinacd);
    dialog.setCatalogcode(catalogcode);
    dialog.setMateList(materials);
    dialog.setCalcNum1(calcNum1);
    dialog.exec();
}

// No list and an empty list differ: with neither materials nor singlePrice the run gets nullopt,
// while singlePrice alone passes an empty list.
void ShowPriceCalcOfMenu(QWidget *owner, const QString &code, const QStringList &materials, bool singlePrice)
{
    const bool withMaterials = singlePrice || !materials.isEmpty();
    ShowPriceCalc(owner, code, code, withMaterials ? std::optional<QStringList>(materials) : std::nullopt, singlePrice);
}
