/*
 * Builds a list window of special-order quotation requests, searches them in the database and acts
 * on the chosen row. Showing the window triggers login and a first search; the search turns each
 * result row into a list of texts that is kept on the tree item, and later steps read status, keys
 * and drawing attributes back from there instead of querying again. Selection is the central
 * state: each change of it re-ticks the rows, recomputes which buttons are enabled and refills the
 * part data. Cancelling runs one batch per ticked row and rewrites that row in place. The controls
 * must exist before the administrator mode is applied, and the column layout is saved only after
 * the form has been shown. At the end, the form is registered with the work window by name.
 */
#include "UnitKikakugaiList.h"

#include "AswSelDate.h"
#include "MitumoriStatements.h"
#include "MitumoriTexts.h"
#include "OstrelInf.h"
#include "PartsTransfer.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "ServerSettings.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"
#include "ZoxLogin.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Points to the form constructed last, or null. The destructor clears it only while it still
// points to the form being destroyed, so closing an older form doesn't drop a newer one.
TfrmKikakugaiList *frmKikakugaiList = nullptr;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Caption bytes are read as UTF-8 when the header is built. The width is the default that the
// layout loader falls back on, and centring applies to header and cells alike.
struct Column
{
    const char *caption;
    int width;
    bool centred;
};
// The position in this table is the logical column number. Column 0 holds only the tick, and
// column c shows text c - 1 of the row, so "見積状況" at 1 shows text 0. Inserting or reordering an
// entry therefore means changing the row texts to match; saved layouts refer to these numbers too.
const Column kColumns[] = { { "", 20, false }, { "見積状況", 65, true }, { "特注の商品コード", 200, false },
    { "特注の商品名", 150, false }, { "依頼日", 120, true }, { "見積管理キー", 100, true }, { "回答予定日", 120, true },
    { "発注型式", 130, false }, { "見積数量", 100, true }, { "特記事項", 200, false }, { "Ver", 35, true },
    { "お問合せ番号", 80, false }, { "会社名", 100, false }, { "部署名", 100, false }, { "ご担当者名", 100, false } };
constexpr int kColumnCount = int(std::size(kColumns));
// Role on column 0 that holds the complete text list of a row. Code that needs a row's values
// reads them here through the ERRow indexes, not from the visible cells.
constexpr int SubItemsRole = Qt::UserRole + 1;

// Sorts by the shown text without letter case; column 0 by its (empty) caption.
class ERListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // An item outside a tree has no sort column and compares by column 0. Everything is compared
    // as text, so a quantity "10" sorts before "9".
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Takes the status code, not its caption. A code without a colour gives an invalid QColor, which
// the caller tests before painting, so such rows keep the background they have.
QColor statusColour(const QString &status)
{
    if (status == u"4" || status == u"5" || status == u"6")
        return QColor(173, 255, 47);
    if (status == u"A")
        return QColor(Qt::cyan);
    if (status == u"7" || status == u"9")
        return QColor(Qt::gray);
    if (status == u"8")
        return QColor(Qt::yellow);
    return {};
}

// Replacement for the dialog that asks for the cancel reason, called with title and prompt. It is
// shared by all instances of the form; while it is empty the real dialog is used.
std::function<QString(const QString &, const QString &)> g_input;

// Without a WorkStatus the user counts as an ordinary one, so the administrator controls stay
// hidden.
bool isAdmin() { return WorkStatus && WorkStatus->isAdmin(); }

QLineEdit *edit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, bool on)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

} // namespace

// The function stays in force until the next call; passing an empty one brings the dialog back.
void TfrmKikakugaiList::setInputSeam(std::function<QString(const QString &, const QString &)> seam)
{
    g_input = std::move(seam);
}

// The mode is applied once, here, after the controls exist. A change of user rights while the form
// is open doesn't alter which panels are visible.
TfrmKikakugaiList::TfrmKikakugaiList(QWidget *owner)
    : TQuarnCustomForm(owner)
{
    setObjectName(QStringLiteral("frmKikakugaiList"));
    buildControls();
    applyAdminMode();
    frmKikakugaiList = this;
}

// The layout can still be read here because the child widgets are deleted later, by the QObject
// base destructor.
TfrmKikakugaiList::~TfrmKikakugaiList()
{
    SaveColumnLayout();
    if (frmKikakugaiList == this)
        frmKikakugaiList = nullptr;
}

