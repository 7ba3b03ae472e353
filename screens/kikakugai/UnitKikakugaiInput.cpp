/*
 * Shows one estimate request on two stacked pages: the request itself, and its answer with the
 * choices to save the part or discard it. The list constructs the dialog, hands it pointers to its
 * user and request records, sets the mode and runs it. The first showEvent then fills the fields
 * through ApplyLayout, so the pointers and mode must be set before that. The action buttons work
 * through the list's methods or send an SQL batch with runBatch. They accept the dialog only after
 * success, which makes the list call its sbtnKensakuClick.
 */
#include "UnitKikakugaiInput.h"

#include "CommFunction.h"
#include "ERParts_Rep.h"
#include "FormPlacement.h"
#include "MitumoriStatements.h"
#include "MitumoriTexts.h"
#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "UnitCommDataM.h"
#include "UnitKikakugaiList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// The same section name is used for reading and writing the window position.
const QString Section = QStringLiteral("frmKikakugaiInput");

// Without a WorkStatus the status panel stays hidden and the drawing button follows the rules for
// ordinary users.
bool isAdmin() { return WorkStatus && WorkStatus->isAdmin(); }

// A maxLength of 0 keeps the normal limit of QLineEdit. With a positive value, longer text is cut
// even when the program sets it.
QLineEdit *field(QWidget *parent, const QString &name, bool readOnly, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, bool readOnly)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(readOnly);
    return m;
}

// Changes the background colour in the widget's own palette and leaves its other colours alone.
void setBase(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// Returns true only for the button given as yes. The comparison knows two results, cmrOK for cmbOK
// and cmrYes for everything else, so callers pass either cmbOK or cmbYes.
bool ask(QWidget *owner, const QString &text, TQuarnMsgDlgType type, TQuarnMsgDlgBtn yes)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, type, cmbCancel, { yes, cmbCancel }));
    dlg->exec();
    return dlg->QuarnModalResult() == (yes == cmbOK ? cmrOK : cmrYes);
}

void inform(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtInformation, cmbOK, { cmbOK }));
    dlg->exec();
}

// Enter in a range edit moves on, as a Tab would.
class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;
    // Returning true swallows the key; returning false lets the edit handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The tab reason makes the next line edit select its text, as the real Tab key
                // does. Since Enter is swallowed, it never reaches QDialog, which would press a
                // default button.
                if (auto *w = qobject_cast<QWidget *>(watched))
                    w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Swallows a single printable character that KeyFilterDigits turns down by returning a
            // null QChar. Backspace is not printable and the arrow keys have no text, so these
            // still work.
            const QString t = key->text();
            if (t.size() == 1 && t.front().isPrint() && KeyFilterDigits(t.front()) == QChar())
                return true;
        }
        return false;
    }
};

} // namespace

// Builds both pages and leaves the form blank. The data arrives later through the setters, so
// nothing here may depend on the mode, the user or the request.
TfrmKikakugaiInput::TfrmKikakugaiInput(TfrmKikakugaiList *list)
    : QDialog(list)
    , FList(list)
{
    setObjectName(QStringLiteral("frmKikakugaiInput"));
    pgMain = new QStackedWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    auto *root = new QVBoxLayout(this);
    // Must run before the layout lines below, because it creates gboxParts as well as the request
    // page.
    buildRequestPage();
    buildAnswerPage();
    // The parts block stands above both pages: the answer page draws the part and makes its DXF.
    root->addWidget(gboxParts);
    root->addWidget(pgMain);
    ActTimer = new QTimer(this);
    ActTimer->setObjectName(QStringLiteral("ActTimer"));
    // Ticks once a second and adds a full stop to the hint of the visible page as a sign of
    // progress. btnMiokuriClick starts and stops it.
    ActTimer->setInterval(1000);
    EditTimer = new QTimer(this);
    EditTimer->setObjectName(QStringLiteral("EditTimer"));
    // Filling the fields by program also fires textChanged and sets FEdited. This single shot
    // clears the flag 100 ms after the filling, so only later changes count as edits.
    EditTimer->setInterval(100);
    EditTimer->setSingleShot(true);
    connect(EditTimer, &QTimer::timeout, this, [this] { FEdited = false; });
    connect(ActTimer, &QTimer::timeout, this, [this] {
        QLabel *l = pgMain->currentWidget() == tsKaitou ? lbAnsHint : lbHint;
        l->setText(l->text() + QStringLiteral("。"));
    });
    resize(900, 900);
    // plTop holds the processing status and revision log, which only administrators see. Without
    // it the form is 140 lower, 760 instead of 900.
    if (!isAdmin()) {
        plTop->hide();
        resize(width(), height() - 140);
    }
    LoadSettings();
    // Comes last because it touches widgets of both pages.
    ClearForm();
}

// The position is stored however the dialog was closed.
TfrmKikakugaiInput::~TfrmKikakugaiInput() { SaveSettings(); }

void TfrmKikakugaiInput::LoadSettings()
{
    // Without an application context the window stays where Qt puts it.
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        move(ctx->quarnwIni().readInteger(Section, QStringLiteral("Left"), 20),
            ctx->quarnwIni().readInteger(Section, QStringLiteral("TOP"), 20));
}

void TfrmKikakugaiInput::SaveSettings()
{
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance()) {
        ctx->quarnwIni().writeInteger(Section, QStringLiteral("TOP"), y());
        ctx->quarnwIni().writeInteger(Section, QStringLiteral("Left"), x());
        // Writes the changed values out; without a context nothing is stored.
        ctx->saveQuarnwIni();
    }
}

