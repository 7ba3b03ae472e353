/*
 * Holds the login check, message boxes, document opening and keyboard behaviour that more than one
 * dialog draws on. The check works straight on the caller's two edits and leaves its result in the
 * work status, while the other helpers keep no state. Enter is handled from two sides: the event
 * filter turns it into Tab, and push buttons lose their default role, which covers only buttons
 * that exist at the time of the call.
 */
#include "MemberService.h"

#include "Quarn_Setting.h"
#include "UnitCommDataM.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <memory>

namespace MemberService {

bool CheckMemberId(TWorkStatus &ws, QLineEdit *id, QLineEdit *password)
{
    if (id->text().isEmpty()) {
        ShowErrMsg(QStringLiteral("IDを入力してください"));
        id->setFocus();
        return false;
    }
    if (password->text().isEmpty()) {
        ShowErrMsg(QStringLiteral("パスワードを入力してください"));
        password->setFocus();
        return false;
    }
    if (!ws.isOnline()) {
        ShowErrMsg(QStringLiteral("認証チェックで、インターネットに接続できませんでした"));
        return false;
    }
    if (!ws.GetTokuInfo(id->text().trimmed(), password->text().trimmed())) {
        ShowErrMsg(QStringLiteral("認証に失敗しました。ＩＤ、パスワードを再度ご確認ください。"));
        return false;
    }
    ws.NowUserInfo.AutoLogin = true;
    return true;
}

void digitsOnly(QLineEdit *edit)
{
    // The star also accepts empty text, so the field can be cleared again. The edit owns the
    // validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

void openDocument(const QString &fileOrUrl)
{
    TStarter starter;
    starter.Command = fileOrUrl;
    starter.Execute();
}

void noDefaultButtons(QWidget *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void ShowInfo(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtInformation, cmbOK, { cmbOK }));
    dlg->exec();
}

TQuarnModalResult AskYesNo(QWidget *owner, const QString &text, TQuarnMsgDlgType type)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, type, cmbYes, { cmbYes, cmbNo }));
    dlg->exec();
    return dlg->QuarnModalResult();
}

void EnterAsTab::watch(QWidget *edit) { edit->installEventFilter(this); }

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The widget's own Tab handling finds the next control that takes the focus.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The new event passes through this filter again, but as Tab it falls through to the
            // widget. sendEvent returns after delivery, so an event on the stack is enough.
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace MemberService
