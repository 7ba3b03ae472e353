/*
 * Checks part codes one at a time or as a batch, and opens price sheets, drawings and the redesign
 * screen for them. The upper panel sends one code through ResolveCatalogCode, RakuPreCheck and
 * KeldCheckCode; the lower one fills a list from a file or the clipboard, and RunBatch writes a
 * result into each checked row. The work runs on the GUI thread, and the batch serves events
 * between codes. FisChecking and FWaiting therefore bar closing and a second run meanwhile, and
 * FStop carries the stop request into the loop.
 */
#include "UnitRakuRaku.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "ErrorReport.h"
#include "KeldInterface.h"
#include "MemIniFile.h"
#include "NamedControls.h"
#include "QuarnAppContext.h"
#include "QuarnError.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWebView.h"
#include "QuarnWork.h"
#include "Quarn_Setting.h"
#include "RakuRakuCheck.h"
#include "RuleTables.h"
#include "ServerSettings.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"
#include "WebPriceSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// Set by the constructor and cleared by the destructor; null while no such tab exists.
TfrmRakuRaku *frmRakuRaku = nullptr;

// The two choosers are replaceable functions, so the file dialogs can be swapped without touching
// the click handlers. An empty path means the user cancelled, and the callers then do nothing.
std::function<QString(QWidget *, const QString &)> TfrmRakuRaku::ChooseReadFile
    = [](QWidget *owner, const QString &folder) {
          return QFileDialog::getOpenFileName(owner, QStringLiteral("規格チェック対象のファイルを選択"), folder,
              QStringLiteral("CSV(ｶﾝﾏ区切)ﾌｧｲﾙ (*.csv);;TXT(ﾀﾌﾞ区切)ﾌｧｲﾙ (*.txt);;TSV(ﾀﾌﾞ区切)ﾌｧｲﾙ (*.tsv)"));
      };

std::function<QString(QWidget *, const QString &)> TfrmRakuRaku::ChooseSaveFile
    = [](QWidget *owner, const QString &proposed) {
          QString path = QFileDialog::getSaveFileName(owner, QString(), proposed,
              QStringLiteral("(カンマ区切)CSVファイル (*.CSV *.csv);;すべてのファイル (*)"));
          // Only a name without a suffix gets one: "result" becomes "result.CSV", while
          // "result.txt" stays as typed.
          if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
              path += QStringLiteral(".CSV");
          return path;
      };