// Creates the parts block and the request page, then connects their signals. Most fields are
// read-only, since they only display what ShowCustomer and ShowRequest put in.
void TfrmKikakugaiInput::buildRequestPage()
{
    tsDraw = new QWidget(pgMain);
    tsDraw->setObjectName(QStringLiteral("tsDraw"));
    auto *page = new QVBoxLayout(tsDraw);
    page->setContentsMargins(0, 0, 0, 0); // in line with the parts block above the pages

    // The parent is the dialog and not tsDraw, so the block stays visible when the answer page is
    // in front.
    gboxParts = new QGroupBox(QStringLiteral("特注になった部品の情報 （内容は変更できません）"), this);
    gboxParts->setObjectName(QStringLiteral("gboxParts"));
    auto *parts = new QGridLayout(gboxParts);
    edtCatalogCode = field(gboxParts, QStringLiteral("edtCatalogCode"), true);
    edtSinaNM = field(gboxParts, QStringLiteral("edtSinaNM"), true);
    sbtnDrawKikakugai = button(gboxParts, QStringLiteral("sbtnDrawKikakugai"), QStringLiteral("特注\n図面表示"));
    sbtnDXF = button(gboxParts, QStringLiteral("sbtnDXF"), QStringLiteral("DXＦ\nデータ出力"));
    parts->addWidget(new QLabel(QStringLiteral("商品コード："), gboxParts), 0, 0);
    parts->addWidget(edtCatalogCode, 0, 1);
    parts->addWidget(new QLabel(QStringLiteral("商品名："), gboxParts), 1, 0);
    parts->addWidget(edtSinaNM, 1, 1);
    parts->addWidget(sbtnDrawKikakugai, 0, 2, 2, 1);
    parts->addWidget(sbtnDXF, 0, 3, 2, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("お客様の登録情報　（内容は変更できません）"), tsDraw);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *cust = new QGridLayout(GroupBox2);
    edtID = field(GroupBox2, QStringLiteral("edtID"), true);
    edtTokucd = field(GroupBox2, QStringLiteral("edtTokucd"), true, 6);
    edtCompany = field(GroupBox2, QStringLiteral("edtCompany"), true);
    edtTel = field(GroupBox2, QStringLiteral("edtTel"), true);
    edtFax = field(GroupBox2, QStringLiteral("edtFax"), true);
    edtNoubuka = field(GroupBox2, QStringLiteral("edtNoubuka"), true);
    edtNouName = field(GroupBox2, QStringLiteral("edtNouName"), true);
    edtEmail = field(GroupBox2, QStringLiteral("edtEmail"), true);
    const QPair<const char *, QLineEdit *> rows[] = { { "EC-ID／ZOX-ID：", edtID }, { "お客様コード", edtTokucd },
        { "会社名：", edtCompany }, { "TEL：", edtTel }, { "FAX：", edtFax }, { "部課名：", edtNoubuka },
        { "氏名：", edtNouName }, { "EMail：", edtEmail } };
    // Two label and field pairs share a grid row. For i = 3, the telephone number, i / 2 gives row
    // 1 and (i % 2) * 2 gives column 2 for the label, with the field in column 3. The loop bound
    // must match the number of entries in rows.
    for (int i = 0; i < 8; ++i) {
        cust->addWidget(new QLabel(QString::fromUtf8(rows[i].first), GroupBox2), i / 2, (i % 2) * 2);
        cust->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    cust->addWidget(new QLabel(QStringLiteral("（数字６桁）"), GroupBox2), 0, 4);
    page->addWidget(GroupBox2);

    plTop = new QWidget(tsDraw);
    plTop->setObjectName(QStringLiteral("plTop"));
    auto *status = new QGridLayout(plTop);
    status->addWidget(new QLabel(QStringLiteral("見積依頼処理状況"), plTop), 0, 0, 1, 2);
    lbStatus = label(plTop, QStringLiteral("lbStatus"));
    lbIraiDay = label(plTop, QStringLiteral("lbIraiDay"));
    lbVer = label(plTop, QStringLiteral("lbVer"));
    status->addWidget(new QLabel(QStringLiteral("状況："), plTop), 1, 0);
    status->addWidget(lbStatus, 1, 1);
    status->addWidget(new QLabel(QStringLiteral("依頼日時："), plTop), 2, 0);
    status->addWidget(lbIraiDay, 2, 1);
    status->addWidget(new QLabel(QStringLiteral("見積履歴　Ver："), plTop), 3, 0);
    status->addWidget(lbVer, 3, 1);
    memRev = memo(plTop, QStringLiteral("memRev"), true);
    memRev->setMaximumHeight(90);
    status->addWidget(memRev, 0, 2, 4, 1);
    page->addWidget(plTop);

    gboxT1 = new QGroupBox(QStringLiteral("手順①　見積依頼方法を選択します（必須）"), tsDraw);
    gboxT1->setObjectName(QStringLiteral("gboxT1"));
    auto *t1 = new QVBoxLayout(gboxT1);
    rbtnFax = radio(
        gboxT1, QStringLiteral("rbtnFax"), QStringLiteral("FAXで図面と依頼書をKorvelへ送る（オフラインの場合）"));
    rbtnOnline = radio(gboxT1, QStringLiteral("rbtnOnline"),
        QStringLiteral("インターネット接続して直接依頼する（オンラインの場合はデフォルトで選択）"));
    t1->addWidget(rbtnOnline);
    t1->addWidget(rbtnFax);
    page->addWidget(gboxT1);

    gboxT2 = new QGroupBox(QStringLiteral("手順②　見積数量範囲を指定　（必須）"), tsDraw);
    gboxT2->setObjectName(QStringLiteral("gboxT2"));
    auto *t2 = new QGridLayout(gboxT2);
    const char *digits[] = { "１", "２", "３", "４", "５" };
    // One filter serves all ten range edits. It belongs to the dialog and is deleted with it.
    auto *filter = new EnterMovesOn(this);
    for (int i = 0; i < 5; ++i) {
        // Read-only views: a length limit would cut a longer answered value ("100000" to "10000").
        edtMin[i] = field(gboxT2, QStringLiteral("edtMin%1").arg(i + 1), true);
        edtMax[i] = field(gboxT2, QStringLiteral("edtMax%1").arg(i + 1), true);
        t2->addWidget(
            new QLabel(QStringLiteral("見積数量レンジ") + QString::fromUtf8(digits[i]) + QStringLiteral("："), gboxT2),
            i, 0);
        t2->addWidget(edtMin[i], i, 1);
        t2->addWidget(new QLabel(QStringLiteral("個～"), gboxT2), i, 2);
        t2->addWidget(edtMax[i], i, 3);
        t2->addWidget(new QLabel(QStringLiteral("個の場合"), gboxT2), i, 4);
        for (QLineEdit *e : { edtMin[i], edtMax[i] }) {
            e->installEventFilter(filter);
            // Fires for values set by the program as well, which is why EditTimer has to clear
            // FEdited after filling.
            connect(e, &QLineEdit::textChanged, this, [this] { FEdited = true; });
        }
    }
    lbRanges = label(gboxT2, QStringLiteral("lbRanges"));
    // The explanation spans rows 0 to 3 and leaves row 4 of that column to the button.
    t2->addWidget(lbRanges, 0, 5, 4, 1);
    sbtnChgSuryo = button(gboxT2, QStringLiteral("sbtnChgSuryo"), QStringLiteral("数量変更依頼"));
    t2->addWidget(sbtnChgSuryo, 4, 5);
    page->addWidget(gboxT2);

    gboxT3 = new QGroupBox(QStringLiteral("手順③　特記事項があれば入力します（任意）"), tsDraw);
    gboxT3->setObjectName(QStringLiteral("gboxT3"));
    auto *t3 = new QGridLayout(gboxT3);
    auto *explain = new QLabel(
        QStringLiteral(
            "見積条件（納期・単価）についての追記があれば、入力ください。図面形状や加工仕様については、追記できません。"
            "半角320文字まで入力できます。"),
        gboxT3);
    explain->setWordWrap(true);
    t3->addWidget(explain, 0, 0, 1, 3);
    memTokki = memo(gboxT3, QStringLiteral("memTokki"), true);
    memTokki->setMaximumHeight(80);
    t3->addWidget(memTokki, 1, 0, 1, 3);
    t3->addWidget(new QLabel(QStringLiteral("現在の入力文字数："), gboxT3), 2, 0);
    lbKeta = label(gboxT3, QStringLiteral("lbKeta"));
    t3->addWidget(lbKeta, 2, 1);
    sbtnClearTokki = button(gboxT3, QStringLiteral("sbtnClearTokki"), QStringLiteral("クリア"));
    t3->addWidget(sbtnClearTokki, 2, 2);
    // Also runs when ShowRequest loads a stored note, so the length shown matches the text without
    // a separate call.
    connect(memTokki, &QPlainTextEdit::textChanged, this, [this] {
        FEdited = true;
        lbKeta->setText(QString::number(memTokki->toPlainText().size()) + QStringLiteral(" 桁"));
    });
    connect(sbtnClearTokki, &QPushButton::clicked, memTokki, &QPlainTextEdit::clear);
    page->addWidget(gboxT3);

    gboxT4 = new QGroupBox(QStringLiteral("手順④　（任意）"), tsDraw);
    gboxT4->setObjectName(QStringLiteral("gboxT4"));
    auto *t4 = new QHBoxLayout(gboxT4);
    cbxMailAdd = new QCheckBox(QStringLiteral("　アドレス"), gboxT4);
    cbxMailAdd->setObjectName(QStringLiteral("cbxMailAdd"));
    edtMailAdd = field(gboxT4, QStringLiteral("edtMailAdd"), false);
    lbMailAdd = label(
        gboxT4, QStringLiteral("lbMailAdd"), QStringLiteral("登録メールアドレス以外にも見積回答連絡を送付する"));
    t4->addWidget(lbMailAdd);
    t4->addWidget(cbxMailAdd);
    t4->addWidget(edtMailAdd, 1);
    // clicked fires for the user's action but not for setChecked, so the focus moves only when the
    // user ticks the box. ShowCustomer calls the same method with false after setting the state
    // itself.
    connect(cbxMailAdd, &QCheckBox::clicked, this, [this] { cbxMailAddClick(true); });
    page->addWidget(gboxT4);

    gboxT5 = new QGroupBox(tsDraw);
    gboxT5->setObjectName(QStringLiteral("gboxT5"));
    auto *t5 = new QHBoxLayout(gboxT5);
    btnExecute = button(gboxT5, QStringLiteral("btnExecute"), QStringLiteral("見積依頼実行"));
    memLog = memo(gboxT5, QStringLiteral("memLog"), true);
    memLog->setMaximumHeight(60);
    t5->addWidget(btnExecute);
    t5->addWidget(memLog, 1);
    page->addWidget(gboxT5);
    btnExecute->hide(); // no mode sends from this form
    memLog->hide();

    auto *ids = new QHBoxLayout;
    lbQueno = label(tsDraw, QStringLiteral("lbQueno"), QStringLiteral("お問合せ番号："));
    etdQueNo = field(tsDraw, QStringLiteral("etdQueNo"), true, 8);
    etdQueNo->setToolTip(QStringLiteral("お問合せ番号：0-9,A-Fまでの文字列となります。"));
    lbERKanrikey = label(tsDraw, QStringLiteral("lbERKanrikey"), QStringLiteral("見積管理キー："));
    edtERKanrikey = field(tsDraw, QStringLiteral("edtERKanrikey"), true);
    edtERKanrikey->setToolTip(QStringLiteral("お問い合せの際に見積管理キーをご連絡ください"));
    for (QWidget *w : { static_cast<QWidget *>(lbQueno), static_cast<QWidget *>(etdQueNo),
             static_cast<QWidget *>(lbERKanrikey), static_cast<QWidget *>(edtERKanrikey) })
        ids->addWidget(w);
    page->addLayout(ids);

    plBottom = new QWidget(tsDraw);
    plBottom->setObjectName(QStringLiteral("plBottom"));
    auto *bottom = new QHBoxLayout(plBottom);
    lbHint = label(plBottom, QStringLiteral("lbHint"));
    sbtnGamenCopy1 = button(plBottom, QStringLiteral("sbtnGamenCopy1"), QStringLiteral("画面印刷"));
    btnClose = button(plBottom, QStringLiteral("btnClose"), QStringLiteral("閉じる"));
    bottom->addWidget(lbHint, 1);
    bottom->addWidget(sbtnGamenCopy1);
    bottom->addWidget(btnClose);
    page->addWidget(plBottom);
    pgMain->addWidget(tsDraw);

    // toggled also fires when the button goes off. That case is ignored, because the other radio
    // button's handler then sets up the page. The caption is built from FBtncaption as it stands
    // at that moment, so it has to be set before a button is checked.
    connect(rbtnOnline, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        btnExecute->setText(FBtncaption + QStringLiteral("(ｵﾝﾗｲﾝ)"));
        etdQueNo->hide();
        lbQueno->hide();
        gboxT4->show();
    });
    // The reverse of the online case: the inquiry number appears and the additional mail address
    // disappears.
    connect(rbtnFax, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        btnExecute->setText(FBtncaption + QStringLiteral("(FAX)"));
        etdQueNo->show();
        lbQueno->show();
        gboxT4->hide();
    });
    connect(sbtnDrawKikakugai, &QPushButton::clicked, this, &TfrmKikakugaiInput::sbtnDrawKikakugaiClick);
    connect(sbtnDXF, &QPushButton::clicked, this, &TfrmKikakugaiInput::sbtnDXFClick);
    connect(sbtnChgSuryo, &QPushButton::clicked, this,
        [] { ShowWarnMsg(QStringLiteral("数量の変更は、見積回答後に行ってください")); });
    connect(btnExecute, &QPushButton::clicked, this,
        [] { ShowWarnMsg(QStringLiteral("見積依頼は設計画面の「カタログ規格外品サービス」から行ってください")); });
    connect(sbtnGamenCopy1, &QPushButton::clicked, this, &TfrmKikakugaiInput::screenPrint);
    connect(btnClose, &QPushButton::clicked, this, &TfrmKikakugaiInput::btnCloseClick);
}

