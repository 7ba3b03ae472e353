/*
 * Five numbered slots each turn a J8- or W9- design code into its catalog code and let the user
 * price, draw or save that part. An edit enables the slot's check button; a check looks the code
 * up in the database, passes the catalog code to the check program and, when that answers 0,
 * enables the slot's other buttons. The found part is kept in VaskFILERec and the bare catalog
 * code in a hidden label, which the later actions read. FRunning and FClose turn away clicks that
 * come during a run or after closing. Replaceable routines can stand in for the outside services.
 */
#include "J8W9Check.h"

#include "CatalogFiles.h"
#include "ErrorReport.h"
#include "KeldInterface.h"
#include "NamedControls.h"
#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnError.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "Quarn_FileMan.h"
#include "RuleTables.h"
#include "SupportContact.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"
#include "WebPriceSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>

// Set by the constructor and reset by the destructor, so it is null while no such window exists.
TfrmJ8W9Check *frmJ8W9Check = nullptr;

namespace {

const QString CodeHint = QStringLiteral("「J8-～」又は「W9-～」で始まる型式を入力");
const QString OfflineText = QStringLiteral(
    "インターネットに接続できませんでした。\r\nこの機能をご利用になるには、インターネットに接続する必要があります。");

// The test seams, one holder per routine type; empty means the real service.
template <typename Routine> Routine &seam()
{
    // Each Routine type gets its own static, so two routine aliases naming the same type would
    // share one holder. The static outlives the window: a routine stays set for windows created
    // later.
    static Routine routine;
    return routine;
}
auto &checkRoutine() { return seam<TfrmJ8W9Check::CheckRoutine>(); }
auto &drawingRoutine() { return seam<TfrmJ8W9Check::DrawingRoutine>(); }
auto &saveRoutine() { return seam<TfrmJ8W9Check::SaveRoutine>(); }
auto &priceRoutine() { return seam<TfrmJ8W9Check::PriceRoutine>(); }

// Without a WorkStatus object the program counts as offline.
bool isOnline() { return WorkStatus && WorkStatus->isOnline(); }

// The comparison is case-sensitive; it accepts typed codes because edtSinacdChange has already
// made them upper case.
bool isDesignCode(const QString &code)
{
    return code.startsWith(QLatin1String("J8-")) || code.startsWith(QLatin1String("W9-"));
}

// The part before the first dash: "AB-12-3" gives "AB". A text without a dash comes back whole,
// and one starting with a dash gives an empty text.
QString headBeforeDash(const QString &code)
{
    const qsizetype dash = code.indexOf(u'-');
    return dash < 0 ? code : code.left(dash);
}

void showException(const std::exception &e)
{
    // An EQuarnError carries its text as a QString; other exceptions offer only bytes, which are
    // read as UTF-8.
    if (const auto *q = dynamic_cast<const EQuarnError *>(&e))
        ShowErrMsg(q->message());
    else
        ShowErrMsg(QString::fromUtf8(e.what()));
}

// Keeps a flag set for the life of the guard.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears the flag instead of restoring its earlier value, so a nested guard on the same flag
    // would release it too early. Test the flag before creating a guard, as btnKakakuClick does.
    ~FlagGuard() { m_flag = false; }
    // A copy would clear the flag when it dies, while the first guard still needs it set.
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    // A reference, so the flag must outlive the guard.
    bool &m_flag;
};

// The section of Browser.ini that names the support desk.