namespace {

const QString Section = QStringLiteral("frmRakuRaku");
const QString LimitText = QStringLiteral("一度に処理できる件数は、999件までです");
const QString OfflineText = QStringLiteral(
    "インターネットに接続できませんでした。\r\nこの機能をご利用になるには、インターネットに接続する必要があります。");
const QString CheckHint
    = QStringLiteral("型式欄にチェックしたいコードを入力して、【規格チェック】ボタンをクリックしてください。\r\n"
                     "チェックする型式が複数ある場合は、画面下の一括チェックが便利です。");

// A missing WorkStatus counts as offline, so callers need no null test of their own before the
// network is used.
bool isOnline() { return WorkStatus && WorkStatus->isOnline(); }

QString errorText(const std::exception &e)
{
    // EQuarnError carries its text as a QString; other exceptions offer only bytes, which are read
    // as UTF-8.
    if (const auto *q = dynamic_cast<const EQuarnError *>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

void setColoured(QLabel *label, const QString &text, const QColor &color)
{
    // Only the text colour of the label's own palette is replaced, so its other colours stay as
    // they were.
    label->setText(text);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// Rows sort by their text without letter case; numbers (the row number, pages) by value.
class ResultItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // As text "10" would come before "9"; as numbers 9 comes first. When only one of the two cells
    // is a number, or neither is, the text decides. An item outside a tree has no sort column and
    // is compared by column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column), b = other.text(column);
        bool na = false, nb = false;
        const qlonglong x = a.toLongLong(&na), y = b.toLongLong(&nb);
        if (na && nb)
            return x < y;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

void openDocument(const QString &what)
{
    // Does nothing when there is no application context or no opener has been set in it, so it can
    // be handed on as a plain callback.
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance(); ctx && ctx->openDocument)
        ctx->openDocument(what);
}

} // namespace

// Builds both panels first and then brings them to their start state. The closing calls rely on
// that order: the settings go into cbxTitle and sedtNo, and the two resets touch labels and
// buttons of both panels.
TfrmRakuRaku::TfrmRakuRaku(QWidget *parent)
    : TQuarnCustomForm(parent)
{
    setObjectName(QStringLiteral("frmRakuRaku"));
    setWindowTitle(QStringLiteral("設計済部品規格チェック・出力"));
    frmRakuRaku = this;

    auto *root = new QVBoxLayout(this);
    auto *report = new QHBoxLayout;
    report->addStretch();
    sbtnErrVask = MakeButton(this, QStringLiteral("sbtnErrVask"), QStringLiteral("エラーを報告"));
    sbtnClose = MakeButton(this, QStringLiteral("sbtnClose"), QStringLiteral("閉じる"));
    report->addWidget(sbtnErrVask);
    report->addWidget(sbtnClose);
    root->addLayout(report);

    plCheck = new QWidget(this);
    plCheck->setObjectName(QStringLiteral("plCheck"));
    buildSinglePanel(plCheck);
    root->addWidget(plCheck);

    plBatch = new QWidget(this);
    plBatch->setObjectName(QStringLiteral("plBatch"));
    buildBatchPage(plBatch);
    root->addWidget(plBatch, 1);

    // The control page of the maker, shown below the lists.
    WebBrowser = new QuarnWebView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setFixedHeight(60);
    root->addWidget(WebBrowser);

    connect(sbtnErrVask, &QPushButton::clicked, this, &TfrmRakuRaku::sbtnErrVaskClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmRakuRaku::sbtnCloseClick);

    // Esc stops a run: a key of this tab only, never taken from other programs.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The context limits the key to moments when the focus is inside this tab, so other tabs of
    // the window keep their own Esc.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &TfrmRakuRaku::btnStopClick);

    ReadSettings();
    btnClearClick();
    ResetListButtons();
    FEdited = false;
    NavigateControlPage();
}

TfrmRakuRaku::~TfrmRakuRaku()
{
    // A later instance may have put itself into the pointer; only the instance still named there
    // may clear it.
    if (frmRakuRaku == this)
        frmRakuRaku = nullptr;
}

void TfrmRakuRaku::buildSinglePanel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->addWidget(MakeLabel(panel, QStringLiteral("lbSingleTitle"),
                        QStringLiteral("■設計済部品規格チェック ... 型式を直接入力して規格チェック")),
        0, 0, 1, 6);
    grid->addWidget(MakeLabel(panel, QStringLiteral("lbSteps"),
                        QStringLiteral("型式を直接入力する場合\r\n右記のステップに従って\r\nご利用下さい。")),
        1, 0, 2, 1);
    edtSinacd = MakeEdit(panel, QStringLiteral("edtSinacd"));
    btnCheck = MakeButton(panel, QStringLiteral("btnCheck"), QStringLiteral("　規格\r\nチェック"));
    btnClear = MakeButton(panel, QStringLiteral("btnClear"), QStringLiteral("クリア"));
    lbStartHint = MakeLabel(panel, QStringLiteral("lbStartHint"),
        QStringLiteral("＊型式を入力して 【規格チェック】 ボタンをクリックしてください"));
    lbSinaname = MakeLabel(panel, QStringLiteral("lbSinaname"), QString());
    lbCheckRes = MakeLabel(panel, QStringLiteral("lbCheckRes"), QString());
    lbStep2 = MakeLabel(panel, QStringLiteral("lbStep2"), QStringLiteral("OK→Step3\r\n\r\nNG→再設計"));
    btnNG = MakeButton(panel, QStringLiteral("btnNG"), QStringLiteral("再設計"));
    btnKakaku = MakeButton(panel, QStringLiteral("btnKakaku"), QStringLiteral("価格を確認"));
    btnZumen = MakeButton(panel, QStringLiteral("btnZumen"), QStringLiteral("図面表示"));
    btnDXF = MakeButton(panel, QStringLiteral("btnDXF"), QStringLiteral("DXF出力"));
    btnDetail = MakeButton(panel, QStringLiteral("btnDetail"), QStringLiteral("仕様詳細"));
    btnDetail->hide();
    grid->addWidget(edtSinacd, 1, 1);
    grid->addWidget(btnCheck, 1, 2);
    grid->addWidget(btnClear, 1, 3);
    grid->addWidget(lbStartHint, 2, 1, 1, 3);
    grid->addWidget(lbSinaname, 3, 1, 1, 3);
    grid->addWidget(lbCheckRes, 4, 1, 1, 3);
    grid->addWidget(lbStep2, 1, 4, 2, 1);
    grid->addWidget(btnNG, 3, 4);
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : { btnKakaku, btnZumen, btnDXF, btnDetail })
        tools->addWidget(b);
    grid->addLayout(tools, 1, 5, 2, 1);
    // The label shows the result and the check's message together, which can be longer than the
    // panel is wide.
    lbCheckRes->setWordWrap(true);

    connect(edtSinacd, &QLineEdit::textChanged, this, &TfrmRakuRaku::edtSinacdChange);
    connect(edtSinacd, &QLineEdit::returnPressed, this, &TfrmRakuRaku::btnCheckClick);
    connect(btnCheck, &QPushButton::clicked, this, &TfrmRakuRaku::btnCheckClick);
    // The focus is moved here and not in btnClearClick, because the constructor calls that method
    // too and should not pull the focus into the edit.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        btnClearClick();
        edtSinacd->setFocus();
    });
    connect(btnNG, &QPushButton::clicked, this, &TfrmRakuRaku::btnNGClick);
    connect(btnKakaku, &QPushButton::clicked, this, &TfrmRakuRaku::btnKakakuClick);
    // Drawing on screen and DXF output share one handler; the flag tells them apart down to
    // MakeDrawingFile.
    connect(btnZumen, &QPushButton::clicked, this, [this] { btnZumenClick(false); });
    connect(btnDXF, &QPushButton::clicked, this, [this] { btnZumenClick(true); });
    btnCheck->setMouseTracking(true);
    // The filter sees the mouse enter the button and shows the hint for an edit that is still
    // empty.
    btnCheck->installEventFilter(this);
}

