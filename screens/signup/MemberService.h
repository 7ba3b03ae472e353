#pragma once
// What the sign-up wizard and the settings dialog share: the member and order services'
// addresses and the help-desk line (settings of the installation), the ID check both run,
// the small boxes they ask with, and Enter acting as Tab in their edits.

#include "NamedControls.h"
#include "QuarnMessageDlg.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;
class TWorkStatus;

namespace MemberService {

inline const QString OrderOrigin = QStringLiteral("https://zox.korvel.example");
inline const QString MemberOrigin = QStringLiteral("https://club.korvel.example");
inline const QString SignUpUrl = OrderOrigin + QStringLiteral("/zox/login/regist/index.jsp");
inline const QString FirstTimeUrl = OrderOrigin + QStringLiteral("/zox/login/firsttime/index.jsp");
inline const QString PasswordUrl = MemberOrigin + QStringLiteral("/password/index.html");
inline const QString CustomerPageUrl = OrderOrigin + QStringLiteral("/zox/user/customer/index.jsp");
inline const QString HelpDeskLine = QStringLiteral("株式会社Korvel　お客様サポートセンター　TEL：0120-000-000");

// Shows the error, focuses the edit where there is one, and answers false, for: an empty ID,
// an empty password, no connection, a failed login. True when the work status logged in
// with them (its profile and member type are then the new account's).
bool CheckMemberId(TWorkStatus &ws, QLineEdit *id, QLineEdit *password);

// Lets an edit take digits only (typed or pasted).
void digitsOnly(QLineEdit *edit);
// Opens a file or address with its associated program (the program's starter).
void openDocument(const QString &fileOrUrl);

// No button of the dialog answers Enter: Enter in an edit never runs a check or a step.
void noDefaultButtons(QWidget *dialog);

// An information box with OK.
void ShowInfo(QWidget *owner, const QString &text);
// A Yes/No question of the kind given; answers the choice.
TQuarnModalResult AskYesNo(QWidget *owner, const QString &text, TQuarnMsgDlgType type);

// Enter or Return in a watched edit moves the focus on as Tab does.
class EnterAsTab : public QObject
{
public:
    explicit EnterAsTab(QObject *parent)
        : QObject(parent)
    {
    }
    void watch(QWidget *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace MemberService