// Creates the widgets from top to bottom and connects the signals last, when every widget a
// handler touches exists. Widgets belong to their Qt parents, so nothing here is deleted by hand.
void TfrmKikakugaiList::buildControls()
{
    auto *root = new QVBoxLayout(this);
    // The top bar.
    auto *top = new QHBoxLayout;
    top->addStretch();
    sbtnErrVask = button(this, "sbtnErrVask", QStringLiteral("エラーを報告"));
    sbtnClose = button(this, "sbtnClose", QStringLiteral("閉じる"));
    top->addWidget(sbtnErrVask);
    top->addWidget(sbtnClose);
    root->addLayout(top);

    // The search panel.
    plTopAdmin = new QWidget(this);
    plTopAdmin->setObjectName(QStringLiteral("plTopAdmin"));
    auto *search = new QVBoxLayout(plTopAdmin);
    auto *customer = new QHBoxLayout;
    edtLoginID = edit(plTopAdmin, "edtLoginID", true);
    edtTokucd = edit(plTopAdmin, "edtTokucd", true);
    edtShamei = edit(plTopAdmin, "edtShamei", true);
    edtBusho = edit(plTopAdmin, "edtBusho", true);
    edtTantou = edit(plTopAdmin, "edtTantou", true);
    edtTel = edit(plTopAdmin, "edtTel", true);
    edtFax = edit(plTopAdmin, "edtFax", true);
    edtEMail = edit(plTopAdmin, "edtEMail", true);
    // Labels and edits are paired by index and the loop runs to a fixed 8, so a new customer field
    // needs an entry in both arrays and a new bound.
    const char *labels[]
        = { "ログインID：", "お客様コード：", "会社名：", "部署：", "ご担当者：", "TEL：", "FAX：", "EMail：" };
    QLineEdit *customerEdits[] = { edtLoginID, edtTokucd, edtShamei, edtBusho, edtTantou, edtTel, edtFax, edtEMail };
    for (int i = 0; i < 8; ++i) {
        customer->addWidget(new QLabel(QString::fromUtf8(labels[i]), plTopAdmin));
        customer->addWidget(customerEdits[i]);
    }
    search->addLayout(customer);
    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("見積管理キー："), plTopAdmin));
    edtKanriKey = edit(plTopAdmin, "edtKanriKey");
    conditions->addWidget(edtKanriKey);
    btnIraiday = new QToolButton(plTopAdmin);
    btnIraiday->setObjectName(QStringLiteral("btnIraiday"));
    btnIraiday->setText(QStringLiteral("依頼日"));
    btnIraiday->setPopupMode(QToolButton::InstantPopup);
    pmIariday = new QMenu(btnIraiday);
    pmIariday->setObjectName(QStringLiteral("pmIariday"));
    const QPair<const char *, int> presets[] = { { "今日", 0 }, { "過去1週間", 7 }, { "過去1ヶ月", 30 },
        { "過去3ヶ月", 90 }, { "過去半年", 180 }, { "過去1年", 365 } };
    for (const auto &[caption, days] : presets) {
        // A structured binding can't be captured by a lambda before C++20, hence the plain copy.
        const int back = days;
        pmIariday->addAction(QString::fromUtf8(caption), this, [this, back] { setDates(back); });
    }
    // Hidden from the menu, but the same value -1 is what the form uses for its first date range.
    QAction *unlimited = pmIariday->addAction(QStringLiteral("期限無し"), this, [this] { setDates(-1); });
    unlimited->setVisible(false);
    btnIraiday->setMenu(pmIariday);
    conditions->addWidget(btnIraiday);
    edtIraidayFrom = edit(plTopAdmin, "edtIraidayFrom");
    edtIraidayTo = edit(plTopAdmin, "edtIraidayTo");
    sbtnSelFrom = button(plTopAdmin, "sbtnSelFrom", QStringLiteral("選択"));
    sbtnSelTo = button(plTopAdmin, "sbtnSelTo", QStringLiteral("選択"));
    sbtnClearDate = button(plTopAdmin, "sbtnClearDate", QStringLiteral("クリア"));
    conditions->addWidget(edtIraidayFrom);
    conditions->addWidget(sbtnSelFrom);
    conditions->addWidget(new QLabel(QStringLiteral("～"), plTopAdmin));
    conditions->addWidget(edtIraidayTo);
    conditions->addWidget(sbtnSelTo);
    conditions->addWidget(sbtnClearDate);
    conditions->addWidget(new QLabel(QStringLiteral("お問合せ番号："), plTopAdmin));
    edtToiawaseNo = edit(plTopAdmin, "edtToiawaseNo");
    conditions->addWidget(edtToiawaseNo);
    search->addLayout(conditions);
    auto *statuses = new QHBoxLayout;
    // These ticks are only starting values: the first show sets the last three again according to
    // the user's mode.
    cbxUke = check(plTopAdmin, "cbxUke", QStringLiteral("受付中"), true);
    cbxMitumori = check(plTopAdmin, "cbxMitumori", QStringLiteral("見積中"), true);
    cbxSaiMitumori = check(plTopAdmin, "cbxSaiMitumori", QStringLiteral("再見積"), true);
    cbxTorokuChu = check(plTopAdmin, "cbxTorokuChu", QStringLiteral("登録中"), true);
    cbxTorokuSumi = check(plTopAdmin, "cbxTorokuSumi", QStringLiteral("登録済"), true);
    cbxFuka = check(plTopAdmin, "cbxFuka", QStringLiteral("不可"), true);
    cbxMiokuri = check(plTopAdmin, "cbxMiokuri", QStringLiteral("破棄"), false);
    cbxCancel = check(plTopAdmin, "cbxCancel", QStringLiteral("取消"), false);
    cbxSaveDone = check(plTopAdmin, "cbxSaveDone", QStringLiteral("保存済"), false);
    for (QCheckBox *c : { cbxUke, cbxMitumori, cbxSaiMitumori, cbxTorokuChu, cbxTorokuSumi, cbxFuka, cbxMiokuri,
             cbxCancel, cbxSaveDone })
        statuses->addWidget(c);
    plAdmin = new QWidget(plTopAdmin);
    plAdmin->setObjectName(QStringLiteral("plAdmin"));
    auto *admin = new QHBoxLayout(plAdmin);
    admin->setContentsMargins(0, 0, 0, 0);
    edtTokuCD_USER = edit(plAdmin, "edtTokuCD_USER");
    edtLoginID_USER = edit(plAdmin, "edtLoginID_USER");
    admin->addWidget(new QLabel(QStringLiteral("お客様コード："), plAdmin));
    admin->addWidget(edtTokuCD_USER);
    admin->addWidget(new QLabel(QStringLiteral("ログインID："), plAdmin));
    admin->addWidget(edtLoginID_USER);
    statuses->addWidget(plAdmin);
    statuses->addStretch();
    search->addLayout(statuses);
    root->addWidget(plTopAdmin);
    // These two belong to no layout and are hidden at once. They carry values: the customer number
    // goes into the search conditions and is required there for ordinary users.
    edtCST_CD = edit(this, "edtCST_CD", true);
    edtTantouCD = edit(this, "edtTantouCD", true);
    edtCST_CD->hide();
    edtTantouCD->hide();

    // The button bar.
    plButton = new QWidget(this);
    plButton->setObjectName(QStringLiteral("plButton"));
    auto *bar = new QHBoxLayout(plButton);
    sbtnKensaku = button(plButton, "sbtnKensaku", QStringLiteral("表示更新(&S)"));
    lblResult = new QLabel(plButton);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setMinimumWidth(180);
    sbtnPreview = button(plButton, "sbtnPreview", QStringLiteral("特注図面表示"));
    sbtnERAns = button(plButton, "sbtnERAns", QStringLiteral("見積結果確認"));
    sbtnERChg = button(plButton, "sbtnERChg", QStringLiteral("依頼内容を確認する"));
    sbtnSave = button(plButton, "sbtnSave", QStringLiteral("部品保存"));
    sbtnCancel = button(plButton, "sbtnCancel", QStringLiteral("依頼取消"));
    btnReDesign = button(plButton, "btnReDesign", QStringLiteral("商品コード変更"));
    bar->addWidget(sbtnKensaku);
    bar->addWidget(lblResult);
    bar->addStretch();
    for (QPushButton *b : { sbtnPreview, sbtnERAns, sbtnERChg, sbtnSave, sbtnCancel, btnReDesign })
        bar->addWidget(b);
    root->addWidget(plButton);

    // The list.
    lvERList = new QTreeWidget(this);
    lvERList->setObjectName(QStringLiteral("lvERList"));
    lvERList->setRootIsDecorated(false);
    lvERList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvERList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvERList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvERList->setContextMenuPolicy(Qt::CustomContextMenu);
    lvERList->setColumnCount(kColumnCount);
    QStringList captions;
    for (const Column &c : kColumns)
        captions << QString::fromUtf8(c.caption);
    lvERList->setHeaderLabels(captions);
    lvERList->header()->setSectionsMovable(true);
    lvERList->header()->setSectionsClickable(true);
    lvERList->header()->setSortIndicatorShown(true);
    for (int i = 0; i < kColumnCount; ++i) {
        lvERList->setColumnWidth(i, kColumns[i].width);
        if (kColumns[i].centred)
            lvERList->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
    root->addWidget(lvERList, 1);
    popListMenu = new QMenu(lvERList);
    popListMenu->setObjectName(QStringLiteral("popListMenu"));
    popPreview = popListMenu->addAction(QStringLiteral("特注図面表示"));
    popPreview->setObjectName(QStringLiteral("popPreview"));
    popERChg = popListMenu->addAction(QStringLiteral("依頼内容を確認する"));
    popERChg->setObjectName(QStringLiteral("popERChg"));
    popERAns = popListMenu->addAction(QStringLiteral("見積結果確認"));
    popERAns->setObjectName(QStringLiteral("popERAns"));

    // The administrator's bottom panel.
    plBottom = new QWidget(this);
    plBottom->setObjectName(QStringLiteral("plBottom"));
    auto *bottom = new QHBoxLayout(plBottom);
    memLog = new QPlainTextEdit(plBottom);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setMaximumHeight(110);
    btnSasikae = button(plBottom, "btnSasikae", QStringLiteral("図面差し替え"));
    cbxKanriModeOFF = check(plBottom, "cbxKanriModeOFF", QStringLiteral("ユーザがUPした図面を確認する"), false);
    auto *side = new QVBoxLayout;
    side->addWidget(btnSasikae);
    side->addWidget(cbxKanriModeOFF);
    side->addStretch();
    bottom->addWidget(memLog, 1);
    bottom->addLayout(side);
    root->addWidget(plBottom);

    connect(sbtnKensaku, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnKensakuClick);
    connect(sbtnERAns, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnERAnsClick);
    connect(sbtnERChg, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnERChgClick);
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnCancelClick);
    connect(sbtnPreview, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnPreviewClick);
    // Wrapped in a lambda because clicked carries a checked flag, which would otherwise take the
    // place of the fixed true.
    connect(sbtnSave, &QPushButton::clicked, this, [this] { SavePartsFile(true); });
    connect(btnSasikae, &QPushButton::clicked, this, &TfrmKikakugaiList::btnSasikaeClick);
    connect(btnReDesign, &QPushButton::clicked, this, &TfrmKikakugaiList::btnReDesignClick);
    connect(sbtnErrVask, &QPushButton::clicked, this, &TfrmKikakugaiList::sbtnErrVaskClick);
    // Inside the work window the form is closed through that window; only a form running without
    // it closes itself.
    connect(sbtnClose, &QPushButton::clicked, this, [this] {
        if (frmQuarnWork)
            frmQuarnWork->VaskCloseMyForm(this);
        else
            close();
    });
    connect(popPreview, &QAction::triggered, this, &TfrmKikakugaiList::sbtnPreviewClick);
    connect(popERChg, &QAction::triggered, this, &TfrmKikakugaiList::sbtnERChgClick);
    connect(popERAns, &QAction::triggered, this, &TfrmKikakugaiList::sbtnERAnsClick);
    connect(sbtnSelFrom, &QPushButton::clicked, this, [this] { SelectDateToEdit(edtIraidayFrom); });
    connect(sbtnSelTo, &QPushButton::clicked, this, [this] { SelectDateToEdit(edtIraidayTo); });
    connect(sbtnClearDate, &QPushButton::clicked, this, [this] {
        edtIraidayFrom->clear();
        edtIraidayTo->clear();
    });
    connect(lvERList, &QTreeWidget::itemSelectionChanged, this, &TfrmKikakugaiList::UpdateButtons);
    // Opens the answer if the row's status allows it, otherwise the request, and does nothing when
    // both buttons are disabled. The enabled state thus serves as the rule, so it must be current
    // before a double click arrives.
    connect(lvERList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (sbtnERAns->isEnabled())
            sbtnERAnsClick();
        else if (sbtnERChg->isEnabled())
            sbtnERChgClick();
    });
    // The tick follows the selection: ticking a row selects it, unticking deselects it.
    connect(lvERList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0)
            return;
        const bool ticked = item->checkState(0) == Qt::Checked;
        // The comparison ends the round trip: selecting the row calls UpdateButtons, which sets
        // the ticks from the selection, and a tick that already agrees causes no further change.
        if (ticked != item->isSelected())
            item->setSelected(ticked);
    });
    connect(lvERList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { popListMenu->popup(lvERList->viewport()->mapToGlobal(at)); });
    // A click on the current column reverses the order and a click on another one starts
    // ascending: column 4 clicked twice gives ascending, then descending. Clicks are ignored
    // during a search, while the rows are being replaced.
    connect(lvERList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (FisWorking)
            return;
        isShoujun = column == ColumnToSort ? !isShoujun : true;
        ColumnToSort = column;
        lvERList->sortItems(column, isShoujun ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // With automatic sorting off, rows keep the order of the query until a header is clicked, and
    // rewriting a row's texts doesn't make it jump to another place.
    lvERList->setSortingEnabled(false);
    UpdateButtons();
}

// Controls are hidden, not removed. An ordinary user's search still reads the fields of the hidden
// panel, so their preset values act as that user's fixed conditions.
void TfrmKikakugaiList::applyAdminMode()
{
    const bool admin = isAdmin();
    for (QWidget *w : { plBottom, plTopAdmin, static_cast<QWidget *>(btnReDesign), static_cast<QWidget *>(sbtnCancel),
             static_cast<QWidget *>(sbtnSave), static_cast<QWidget *>(cbxKanriModeOFF),
             static_cast<QWidget *>(btnSasikae) })
        w->setVisible(admin);
    setWindowTitle(admin ? QStringLiteral("特注見積一覧（管理者モード）") : QStringLiteral("特注見積一覧"));
}

// Fills both ends of the range, the upper one with today. A value of 7 starts seven days ago and 0
// gives today alone; a month is a flat 30 days. Negative values start at 2009/04/01.
void TfrmKikakugaiList::setDates(int daysBack)
{
    const QDate today = QDate::currentDate();
    const QDate from = daysBack < 0 ? QDate(2009, 4, 1) : today.addDays(-daysBack);
    edtIraidayFrom->setText(from.toString(QStringLiteral("yyyy/MM/dd")));
    edtIraidayTo->setText(today.toString(QStringLiteral("yyyy/MM/dd")));
}

// The one-time setup runs at once on the first show, while the activation step is queued on every
// show. It therefore has to cope with being called repeatedly.
void TfrmKikakugaiList::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    // The flag is set before the setup and also tells SaveColumnLayout that a stored layout has
    // been loaded.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    // Activation after the form is on screen, so that the login dialog opens above it.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Prepares the conditions before the first search, which follows from the queued activation.
// Administrators start with all statuses ticked, others without discarded, cancelled and saved
// requests.
void TfrmKikakugaiList::FormShow()
{
    LoadColumnLayout();
    setDates(-1);
    const bool admin = isAdmin();
    for (QCheckBox *c : { cbxMiokuri, cbxCancel, cbxSaveDone })
        c->setChecked(admin);
    if (!admin) {
        sbtnERChg->setText(QStringLiteral("依頼内容を確認する"));
        sbtnERChg->setToolTip(QStringLiteral("見積依頼画面を開き内容を確認します"));
    }
}

// The application context decides when there is one; WorkStatus is asked only without it. With
// neither, the answer is offline.
bool TfrmKikakugaiList::isOnline() const
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    if (ctx)
        return ctx->isOnline();
    return WorkStatus && WorkStatus->isOnline();
}