void TfrmRakuRaku::buildBatchPage(QWidget *page)
{
    auto *box = new QVBoxLayout(page);
    box->addWidget(MakeLabel(page, QStringLiteral("lbBatchTitle"),
        QStringLiteral("■設計済部品規格一括チェック ... ファイルやクリップボードから型式を取り込み一括チェック")));
    auto *line = new QHBoxLayout;
    btnFileRead = MakeButton(page, QStringLiteral("btnFileRead"), QStringLiteral("ﾌｧｲﾙから取込"));
    btnClip = MakeButton(page, QStringLiteral("btnClip"), QStringLiteral("ｸﾘｯﾌﾟボードから貼付"));
    cbxTitle = new QCheckBox(QStringLiteral("先頭行はタイトル行"), page);
    cbxTitle->setObjectName(QStringLiteral("cbxTitle"));
    sedtNo = new QSpinBox(page);
    sedtNo->setObjectName(QStringLiteral("sedtNo"));
    // The field number counts from 1, as RakuReadLines expects it.
    sedtNo->setRange(1, 999);
    btnStartCheck = MakeButton(page, QStringLiteral("btnStartCheck"), QStringLiteral("規格チェック開始"));
    btnStop = MakeButton(page, QStringLiteral("btnStop"), QStringLiteral("チェック中止\r\n(Escキー)"));
    btnListClear = MakeButton(page, QStringLiteral("btnListClear"), QStringLiteral("リストクリア"));
    btnSelAll = MakeButton(page, QStringLiteral("btnSelAll"), QStringLiteral("全選択／解除"));
    line->addWidget(btnFileRead);
    line->addWidget(btnClip);
    line->addWidget(cbxTitle);
    line->addWidget(sedtNo);
    line->addWidget(new QLabel(QStringLiteral("番目の項目"), page));
    line->addWidget(btnStartCheck);
    line->addWidget(btnStop);
    line->addWidget(btnListClear);
    line->addWidget(btnSelAll);
    box->addLayout(line);

    auto *counts = new QHBoxLayout;
    lbTotal = MakeLabel(page, QStringLiteral("lbTotal"), QString());
    lbCount = MakeLabel(page, QStringLiteral("lbCount"), QString());
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    counts->addWidget(lbTotal);
    counts->addWidget(new QLabel(QStringLiteral("件を処理します"), page));
    counts->addWidget(lbCount);
    counts->addWidget(new QLabel(QStringLiteral("件目を処理中"), page));
    counts->addWidget(ProgressBar1, 1);
    box->addLayout(counts);

    // The row buttons share one parent, so a run can lock them together. Each button keeps its own
    // enabled state underneath, and it shows again when the parent is enabled.
    plRowTools = new QWidget(page);
    plRowTools->setObjectName(QStringLiteral("plRowTools"));
    auto *tools = new QHBoxLayout(plRowTools);
    tools->setContentsMargins(0, 0, 0, 0);
    btnKaKaku2 = MakeButton(plRowTools, QStringLiteral("btnKaKaku2"), QStringLiteral("価格を確認"));
    btnZumen2 = MakeButton(plRowTools, QStringLiteral("btnZumen2"), QStringLiteral("図面表示"));
    btnDXF2 = MakeButton(plRowTools, QStringLiteral("btnDXF2"), QStringLiteral("DXF出力"));
    btnNG2 = MakeButton(plRowTools, QStringLiteral("btnNG2"), QStringLiteral("再設計"));
    btnDetail2 = MakeButton(plRowTools, QStringLiteral("btnDetail2"), QStringLiteral("仕様詳細"));
    btnDetail2->hide();
    btnSaveRes = MakeButton(plRowTools, QStringLiteral("btnSaveRes"), QStringLiteral("ﾁｪｯｸ結果を保存"));
    for (QPushButton *b : { btnKaKaku2, btnZumen2, btnDXF2, btnNG2, btnDetail2 })
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(btnSaveRes);
    box->addWidget(plRowTools);

    lvPartsList = new QTreeWidget(page);
    lvPartsList->setObjectName(QStringLiteral("lvPartsList"));
    lvPartsList->setColumnCount(ColumnCount);
    lvPartsList->setHeaderLabels(RakuResultCaptions());
    lvPartsList->setRootIsDecorated(false);
    lvPartsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPartsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPartsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPartsList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header of a tree reports clicks only when told to. The tree's built-in sorting is left
    // off, because it would move rows while a run writes into them; SortByColumn sorts on request
    // instead.
    lvPartsList->header()->setSectionsClickable(true);
    // The message column gets no width, as the last section of a tree header stretches over the
    // space that is left.
    for (const auto &[column, width] :
        { std::pair { colNo, 70 }, { colResult, 50 }, { colCode, 280 }, { colName, 200 }, { colPage, 80 } })
        lvPartsList->setColumnWidth(column, width);
    box->addWidget(lvPartsList, 1);

    PopupMenu1 = new QMenu(lvPartsList);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("選択チェック"), this, [this] { SetSelectedChecked(true); });
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("選択チェック解除"), this, [this] { SetSelectedChecked(false); });
    N2->setObjectName(QStringLiteral("N2"));
    // The position arrives in the coordinates of the viewport, not of the tree with its header, so
    // the viewport has to map it.
    connect(lvPartsList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { PopupMenu1->popup(lvPartsList->viewport()->mapToGlobal(pos)); });

    connect(btnFileRead, &QPushButton::clicked, this, &TfrmRakuRaku::btnFileReadClick);
    connect(btnClip, &QPushButton::clicked, this, &TfrmRakuRaku::btnClipClick);
    connect(btnStartCheck, &QPushButton::clicked, this, &TfrmRakuRaku::btnStartCheckClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmRakuRaku::btnStopClick);
    connect(btnListClear, &QPushButton::clicked, this, &TfrmRakuRaku::btnListClearClick);
    connect(btnSelAll, &QPushButton::clicked, this, &TfrmRakuRaku::btnSelAllClick);
    connect(btnSaveRes, &QPushButton::clicked, this, &TfrmRakuRaku::btnSaveResClick);
    connect(btnKaKaku2, &QPushButton::clicked, this, &TfrmRakuRaku::btnKaKaku2Click);
    connect(btnZumen2, &QPushButton::clicked, this, [this] { btnZumen2Click(false); });
    connect(btnDXF2, &QPushButton::clicked, this, [this] { btnZumen2Click(true); });
    connect(btnNG2, &QPushButton::clicked, this, &TfrmRakuRaku::btnNG2Click);
    connect(lvPartsList, &QTreeWidget::itemSelectionChanged, this, &TfrmRakuRaku::UpdateRowTools);
    connect(lvPartsList->header(), &QHeaderView::sectionClicked, this, &TfrmRakuRaku::SortByColumn);
}

