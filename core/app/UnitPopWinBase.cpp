/*
 * Builds the frameless panels that drop down from a menu button and turn the user's choice into a
 * job number. A plain button goes straight to finishJob; the button or Enter key of an input row
 * runs a slot that trims and checks the text, adds it to the recent entries and then finishes. The
 * owner reads FJobNo after the dialog was accepted, and job numbers count per panel, so it must
 * also know which panel closed. The order panel opens price files itself and ends with reject,
 * which leaves no job to run.
 */
#include "UnitPopWinBase.h"

#include "CommFunction.h"
#include "MruList.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "Cp932.h"

// The point and mode are only stored here. Derived constructors still have to add their widgets,
// so the width needed for placing is not known until showEvent.
TfrmPopWinBase::TfrmPopWinBase(QWidget *owner, QPoint pos, char mode)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_pos(pos)
    , m_mode(mode)
{
    setWindowTitle(QStringLiteral("Title"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *strip = new QHBoxLayout;
    strip->addStretch(1);
    auto *lbClose = new QLabel(QStringLiteral("<a href=\"close\">× 閉じる</a>"), this);
    lbClose->setObjectName(QStringLiteral("lbClose"));
    connect(lbClose, &QLabel::linkActivated, this, &TfrmPopWinBase::lbCloseClick);
    strip->addWidget(lbClose);
    outer->addLayout(strip);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body);
}

// With pos.x 500 and a width of 200, 'R' gives x = 300, 'C' gives 400 and any other mode 500. The
// y value never changes.
QPoint TfrmPopWinBase::PanelPos(QPoint pos, char mode, int width)
{
    switch (mode) {
    case 'R':
        return { pos.x() - width, pos.y() };
    case 'C':
        return { pos.x() - width / 2, pos.y() };
    default:
        return pos;
    }
}

void TfrmPopWinBase::placeAt(QPoint pos, char mode)
{
    m_pos = pos;
    m_mode = mode;
    // The size must be settled first: for 'R' and 'C' the move depends on width().
    adjustSize();
    move(PanelPos(pos, mode, width()));
}

// Places the panel before the base class handles the event, when the content is complete.
void TfrmPopWinBase::showEvent(QShowEvent *event)
{
    placeAt(m_pos, m_mode);
    QDialog::showEvent(event);
}

void TfrmPopWinBase::lbCloseClick() { reject(); }

// The number is set before accept, so it is already there when the caller regains control.
void TfrmPopWinBase::finishJob(int job)
{
    FJobNo = job;
    accept();
}

QToolButton *TfrmPopWinBase::addButton(const QString &name, const QString &caption, int job)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With job 0 the button gets no connection, and the caller wires it to a slot of its own. The
    // input rows do so because their text must be checked before the panel may close.
    if (job > 0)
        connect(b, &QToolButton::clicked, this, [this, job] { finishJob(job); });
    return b;
}

QLineEdit *TfrmPopWinBase::addEdit(const QString &name, const QString &hint, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setToolTip(hint);
    // A maxLength of 0 keeps the standard limit of QLineEdit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

namespace {

// An edit, its go button (with the recent entries as its drop-down) in one row.
QToolButton *editRow(QVBoxLayout *body, QLineEdit *edit, QToolButton *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    // Replaces the expanding policy from addButton, so the edit takes the spare width of the row.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    body->addLayout(row);
    return button;
}

// Upper case as typed.
void upperCase(QLineEdit *edit)
{
    // textEdited is not emitted for setText, so the change made here does not call the handler
    // again. setText moves the cursor to the end; putting it back lets the user type in the middle
    // of a code.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const int pos = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(pos);
    });
}

} // namespace

// --- search ------------------------------------------------------------------------------