// A read-only text that may be wider than its edit: its start stays in view (the cursor would
// leave the end there), and the hint holds it whole.
void ShowFromStart(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->setToolTip(text);
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

void TfrmJ8W9Check::SetCheckRoutine(CheckRoutine routine) { checkRoutine() = std::move(routine); }
void TfrmJ8W9Check::SetDrawingRoutine(DrawingRoutine routine) { drawingRoutine() = std::move(routine); }
void TfrmJ8W9Check::SetSaveRoutine(SaveRoutine routine) { saveRoutine() = std::move(routine); }
void TfrmJ8W9Check::SetPriceRoutine(PriceRoutine routine) { priceRoutine() = std::move(routine); }

// Builds the whole form in code. Object names carry the slot number 1 to 5, as in "btnCheck3",
// while FSlots and VaskFILERec are indexed from 0, hence the n - 1 throughout.
TfrmJ8W9Check::TfrmJ8W9Check(QWidget *parent)
    : TQuarnCustomForm(parent)
{
    setObjectName(QStringLiteral("frmJ8W9Check"));
    setWindowTitle(QStringLiteral("J8・W9型式内容確認"));
    frmJ8W9Check = this;

    auto *root = new QVBoxLayout(this);
    auto *steps = new QLabel(QStringLiteral("右記のステップに従って\r\nご利用下さい。"), this);
    steps->setObjectName(QStringLiteral("lbStep"));
    root->addWidget(steps);
    auto *title = new QLabel(QStringLiteral("■「J8-～」・「W9-～」の型式検索"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    root->addWidget(title);
    auto *webOnly = new QLabel(QStringLiteral("Web接続専用サービスです。"), this);
    webOnly->setObjectName(QStringLiteral("lbWebOnly"));
    root->addWidget(webOnly);
    auto *offNote = new QLabel(QStringLiteral("（オフラインでご利用の場合は、画面下部をご参照ください。）"), this);
    offNote->setObjectName(QStringLiteral("lbOffNote"));
    root->addWidget(offNote);

    auto *tools = new QHBoxLayout;
    sbtnIkkatu = MakeButton(this, "sbtnIkkatu", QStringLiteral("一括検索"));
    sbtnPaste = MakeButton(this, "sbtnPaste", QStringLiteral("予めコピー（５行まで）した型式を①～⑤の場所に貼付る"));
    sbtnPaste->setToolTip(sbtnPaste->text());
    btnClear = MakeButton(this, "btnClear", QStringLiteral("クリア"));
    sbtnErrVask = MakeButton(this, "sbtnErrVask", QStringLiteral("エラーを報告"));
    sbtnClose = MakeButton(this, "sbtnClose", QStringLiteral("閉じる"));
    lbChageDisp = new QLabel(QStringLiteral("図面表示方法切替"), this);
    lbChageDisp->setObjectName(QStringLiteral("lbChageDisp"));
    for (QWidget *w : { static_cast<QWidget *>(sbtnPaste), static_cast<QWidget *>(sbtnIkkatu),
             static_cast<QWidget *>(btnClear), static_cast<QWidget *>(lbChageDisp), static_cast<QWidget *>(sbtnErrVask),
             static_cast<QWidget *>(sbtnClose) })
        tools->addWidget(w);
    root->addLayout(tools);
    // A QLabel has no clicked signal; eventFilter turns the mouse release on it into the click.
    lbChageDisp->installEventFilter(this);

    static const QString marks[SlotCount]
        = { QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"), QStringLiteral("⑤") };
    auto *grid = new QGridLayout;
    for (int n = 1; n <= SlotCount; ++n) {
        Slot &s = FSlots[n - 1];
        const QString d = QString::number(n);
        auto *mark = new QLabel(marks[n - 1], this);
        s.edtSinacd = makeEdit(this, QStringLiteral("edtSinacd") + d, false);
        s.edtSinacd->setToolTip(CodeHint);
        // Lets eventFilter see Enter in the code edits.
        s.edtSinacd->installEventFilter(this);
        s.edtSinaName = makeEdit(this, QStringLiteral("edtSinaName") + d, true);
        s.edtResult = makeEdit(this, QStringLiteral("edtResult") + d, true);
        s.edtCatalogCode = makeEdit(this, QStringLiteral("edtCatalogCode") + d, true);
        auto *before = new QLabel(QStringLiteral("J8短縮前："), this);
        s.lbCatalogCode = new QLabel(this);
        s.lbCatalogCode->setObjectName(QStringLiteral("lbCatalogCode") + d);
        // Never shown: it stores the bare catalog code for the price and drawing actions, since
        // edtCatalogCode also holds a digit count and stays empty for W9- codes.
        s.lbCatalogCode->setVisible(false);
        s.btnCheck = MakeButton(this, "btnCheck" + d, QStringLiteral("検索"));
        s.btnKakaku = MakeButton(this, "btnKakaku" + d, QStringLiteral("価格を確認"));
        s.btnZumen = MakeButton(this, "btnZumen" + d, QStringLiteral("図面表示"));
        s.btnDXF = MakeButton(this, "btnDXF" + d, QStringLiteral("DXF出力"));
        s.btnSave = MakeButton(this, "btnSave" + d, QStringLiteral("部品\r\n保存"));
        // Two grid rows per slot: slot 3 takes rows 4 and 5, the second one for the code before
        // shortening.
        const int row = (n - 1) * 2;
        grid->addWidget(mark, row, 0);
        grid->addWidget(s.edtSinacd, row, 1);
        grid->addWidget(s.btnCheck, row, 2);
        grid->addWidget(s.edtSinaName, row, 3);
        grid->addWidget(s.edtResult, row, 4);
        grid->addWidget(s.btnKakaku, row, 5);
        grid->addWidget(s.btnZumen, row, 6);
        grid->addWidget(s.btnDXF, row, 7);
        grid->addWidget(s.btnSave, row, 8);
        grid->addWidget(before, row + 1, 3);
        // Nothing else is on this row: the code before shortening takes the rest of it.
        grid->addWidget(s.edtCatalogCode, row + 1, 4, 1, 5);

        // n is captured by value, so each handler keeps its own slot number after the loop has
        // moved on.
        connect(s.edtSinacd, &QLineEdit::textChanged, this, [this, n] { edtSinacdChange(n); });
        connect(s.btnCheck, &QPushButton::clicked, this, [this, n] { btnCheckClick(n); });
        connect(s.btnKakaku, &QPushButton::clicked, this, [this, n] { btnKakakuClick(n); });
        connect(s.btnZumen, &QPushButton::clicked, this, [this, n] { btnZumenClick(n, false); });
        connect(s.btnDXF, &QPushButton::clicked, this, [this, n] { btnZumenClick(n, true); });
        connect(s.btnSave, &QPushButton::clicked, this, [this, n] { btnSaveClick(n); });
    }
    // The code edits keep the width of a design code; of the spare width the result texts
    // (messages of a sentence) get the most.
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 2);
    root->addLayout(grid);
    auto *offline = new QLabel(
        QStringLiteral("オフラインでご利用の場合は、お手数ですが下記までご連絡いただき、対象型式をお伝えください。"),
        this);
    offline->setObjectName(QStringLiteral("lbOffline"));
    root->addWidget(offline);
    root->addLayout(SupportDeskRow());
    root->addStretch();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Shows progress by adding one "。" a second to the result of the slot under check. FNo holds
    // that slot's number as text; when it is empty toInt fails and a tick does nothing.
    connect(Timer1, &QTimer::timeout, this, [this] {
        bool ok = false;
        const int n = FNo.toInt(&ok);
        if (ok && n >= 1 && n <= SlotCount && !FClose)
            FSlots[n - 1].edtResult->setText(FSlots[n - 1].edtResult->text() + QStringLiteral("。"));
    });

    connect(sbtnIkkatu, &QPushButton::clicked, this, &TfrmJ8W9Check::sbtnIkkatuClick);
    connect(sbtnPaste, &QPushButton::clicked, this, &TfrmJ8W9Check::sbtnPasteClick);
    connect(btnClear, &QPushButton::clicked, this, [this] {
        btnClearClick();
        FSlots[0].edtSinacd->setFocus();
    });
    connect(sbtnErrVask, &QPushButton::clicked, this, &TfrmJ8W9Check::sbtnErrVaskClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmJ8W9Check::sbtnCloseClick);

    // The records must exist before ZeroRecord and ClearSlot write to them, and the slot buttons
    // before ClearSlot disables them.
    VaskFILERec.resize(SlotCount);
    for (int n = 1; n <= SlotCount; ++n) {
        ZeroRecord(n);
        ClearSlot(n, true);
        FSlots[n - 1].btnCheck->setEnabled(false);
    }
    // ClearSlot blocks the edit's signals, so edtSinacdChange never ran here and the batch button
    // has to be set by hand.
    sbtnIkkatu->setEnabled(false);
    FEdited = false;
}

TfrmJ8W9Check::~TfrmJ8W9Check()
{
    // A newer window may have taken over the pointer; only the window it still names may reset it.
    if (frmJ8W9Check == this)
        frmJ8W9Check = nullptr;
}

// Puts one blank part into the slot's record, so that PartsRec[0] is there for LookupDesign to
// fill. The slot counts from 1.
void TfrmJ8W9Check::ZeroRecord(int slot)
{
    TVaskFILE file;
    file.PartsRec = { TVaskParts {} };
    VaskFILERec[slot - 1] = file;
}

void TfrmJ8W9Check::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    FEdited = false;
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(this, windowTitle());
}

void TfrmJ8W9Check::closeEvent(QCloseEvent *event)
{
    // Set before the base class handles the event, so that timer ticks, checks, price requests and
    // drawings started from then on do nothing.
    FClose = true;
    TQuarnCustomForm::closeEvent(event);
}

// Enter in a code edit moves the focus on like Tab and is swallowed. A mouse release on
// lbChageDisp switches the drawing display, through the context's routine when one is set and
// otherwise through CommDataM.
bool TfrmJ8W9Check::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            focusNextChild();
            return true;
        }
    }
    if (watched == lbChageDisp && event->type() == QEvent::MouseButtonRelease) {
        if (TQuarnAppContext *ctx = TQuarnAppContext::instance(); ctx && ctx->chechPDFDispChenge)
            ctx->chechPDFDispChenge();
        else if (CommDataM)
            CommDataM->ChechPDFDispChenge();
        return true;
    }
    return TQuarnCustomForm::eventFilter(watched, event);
}