// Logs in and runs the first search, then opens a request form if one was asked for. The form may
// have been hidden again before the queued call arrives, so visibility is checked first.
void TfrmKikakugaiList::FormActivate()
{
    if (!isVisible() || FWaiting)
        return;
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(this, windowTitle());
    // The login field doubles as the marker for a finished login. Once it is filled, later
    // activations skip both login and search.
    if (edtLoginID->text().isEmpty()) {
        TQuarnAppContext *ctx = TQuarnAppContext::instance();
        const bool offline = ctx ? ctx->OFFLine : (CommDataM && CommDataM->OFFLine());
        if (!offline && isOnline()) {
            // A failed login leaves before the request step below, so a pending FDoInput survives
            // until the next activation.
            if (!LoginForList())
                return;
            sbtnKensakuClick();
        } else if (WorkStatus) {
            // Without a connection the known user is copied in place of a login and no search is
            // started. An administrator's customer number stays empty.
            UserInfo = WorkStatus->NowUserInfo.UserInfo;
            edtLoginID->setText(UserInfo.LOGINID.toString());
            edtTokucd->setText(UserInfo.TokuCD.toString());
            edtShamei->setText(UserInfo.Company.toString());
            if (!isAdmin())
                edtCST_CD->setText(UserInfo.CST_CD.toString());
            edtTantouCD->setText(UserInfo.TantouCD.toString());
        }
    }
    if (FDoInput) {
        // Cleared before the event loop runs: processEvents can deliver another activation, which
        // would otherwise open a second request form.
        FDoInput = false;
        FERMode = emNew;
        QCoreApplication::processEvents();
        OpenRequestForm();
    }
}