// Creates the answer page with its five range rows and the choices below them. Which parts are
// visible or enabled depends on the answer and is settled in ShowAnswer.
void TfrmKikakugaiInput::buildAnswerPage()
{
    tsKaitou = new QWidget(pgMain);
    tsKaitou->setObjectName(QStringLiteral("tsKaitou"));
    auto *page = new QVBoxLayout(tsKaitou);
    page->setContentsMargins(0, 0, 0, 0);
    gboxAns1 = new QGroupBox(QStringLiteral("手順①　見積回答結果確認"), tsKaitou);
    gboxAns1->setObjectName(QStringLiteral("gboxAns1"));
    auto *a1 = new QVBoxLayout(gboxAns1);
    plHead = new QWidget(gboxAns1);
    plHead->setObjectName(QStringLiteral("plHead"));
    auto *head = new QHBoxLayout(plHead);
    lbKanriKey = label(plHead, QStringLiteral("lbKanriKey"));
    lbHakkouday = label(plHead, QStringLiteral("lbHakkouday"));
    lbYukouKigen = label(plHead, QStringLiteral("lbYukouKigen"));
    lbTax = label(plHead, QStringLiteral("lbTax"), QStringLiteral("＊単価に消費税は含んでおりません"));
    head->addWidget(new QLabel(QStringLiteral("見積管理キー："), plHead));
    head->addWidget(lbKanriKey);
    head->addWidget(new QLabel(QStringLiteral("発行日："), plHead));
    head->addWidget(lbHakkouday);
    head->addWidget(new QLabel(QStringLiteral("見積有効期限："), plHead));
    head->addWidget(lbYukouKigen);
    head->addStretch();
    head->addWidget(lbTax);
    a1->addWidget(plHead);
    // The titles and the five range rows share one set of columns: every cell ignores its own size
    // hint, so a column is as wide as its stretch says in the title row and in each range row alike.
    auto columns = [](QWidget *owner, const QList<QWidget *> &cells) {
        auto *grid = new QGridLayout(owner);
        grid->setContentsMargins(0, 0, 0, 0);
        // A stretch of 0 marks a fixed column: 36 wide for the first, 18 for the one with the wave
        // dash. The remaining width is divided into 2+2+2+3+3+2 = 14 shares, so the price column
        // gets 2/14 and the remark column 3/14. The table has eight entries, so no row may hold
        // more than eight cells.
        static const int stretch[] = { 0, 2, 0, 2, 2, 3, 3, 2 };
        for (int c = 0; c < cells.size(); ++c) {
            QWidget *w = cells[c];
            if (stretch[c] == 0) {
                w->setFixedWidth(c == 0 ? 36 : 18);
            } else {
                w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
                w->setMinimumWidth(0);
            }
            grid->addWidget(w, 0, c);
            grid->setColumnStretch(c, stretch[c]);
        }
    };
    auto *plTitles = new QWidget(gboxAns1);
    lbKaitou = label(plTitles, QStringLiteral("lbKaitou"), QStringLiteral("回答"));
    lbBikou = label(plTitles, QStringLiteral("lbBikou"), QStringLiteral("備考："));
    // The titles must stand in the same order as the cells of the range rows below. The first
    // label, five plain titles, the remark label and the factory title make eight, as in each row.
    QList<QWidget *> titles { lbKaitou };
    for (const char *t : { "数量(下）", "～", "数量(上）", "単価", "実働納期" })
        titles << new QLabel(QString::fromUtf8(t), plTitles);
    titles << lbBikou << new QLabel(QStringLiteral("工場No"), plTitles);
    columns(plTitles, titles);
    a1->addWidget(plTitles);
    const char *digits[] = { "１", "２", "３", "４", "５" };
    for (int i = 0; i < 5; ++i) {
        plR[i] = new QWidget(gboxAns1);
        plR[i]->setObjectName(QStringLiteral("plR%1").arg(i + 1));
        const QString n = QString::number(i + 1);
        edtR_MIN[i] = field(plR[i], QStringLiteral("edtR") + n + QStringLiteral("_MIN"), true);
        edtR_MAX[i] = field(plR[i], QStringLiteral("edtR") + n + QStringLiteral("_MAX"), true);
        edtTanka[i] = field(plR[i], QStringLiteral("edtTanka") + n, true);
        edtNouki[i] = field(plR[i], QStringLiteral("edtNouki") + n, true);
        edtBikou[i] = field(plR[i], QStringLiteral("edtBikou") + n, true);
        edtSCD[i] = field(plR[i], QStringLiteral("edtSCD") + n, true);
        columns(plR[i],
            { new QLabel(QString::fromUtf8(digits[i]), plR[i]), edtR_MIN[i], new QLabel(QStringLiteral("～"), plR[i]),
                edtR_MAX[i], edtTanka[i], edtNouki[i], edtBikou[i], edtSCD[i] });
        a1->addWidget(plR[i]);
    }
    auto *code = new QHBoxLayout;
    code->addWidget(new QLabel(QStringLiteral("発注型式："), gboxAns1));
    edtKGCD = field(gboxAns1, QStringLiteral("edtKGCD"), true);
    code->addWidget(edtKGCD, 1);
    sbtnCopy = button(gboxAns1, QStringLiteral("sbtnCopy"), QStringLiteral("コピー"));
    sbtnPrintER = button(gboxAns1, QStringLiteral("sbtnPrintER"), QStringLiteral("見積書印刷"));
    code->addWidget(sbtnCopy);
    code->addWidget(sbtnPrintER);
    a1->addLayout(code);
    memMsmAns = memo(gboxAns1, QStringLiteral("memMsmAns"), true);
    memMsmAns->setMaximumHeight(90);
    a1->addWidget(memMsmAns);
    auto *haki = new QHBoxLayout;
    // This button and btnHaki are only for a refused answer; ShowAnswer hides them when there is a
    // price.
    rbtnHaki = radio(gboxAns1, QStringLiteral("rbtnHaki"), QStringLiteral("見積結果確認済"));
    btnHaki = button(gboxAns1, QStringLiteral("btnHaki"), QStringLiteral("見積結果破棄"));
    haki->addWidget(rbtnHaki);
    haki->addWidget(btnHaki);
    haki->addStretch();
    a1->addLayout(haki);
    page->addWidget(gboxAns1);

    gboxAns2 = new QGroupBox(
        QStringLiteral("手順②　見積検討結果処理 （必須） ご発注いただく場合は必ず部品保存してください。"), tsKaitou);
    gboxAns2->setObjectName(QStringLiteral("gboxAns2"));
    auto *a2 = new QGridLayout(gboxAns2);
    rbtnPartsSave
        = radio(gboxAns2, QStringLiteral("rbtnPartsSave"), QStringLiteral("見積結果をファイルとして部品保存する"));
    btnPartsSave = button(gboxAns2, QStringLiteral("btnPartsSave"), QStringLiteral("見積結果保存"));
    rbtnMiokuri = radio(gboxAns2, QStringLiteral("rbtnMiokuri"), QStringLiteral("見積結果を破棄する。"));
    btnMiokuri = button(gboxAns2, QStringLiteral("btnMiokuri"), QStringLiteral("見積結果破棄"));
    rbtnHenkou = radio(gboxAns2, QStringLiteral("rbtnHenkou"), QStringLiteral("見積条件を変更する"));
    // Although hidden, this button still belongs to the group. ShowAnswer checks it to open the
    // page with neither of the two visible choices selected.
    rbtnHenkou->hide();
    btnHenkou = button(gboxAns2, QStringLiteral("btnHenkou"), QStringLiteral("条件変更"));
    btnHenkou->hide();
    btnToriyame = button(gboxAns2, QStringLiteral("btnToriyame"), QStringLiteral("破棄取消"));
    btnToriyame->hide();
    // Radio buttons exclude each other within one parent. With their own panel, the three reasons
    // can be chosen without unchecking rbtnMiokuri.
    plMiokuri = new QWidget(gboxAns2);
    plMiokuri->setObjectName(QStringLiteral("plMiokuri"));
    auto *reasons = new QHBoxLayout(plMiokuri);
    reasons->addWidget(new QLabel(QStringLiteral("→見送りの理由を選択してください"), plMiokuri));
    rbtnA1 = radio(plMiokuri, QStringLiteral("rbtnA1"), QStringLiteral("値段が高い"));
    rbtnA2 = radio(plMiokuri, QStringLiteral("rbtnA2"), QStringLiteral("納期が長い"));
    rbtnA3 = radio(plMiokuri, QStringLiteral("rbtnA3"), QStringLiteral("その他"));
    edtComment = field(plMiokuri, QStringLiteral("edtComment"), false, 100);
    for (QWidget *w : { static_cast<QWidget *>(rbtnA1), static_cast<QWidget *>(rbtnA2), static_cast<QWidget *>(rbtnA3),
             static_cast<QWidget *>(edtComment) })
        reasons->addWidget(w);
    reasons->addWidget(new QLabel(QStringLiteral("(半角100文字以内）"), plMiokuri));
    a2->addWidget(rbtnPartsSave, 0, 0);
    a2->addWidget(btnPartsSave, 0, 1);
    a2->addWidget(rbtnMiokuri, 1, 0);
    a2->addWidget(btnMiokuri, 1, 1);
    a2->addWidget(plMiokuri, 2, 0, 1, 2);
    auto *note = new QLabel(QStringLiteral("※見積結果保存、破棄後は一覧画面から削除されます。部品保存後は価格確認ボタン"
                                           "より見積結果がいつでも確認できます。"),
        gboxAns2);
    note->setStyleSheet(QStringLiteral("color: red"));
    note->setWordWrap(true);
    a2->addWidget(note, 3, 0, 1, 2);
    page->addWidget(gboxAns2);
    page->addStretch();
    auto *bottom = new QHBoxLayout;
    lbAnsHint = label(tsKaitou, QStringLiteral("lbAnsHint"));
    LMDSpeedButton1 = button(tsKaitou, QStringLiteral("LMDSpeedButton1"), QStringLiteral("画面印刷"));
    btnClose2 = button(tsKaitou, QStringLiteral("btnClose2"), QStringLiteral("閉じる"));
    bottom->addWidget(lbAnsHint, 1);
    bottom->addWidget(LMDSpeedButton1);
    bottom->addWidget(btnClose2);
    page->addLayout(bottom);
    pgMain->addWidget(tsKaitou);

    // All three buttons lead to one method that works out the whole state again, so the order in
    // which their signals arrive does not matter.
    for (QRadioButton *r : { rbtnPartsSave, rbtnMiokuri, rbtnHenkou })
        connect(r, &QRadioButton::toggled, this, &TfrmKikakugaiInput::radioRules);
    for (QRadioButton *r : { rbtnA1, rbtnA2, rbtnA3 })
        connect(r, &QRadioButton::toggled, this, &TfrmKikakugaiInput::reasonRules);
    // The discard button works only once the user has marked the refusal as seen.
    connect(rbtnHaki, &QRadioButton::toggled, this, [this](bool on) { btnHaki->setEnabled(on); });
    connect(btnMiokuri, &QPushButton::clicked, this, &TfrmKikakugaiInput::btnMiokuriClick);
    connect(btnPartsSave, &QPushButton::clicked, this, &TfrmKikakugaiInput::btnPartsSaveClick);
    connect(btnHaki, &QPushButton::clicked, this, &TfrmKikakugaiInput::btnHakiClick);
    connect(sbtnPrintER, &QPushButton::clicked, this, &TfrmKikakugaiInput::sbtnPrintERClick);
    connect(sbtnCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(edtKGCD->text()); });
    connect(LMDSpeedButton1, &QPushButton::clicked, this, &TfrmKikakugaiInput::screenPrint);
    // Closing here always rejects, so the list does not run sbtnKensakuClick.
    connect(btnClose2, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the title, the page and the first focus. It has to follow the constructor, because
// ClearForm there resets the title.
void TfrmKikakugaiInput::setERMode(TERMode mode)
{
    FERMode = mode;
    switch (mode) {
    case emNew:
        setWindowTitle(QStringLiteral("Quarn特注見積依頼　【見積依頼入力】　手順①～④"));
        break;
    case emChg:
        setWindowTitle(QStringLiteral("Quarn特注見積依頼　【見積条件変更】　手順①～④（参照のみ、編集不可）"));
        break;
    case emAns:
        setWindowTitle(QStringLiteral("Quarn特注見積依頼　【見積回答／部品登録】　手順①～②（参照のみ、編集不可）"));
        break;
    case emRoy:
        setWindowTitle(QStringLiteral("Quarn特注見積依頼　【見積内容確認】（参照のみ、編集不可）"));
        break;
    }
    // Only emAns opens the answer page. The focus starts on the close button of whichever page is
    // in front.
    pgMain->setCurrentWidget(mode == emAns ? tsKaitou : tsDraw);
    (mode == emAns ? btnClose2 : btnClose)->setFocus();
}

// Empties all fields of both pages and brings the controls back to their starting state.
void TfrmKikakugaiInput::ClearForm()
{
    Fsuccess = false;
    setWindowTitle(QStringLiteral("Quarn特注見積依頼"));
    // Finds the edits on both pages, so a newly added QLineEdit is cleared without being listed.
    // Labels are named one by one below, because the fixed captions are labels too and must keep
    // their text.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    for (QPlainTextEdit *m : { memRev, memTokki, memLog, memMsmAns })
        m->clear();
    for (QLabel *l : { lbStatus, lbIraiDay, lbVer, lbKeta, lbHint, lbKanriKey, lbHakkouday, lbYukouKigen, lbAnsHint })
        l->clear();
    // An exclusive group does not let its checked button be unchecked. The rule is lifted for a
    // moment so that both can be off, and then restored before the user can choose.
    rbtnOnline->setAutoExclusive(false);
    rbtnFax->setAutoExclusive(false);
    rbtnOnline->setChecked(false);
    rbtnFax->setChecked(false);
    rbtnOnline->setAutoExclusive(true);
    rbtnFax->setAutoExclusive(true);
    // Comes after the edits are cleared, because it puts the prompt text back into edtComment.
    ResetAnswerButtons();
}

void TfrmKikakugaiInput::ResetAnswerButtons()
{
    // The buttons start disabled, and radioRules or the rbtnHaki handler enables the one that
    // matches the user's choice.
    btnMiokuri->setEnabled(false);
    btnHenkou->setEnabled(false);
    btnToriyame->setEnabled(false);
    btnPartsSave->setEnabled(false);
    btnHaki->setEnabled(false);
    plMiokuri->setEnabled(false);
    for (QRadioButton *r : { rbtnA2, rbtnA3 }) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // This is real text in the field, not QLineEdit's own placeholder. It is therefore what
    // btnMiokuriClick reads and passes to DiscardReason while the user has typed nothing.
    edtComment->setText(CommentPlaceholder);
    setBase(edtComment, palette().color(QPalette::Base));
    edtKGCD->clear();
    setBase(edtKGCD, palette().color(QPalette::Base));
    edtKGCD->setReadOnly(true);
}

void TfrmKikakugaiInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The data is loaded on the first show only. Being hidden and shown again does not query the
    // database or overwrite the fields a second time.
    if (!FLayoutDone) {
        FLayoutDone = true;
        ApplyLayout();
    }
    EditTimer->start();
}

