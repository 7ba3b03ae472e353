/*
 * Builds a white message box around its text, offers up to three buttons and turns a click into a
 * TQuarnModalResult. The constructor sizes the label and the dialog first, because the buttons are
 * centred from those sizes. A click passes its tag to buttonClicked, which stores the result and
 * closes the box; callers then read QuarnModalResult(), not the value of exec(). The preset
 * answers and the logs are file-wide state shared by all boxes, so they outlive each one.
 */
#include "QuarnMessageDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QStyle>

#include <stdexcept>

namespace {

QQueue<TQuarnModalResult> g_nextAnswers;
// Unlike a queued answer, this one is not used up: it serves each exec() that finds the queue
// empty. Without a value the box really appears.
std::optional<TQuarnModalResult> g_defaultAnswer;
QStringList g_shownTexts;
// Kept in step with g_shownTexts: exec() appends one entry to both, so equal positions belong to
// the same box.
QList<QStringList> g_shownButtons;

struct Kind
{
    const char16_t *caption;
    QStyle::StandardPixmap icon;
};
Kind kindOf(TQuarnMsgDlgType type)
{
    switch (type) {
    case cmtError:
        return { u"エラー", QStyle::SP_MessageBoxCritical };
    case cmtInformation:
        return { u"情報", QStyle::SP_MessageBoxInformation };
    case cmtConfirmation:
        return { u"確認", QStyle::SP_MessageBoxQuestion };
    case cmtWarning:
        // Leaves the switch for the warning face below, which also serves a value outside the
        // enum.
        break;
    }
    return { u"警告", QStyle::SP_MessageBoxWarning };
}

struct Face
{
    TQuarnMsgDlgBtn kind;
    const char16_t *caption;
    // A number of its own, not a TQuarnModalResult: Yes has tag 0 while cmrYes is 1. resultOfTag
    // translates it, so a new row in kFaces needs a case there too.
    int tag;
};
// Cancel has a button too: the questions that offer Yes or OK with Cancel would otherwise show a
// single answer.
const Face kFaces[] = { { cmbYes, u"はい(&Y)", 0 }, { cmbNo, u"いいえ(&N)", 1 }, { cmbOK, u"ＯＫ(&O)", 2 },
    { cmbTokuchu, u"特注見積(&M)", 3 }, { cmbCancel, u"キャンセル(&C)", 4 } };

// Gives null for kinds without a row in kFaces, such as cmbAbort or cmbHelp, so the caller has to
// check.
const Face *faceOf(TQuarnMsgDlgBtn kind)
{
    for (const Face &f : kFaces)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

TQuarnModalResult resultOfTag(int tag)
{
    switch (tag) {
    case 0:
        return cmrYes;
    case 1:
        return cmrNo;
    case 2:
        return cmrOK;
    case 3:
        return cmrTokuchu;
    case 4:
        return cmrCancel;
    default:
        return cmrNone;
    }
}

} // namespace

TQuarnMessageDlg::TQuarnMessageDlg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType,
    const TQuarnMsgDlgButtons &buttons, const QList<TQuarnMsgDlgBtn> &index, TQuarnMsgDlgBtn activeIndex)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("QuarnMessageDlg"));
    setWindowTitle(QStringLiteral("警告"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(392, 139);

    ImageIcon = new QLabel(this);
    ImageIcon->setObjectName(QStringLiteral("ImageIcon"));
    ImageIcon->setGeometry(8, 8, 32, 32);
    lbMesText = new QLabel(this);
    lbMesText->setObjectName(QStringLiteral("lbMesText"));
    lbMesText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Markup in a message is shown literally instead of being interpreted.
    lbMesText->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 3; ++i) {
        // All three buttons exist from the start but stay hidden; placeButtons shows the ones it
        // fills, and exec() tells them apart by that.
        Btn[size_t(i)] = new QPushButton(this);
        Btn[size_t(i)]->setObjectName(QStringLiteral("Btn%1").arg(i));
        Btn[size_t(i)]->hide();
    }

    const Kind kind = kindOf(dlgType);
    setWindowTitle(QString::fromUtf16(kind.caption));
    ImageIcon->setPixmap(style()->standardIcon(kind.icon, nullptr, this).pixmap(32, 32));

    // The label grows with the text: wider than 330 for a long line, taller for many lines.
    const QFontMetrics fm(font());
    const int lineHeight = fm.height();
    // CRLF is reduced to LF first, so that no carriage return is left at the end of a line when it
    // is measured.
    const QStringList lines = QString(message).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    int widest = 0;
    for (const QString &l : lines)
        widest = std::max(widest, fm.horizontalAdvance(l));
    // A widest line of 330 keeps the label at 330; one of 331 gives 331 + 16 = 347 and so a dialog
    // 419 wide.
    const int labelWidth = widest >= LabelWidth + 1 ? widest + 16 : LabelWidth;
    // With a line height of 15, three lines need 45 and keep the minimum of 55, while four need 60
    // and get it.
    const int labelHeight
        = qsizetype(lines.size()) * lineHeight >= LabelHeight + 1 ? int(lines.size()) * lineHeight : LabelHeight;
    lbMesText->setGeometry(LabelLeft, LabelTop, labelWidth, labelHeight);
    lbMesText->setText(lines.join(u'\n'));
    // The frame and caption are the window system's; the client area keeps the form's
    // margins: 72 beside the label, 68 below it (buttons and their margin).
    setFixedSize(labelWidth + 72, LabelTop + labelHeight + 68);

    // Has to follow setFixedSize, since the centring reads the dialog's final width().
    placeButtons(buttons, index, activeIndex, labelHeight);
}