// Returns true when a user is logged in, showing the login dialog if needed. On success the user's
// data is copied to the search panel; the customer number is filled for ordinary users only, and
// the search refuses to run for them without it.
bool TfrmKikakugaiList::LoginForList()
{
    // The dialog is needed only for an empty read-only field. Otherwise the result simply says
    // whether an ID is present.
    if (!edtLoginID->text().isEmpty() || !edtLoginID->isReadOnly())
        return !edtLoginID->text().isEmpty();
    TQuarnWaitingGuard busy(this);
    TfrmZOXLogin dialog(this);
    dialog.setAutoLogin(true);
    dialog.SetTitle(QStringLiteral("自動ログインします。"));
    dialog.setDoLoginCheck(true);
    dialog.setCheckMode(2);
    // The automatic login starts when the dialog becomes active; offscreen and on some window
    // managers no activation arrives, so it is also started once the dialog runs.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.FormActivate(); });
    dialog.exec();
    if (dialog.MResult() != -1 && dialog.LoginOK()) {
        UserInfo = dialog.UserInfo;
        edtLoginID->setText(dialog.LoginID());
        edtTokucd->setText(UserInfo.TokuCD.toString());
        edtShamei->setText(UserInfo.Company.toString());
        edtBusho->setText(UserInfo.Chubuka.toString());
        edtTantou->setText(UserInfo.ChuName.toString());
        edtTel->setText(UserInfo.Tel.toString());
        edtFax->setText(UserInfo.Fax.toString());
        edtEMail->setText(UserInfo.EMail.toString());
        if (!isAdmin()) {
            edtCST_CD->setText(UserInfo.CST_CD.toString());
            edtTantouCD->setText(UserInfo.TantouCD.toString());
        }
        return true;
    }
    // A result of -1 ends without a message; every other failure is explained to the user.
    if (dialog.MResult() != -1)
        ShowErrMsg(QStringLiteral(
            "認証に失敗しました。\r\n特注の見積依頼は、「ＥＣ／ＺＯＸ利用登録メンバー」のみご利用可能です。\r\n"
            "ログインID又はパスワードをお確かめください"));
    return false;
}