void TfrmJ8W9Check::EnableActions(int slot, bool on)
{
    Slot &s = FSlots[slot - 1];
    for (QPushButton *b : { s.btnKakaku, s.btnZumen, s.btnDXF, s.btnSave })
        b->setEnabled(on);
}

// The batch button follows the check buttons: it is enabled while at least one slot can be
// checked. Call it after changing them.
void TfrmJ8W9Check::UpdateBatchButton()
{
    bool any = false;
    for (const Slot &s : FSlots)
        any = any || s.btnCheck->isEnabled();
    sbtnIkkatu->setEnabled(any);
}

// Runs on each text change of a code edit, by typing or by sbtnPasteClick. The price, drawing and
// save buttons go off because the last result belongs to the earlier text; a new check has to
// enable them again.
void TfrmJ8W9Check::edtSinacdChange(int slot)
{
    Slot &s = FSlots[slot - 1];
    const QString upper = s.edtSinacd->text().toUpper();
    if (upper != s.edtSinacd->text()) {
        // setText moves the cursor to the end, so the position is put back; otherwise a letter
        // typed in the middle would throw the user out of place. The blocker keeps this setText
        // from calling the handler again.
        const int cursor = s.edtSinacd->cursorPosition();
        const QSignalBlocker block(s.edtSinacd);
        s.edtSinacd->setText(upper);
        s.edtSinacd->setCursorPosition(cursor);
    }
    s.btnCheck->setEnabled(!s.edtSinacd->text().isEmpty());
    EnableActions(slot, false);
    UpdateBatchButton();
    FEdited = true;
}