// Without the data module the widgets keep the values they were built with.
void TfrmRakuRaku::ReadSettings()
{
    if (!CommDataM)
        return;
    const MemIniFile &ini = CommDataM->IniCtrl;
    cbxTitle->setChecked(ini.readBool(Section, QStringLiteral("cbxTitle"), false));
    // A stored 0 or negative number is raised to 1, the first field.
    sedtNo->setValue(qMax(1, ini.readInteger(Section, QStringLiteral("sedtNo"), 1)));
}

void TfrmRakuRaku::WriteSettings()
{
    if (!CommDataM)
        return;
    MemIniFile &ini = CommDataM->IniCtrl;
    ini.writeBool(Section, QStringLiteral("cbxTitle"), cbxTitle->isChecked());
    ini.writeInteger(Section, QStringLiteral("sedtNo"), sedtNo->value());
    // The two writes above change the ini in memory; this call brings them to the file.
    ini.updateFile();
}

// The caption is passed to the work window at each show, so it also learns the title when the tab
// comes back into view.
void TfrmRakuRaku::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(this, windowTitle());
}

void TfrmRakuRaku::closeEvent(QCloseEvent *event)
{
    // A check or lookup may still be on the stack and use the widgets of this form, so the close
    // is refused. The test stands first, so a refused close neither unloads the page nor writes
    // settings.
    if (FWaiting || FisChecking) {
        event->ignore();
        return;
    }
    WebBrowser->navigate(QUrl(QStringLiteral("about:blank")));
    WriteSettings();
    TQuarnCustomForm::closeEvent(event);
}

bool TfrmRakuRaku::eventFilter(QObject *watched, QEvent *event)
{
    // The hint is for a user who has not begun: isShow turns true with the first typed text or the
    // first filled list, and from then on the hint stays away. The event itself is passed on, so
    // the button still reacts to the mouse.
    if (watched == btnCheck && event->type() == QEvent::Enter && !isShow && edtSinacd->text().isEmpty())
        QToolTip::showText(edtSinacd->mapToGlobal(QPoint(0, edtSinacd->height())), CheckHint, edtSinacd);
    return TQuarnCustomForm::eventFilter(watched, event);
}

// Loads the maker's page again after the form is built, after a single check and after a batch.
// Offline, or with no address in the settings, the browser keeps what it shows.
void TfrmRakuRaku::NavigateControlPage()
{
    if (!isOnline() || !WorkStatus || WorkStatus->QuarnwIni.URLQuarnControl.isEmpty())
        return;
    WebBrowser->navigate(QUrl(WorkStatus->QuarnwIni.URLQuarnControl));
}

// --- single check ------------------------------------------------------------------------

void TfrmRakuRaku::edtSinacdChange()
{
    const QString upper = edtSinacd->text().toUpper();
    if (upper != edtSinacd->text()) {
        const int cursor = edtSinacd->cursorPosition();
        // setText would otherwise send textChanged and enter this method again. It also moves the
        // cursor to the end, so the position is put back afterwards and typing in the middle of a
        // code goes on where it was.
        const QSignalBlocker block(edtSinacd);
        edtSinacd->setText(upper);
        edtSinacd->setCursorPosition(cursor);
    }
    if (!edtSinacd->text().isEmpty()) {
        isShow = true;
        lbStartHint->hide();
    }
    // The price and drawing buttons belong to the code that was checked. Any edit makes that
    // result stale, so they stay off until the next check succeeds.
    EnableSingleTools(false);
}

