#pragma once
// The customer login of the maker's order service (form frmZOXLogin). Two uses:
//  - user login (default): the work status shows it when the stored credentials do not log
//    in; after the login button it tries the work status's SQL login every 1.5 s for up to
//    60 s and closes itself on success (MResult 1);
//  - credential check (DoLoginCheck set by the caller): one check of an ID and password by
//    the dialog's own statements; the account's customer data lands in UserInfo and the
//    program's current user stays as it was.
// The caller creates it, sets AutoLogin, DoLoginCheck and CheckMode, shows it modally, reads
// MResult, LoginOK, LoginID and UserInfo, and frees it.
//
// The timers are named children (GoTimer, Timer1, Timer2) whose handlers are public, so a
// test can run the dialog on a simulated clock; the password is never logged or shown.

#include <Quarn_Setting.h>

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

class TfrmZOXLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZOXLogin(QWidget *owner = nullptr);

    // The explanatory line.
    void SetTitle(const QString &title);

    int MResult() const { return FMResult; } // -1 cancelled, 0 failed / time-out / check done, 1 logged in
    bool LoginOK() const { return FLoginOK; }
    bool DoLoginCheck() const { return FDoLoginCheck; }
    void setDoLoginCheck(bool on) { FDoLoginCheck = on; }
    int CheckMode() const { return FCheckMode; }
    void setCheckMode(int mode) { FCheckMode = mode; }
    QString LoginID() const { return FLoginID; }
    bool AutoLogin() const { return FAutoLogin; }
    void setAutoLogin(bool on) { FAutoLogin = on; }

    TUserInfo UserInfo {};

    // Event handlers, also the steps a test drives.
    void FormShow();
    void FormActivate();
    void GoTimerTimer();
    void btnLoginClick();
    void btnResetClick();
    void Timer1Timer();
    void Timer2Timer();

    // The pause after the time-out message (default: a wait that keeps serving events).
    static void setPause(std::function<void(int ms)> pause);
    // Opens a link address (default: the desktop's browser).
    static void setLinkOpener(std::function<void(const QString &url)> opener);

    // The two link addresses, from the order service's and the catalogue site's top pages of
    // the settings.
    static QString SignUpUrl();
    static QString SingleLoginUrl();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialog's own check of ID and password; fills UserInfo. Failures are shown here.
    bool CheckLogin(const QString &id, const QString &password);
    void fillUserInfo(bool authFunction, const QString &id);

    int FMResult = -1;
    bool FLoginOK = false;
    bool FDoLoginCheck = false;
    int FCheckMode = 1;
    QString FLoginID;
    bool FAutoLogin = false;
    bool m_autoStarted = false;

    QStackedWidget *PageControl1;
    QLabel *lbTitile;
    QLabel *LMDSimpleLabel1;
    QLabel *LMDSimpleLabel2;
    QLabel *lbID;
    QLineEdit *edtID;
    QToolButton *sbtnIDClear;
    QLabel *lbPW;
    QLineEdit *edtPW;
    QToolButton *sbtnPWClear;
    QCheckBox *cbxAutoLogin;
    QPushButton *btnLogin;
    QPushButton *btnReset;
    QTimer *GoTimer;
    QTimer *Timer1;
    QTimer *Timer2;
};

// The dialog while one is shown through the work status (null otherwise).
extern TfrmZOXLogin *frmZOXLogin;

// Makes the work status's login fallback show this dialog with the given title; called once
// at program start.
void RegisterZoxLoginDialog();
