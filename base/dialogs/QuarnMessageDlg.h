#pragma once
// The program's own message box and the common boxes built on it.
//
// Tests never block on it: answers queued with setNextAnswer() (or a default answer) are
// returned by exec() without showing the box, and the texts of the boxes are kept for the
// test to read (shownTexts()).

#include "AswSelDate.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <array>
#include <optional>

class QLabel;
class QPushButton;

enum TQuarnMsgDlgType
{
    cmtWarning,
    cmtError,
    cmtInformation,
    cmtConfirmation
};
enum TQuarnMsgDlgBtn
{
    cmbYes,
    cmbNo,
    cmbOK,
    cmbCancel,
    cmbAbort,
    cmbRetry,
    cmbIgnore,
    cmbAll,
    cmbNoToAll,
    cmbYesToAll,
    cmbHelp,
    cmbTokuchu
};
// The kinds offered (a set: order and repeats do not matter).
using TQuarnMsgDlgButtons = QList<TQuarnMsgDlgBtn>;
enum TQuarnModalResult
{
    cmrOK,
    cmrYes,
    cmrNo,
    cmrCancel,
    cmrTokuchu,
    cmrNone
};

class TQuarnMessageDlg : public QDialog
{
    Q_OBJECT
public:
    // buttons: the kinds to offer; index: the kinds in the order the buttons appear;
    // activeIndex: the kind that gets the focus. Only Yes, No, OK, Cancel and the special-order
    // estimate button exist; at most three buttons are shown.
    TQuarnMessageDlg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType,
        const TQuarnMsgDlgButtons &buttons, const QList<TQuarnMsgDlgBtn> &index, TQuarnMsgDlgBtn activeIndex);

    TQuarnModalResult QuarnModalResult() const { return FQuarnModalResult; }
    int ButtonWidth() const { return FButtonWidth; }
    void setButtonWidth(int width) { FButtonWidth = width; }
    // The kind tag of button 0 to 2; an index above 2 throws std::out_of_range.
    int BtnArray(int i) const;
    void setBtnArray(int i, int value);

    // Shows the box modally, or takes the next preset answer in tests.
    int exec() override;

    // Test seam: answers taken in order by the next boxes instead of showing them; the
    // default answer (when set) serves once the queue is empty.
    static void setNextAnswer(TQuarnModalResult answer);
    static void setDefaultAnswer(std::optional<TQuarnModalResult> answer);
    static QStringList shownTexts();
    // The captions of the buttons each of those boxes offered, in order.
    static QList<QStringList> shownButtons();
    static void clearShownTexts();

    // Fixed layout of the form.
    static constexpr int LabelLeft = 48, LabelTop = 16, LabelWidth = 330, LabelHeight = 55;
    static constexpr int ButtonHeight = 25, ButtonGap = 8;

private:
    void placeButtons(const TQuarnMsgDlgButtons &buttons, const QList<TQuarnMsgDlgBtn> &index,
        TQuarnMsgDlgBtn activeIndex, int labelHeight);
    void buttonClicked(int tag);

    int FButtonWidth = 100;
    TQuarnModalResult FQuarnModalResult = cmrNone;
    std::array<int, 3> FBtnArray {};
    QLabel *ImageIcon;
    QLabel *lbMesText;
    std::array<QPushButton *, 3> Btn;
};

// Creates the message box; the caller shows it (exec) and frees it.
TQuarnMessageDlg *CreateMessageDlg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType,
    TQuarnMsgDlgBtn activeIndex, const QList<TQuarnMsgDlgBtn> &buttons);
// Shows a box and gives the pressed button's result.
TQuarnModalResult AskMsg(QWidget *owner, const QString &message, TQuarnMsgDlgType dlgType, TQuarnMsgDlgBtn activeIndex,
    const QList<TQuarnMsgDlgBtn> &buttons);
// An information box with an OK button.
void ShowInfoMsg(QWidget *owner, const QString &message);
// Error and warning boxes with an OK button, owned by the active window.
void ShowErrMsg(const QString &message);
void ShowWarnMsg(const QString &message);