void TfrmKikakugaiInput::ApplyLayout()
{
    // Outside the answer mode the DXF button is not offered, and the two edits are widened by 80.
    // The name edit takes the code edit's minimum width so that both stay equal.
    if (FERMode != emAns) {
        sbtnDXF->hide();
        edtCatalogCode->setMinimumWidth(edtCatalogCode->width() + 80);
        edtSinaNM->setMinimumWidth(edtCatalogCode->minimumWidth());
    }
    ShowCustomer();
    ShowRequest();
    // Started after the fields are filled, so the FEdited flag they raised is cleared again.
    EditTimer->start();
}

// Shows the record behind FMyUser: the list's own user for a new request, the request's stored
// customer otherwise. Without a record the fields stay blank.
void TfrmKikakugaiInput::ShowCustomer()
{
    if (!FMyUser)
        return;
    const TUserInfo &u = *FMyUser;
    edtID->setText(u.TantouCD.toString());
    edtTokucd->setText(u.TokuCD.toString());
    edtCompany->setText(u.Company.toString());
    edtTel->setText(u.Tel.toString());
    edtFax->setText(u.Fax.toString());
    edtNoubuka->setText(u.Chubuka.toString());
    edtNouName->setText(u.ChuName.toString());
    edtEmail->setText(u.EMail.toString());
    edtMailAdd->setText(u.EMail2.toString());
    // A stored second address switches the option on. cbxMailAddClick then brings the edit's state
    // and colour into line without taking the focus.
    cbxMailAdd->setChecked(!u.EMail2.isEmpty());
    cbxMailAddClick(false);
}