// Both dates are needed in every case. The first test only chooses a different message for when
// the key is empty as well.
bool TfrmKikakugaiList::ValidateConditions()
{
    const bool noKey = edtKanriKey->text().trimmed().isEmpty();
    const QString from = edtIraidayFrom->text().trimmed(), to = edtIraidayTo->text().trimmed();
    if (noKey && from.isEmpty() && to.isEmpty()) {
        ShowErrMsg(QStringLiteral("管理キー又は依頼日の指定がありません。少なくどちらかの条件指定が必要です。"));
        return false;
    }
    if (from.isEmpty() || to.isEmpty()) {
        ShowErrMsg(QStringLiteral("依頼日の範囲は必ず指定してください。"));
        return false;
    }
    return true;
}

// Checks login, customer number, conditions and connection in that order, then replaces all rows
// with the query result. Each failed check leaves the old list untouched, because the list is
// cleared only after the last of them.
void TfrmKikakugaiList::sbtnKensakuClick()
{
    if (edtLoginID->text().isEmpty() && edtLoginID->isReadOnly() && !LoginForList())
        return;
    if (!isAdmin() && edtCST_CD->text().isEmpty()) {
        ShowErrMsg(QStringLiteral("お客様番号が空です"));
        return;
    }
    if (FisWorking)
        return;
    FisWorking = true;
    TQuarnWaitingGuard busy(this);
    // Resets the working flag on every way out, including the early returns below and exceptions.
    // A flag left set would block all further searches and the sorting by header.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { FisWorking };
    if (!ValidateConditions())
        return;
    if (!isOnline()) {
        ShowErrMsg(QStringLiteral("インターネットに接続できませんでした。\r\nインターネットに接続できない場合は、FAX見"
                                  "積依頼用の印刷以外の操作は、出来ません。"));
        return;
    }
    // The row to select again must be known before the list is cleared. A newly made request has
    // priority and is used for one search only; otherwise the row selected so far is taken.
    QString reselect = FNewUke_No;
    FNewUke_No.clear();
    if (reselect.isEmpty())
        reselect = SelectedSubItem(ERRow::UkeNo);
    lvERList->clear();
    UpdateButtons();
    lblResult->setText(QStringLiteral("検索中..."));
    try {
        // Lives inside the try block, so after an exception the normal cursor is back before the
        // error message opens.
        WaitCursor wait;
        TERSearch s;
        s.fromDate = edtIraidayFrom->text().trimmed();
        s.toDate = edtIraidayTo->text().trimmed();
        s.cstCd = edtCST_CD->text();
        s.loginIdUser = edtLoginID_USER->text().trimmed();
        s.tokuCdUser = edtTokuCD_USER->text().trimmed();
        s.queNo = edtToiawaseNo->text().trimmed();
        s.kanriKey = edtKanriKey->text().trimmed();
        // Each box stands for one status code, and only the ticked codes are passed on. Note that
        // the codes skip 4 and end with the letter A.
        const QPair<QCheckBox *, const char *> boxes[] = { { cbxUke, "1" }, { cbxMitumori, "2" },
            { cbxSaiMitumori, "3" }, { cbxTorokuChu, "5" }, { cbxTorokuSumi, "6" }, { cbxFuka, "7" },
            { cbxMiokuri, "8" }, { cbxCancel, "9" }, { cbxSaveDone, "A" } };
        for (const auto &[box, code] : boxes)
            if (box->isChecked())
                s.statuses << QString::fromLatin1(code);
        SqlClearSQL();
        SqlAppendSQL(ListQuery(s));
        SqlExecute();
        const bool admin = isAdmin();
        QList<QTreeWidgetItem *> items;
        for (; !SqlIsEof(0); SqlMoveNext(0)) {
            auto *item = new ERListItem;
            // The lambda hands out the fields of the current result row by name, so the texts must
            // be built before SqlMoveNext.
            fillRow(item, ListRowTexts([](const QString &c) { return SqlGetValueAsString(0, c); }, admin));
            items << item;
        }
        {
            const QSignalBlocker block(lvERList);
            lvERList->addTopLevelItems(items);
        }
        QTreeWidgetItem *pick = nullptr;
        for (QTreeWidgetItem *item : items)
            if (item->data(0, SubItemsRole).toStringList().value(ERRow::UkeNo) == reselect) {
                pick = item;
                break;
            }
        // If the wanted request isn't in the result, the first row is selected. An empty result
        // leaves nothing selected.
        if (!pick && !items.isEmpty())
            pick = items.first();
        if (pick) {
            lvERList->setCurrentItem(pick);
            pick->setSelected(true);
        }
        UpdateButtons();
        lblResult->setText(QStringLiteral("%1件が一致しました").arg(items.size()));
        AddLog(QStringLiteral("検索実行>%1件が一致しました").arg(items.size()));
        // The count and the buttons are already up to date here, so the keyboard can be used on
        // the list at once.
        lvERList->setFocus();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        AddLog(message);
        lblResult->clear();
        ShowErrMsg(message);
        // The list was cleared before the query, so after a failure the buttons have to match an
        // empty selection.
        UpdateButtons();
    }
}