// Empties the slot's results and record, and with withCode the typed code too. The signals are
// blocked for that, so edtSinacdChange does not run and a caller that clears the code must refresh
// the batch button itself.
void TfrmJ8W9Check::ClearSlot(int slot, bool withCode)
{
    Slot &s = FSlots[slot - 1];
    if (withCode) {
        const QSignalBlocker block(s.edtSinacd);
        s.edtSinacd->clear();
        s.btnCheck->setEnabled(false);
    }
    for (QLineEdit *e : { s.edtSinaName, s.edtResult, s.edtCatalogCode })
        ShowFromStart(e, QString());
    s.lbCatalogCode->clear();
    EnableActions(slot, false);
    ZeroRecord(slot);
}

// Creates all three labels even when a value is missing, only hidden then. The row has no parent
// yet; the constructor's addLayout takes it over.
QHBoxLayout *TfrmJ8W9Check::SupportDeskRow()
{
    // The support desk of the installation (Browser.ini); a value not set shows no line.
    const TSupportContact contact = TSupportContact::read();
    const QString tel = contact.Tel, fax = contact.Fax, mail = contact.Mail;
    // The labels show rich text, so the values are escaped for HTML. The mail address is also
    // percent-encoded inside the link. Both go into one arg call with two values: with chained
    // calls, a "%20" from the encoding would be taken for a place marker by the second call.
    const struct
    {
        const char *name;
        QString text;
    } lines[] = {
        { "lbSupportTel", tel.isEmpty() ? QString() : QStringLiteral("TEL：") + tel.toHtmlEscaped() },
        { "lbSupportFax", fax.isEmpty() ? QString() : QStringLiteral("FAX：") + fax.toHtmlEscaped() },
        { "lbSupportMail",
            mail.isEmpty()
                ? QString()
                : QStringLiteral("E-mail：<a href=\"mailto:%1\">%2</a>")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(mail, "@.+-_")), mail.toHtmlEscaped()) },
    };
    auto *row = new QHBoxLayout;
    for (const auto &line : lines) {
        auto *label = new QLabel(line.text, this);
        label->setObjectName(QLatin1String(line.name));
        label->setTextFormat(Qt::RichText);
        label->setVisible(!line.text.isEmpty());
        row->addWidget(label);
        // The e-mail link opens the mail program through the program's starter.
        connect(label, &QLabel::linkActivated, this, [](const QString &link) {
            if (TQuarnAppContext *c = TQuarnAppContext::instance())
                c->open(link);
        });
    }
    row->addStretch();
    return row;
}