void TfrmKikakugaiInput::cbxMailAddClick(bool byUser)
{
    const bool on = cbxMailAdd->isChecked();
    edtMailAdd->setEnabled(on);
    // A disabled edit gets the button colour, so it looks like part of the form and not like a
    // field for input.
    setBase(edtMailAdd, on ? QColor(Qt::white) : palette().color(QPalette::Button));
    if (on && byUser)
        edtMailAdd->setFocus();
}

// Without a request the code is empty and so matches none of the status comparisons.
QString TfrmKikakugaiInput::statusCode() const { return FMyMitumori ? FMyMitumori->status() : QString(); }

// Fills the request page and then branches by mode. A new request gets default ranges and returns
// early, the others get their revision log and dates, and emAns goes on to ShowAnswer.
void TfrmKikakugaiInput::ShowRequest()
{
    if (!FMyMitumori)
        return;
    TQuarnMitumori &m = *FMyMitumori;
    // Set before a radio button is checked below, because the toggled handlers build the button
    // text from it, for example "見積依頼実行(FAX)".
    FBtncaption = QStringLiteral("見積依頼実行");
    edtCatalogCode->setText(m.CatalogCode.toString());
    edtSinaNM->setText(m.SinaNM.toString());
    sbtnDrawKikakugai->setEnabled(!edtCatalogCode->text().isEmpty());
    sbtnDXF->setEnabled(!edtCatalogCode->text().isEmpty());
    lbStatus->setText(FormatStatusLabel(FERMode, statusCode(), isAdmin()));
    sbtnChgSuryo->hide();
    // Without a registered address the label keeps the general wording from buildRequestPage.
    if (FMyUser && !FMyUser->EMail.isEmpty())
        lbMailAdd->setText(QStringLiteral("登録メールアドレス（") + FMyUser->EMail.toString()
            + QStringLiteral("）以外にも見積回答連絡を送付する"));
    lbRanges->setText(QStringLiteral("見積数量は任意でも指定可能です。\n（必ず [%1] "
                                     "レンジ以上指定必須）\n但し、数量範囲が重なった指定はできません。\n"
                                     "デフォルトはカタログ規格内と同じレンジとなっています。")
                          .arg(m.DefRangeCnt));
    if (FERMode == emNew) {
        lbERKanrikey->hide();
        edtERKanrikey->hide();
        // Checking the button also runs its toggled handler, which decides whether the inquiry
        // number or the additional mail address is visible.
        const bool online = WorkStatus && WorkStatus->NowUserInfo.isOnline;
        (online ? rbtnOnline : rbtnFax)->setChecked(true);
        // The new number is written to the list's request record as well as shown, so both hold
        // the same value.
        m.QueNo = MakeTickId();
        etdQueNo->setText(m.QueNo.toString());
        try {
            TQuarnAppContext *ctx = TQuarnAppContext::instance();
            // A false result is turned into an exception so that it shares one message with a real
            // one. Its empty text is never shown. The form still opens, but its range edits stay
            // blank.
            if (!LoadDefaultRanges(ctx ? ctx->programFolder : QString(), m))
                throw EQuarnError(QString());
            for (int i = 0; i < 5; ++i) {
                edtMin[i]->setText(FormatRangeNumber(m.Range[size_t(i)].Min));
                edtMax[i]->setText(FormatRangeNumber(m.Range[size_t(i)].Max));
            }
        } catch (const std::exception &) {
            ShowErrMsg(QStringLiteral("デフォルトの見積数量レンジの取得に失敗しました"));
        }
        return;
    }
    LoadRevisionLog();
    lbVer->setText(QString::number(m.Ver));
    lbIraiDay->setText(m.Irai_day.isValid() ? m.Irai_day.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString());
    // This mode is for reading only, so the controls that could be changed on the request page are
    // locked.
    if (FERMode == emRoy) {
        rbtnOnline->setEnabled(false);
        rbtnFax->setEnabled(false);
        sbtnClearTokki->setEnabled(false);
        cbxMailAdd->setEnabled(false);
        btnExecute->hide();
        memLog->hide();
        memTokki->setReadOnly(true);
        edtMailAdd->setReadOnly(true);
    }
    if (FERMode == emChg || FERMode == emRoy) {
        // '0' stands for online and '1' for FAX. With other values neither button is checked,
        // which works because ClearForm left both off.
        if (m.OnORFAX == u'0')
            rbtnOnline->setChecked(true);
        else if (m.OnORFAX == u'1')
            rbtnFax->setChecked(true);
        // The stored note comes back with CR LF line ends. They are reduced to a plain line feed
        // for the text widget.
        memTokki->setPlainText(StoredToLines(m.Tokki.toString()).replace(CrLf, QStringLiteral("\n")));
        for (int i = 0; i < 5; ++i) {
            edtMin[i]->setText(FormatRangeNumber(m.Range[size_t(i)].Min));
            edtMax[i]->setText(FormatRangeNumber(m.Range[size_t(i)].Max));
        }
        etdQueNo->setText(m.QueNo.toString());
        edtERKanrikey->setText(m.ERKanri_Key.toString());
        lbHint->setText(FERMode == emChg
                ? QStringLiteral("見積条件を変更する場合は、変更内容を特記事項に簡単にご記入ください")
                : QString());
        if (FERMode == emChg)
            FBtncaption = QStringLiteral("数量変更再見積実行");
    }
    if (FERMode == emAns)
        ShowAnswer();
}