TfrmPopKensaku::TfrmPopKensaku(QWidget *owner, QPoint pos, char mode)
    : TfrmPopWinBase(owner, pos, mode)
{
    setObjectName(QStringLiteral("frmPopKensaku"));
    setWindowTitle(QStringLiteral("　商品検索"));
    // Differs from the base class's 0 until finishJob puts a real job there.
    FJobNo = -1;
    m_mirv = new TMruList(QStringLiteral("frmPopKensaku.MRUListMirv"), this);
    m_name = new TMruList(QStringLiteral("frmPopKensaku.MRUListName"), this);
    m_page = new TMruList(QStringLiteral("frmPopKensaku.MRUListPage"), this);
    body()->addWidget(addButton(QStringLiteral("tsbnPartsList"), QStringLiteral("商品一覧から探す"), 1));
    edtMirvCode = addEdit(
        QStringLiteral("edtMirvCode"), QStringLiteral("末尾の＊で前方一致、先頭の＊で部分一致の検索をします"));
    upperCase(edtMirvCode);
    // The two edits look alike: each names its field while empty, as the guide's labels do.
    edtMirvCode->setPlaceholderText(QStringLiteral("Mirvコード"));
    QToolButton *findMirv
        = editRow(body(), edtMirvCode, addButton(QStringLiteral("sbtnFindMirv"), QStringLiteral("検索")));
    edtPartsName = addEdit(QStringLiteral("edtPartsName"),
        QStringLiteral("常に部分一致検索となります（検索では、ひらがな、カタカナの区別をしません）"));
    edtPartsName->setPlaceholderText(QStringLiteral("商品名"));
    QToolButton *findName
        = editRow(body(), edtPartsName, addButton(QStringLiteral("sbtnFindName"), QStringLiteral("検索")));
    edtPage = addEdit(QStringLiteral("edtPage"), QStringLiteral("ページを入力します（半角数字）"));
    InstallKeyFilter(edtPage, KeyFilterDigits);
    QToolButton *findPage = editRow(body(), edtPage, addButton(QStringLiteral("sbtnFindPage"), QStringLiteral("検索")));
    // Both parts of the row are hidden together; a layout skips hidden widgets, so the row's
    // widgets take up no room.
    edtPage->hide();
    findPage->hide();
    body()->addWidget(addButton(QStringLiteral("tbtnRuijiKensaku"), QStringLiteral("標準部品の型式から探す"), 6));

    // The go button and the Enter key lead to the same slot, so both ways pass the same checks.
    connect(findMirv, &QToolButton::clicked, this, &TfrmPopKensaku::sbtnFindMirvClick);
    connect(edtMirvCode, &QLineEdit::returnPressed, this, &TfrmPopKensaku::sbtnFindMirvClick);
    connect(findName, &QToolButton::clicked, this, &TfrmPopKensaku::sbtnFindNameClick);
    connect(edtPartsName, &QLineEdit::returnPressed, this, &TfrmPopKensaku::sbtnFindNameClick);
    connect(findPage, &QToolButton::clicked, this, &TfrmPopKensaku::sbtnFindPageClick);
    connect(edtPage, &QLineEdit::returnPressed, this, &TfrmPopKensaku::sbtnFindPageClick);
    m_mirv->attach(findMirv, edtMirvCode);
    m_name->attach(findName, edtPartsName);
    m_page->attach(findPage, edtPage);
}

void TfrmPopKensaku::sbtnFindMirvClick()
{
    // The edit keeps the text as typed; the main window copies it into the guide.
    const QString code = ToHalfWidth(edtMirvCode->text().trimmed());
    // Blank input leaves the panel open and sets no job.
    if (code.isEmpty())
        return;
    // The recent entries get the text converted by ToHalfWidth, while the edit still holds what
    // was typed. A reader of edtMirvCode has to convert it again.
    m_mirv->add(code);
    finishJob(2);
}

// The name is only trimmed, without the width conversion that codes get. The job is 4; number 3
// belongs to the page search.
void TfrmPopKensaku::sbtnFindNameClick()
{
    const QString name = edtPartsName->text().trimmed();
    if (name.isEmpty())
        return;
    m_name->add(name);
    finishJob(4);
}

void TfrmPopKensaku::sbtnFindPageClick()
{
    const QString page = edtPage->text().trimmed();
    if (page.isEmpty())
        return;
    m_page->add(page);
    finishJob(3);
}

// --- design ------------------------------------------------------------------------------