// Replaces the result text and sets its colour in the edit's own palette, where it stays until the
// next SetResult; ClearSlot empties only the text.
void TfrmJ8W9Check::SetResult(int slot, const QString &text, const QColor &color)
{
    QLineEdit *e = FSlots[slot - 1].edtResult;
    ShowFromStart(e, text);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, color);
    e->setPalette(p);
}

// Checks one slot from start to end; the click and sbtnIkkatuClick both come here. The test of the
// check button matters for the batch, which calls this for empty slots as well.
void TfrmJ8W9Check::btnCheckClick(int slot)
{
    Slot &s = FSlots[slot - 1];
    if (FRunning || FClose || !s.btnCheck->isEnabled())
        return;
    FRunning = true;
    // The check waits for the check program: the tab stays until the whole action is done.
    TQuarnWaitingGuard busy(this);
    try {
        // The record must be blank before LookupDesign fills it. Its J8- branch does not write
        // MirvTanCode, so a value from an earlier W9- check in this slot would remain and
        // btnSaveClick would name the file after it.
        ClearSlot(slot, false);
        for (Slot &each : FSlots)
            each.btnCheck->setEnabled(false);
        QString code = s.edtSinacd->text().trimmed();
        code.remove(u'\r').remove(u'\n');
        // A text of blanks alone enables the button but is empty once trimmed; the slot is then
        // just cleared, without a message.
        if (!code.isEmpty()) {
            if (!isDesignCode(code))
                SetResult(
                    slot, QStringLiteral("【エラー】「J8-～」又は「W9-～」で始まる型式を指定してください。"), Qt::red);
            else
                CheckSlot(slot, code);
        }
    } catch (const std::exception &e) {
        showException(e);
    }
    // Done here for all outcomes, because CheckSlot leaves the timer running when it finds nothing
    // or throws.
    FNo.clear();
    Timer1->stop();
    // All check buttons were disabled for the run; each comes back according to its own text,
    // which also lets the batch go on to the next slot.
    for (Slot &each : FSlots)
        each.btnCheck->setEnabled(!each.edtSinacd->text().isEmpty());
    UpdateBatchButton();
    FSlots[0].edtSinacd->setFocus();
    FRunning = false;
}