// Walks the kinds in enum order; the n-th kind found in buttons opens position n of index, and
// index decides which button goes there. With buttons {Yes, Cancel} and index {Cancel, Yes},
// finding Yes places Cancel first and finding Cancel places Yes second.
void TQuarnMessageDlg::placeButtons(const TQuarnMsgDlgButtons &buttons, const QList<TQuarnMsgDlgBtn> &index,
    TQuarnMsgDlgBtn activeIndex, int labelHeight)
{
    int used = 0;
    int found = 0;
    for (int k = cmbYes; k <= cmbTokuchu && used < 3; ++k) {
        if (!buttons.contains(TQuarnMsgDlgBtn(k)))
            continue;
        // Counts offered kinds, not placed buttons, so it advances even when the position yields
        // no button; used counts the placed ones.
        const int position = found++;
        if (position >= index.size())
            continue;
        const Face *face = faceOf(index[position]);
        if (!face)
            continue; // a kind without a button leaves the button free
        QPushButton *b = Btn[size_t(used)];
        FBtnArray[size_t(used)] = face->tag;
        ++used;
        b->setText(QString::fromUtf16(face->caption));
        b->setProperty("tag", face->tag);
        b->setGeometry(0, labelHeight + 32, FButtonWidth, ButtonHeight);
        // With auto-default off, a button does not become the Enter button merely by getting the
        // focus; only the one matching activeIndex is made default.
        b->setAutoDefault(false);
        b->show();
        const int tag = face->tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { buttonClicked(tag); });
        if (index[position] == activeIndex) {
            b->setDefault(true);
            b->setFocus();
        }
    }
    const int w = FButtonWidth;
    // Centres the row: three buttons take 3 * 100 + 2 * 8 = 316, so in a dialog 402 wide they
    // start at 43, 151 and 259.
    int left = (width() - (used * w + (used - 1) * ButtonGap)) / 2;
    for (int i = 0; i < used; ++i) {
        Btn[size_t(i)]->move(left, labelHeight + 32);
        left += w + ButtonGap;
    }
}

void TQuarnMessageDlg::buttonClicked(int tag)
{
    // Every button accepts, No and Cancel included, so the stored result is what tells them apart.
    // Closing the box without a button leaves the initial cmrNone.
    FQuarnModalResult = resultOfTag(tag);
    accept();
}

int TQuarnMessageDlg::BtnArray(int i) const
{
    if (i < 0 || i > 2)
        throw std::out_of_range("BtnArray index");
    return FBtnArray[size_t(i)];
}

void TQuarnMessageDlg::setBtnArray(int i, int value)
{
    if (i < 0 || i > 2)
        throw std::out_of_range("BtnArray index");
    FBtnArray[size_t(i)] = value;
}

int TQuarnMessageDlg::exec()
{
    // Logged before the preset is looked up, so boxes that are really shown are recorded as well.
    g_shownTexts.append(lbMesText->text());
    QStringList captions;
    // isHidden() rather than isVisible(): the dialog itself is not on screen yet, so no child
    // would count as visible.
    for (const QPushButton *b : Btn)
        if (!b->isHidden())
            captions << b->text();
    g_shownButtons.append(captions);
    std::optional<TQuarnModalResult> preset;
    if (!g_nextAnswers.isEmpty())
        preset = g_nextAnswers.dequeue();
    else
        preset = g_defaultAnswer;
    if (preset) {
        FQuarnModalResult = *preset;
        // A preset of cmrNone imitates a box closed without a button, hence Rejected; the other
        // answers count as a click.
        setResult(*preset == cmrNone ? QDialog::Rejected : QDialog::Accepted);
        return result();
    }
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    return QDialog::exec();
}

void TQuarnMessageDlg::setNextAnswer(TQuarnModalResult answer) { g_nextAnswers.enqueue(answer); }

void TQuarnMessageDlg::setDefaultAnswer(std::optional<TQuarnModalResult> answer) { g_defaultAnswer = answer; }

QStringList TQuarnMessageDlg::shownTexts() { return g_shownTexts; }

QList<QStringList> TQuarnMessageDlg::shownButtons() { return g_shownButtons; }

// Also drops queued answers that no box has taken, but keeps the default answer.
void TQuarnMessageDlg::clearShownTexts()
{
    g_shownTexts.clear();
    g_shownButtons.clear();
    g_nextAnswers.clear();
}

TQuarnMessageDlg *CreateMessageDlg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType,
    TQuarnMsgDlgBtn activeIndex, const QList<TQuarnMsgDlgBtn> &buttons)
{
    return new TQuarnMessageDlg(owner, message, dlgType, buttons, buttons, activeIndex);
}

namespace {

void showOk(const QString &message, TQuarnMsgDlgType type)
{
    // Without an active window the owner is null, and exec() then leaves the placing to the window
    // system.
    TQuarnMessageDlg dlg(QApplication::activeWindow(), message, type, { cmbOK }, { cmbOK }, cmbOK);
    dlg.exec();
}

} // namespace

void ShowErrMsg(const QString &message) { showOk(message, cmtError); }

void ShowWarnMsg(const QString &message) { showOk(message, cmtWarning); }

TQuarnModalResult AskMsg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType, TQuarnMsgDlgBtn activeIndex,
    const QList<TQuarnMsgDlgBtn> &buttons)
{
    TQuarnMessageDlg *dlg = CreateMessageDlg(owner, message, dlgType, activeIndex, buttons);
    dlg->exec();
    // Read before the delete, because the result lives in the dialog.
    const TQuarnModalResult result = dlg->QuarnModalResult();
    delete dlg;
    return result;
}

void ShowInfoMsg(QWidget *owner, const QString &message) { AskMsg(owner, message, cmtInformation, cmbOK, { cmbOK }); }