TfrmPopDesign::TfrmPopDesign(QWidget *owner, QPoint pos, char mode)
    : TfrmPopWinBase(owner, pos, mode)
{
    setObjectName(QStringLiteral("frmPopDesign"));
    setWindowTitle(QStringLiteral("　設　計"));
    m_codes = new TMruList(QStringLiteral("frmPopDesign.MRUList0"), this);
    edtInputCode = addEdit(QStringLiteral("edtInputCode"), {});
    upperCase(edtInputCode);
    InstallKeyFilter(edtInputCode, KeyFilterCode);
    QToolButton *go = editRow(body(), edtInputCode, addButton(QStringLiteral("sbtnGoVask"), QStringLiteral("設計")));
    body()->addWidget(addButton(QStringLiteral("tbtnReDesign"), QStringLiteral("設計変更・追加工"), 3));
    connect(go, &QToolButton::clicked, this, &TfrmPopDesign::sbtnGoVaskClick);
    // The check comes before the call because the slot writes the trimmed text back: Enter on a
    // few spaces leaves them in the edit, while a click on the button clears them.
    connect(edtInputCode, &QLineEdit::returnPressed, this, [this] {
        if (!edtInputCode->text().trimmed().isEmpty())
            sbtnGoVaskClick();
    });
    m_codes->attach(go, edtInputCode);
}

// Normalises the text, writes it back and only then checks it, so the edit shows exactly the code
// that was accepted or refused. Each refusal returns without closing the panel, and the user can
// correct the code.
void TfrmPopDesign::sbtnGoVaskClick()
{
    QString code = edtInputCode->text().trimmed().toUpper();
    // trimmed only reaches the ends; these lines take out line breaks inside pasted text, so
    // "AB\r\nC" becomes "ABC".
    code.remove(u'\r');
    code.remove(u'\n');
    edtInputCode->setText(code);
    if (code.isEmpty())
        return;
    // Full width is recognised by the length in code page 932: "A" takes one byte and passes, "Ａ"
    // takes two and is refused. Half-width katakana also take one byte, so they are left to the
    // next check.
    for (const QChar c : code)
        if (Cp932::encode(QString(c)).size() > 1) {
            ShowErrMsg(QStringLiteral("入力したコードに全角文字が含まれています"));
            return;
        }
    // A null character means that nothing was found; otherwise the offending character is quoted
    // in the message.
    const QChar bad = FindInvalidCodeChar(code);
    if (!bad.isNull()) {
        ShowErrMsg(QStringLiteral("入力したコードに不正な文字が含まれています→\"") + bad + u'"');
        return;
    }
    // Added after the checks, so a refused code does not enter the recent entries.
    m_codes->add(code);
    finishJob(1);
}

// --- registered parts ----------------------------------------------------------------------

TfrmPopKanri::TfrmPopKanri(QWidget *owner, QPoint pos, char mode)
    : TfrmPopWinBase(owner, pos, mode)
{
    setObjectName(QStringLiteral("frmPopKanri"));
    setWindowTitle(QStringLiteral("　登録部品管理"));
    // Both buttons carry their job number, so this panel needs no slots. Its job 1 has nothing to
    // do with job 1 of another panel.
    body()->addWidget(
        addButton(QStringLiteral("tbtnReDesign"), QStringLiteral("Mirv短コード発行・データ出力・価格確認"), 1));
    body()->addWidget(addButton(QStringLiteral("tbtnJisseki"), QStringLiteral("注文実績確認・部品データ生成"), 2));
}

// --- estimate and order ---------------------------------------------------------------------

TfrmPopOrder::TfrmPopOrder(QWidget *owner, QPoint pos, char mode)
    : TfrmPopWinBase(owner, pos, mode)
{
    setObjectName(QStringLiteral("frmPopOrder"));
    setWindowTitle(QStringLiteral("　見積・発注"));
    m_pages = new TMruList(QStringLiteral("frmPopOrder.MRUList"), this);
    body()->addWidget(addButton(QStringLiteral("tbtnOrderMan"), QStringLiteral("見積・発注"), 1));
    body()->addWidget(addButton(QStringLiteral("tbtnMitumoriIrai"), QStringLiteral("特注見積一覧"), 2));
    body()->addWidget(new QLabel(QStringLiteral("■価格表参照（ガイドページを入力）"), this));
    edtKakakuPage = addEdit(QStringLiteral("edtKakakuPage"), QStringLiteral("ガイドブックの掲載ページを入力します"), 4);
    InstallKeyFilter(edtKakakuPage, KeyFilterDigits);
    QToolButton *go
        = editRow(body(), edtKakakuPage, addButton(QStringLiteral("sbtnGoKakakuPage"), QStringLiteral("価格表表示")));
    cmbTuikaPrice = new QComboBox(this);
    cmbTuikaPrice->setObjectName(QStringLiteral("cmbTuikaPrice"));
    cmbTuikaPrice->setToolTip(QStringLiteral("追加版09,23ページの価格表はこちらから「MirvCode」を選択してください"));
    // Entry 0 is a prompt and not a code; the handler below relies on that and ignores index 0.
    cmbTuikaPrice->addItem(QStringLiteral("追加版の価格表はこちらから選択"));
    cmbTuikaPrice->addItems(TuikaPriceCodes());
    body()->addWidget(cmbTuikaPrice);
    body()->addWidget(new QLabel(QStringLiteral("カタログ掲載外の部品は、別途お見積りいたします。"), this));
    connect(go, &QToolButton::clicked, this, &TfrmPopOrder::sbtnGoKakakuPageClick);
    connect(edtKakakuPage, &QLineEdit::returnPressed, this, [this] {
        if (!edtKakakuPage->text().trimmed().isEmpty())
            sbtnGoKakakuPageClick();
    });
    // activated comes from a choice by the user and not from filling the box, so building the
    // panel opens no price list.
    connect(cmbTuikaPrice, &QComboBox::activated, this, [this](int idx) {
        if (idx > 0)
            cmbTuikaPriceClick(cmbTuikaPrice->itemText(idx));
    });
    m_pages->attach(go, edtKakakuPage);
}