// Looks up the catalog code, has it checked and shows the outcome. An empty catalog code, from no
// matching row or from a row without one, ends as not found. A result other than 0 still shows
// name and catalog code, but leaves the action buttons disabled.
void TfrmJ8W9Check::CheckSlot(int slot, const QString &code)
{
    Slot &s = FSlots[slot - 1];
    FNo = QString::number(slot);
    SetResult(slot, QStringLiteral("検索中！！"), Qt::darkGreen);
    Timer1->start();
    const QString catalogCode = LookupDesign(slot, code);
    if (catalogCode.isEmpty()) {
        SetResult(slot, QStringLiteral("【エラー】型式は見つかりませんでした"), Qt::red);
        return;
    }
    int res = 0;
    QString message;
    {
        WaitCursor wait;
        if (checkRoutine()) {
            res = checkRoutine()(catalogCode, message);
        } else {
            TKeldInterMan keld;
            res = keld.KeldCheckCode(catalogCode);
            message = keld.ResMessage();
        }
    }
    if (res == 0)
        SetResult(slot, QStringLiteral("検索完了！！"), Qt::blue);
    else
        SetResult(slot, message, Qt::red);
    EnableActions(slot, res == 0);
    ShowFromStart(s.edtSinaName, GetProductInfo(catalogCode).display());
    // Only a J8- code has a longer form to show. The length follows it: a catalog code "AB-1234"
    // appears as "AB-1234   (7桁)".
    if (code.startsWith(QLatin1String("J8-")))
        ShowFromStart(s.edtCatalogCode,
            catalogCode + QStringLiteral("   (") + QString::number(catalogCode.size()) + QStringLiteral("桁)"));
    s.lbCatalogCode->setText(catalogCode);
    FNo.clear();
    Timer1->stop();
}

// Returns the catalog code for a design code, or an empty text when no row matches, and fills the
// slot's record on the way. A code with none of the four heads comes back unchanged without a
// query; codes from btnCheckClick start with J8- or W9-, so they are looked up.
QString TfrmJ8W9Check::LookupDesign(int slot, const QString &code)
{
    QString result = code.trimmed();
    const QStringList heads { QStringLiteral("KELD-"), QStringLiteral("ORNIX-"), QStringLiteral("J8-"),
        QStringLiteral("W9-") };
    bool looked = false;
    for (const QString &h : heads)
        looked = looked || result.startsWith(h);
    if (!looked)
        return result;
    // Kept apart because result is overwritten with the catalog code, while isOrnix below still
    // depends on the head of the design code.
    const QString trimmed = result;
    try {
        // The statement is built up in shared SQL state, so the old text must be cleared first.
        // Newest rows come first, which makes row 0 the latest when a code has several.
        SqlClearSQL();
        SqlAppendSQL(
            QStringLiteral("Select * from ornixdraw where KBN = '942' and ERRKBN = '0' and mukou = '0' and sinacd = ")
            + SqlQuote(trimmed) + QStringLiteral(" Order by Kousintime Desc"));
        SqlExecute();
        SqlCheckError();
        if (SqlGetRecordCount(0) <= 0)
            return {};
        const QString sinacd = SqlGetValueAsString(0, QStringLiteral("SINACD"));
        const QString catalog = SqlGetValueAsString(0, QStringLiteral("scatalog"));
        const QString sinanm = SqlGetValueAsString(0, QStringLiteral("SINANM"));
        result = catalog;
        if (!catalog.isEmpty()) {
            // The design code goes to a different field by kind: J8- into SinaCD, otherwise into
            // MirvTanCode with the catalog code in SinaCD. btnSaveClick relies on this when it
            // picks the file name.
            TVaskParts &p = VaskFILERec[slot - 1].PartsRec[0];
            p.MirvCode.assign(headBeforeDash(catalog));
            if (sinacd.startsWith(QLatin1String("J8-"))) {
                p.SinaCD.assign(sinacd);
                // The position counts from 1 and 0 or less means no option was found. With pos 11
                // the first 10 characters, those before the option, become QuarnCD.
                const int pos = AddOptionPosition(catalog, ReadAddOptionCodes());
                if (pos > 0)
                    p.QuarnCD.assign(catalog.left(pos - 1));
            } else {
                p.MirvTanCode.assign(sinacd);
                p.SinaCD.assign(catalog);
            }
            p.CatalogCD.assign(catalog);
            p.SinaNm.assign(sinanm);
            // Twelve digits with the year first; both date fields get the same stamp.
            const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
            p.SaveDate.assign(now);
            p.Kousinday.assign(now);
            p.isDelete = false;
            p.isOrnix = trimmed.startsWith(QLatin1String("W9-"));
            p.Mode = '0';
            p.Kind = '1';
        }
    } catch (const std::exception &e) {
        showException(e);
        return trimmed;
    }
    return result;
}