// Writes a row's texts, full text list and colour; used both for new rows and for rows whose
// status has just changed. A list that is too short gives empty cells.
void TfrmKikakugaiList::fillRow(QTreeWidgetItem *item, const QStringList &sub)
{
    // Filling is no tick by the user: the tick keeps following the selection.
    const QSignalBlocker block(lvERList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, item->isSelected() ? Qt::Checked : Qt::Unchecked);
    for (int c = 1; c < kColumnCount; ++c) {
        item->setText(c, sub.value(c - 1));
        if (kColumns[c].centred)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
    item->setData(0, SubItemsRole, sub);
    const QColor colour = statusColour(sub.value(ERRow::Status));
    if (colour.isValid())
        for (int c = 0; c < kColumnCount; ++c)
            item->setBackground(c, colour);
}

// Gives an empty string when nothing is selected or the row has no such text, so callers can pass
// the result on without a check.
QString TfrmKikakugaiList::SelectedSubItem(int subItem) const
{
    const QList<QTreeWidgetItem *> selected = lvERList->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, SubItemsRole).toStringList().value(subItem);
}

int TfrmKikakugaiList::RowCount() const { return lvERList->topLevelItemCount(); }

QString TfrmKikakugaiList::RowSubItem(int row, int subItem) const
{
    QTreeWidgetItem *item = lvERList->topLevelItem(row);
    return item ? item->data(0, SubItemsRole).toStringList().value(subItem) : QString();
}