// Puts one line per revision into the log panel, for example "[time] Ver2 (login) > text".
void TfrmKikakugaiInput::LoadRevisionLog()
{
    if (!FMyMitumori)
        return;
    QStringList lines;
    try {
        SqlClearSQL();
        SqlAppendSQL(RevisionLogQuery(FMyMitumori->UKE_NO.toString()));
        SqlExecute();
        for (; !SqlIsEof(0); SqlMoveNext(0))
            lines << QStringLiteral("[") + SqlGetValueAsString(0, QStringLiteral("KOUSINTIME"))
                    + QStringLiteral("] Ver") + SqlGetValueAsString(0, QStringLiteral("VER")) + QStringLiteral(" (")
                    + SqlGetValueAsString(0, QStringLiteral("LOGINID")) + QStringLiteral(") > ")
                    + SqlGetValueAsString(0, QStringLiteral("REVISION"));
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Placed after the catch block: if reading fails halfway, the user sees the error and the
    // lines read up to then.
    memRev->setPlainText(lines.join(QLatin1Char('\n')));
}

// Uses FMyMitumori without a test; ShowRequest, its caller here, has already returned if it is
// null.
void TfrmKikakugaiInput::ShowAnswer()
{
    TQuarnMitumori &m = *FMyMitumori;
    lbKanriKey->setText(m.ERKanri_Key.toString());
    // Only '1' means that the part cannot be made. All other values are treated as a priced
    // answer.
    const bool priced = m.isFuka != u'1';
    if (priced) {
        lbHakkouday->setText(m.Ans_day.isValid() ? m.Ans_day.toString(QStringLiteral("yyyy/MM/dd")) : QString());
        // sbtnPrintERClick reads the date back from this label, so the printed estimate carries
        // the same validity as the page.
        lbYukouKigen->setText(TfrmERParts_Rep::DefaultValidity());
        edtKGCD->setText(m.SinaCD.toString());
    } else {
        setWindowTitle(QStringLiteral("Quarn特注見積依頼【製作不可】"));
        gboxAns1->setTitle(QStringLiteral("製作不可となりました。ご期待に添えず、誠に申し訳ございません。"));
        lbKaitou->setText(QStringLiteral("不可"));
        lbBikou->setText(QStringLiteral("理由："));
        lbHakkouday->clear();
        lbYukouKigen->clear();
        lbTax->hide();
        LMDSpeedButton1->setEnabled(false);
        sbtnCopy->setEnabled(false);
        sbtnPrintER->setEnabled(false);
        // Hides the save and discard choices of step two. For a refused answer the only action
        // left is btnHaki.
        gboxAns2->hide();
        gboxAns1->setMinimumHeight(320);
    }
    rbtnHaki->setVisible(!priced);
    btnHaki->setVisible(!priced);
    for (int i = 0; i < 5; ++i) {
        const TMitumoriRange &r = m.Range[size_t(i)];
        edtR_MIN[i]->setText(FormatRangeNumber(r.Min));
        edtR_MAX[i]->setText(FormatRangeNumber(r.Max));
        // A refused answer shows the quantity ranges but has no price, delivery, remark or factory
        // to fill in.
        if (!priced)
            continue;
        edtTanka[i]->setText(FormatRangeNumber(r.Tanka));
        // A range whose upper limit shows as empty text is not in use, so its delivery, factory
        // and remark stay blank.
        if (!edtR_MAX[i]->text().isEmpty()) {
            edtNouki[i]->setText(FormatShipDay(r.Shukka.toString(), r.Nouki));
            // The factory code belongs to the request and not to the range, so each range in use
            // shows the same one.
            edtSCD[i]->setText(m.SiireCD.toString());
            edtBikou[i]->setText(StoredToLine(r.Bikou.toString()));
        }
    }
    if (priced) {
        const QString status = statusCode();
        // Status 8 opens with the discard choice selected and its reasons open to view, but
        // without a working button. The button is switched off last, because radioRules enables it
        // whenever rbtnMiokuri is checked.
        if (status == u"8") {
            rbtnMiokuri->setChecked(true);
            radioRules();
            btnMiokuri->setEnabled(false);
        } else if (status != u"6") {
            rbtnHenkou->setChecked(true);
        }
        sbtnPrintER->setEnabled(!m.SinaCD.isEmpty());
    }
    memMsmAns->setPlainText(StoredToLines(m.KRV_MEMO.toString()).replace(CrLf, QStringLiteral("\n")));
    QPalette p = memMsmAns->palette();
    // The memo of a refused answer is shown in red.
    p.setColor(QPalette::Text, priced ? palette().color(QPalette::Text) : QColor(Qt::red));
    memMsmAns->setPalette(p);
}

// Reads the buttons' states and not the signal's argument, since toggled arrives both for the
// button going off and for the one going on.
void TfrmKikakugaiInput::radioRules()
{
    btnPartsSave->setEnabled(rbtnPartsSave->isChecked());
    plMiokuri->setEnabled(rbtnMiokuri->isChecked());
    btnMiokuri->setEnabled(rbtnMiokuri->isChecked());
}

// The comment field is open only for the third reason. A change of reason calls this twice, once
// for each button concerned, and both calls end in the same state because the new choice is
// already in force.
void TfrmKikakugaiInput::reasonRules()
{
    if (rbtnA3->isChecked()) {
        edtComment->setEnabled(true);
        // Removes the prompt text so that the user starts with an empty field.
        edtComment->clear();
        setBase(edtComment, Qt::white);
        edtComment->setFocus();
        return;
    }
    edtComment->setEnabled(false);
    // Text typed before the reason was changed stays visible; only an empty field gets the prompt
    // text back.
    if (edtComment->text().isEmpty())
        edtComment->setText(CommentPlaceholder);
    setBase(edtComment, QColor(153, 255, 204));
}

void TfrmKikakugaiInput::AddLog(const QString &text)
{
    // Keeps the log small by emptying it completely once it holds more than 1000 lines.
    if (memLog->blockCount() > 1000)
        memLog->clear();
    // An empty text adds a blank line without a time, which can be used as a separator.
    memLog->appendPlainText(text.isEmpty()
            ? QString()
            : QStringLiteral("[%1]%2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), text));
}

// Sends all statements with one SqlExecute. A failure has already been shown when this returns
// false, so the callers just return and leave the form open for another try.
bool TfrmKikakugaiInput::runBatch(const QStringList &statements)
{
    try {
        // The SQL text is built up by appending, so what an earlier query left there has to be
        // cleared first.
        SqlClearSQL();
        for (const QString &s : statements)
            SqlAppendSQL(s);
        SqlExecute();
        return true;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
}

// Discards a priced answer with a reason. The request must be set, because it is read without a
// test.
void TfrmKikakugaiInput::btnMiokuriClick()
{
    // 0 means that no reason is chosen. For 1 to 3 the number says which button is checked.
    const int choice = rbtnA1->isChecked() ? 1 : rbtnA2->isChecked() ? 2 : rbtnA3->isChecked() ? 3 : 0;
    QString warning;
    const QString reason = DiscardReason(choice, edtComment->text(), &warning);
    // An empty result means that the choice or the comment was not accepted, and warning then
    // holds the text to show. Nothing has been changed at this point.
    if (reason.isEmpty()) {
        ShowWarnMsg(warning);
        return;
    }
    ActTimer->start();
    // Stops the timer on every way out: when the user cancels, when the batch fails and after
    // success.
    struct Stop
    {
        QTimer *t;
        ~Stop() { t->stop(); }
    } stop { ActTimer };
    if (!ask(this, QStringLiteral("破棄してよろしいですか？"), cmtConfirmation, cmbOK))
        return;
    const TQuarnMitumori &m = *FMyMitumori;
    // The version shown and today's date go into the batch together with the user who belongs to
    // the request.
    if (!runBatch(DiscardAnswerBatch(m.UKE_NO.toString(), reason, FMyUser ? FMyUser->LOGINID.toString() : QString(),
            m.Ver, QDate::currentDate())))
        return;
    inform(this,
        QStringLiteral("この見積は、「破棄（見送り）」としました。処理が完了したので、特注見積一覧から削除しました。"));
    accept();
}

void TfrmKikakugaiInput::btnPartsSaveClick()
{
    // The file is written first and the request marked afterwards, so a failed or abandoned save
    // leaves the request as it was. SavePartsFile has already told the user about most failures.
    if (!FList->SavePartsFile(false))
        return;
    // SavePartsFile reloads the list's QuarnMitumori, which is the record FMyMitumori was set to.
    // The values used here are therefore the freshly loaded ones.
    const TQuarnMitumori &m = *FMyMitumori;
    // The login is that of the list's own user. FMyUser would give the customer stored with the
    // request.
    if (!runBatch(SavedAsPartBatch(
            m.UKE_NO.toString(), m.SinaCD.toString(), FList->UserInfo.LOGINID.toString(), m.Ver, QDate::currentDate())))
        return;
    inform(this, QStringLiteral("部品保存しました。処理が完了したので、見積依頼一覧から削除しました。"));
    accept();
}

// Clears away a refused answer. Unlike btnMiokuriClick it asks for no reason and closes without a
// final message.
void TfrmKikakugaiInput::btnHakiClick()
{
    if (!ask(this, QStringLiteral("見積結果を破棄します。特注見積一覧からは表示されなくなります。\r\nよろしいですか？"),
            cmtConfirmation, cmbYes))
        return;
    if (!runBatch(
            DiscardRefusedBatch(FList->SelectedSubItem(ERRow::UkeNo), FList->SelectedSubItem(ERRow::Seq).toLongLong(),
                FList->UserInfo.LOGINID.toString(), FList->SelectedSubItem(ERRow::Ver).toInt(), QDate::currentDate())))
        return;
    accept();
}

void TfrmKikakugaiInput::sbtnPrintERClick()
{
    TfrmERParts_Rep rep;
    // The report works on the form's own records, which stay alive while it is shown because rep
    // is local to this method.
    rep.MyUser = FMyUser;
    rep.MyMitumori = FMyMitumori;
    rep.Youkokigen = lbYukouKigen->text();
    rep.Preview();
}

// Shows the stored drawing through the list, or has a new one made, depending on the status.
void TfrmKikakugaiInput::sbtnDrawKikakugaiClick()
{
    sbtnDrawKikakugai->setEnabled(false);
    btnExecute->setEnabled(false);
    // The close button is locked until the drawing call has returned.
    btnClose->setEnabled(false);
    const QString status = statusCode();
    // For administrators and in status 3, 5, 6 or 8 the list's preview does the work, and it acts
    // on the selected row.
    if (isAdmin() || status == u"3" || status == u"5" || status == u"6" || status == u"8") {
        FList->sbtnPreviewClick();
    } else if (FMyMitumori) {
        const QString code = edtCatalogCode->text();
        // The catalog code serves as order code too, and the heading says that the real one
        // follows after the estimate. PDF_DRAW takes the parts from the list's FVaskParts,
        // displays the result and returns its path in FPDFPath.
        FList->PDF_DRAW(code, code, true, QStringLiteral("見積後に発行します。"), &FPDFPath);
        // Keeps the path in the shared request record as well as in the form.
        FMyMitumori->DRAWNM = FPDFPath;
    }
    sbtnDrawKikakugai->setEnabled(true);
    btnClose->setEnabled(true);
}

void TfrmKikakugaiInput::sbtnDXFClick()
{
    // Locked while the file is being made, so a second click cannot start another run.
    sbtnDXF->setEnabled(false);
    MakeDrawingFile(edtKGCD->text(), edtCatalogCode->text(), true,
        QStringLiteral("この部品は、「特注部品」となっています。\r\n形状によってはDXFが作成できない場合があります。DXF"
                       "出力しますか？\r\n\r\n"
                       "注）特注部品は、見積回答時に注記した製作条件はデータに反映されていません。"));
    sbtnDXF->setEnabled(true);
}

// The result decides what the list does next: after accept it calls sbtnKensakuClick, after reject
// it does nothing.
void TfrmKikakugaiInput::btnCloseClick()
{
    if (Fsuccess)
        accept();
    else
        reject();
}

// Prints the dialog itself, including whichever page is in front. If the print dialog is
// cancelled, nothing is drawn.
void TfrmKikakugaiInput::screenPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter p(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The smaller ratio is used for both directions, so the form fits the page and keeps its
    // proportions. With a page of 4500 by 6300 and a form of 900 by 900 the ratios are 5 and 7, so
    // the form is printed 4500 by 4500.
    const double scale = std::min(page.width() / width(), page.height() / height());
    p.scale(scale, scale);
    render(&p);
}