// Checks the slots in order, one finished before the next begins. Slots without a code are passed
// over because their check button is disabled, and after closing FClose makes the remaining calls
// return at once. Handling events between slots lets the window show each result.
void TfrmJ8W9Check::sbtnIkkatuClick()
{
    for (int n = 1; n <= SlotCount; ++n) {
        btnCheckClick(n);
        QCoreApplication::processEvents();
        FRunning = false;
    }
}

void TfrmJ8W9Check::sbtnPasteClick()
{
    // A comma text: line breaks, commas and blanks outside double quotes separate entries.
    const QString text = QGuiApplication::clipboard()->text();
    QStringList entries;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // The quotes themselves are dropped. any remembers that they occurred, so an entry of
            // just "" counts as an empty one and leaves its slot blank, while a run of separators
            // adds nothing.
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u',' || c == u'\r' || c == u'\n' || c == u' ' || c == u'\t')) {
            if (any || !current.isEmpty())
                entries << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last entry has no separator after it. The text J8-1,"W9 2" gives the two entries J8-1
    // and W9 2.
    if (any || !current.isEmpty())
        entries << current;
    if (entries.isEmpty()) {
        ShowWarnMsg(QStringLiteral("貼り付けるデーががありません"));
        return;
    }
    bool filled = false;
    // Ask only when a typed code would be lost; anything but Yes leaves the slots as they are.
    for (const Slot &s : FSlots)
        filled = filled || !s.edtSinacd->text().isEmpty();
    if (filled) {
        std::unique_ptr<TQuarnMessageDlg> dlg(
            CreateMessageDlg(this, QStringLiteral("入力済みの型式はクリアされます。よろしいですか？"), cmtWarning,
                cmbCancel, { cmbYes, cmbCancel }));
        dlg->exec();
        if (dlg->QuarnModalResult() != cmrYes)
            return;
    }
    btnClearClick();
    // Entries past the fifth are ignored. setText fires edtSinacdChange, which makes the code
    // upper case and enables the check and batch buttons.
    for (int n = 0; n < SlotCount && n < entries.size(); ++n)
        FSlots[n].edtSinacd->setText(entries[n]);
}

// Also used by sbtnPasteClick, so moving the focus to the first slot is left to the clear button's
// own handler.
void TfrmJ8W9Check::btnClearClick()
{
    for (int n = 1; n <= SlotCount; ++n)
        ClearSlot(n, true);
    UpdateBatchButton();
    FEdited = false;
}