// Brings everything that depends on the selection up to date. It runs on each selection change and
// is called directly wherever rows are cleared, refilled or cancelled, since a changed status
// alter the rules without the selection moving.
void TfrmKikakugaiList::UpdateButtons()
{
    // Ticks mirror the selection.
    {
        // Keeps the handler for ticks by the user from running while the ticks are being
        // rewritten.
        const QSignalBlocker block(lvERList);
        for (int i = 0; i < lvERList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvERList->topLevelItem(i);
            item->setCheckState(0, item->isSelected() ? Qt::Checked : Qt::Unchecked);
        }
    }
    const bool selected = !lvERList->selectedItems().isEmpty();
    // The rules depend on the status of the selected row alone. Each menu entry gets the same
    // value as its button, so the two can't disagree.
    const TERButtonRules r = ButtonRulesFor(SelectedSubItem(ERRow::Status), selected);
    sbtnPreview->setEnabled(r.preview);
    popPreview->setEnabled(r.preview);
    btnReDesign->setEnabled(r.preview);
    sbtnERChg->setEnabled(r.change);
    popERChg->setEnabled(r.change);
    sbtnCancel->setEnabled(r.cancel);
    sbtnERAns->setEnabled(r.answer);
    popERAns->setEnabled(r.answer);
    sbtnSave->setEnabled(r.save);
    btnSasikae->setEnabled(r.replace);
    // Reset first, so that no field of the previous row remains when nothing is selected or the
    // new text fills only some of them.
    FVaskParts = TVaskParts {};
    if (selected)
        TextToPartsInfo(SelectedSubItem(ERRow::DrawAttribute), FVaskParts);
}

void TfrmKikakugaiList::AddLog(const QString &text)
{
    // Past 1000 lines the whole log is emptied, not just its oldest part, which keeps the panel
    // from growing without limit.
    if (memLog->blockCount() > 1000)
        memLog->clear();
    memLog->appendPlainText(QStringLiteral("[%1] %2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd HH:mm:ss")), text));
}

// Restores order and widths from the ini file, giving the table's widths as defaults. Without an
// application context the built-in layout stays.
void TfrmKikakugaiList::LoadColumnLayout()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    if (!ctx)
        return;
    QList<int> widths;
    for (const Column &c : kColumns)
        widths << c.width;
    const TColumnLayout l = ParseColumnLayout(
        ctx->quarnwIni().readString(ListColumnsSection(), QStringLiteral("ListViewColInfo"), QString()), widths);
    QHeaderView *h = lvERList->header();
    // Places the columns from left to right. Each move shifts the columns behind it, so the
    // current position is looked up again on every pass. For an order 2, 0, 1 the first pass
    // brings column 2 to the front, and the others then already stand correctly.
    for (int pos = 0; pos < l.order.size(); ++pos)
        h->moveSection(h->visualIndex(l.order[pos]), pos);
    for (int i = 0; i < kColumnCount; ++i)
        lvERList->setColumnWidth(i, l.widths.value(i));
}

void TfrmKikakugaiList::SaveColumnLayout()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // A form that was never shown hasn't loaded the stored layout, and saving it would overwrite
    // the user's layout with the defaults.
    if (!ctx || !FShown)
        return;
    TColumnLayout l;
    QHeaderView *h = lvERList->header();
    // Order is stored by visual position, widths by logical column, which is how the loader reads
    // them back.
    for (int pos = 0; pos < kColumnCount; ++pos)
        l.order << h->logicalIndex(pos);
    for (int i = 0; i < kColumnCount; ++i)
        l.widths << lvERList->columnWidth(i);
    ctx->quarnwIni().writeString(ListColumnsSection(), QStringLiteral("ListViewColInfo"), FormatColumnLayout(l));
    ctx->saveQuarnwIni();
}