// btnNG is not among them, because a check shows it whatever the result, while these three need a
// passed code.
void TfrmRakuRaku::EnableSingleTools(bool on)
{
    for (QPushButton *b : { btnKakaku, btnZumen, btnDXF })
        b->setEnabled(on);
}

void TfrmRakuRaku::btnClearClick()
{
    {
        // With the signals blocked edtSinacdChange does not run, so the tools are switched off
        // explicitly below. The start hint is left as it is.
        const QSignalBlocker block(edtSinacd);
        edtSinacd->clear();
    }
    lbSinaname->clear();
    lbCheckRes->clear();
    btnNG->hide();
    lbStep2->show();
    EnableSingleTools(false);
}

// Has two different outcomes for trouble. A design code with no live row comes back empty, which
// callers can treat as a bad code; a database failure is reported here and the trimmed input is
// returned, so the caller goes on with the code as typed.
QString TfrmRakuRaku::ResolveCatalogCode(const QString &code)
{
    try {
        WaitCursor wait;
        TQuarnWaitingGuard busy(this);
        return RakuCatalogCode(code);
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
        return code.trimmed();
    }
}

// Goes from the cheap tests to the costly one: catalogue code, rule table, then the drawing
// program. Each refusal shows its message and returns before the widgets are locked, so those
// early exits have nothing to undo.
void TfrmRakuRaku::btnCheckClick()
{
    // Return in the edit leads here as well as the button, so the tests for a running job and an
    // empty text cover both ways in.
    if (FWaiting || edtSinacd->text().isEmpty())
        return;
    try {
        const QString catalog = ResolveCatalogCode(edtSinacd->text());
        if (catalog.isEmpty()) {
            ShowErrMsg(QStringLiteral("型式が不正です"));
            return;
        }
        const QString rule = RakuPreCheck(catalog);
        if (!rule.isEmpty()) {
            ShowErrMsg(rule);
            return;
        }
        TQuarnWaitingGuard busy(this);
        btnCheck->setEnabled(false);
        edtSinacd->setEnabled(false);
        // The inner block ends the hourglass and the check object before the control page is
        // loaded.
        int res = 0;
        {
            WaitCursor wait;
            lbSinaname->clear();
            setColoured(lbCheckRes, QStringLiteral("チェック中！！"), Qt::red);
            TKeldInterMan keld;
            res = keld.KeldCheckCode(catalog);
            // Zero is the only passing result. ResMessage is shown in both cases, in red for a
            // failure and in dark blue for a pass.
            if (res != 0)
                setColoured(lbCheckRes, QStringLiteral("チェックＮＧ\r\n") + keld.ResMessage(), Qt::red);
            else
                setColoured(lbCheckRes, QStringLiteral("チェックＯＫ\r\n") + keld.ResMessage(), QColor(0, 0, 128));
            lbSinaname->setText(GetProductInfo(catalog).display());
            // Redesign is offered after a pass and after a failure alike; it takes the place of
            // the step hint until btnClearClick swaps them back.
            btnNG->show();
            lbStep2->hide();
            EnableSingleTools(res == 0);
        }
        NavigateControlPage();
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
    // Placed after the catch, so an exception in the check cannot leave the edit and the button
    // locked.
    btnCheck->setEnabled(true);
    edtSinacd->setEnabled(true);
}

void TfrmRakuRaku::btnNGClick() { OpenRedesign(edtSinacd->text().trimmed()); }

void TfrmRakuRaku::btnKakakuClick()
{
    const QString code = edtSinacd->text().trimmed();
    if (code.isEmpty())
        return;
    // The sheet gets both codes: the one typed and the catalogue code it stands for, which differ
    // for a design code.
    ShowWebPrice(code, ResolveCatalogCode(code));
}

void TfrmRakuRaku::btnZumenClick(bool dxf)
{
    const QString code = edtSinacd->text().trimmed();
    if (!code.isEmpty())
        MakeDrawing(code, dxf);
}

void TfrmRakuRaku::OpenRedesign(const QString &code)
{
    if (!frmQuarnWork) {
        ShowWarnMsg(QStringLiteral("部品設計画面を開けません。"));
        return;
    }
    // The query mode is set before the screen opens and only when there is a code to look up; with
    // an empty code the screen still opens.
    if (!code.isEmpty())
        frmQuarnWork->setVASK_QueryMode(tSinacd);
    frmQuarnWork->OpenVASK(this, code);
}

void TfrmRakuRaku::ShowWebPrice(const QString &code, const QString &catalogCode)
{
    WaitCursor wait;
    // Tested before the guard and the sheet, so an offline user gets the explanation at once and
    // not a failed request.
    if (!isOnline()) {
        ShowErrMsg(OfflineText);
        return;
    }
    TQuarnWaitingGuard busy(this);
    try {
        QString message;
        // The function reports its outcome as a value and fills message with the details. A price
        // that could not be had is a warning, while a sheet that could not be made is an error;
        // after Shown nothing more is said.
        switch (ShowWebPriceSheet(code, catalogCode, message)) {
        case TWebPriceSheet::PriceFailed:
            ShowWarnMsg(message);
            break;
        case TWebPriceSheet::SheetFailed:
            ShowErrMsg(QStringLiteral("価格表を作成できませんでした。\r\n") + message);
            break;
        case TWebPriceSheet::NoCatalogCode:
            ShowErrMsg(QStringLiteral("型式が不正です"));
            break;
        case TWebPriceSheet::Shown:
            break;
        }
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
}

void TfrmRakuRaku::MakeDrawing(const QString &code, bool dxf)
{
    TQuarnWaitingGuard busy(this);
    // The whole tab is locked while the drawing is made, so no second request can start from it.
    // It is unlocked after the catch, which makes that hold for failures too.
    setEnabled(false);
    try {
        const QString catalog = ResolveCatalogCode(code);
        // The codes are cut to at most 128 and 255 characters before they are handed on.
        MakeDrawingFile(code.left(128), catalog.left(255), dxf);
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
    setEnabled(true);
}

// --- batch list ---------------------------------------------------------------------------

void TfrmRakuRaku::ResetListButtons()
{
    for (QWidget *w : { static_cast<QWidget *>(btnFileRead), static_cast<QWidget *>(btnClip),
             static_cast<QWidget *>(btnListClear), static_cast<QWidget *>(btnSelAll) })
        w->setEnabled(true);
    for (QWidget *w : { static_cast<QWidget *>(btnStartCheck), static_cast<QWidget *>(btnStop),
             static_cast<QWidget *>(btnKaKaku2), static_cast<QWidget *>(btnZumen2), static_cast<QWidget *>(btnDXF2),
             static_cast<QWidget *>(btnNG2), static_cast<QWidget *>(btnSaveRes) })
        w->setEnabled(false);
    lbTotal->clear();
    lbCount->clear();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    N1->setEnabled(false);
    N2->setEnabled(false);
}

void TfrmRakuRaku::AddRow(const QString &code)
{
    // Creating the item with the tree as parent appends it at once, so the count on the next line
    // already includes it and the first row gets number 1.
    auto *item = new ResultItem(lvPartsList);
    // The number stays with its row when the list is sorted, so sorting by this column brings back
    // the order of reading.
    item->setText(colNo, QString::number(lvPartsList->topLevelItemCount()));
    item->setText(colCode, code);
    item->setTextAlignment(colResult, Qt::AlignCenter);
    item->setTextAlignment(colPage, Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // New rows start checked, so a fresh list can be started without selecting anything.
    item->setCheckState(colNo, Qt::Checked);
}

// Opens the controls that need rows; a file without a usable code leaves them off. The warning
// about the limit comes last, when the first 999 rows are already in the list and ready to use.
void TfrmRakuRaku::AfterListFilled(bool truncated)
{
    const int rows = lvPartsList->topLevelItemCount();
    lbTotal->setText(QString::number(rows));
    btnStartCheck->setEnabled(rows > 0);
    N1->setEnabled(rows > 0);
    N2->setEnabled(rows > 0);
    isShow = true;
    lbStartHint->hide();
    if (truncated)
        ShowWarnMsg(LimitText);
}

void TfrmRakuRaku::ReadCodeFile(const QString &path)
{
    try {
        QFile file(path);
        // Thrown for the catch below, so a failed open takes the same way to the user as other
        // errors. The list is cleared only after reading, and an unreadable file leaves the old
        // rows in place.
        if (!file.open(QIODevice::ReadOnly))
            throw EQuarnError(QStringLiteral("ファイルを開けませんでした：") + path);
        const QString text = Cp932::decode(file.readAll());
        lvPartsList->clear();
        ResetListButtons();
        const TRakuCodes read = RakuReadLines(text, cbxTitle->isChecked(), sedtNo->value());
        // Repainting is held back while up to 999 rows are added.
        lvPartsList->setUpdatesEnabled(false);
        for (const QString &code : read.codes)
            AddRow(code);
        lvPartsList->setUpdatesEnabled(true);
        AfterListFilled(read.truncated);
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
}

void TfrmRakuRaku::btnFileReadClick()
{
    const QString folder = WorkStatus ? WorkStatus->QuarnwIni.RakPath : QString();
    const QString path = ChooseReadFile(this, folder);
    if (!path.isEmpty())
        ReadCodeFile(path);
}

void TfrmRakuRaku::btnClipClick()
{
    // Read and tested before the list is cleared, so a clipboard without codes costs the user
    // nothing.
    const TRakuCodes read = RakuReadClipboard(QGuiApplication::clipboard()->text());
    if (read.codes.isEmpty()) {
        ShowWarnMsg(QStringLiteral("クリップボードにはデータがありません"));
        return;
    }
    lvPartsList->clear();
    ResetListButtons();
    lvPartsList->setUpdatesEnabled(false);
    for (const QString &code : read.codes)
        AddRow(code);
    lvPartsList->setUpdatesEnabled(true);
    AfterListFilled(read.truncated);
}

void TfrmRakuRaku::btnListClearClick()
{
    // No is the preselected answer, so a hasty Enter keeps the list.
    if (AskMsg(this, QStringLiteral("リスト内容は、すべてクリアされます。よろしいですか？"), cmtConfirmation, cmbNo,
            { cmbYes, cmbNo })
        != cmrYes)
        return;
    lvPartsList->clear();
    ResetListButtons();
}

void TfrmRakuRaku::SetAllChecked(bool on)
{
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i)
        lvPartsList->topLevelItem(i)->setCheckState(colNo, on ? Qt::Checked : Qt::Unchecked);
}

void TfrmRakuRaku::btnSelAllClick()
{
    if (lvPartsList->topLevelItemCount() == 0)
        return;
    // The first row decides for the whole list: if it is checked all rows are unchecked, otherwise
    // all are checked, whatever mix the others show.
    SetAllChecked(lvPartsList->topLevelItem(0)->checkState(colNo) != Qt::Checked);
}

void TfrmRakuRaku::SetSelectedChecked(bool on)
{
    // Works on the highlighted rows, which are independent of the check marks; this is how a range
    // is marked in one step.
    for (QTreeWidgetItem *item : lvPartsList->selectedItems())
        item->setCheckState(colNo, on ? Qt::Checked : Qt::Unchecked);
}

int TfrmRakuRaku::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i)
        n += lvPartsList->topLevelItem(i)->checkState(colNo) == Qt::Checked ? 1 : 0;
    return n;
}

// The row tools work on one code, so no selection and a selection of several rows both give null.
QTreeWidgetItem *TfrmRakuRaku::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvPartsList->selectedItems();
    return selected.size() == 1 ? selected.first() : nullptr;
}

// A row offers its tools only after it has passed. This runs when the selection changes and once
// more after a batch, because a run can change the result of the selected row without changing the
// selection.
void TfrmRakuRaku::UpdateRowTools()
{
    QTreeWidgetItem *row = SelectedRow();
    const bool ok = !FisChecking && row && row->text(colResult) == QStringLiteral("○");
    for (QPushButton *b : { btnKaKaku2, btnZumen2, btnDXF2, btnNG2 })
        b->setEnabled(ok);
}

// Swaps the form between idle and running: btnStop is the opposite of the others. plCheck is
// locked as well, so no single check can start in the middle of a batch.
void TfrmRakuRaku::SetBatchControlsEnabled(bool on)
{
    for (QWidget *w : { static_cast<QWidget *>(btnStartCheck), static_cast<QWidget *>(btnSelAll),
             static_cast<QWidget *>(btnListClear), static_cast<QWidget *>(btnFileRead), static_cast<QWidget *>(btnClip),
             static_cast<QWidget *>(plRowTools), static_cast<QWidget *>(plCheck), static_cast<QWidget *>(cbxTitle),
             static_cast<QWidget *>(sedtNo) })
        w->setEnabled(on);
    btnStop->setEnabled(!on);
    N1->setEnabled(on && lvPartsList->topLevelItemCount() > 0);
    N2->setEnabled(on && lvPartsList->topLevelItemCount() > 0);
}

void TfrmRakuRaku::btnStopClick()
{
    // Only leaves a request that RunBatch picks up after the current row. Esc comes here too when
    // nothing runs, and then no flag may be set.
    if (FisChecking)
        FStop = true;
}

void TfrmRakuRaku::btnStartCheckClick()
{
    if (FisChecking || FWaiting)
        return;
    // The tab stays open for the whole run: the loop below serves events between codes.
    TQuarnWaitingGuard busy(this);
    SetBatchControlsEnabled(false);
    // Becomes true just before RunBatch, so a run that was stopped or failed also opens the save
    // button for the rows it finished.
    bool processed = false;
    try {
        if (CheckedCount() == 0) {
            ShowWarnMsg(QStringLiteral("チェックする対象レコードを選択チェックしてください"));
        } else {
            processed = true;
            RunBatch();
        }
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
    // Reset here because RunBatch can end by finishing, by a stop or by an exception.
    // UpdateRowTools below tests FisChecking, so this has to come first.
    FisChecking = false;
    FStop = false;
    NavigateControlPage();
    SetBatchControlsEnabled(true);
    // The call above enables the start button without looking at the list, so its state is
    // corrected here.
    btnStartCheck->setEnabled(lvPartsList->topLevelItemCount() > 0);
    // Must follow the unlocking of plRowTools: a button reports itself disabled while its parent
    // is, and the state left by an earlier run would be lost.
    btnSaveRes->setEnabled(processed || btnSaveRes->isEnabled());
    UpdateRowTools();
}

void TfrmRakuRaku::RunBatch()
{
    // The hourglass over the batch page and the list, the arrow over the stop button.
    struct BusyCursor
    {
        QWidget *page, *stop;
        BusyCursor(QWidget *p, QWidget *s)
            : page(p)
            , stop(s)
        {
            page->setCursor(Qt::WaitCursor);
            stop->setCursor(Qt::ArrowCursor);
        }
        ~BusyCursor()
        {
            page->unsetCursor();
            stop->unsetCursor();
        }
    } cursor(plBatch, btnStop);
    // One object serves the whole run; ResMessage is read right after each check, before the next
    // code can replace it.
    TKeldInterMan keld;
    const int total = CheckedCount();
    lbTotal->setText(QString::number(total));
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(0);
    FisChecking = true;
    FStop = false;
    int position = 0;
    // The rows are collected before the loop, because each checked code loses its mark on the way
    // and a click may change marks while events are served. The pointers stay good: the buttons
    // that clear or refill the list are locked, and SortByColumn refuses to work.
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i) {
        if (lvPartsList->topLevelItem(i)->checkState(colNo) == Qt::Checked)
            rows << lvPartsList->topLevelItem(i);
    }
    for (QTreeWidgetItem *row : rows) {
        lbCount->setText(QString::number(++position));
        const QString code = row->text(colCode);
        const QString rule = RakuPreCheck(code);
        // A code refused by a rule is not sent to the drawing program. Its row keeps the check
        // mark and gets the rule's message.
        if (!rule.isEmpty()) {
            row->setText(colResult, QStringLiteral("×"));
            row->setText(colMessage, rule);
        } else {
            const int res = keld.KeldCheckCode(code);
            row->setText(colResult, res == 0 ? QStringLiteral("○") : QStringLiteral("×"));
            const TProductInfo info = GetProductInfo(code);
            row->setText(colName, info.name);
            row->setText(colPage, info.page);
            row->setText(colMessage, keld.ResMessage());
            // A row that went through the drawing program loses its mark, so after a stop the next
            // start goes on with the remaining rows.
            row->setCheckState(colNo, Qt::Unchecked);
            // Lets the list repaint and brings in Esc or a click on btnStop, which sets the flag
            // tested below.
            QCoreApplication::processEvents();
        }
        ProgressBar1->setValue(position);
        // Tested after the row has been filled in, so a stop never leaves a half-written result.
        if (FStop) {
            FStop = false;
            ShowInfoMsg(this, QStringLiteral("処理を中止しました"));
            return;
        }
    }
    ShowInfoMsg(this, QStringLiteral("チェックを完了しました"));
}

void TfrmRakuRaku::btnSaveResClick()
{
    if (FisChecking)
        return;
    try {
        // With no row checked the first row is unchecked as well, so the toggle in btnSelAllClick
        // marks all rows and the whole list is saved.
        if (CheckedCount() == 0)
            btnSelAllClick();
        const QString path = ChooseSaveFile(this,
            ProposedSavePath(
                WorkStatus ? WorkStatus->QuarnwIni.RakPath : QString(), QStringLiteral("楽々チェック結果.CSV")));
        if (path.isEmpty())
            return;
        QList<QStringList> rows;
        for (int i = 0; i < lvPartsList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvPartsList->topLevelItem(i);
            // The saved file follows the check marks, not the results, and keeps the present sort
            // order of the list.
            if (item->checkState(colNo) != Qt::Checked)
                continue;
            QStringList fields;
            for (int c = 0; c < ColumnCount; ++c)
                fields << item->text(c);
            rows << fields;
        }
        QString error;
        // A failed write becomes an exception carrying path and reason, so the success message
        // below is not reached.
        if (!writeFileAtomically(path, RakuResultsCsv(rows), &error))
            throw EQuarnError(
                QStringLiteral("ファイルを保存できませんでした：") + path + QStringLiteral("\r\n") + error);
        ShowInfoMsg(this, QString::number(rows.size()) + QStringLiteral("件を出力しました。"));
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
    }
}

void TfrmRakuRaku::btnNG2Click()
{
    // The result is tested again here, so the handler does not depend on the button having been
    // disabled in time.
    if (QTreeWidgetItem *row = SelectedRow(); row && row->text(colResult) == QStringLiteral("○"))
        OpenRedesign(row->text(colCode));
}

void TfrmRakuRaku::btnKaKaku2Click()
{
    // The row's code serves as the catalogue code too; no lookup is made here, unlike in
    // btnKakakuClick.
    if (QTreeWidgetItem *row = SelectedRow(); row && row->text(colResult) == QStringLiteral("○"))
        ShowWebPrice(row->text(colCode), row->text(colCode));
}

void TfrmRakuRaku::btnZumen2Click(bool dxf)
{
    if (QTreeWidgetItem *row = SelectedRow(); row && row->text(colResult) == QStringLiteral("○"))
        MakeDrawing(row->text(colCode), dxf);
}

void TfrmRakuRaku::SortByColumn(int column)
{
    // Moving rows during a run would mix up the order the user is watching, so header clicks are
    // ignored until it ends.
    if (FisChecking)
        return;
    ColumnToSort = column;
    // The direction flips with each click, also when the click goes to another column.
    isShoujun = !isShoujun;
    lvPartsList->sortItems(column, isShoujun ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmRakuRaku::sbtnErrVaskClick()
{
    TErrorReport report;
    report.online = isOnline();
    // The host follows the debug mode; without the data module the production host is used.
    report.formOrigin = QStringLiteral("https://")
        + (CommDataM && CommDataM->DebugMode() ? ServerSettings::DebugHost : ServerSettings::ProductionHost);
    report.page = QStringLiteral("3");
    report.programFolder = QuarnPaths::programFolder();
    OpenErrorReport(this, report, openDocument);
}

void TfrmRakuRaku::sbtnCloseClick()
{
    // Closing goes through the work window, which manages the tab; without one the button does
    // nothing.
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(this);
}

void RegisterRakuRakuTaskForm()
{
    // The work window can then create the tab by this name and becomes its parent. The argument
    // list is ignored, as the form takes no start values.
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmRakuRaku"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmRakuRaku(owner); });
}