// Fetches the price with the typed code and the catalog code the last check stored in the hidden
// label. FRunning is held meanwhile, so checks, drawings and saves are refused until the inner
// block ends.
void TfrmJ8W9Check::btnKakakuClick(int slot)
{
    if (FRunning || FClose)
        return;
    Slot &s = FSlots[slot - 1];
    {
        FlagGuard running(FRunning);
        TQuarnWaitingGuard busy(this);
        WaitCursor wait;
        s.btnKakaku->setEnabled(false);
        try {
            ShowWebPrice(s.edtSinacd->text().trimmed(), s.lbCatalogCode->text());
        } catch (const std::exception &e) {
            showException(e);
        }
    }
    s.btnKakaku->setEnabled(true);
}

void TfrmJ8W9Check::ShowWebPrice(const QString &code, const QString &catalogCode)
{
    if (!isOnline()) {
        ShowErrMsg(OfflineText);
        return;
    }
    RequestWebPrice(code, catalogCode);
}

// Only failures are reported here: a failed price request as a warning with its own message, a
// failed sheet as an error. A missing catalog code ends without a message.
void TfrmJ8W9Check::RequestWebPrice(const QString &code, const QString &catalogCode)
{
    QString message;
    switch (ShowWebPriceSheet(code, catalogCode, message, priceRoutine())) {
    case TWebPriceSheet::PriceFailed:
        ShowWarnMsg(message);
        break;
    case TWebPriceSheet::SheetFailed:
        ShowErrMsg(QStringLiteral("価格表を作成できませんでした。\r\n") + message);
        break;
    case TWebPriceSheet::Shown:
    case TWebPriceSheet::NoCatalogCode:
        break;
    }
}

// Serves both drawing buttons; dxf chooses the output and which button is disabled during the
// work. An exception is shown and caught here, so the button is enabled again after a failure too.
void TfrmJ8W9Check::btnZumenClick(int slot, bool dxf)
{
    if (FRunning || FClose)
        return;
    Slot &s = FSlots[slot - 1];
    QPushButton *button = dxf ? s.btnDXF : s.btnZumen;
    button->setEnabled(false);
    TQuarnWaitingGuard busy(this);
    try {
        WaitCursor wait;
        if (drawingRoutine())
            drawingRoutine()(s.edtSinacd->text(), s.lbCatalogCode->text(), dxf);
        else
            MakeDrawingFile(s.edtSinacd->text(), s.lbCatalogCode->text(), dxf);
    } catch (const std::exception &e) {
        showException(e);
    }
    button->setEnabled(true);
}

void TfrmJ8W9Check::btnSaveClick(int slot)
{
    if (FRunning)
        return;
    try {
        WaitCursor wait;
        TVaskFILE file;
        // Must match the single part placed in PartsRec.
        file.Prop.PrtCount = 1;
        file.PartsRec = { SlotParts(slot) };
        const TVaskParts &p = file.PartsRec[0];
        // For a record filled by LookupDesign either field is the design code: a W9-100 is in
        // MirvTanCode and gives "W9-100.qmf", a J8-100 is in SinaCD and gives "J8-100.qmf".
        const QString name
            = (p.MirvTanCode.isEmpty() ? p.SinaCD.toString() : p.MirvTanCode.toString()) + QStringLiteral(".qmf");
        if (saveRoutine()) {
            saveRoutine()(file, name);
        } else {
            TQuarnQMF qmf;
            qmf.SetFileData(file);
            QString path;
            qmf.SaveFile(name, path, true);
        }
    } catch (const std::exception &e) {
        showException(e);
    }
}

void TfrmJ8W9Check::sbtnErrVaskClick() { OpenErrorReport(this, QStringLiteral("J8W9CHECK")); }

// Closing goes through the work window that holds the form; without one the button does nothing.
void TfrmJ8W9Check::sbtnCloseClick()
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(this);
}

// Registers the form under its class name with a function that creates it as a child of the work
// window. The argument list is ignored, so the form always starts with empty slots.
void RegisterJ8W9CheckTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmJ8W9Check"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmJ8W9Check(owner); });
}