// Works on the ticks, not on the selection. A reason is mandatory; closing the dialog without one
// gives an empty text and ends in the same warning as a blank entry.
void TfrmKikakugaiList::sbtnCancelClick()
{
    QList<QTreeWidgetItem *> ticked;
    for (int i = 0; i < lvERList->topLevelItemCount(); ++i)
        if (lvERList->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << lvERList->topLevelItem(i);
    if (ticked.isEmpty()) {
        ShowErrMsg(QStringLiteral("取消対象となる見積依頼が選択されていません"));
        return;
    }
    const QString title = QStringLiteral("見積依頼取消のコメント入力");
    const QString prompt = QStringLiteral("取消の理由、コメントを簡単にご記入ください\r\n(半角100文字以内）");
    QString reason = g_input ? g_input(title, prompt) : QString();
    if (!g_input) {
        bool ok = false;
        reason = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
    }
    if (reason.trimmed().isEmpty()) {
        ShowWarnMsg(QStringLiteral("見積依頼取消のコメントは必ず入力してください"));
        return;
    }
    reason = reason.left(100);
    TQuarnWaitingGuard busy(this);
    const QString cancelled = StatusCode(QStringLiteral("取消"));
    try {
        // Each row has its own batch, and its display changes only after that batch has run. An
        // error stops the loop: rows handled before it keep their new status, and later ones
        // aren't touched.
        for (QTreeWidgetItem *item : ticked) {
            QStringList sub = item->data(0, SubItemsRole).toStringList();
            SqlClearSQL();
            for (const QString &s : CancelBatch(sub[ERRow::UkeNo], sub[ERRow::Seq].toLongLong(), reason,
                     UserInfo.LOGINID.toString(), sub[ERRow::Ver].toInt(), QDate::currentDate()))
                SqlAppendSQL(s);
            SqlExecute();
            // The stored list is updated along with the caption, because the button rules read the
            // code from it. No new search is needed.
            sub[ERRow::Status] = cancelled;
            sub[ERRow::StatusText] = StatusText(cancelled, isAdmin());
            fillRow(item, sub);
            AddLog(QStringLiteral("お問合せ番号：") + sub[ERRow::QueNo] + QStringLiteral(" を取消処理しました"));
        }
    } catch (const std::exception &e) {
        AddLog(QString::fromUtf8(e.what()));
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    UpdateButtons();
}

// Asks for confirmation first and checks the selection afterwards, then passes the row's catalogue
// code to the design screen. Without the work window nothing opens.
void TfrmKikakugaiList::btnReDesignClick()
{
    std::unique_ptr<TQuarnMessageDlg> dlg(
        CreateMessageDlg(this, QStringLiteral("設計画面に戻り、依頼のし直しとなります。よろしいですか？"),
            cmtConfirmation, cmbCancel, { cmbYes, cmbCancel }));
    dlg->exec();
    if (dlg->QuarnModalResult() != cmrYes)
        return;
    if (lvERList->selectedItems().isEmpty()) {
        ShowWarnMsg(QStringLiteral("対象の見積が選択されていません"));
        return;
    }
    if (frmQuarnWork)
        frmQuarnWork->OpenVASK(this, SelectedSubItem(ERRow::CatalogCode));
}

// Offline, it shows a notice and opens the printable fax form; online, it opens the error form in
// the web, preset with the code of the current part.
void TfrmKikakugaiList::sbtnErrVaskClick()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    if (!isOnline()) {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
            QStringLiteral("インターネットに接続できませんでした\r\nお手数ですが、次に表示する「コミュニケーションカー"
                           "ド」を印刷して\r\n"
                           "内容記入のうえ、ソランデ窓口へFAXしてください。\r\n\r\n（その際、エラー内容の分かる画面コピ"
                           "ーなどを添付して頂けますと\r\n"
                           "　エラー内容把握の上で大変助かります。）"),
            cmtInformation, cmbOK, { cmbOK }));
        dlg->exec();
        if (ctx)
            ctx->open(ctx->programFile(QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf")));
        return;
    }
    // The first code that isn't empty is used, in the order QuarnCD, CatalogCD, SinaCD. If all are
    // empty, the page opens with an empty code.
    QString code = FVaskParts.QuarnCD.toString();
    if (code.isEmpty())
        code = FVaskParts.CatalogCD.toString();
    if (code.isEmpty())
        code = FVaskParts.SinaCD.toString();
    // Only the host name is taken from the configured address; scheme, port and path are dropped,
    // and the link is always built with https.
    QString host = ctx ? QUrl(ctx->URLKeldWeb).host() : QString();
    if (host.isEmpty())
        host = ServerSettings::ProductionHost;
    // Percent-encoding keeps special characters of the code inside its parameter: A&B is sent as
    // A%26B. The encoded text is plain ASCII, so converting it from Latin-1 loses nothing.
    const QString url = QStringLiteral("https://") + host
        + QStringLiteral("/ornix/mailform/errform.php?page=%1&CATALOGCODE=%2")
              .arg(QStringLiteral("3"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    if (ctx)
        ctx->open(url);
}

// Has to run before the work window is asked to open the list by this name. The created form gets
// the work window as its parent.
void RegisterKikakugaiListTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmKikakugaiList"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmKikakugaiList(owner); });
    TfrmQuarnWork::RegisterPartsSetter([](TQuarnCustomForm *form, const TVaskParts &parts) {
        // The setter can be handed a form of another type; the cast then gives null and the parts
        // are ignored.
        if (auto *list = qobject_cast<TfrmKikakugaiList *>(form))
            list->setVaskParts(parts);
    });
}