// The page is padded to three digits and never cut: 7 gives "price\P007-P.pdf" and 1234 gives
// "price\P1234-P.pdf".
QString TfrmPopOrder::PricePageFile(int page)
{
    return TQuarnAppContext::instance()->docFile(
        QStringLiteral("price\\P") + QString::asprintf("%.3d", page) + QStringLiteral("-P.pdf"));
}

namespace {
// Made anew for each call, so no table is kept between the list of codes and the later lookup.
MemIniFile typeCheckTable()
{
    return MemIniFile(TQuarnAppContext::instance()->programFile(QStringLiteral("quarndb/KELD_TYPE_CHECK.ini")));
}
} // namespace

// The keys of the section are the codes; their values form the file names in OpenTuikaPrice.
QStringList TfrmPopOrder::TuikaPriceCodes() { return typeCheckTable().readSection(QStringLiteral("TUIKA_PRICE_PDF")); }

// The value stored under the code goes into the file name unchanged, without the padding of
// PricePageFile. True means that the code has an entry, not that the file could be opened.
bool TfrmPopOrder::OpenTuikaPrice(const QString &code)
{
    const QString value = typeCheckTable().readString(QStringLiteral("TUIKA_PRICE_PDF"), code);
    if (value.isEmpty())
        return false;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    ctx->open(ctx->docFile(QStringLiteral("price\\P") + value + QStringLiteral("-P.pdf")));
    return true;
}

void TfrmPopOrder::sbtnGoKakakuPageClick()
{
    const QString text = edtKakakuPage->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    // The number drops leading zeros, while the recent entries below get the text as typed: "007"
    // opens page 7 and is remembered as "007".
    const int page = text.toInt(&ok);
    if (!ok) {
        ShowErrMsg(QStringLiteral("'") + text + QStringLiteral("' は有効な整数値ではありません"));
        return;
    }
    TQuarnAppContext::instance()->open(PricePageFile(page));
    m_pages->add(text);
    reject(); // the panel did its job itself: the main window runs none
}

// Ends with cancel like the page button, so the owner finds no job to run.
void TfrmPopOrder::cmbTuikaPriceClick(const QString &code)
{
    OpenTuikaPrice(code);
    reject();
}

// --- maintenance ---------------------------------------------------------------------------

TfrmPopMente::TfrmPopMente(QWidget *owner, QPoint pos, char mode)
    : TfrmPopWinBase(owner, pos, mode)
{
    setObjectName(QStringLiteral("frmPopMente"));
    setWindowTitle(QStringLiteral("　メンテナンス"));
    // These buttons also finish through the job number alone; a new entry needs a number not yet
    // used in this panel.
    body()->addWidget(addButton(QStringLiteral("tbtnInpExp"), QStringLiteral("インポート／エクスポート"), 1));
    body()->addWidget(addButton(QStringLiteral("tbtnSetting"), QStringLiteral("プロフィール設定・初期設定"), 2));
    QToolButton *j8
        = addButton(QStringLiteral("sbtnJ8W9Check"), QStringLiteral("設計済み型式確認\n（J8・W9型式確認）"), 3);
    j8->setStatusTip(QStringLiteral("「J8-～」・「W9-～」の型式検索"));
    body()->addWidget(j8);
}
