/*
 * Logs a customer in through a modal dialog whose fields are filled on show from
 * WorkStatus->NowUserInfo. Activation starts GoTimer, which may begin one login by itself;
 * btnLoginClick then goes one of two ways. With FDoLoginCheck set, CheckLogin asks the database
 * directly and leaves its verdict in FLoginOK and the details in UserInfo. Otherwise Timer1
 * repeats GetTokuInfo until it succeeds or Timer2 ends the attempt, with the outcome in FMResult.
 * RegisterZoxLoginDialog hooks the dialog into TWorkStatus and hands a result code back.
 */
#include "ZoxLogin.h"

#include "NamedControls.h"
#include "WaitCursor.h"
#include <CommFunction.h>
#include <OstrelInf.h>
#include <QuarnMessageDlg.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

TfrmZOXLogin *frmZOXLogin = nullptr;

namespace {

const QString Caption = QStringLiteral("お客様ログイン");

// Returns a reference to a function-local static, so setPause replaces the pause for every dialog
// of the process, not for one instance.
std::function<void(int)> &pauseFunction()
{
    static std::function<void(int)> pause = [](int ms) { WaitMsec(ms); };
    return pause;
}

std::function<void(const QString &)> &linkOpener()
{
    static std::function<void(const QString &)> opener
        = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
    return opener;
}

QString q(const QString &value) { return SqlQuote(value); }

// "scheme://host[:port]" of an address of the settings; empty when there is none.
QString originOf(const QString &address)
{
    const QUrl url(address);
    // A relative path can be a valid QUrl, so the host is tested as well; the empty result makes
    // the link handlers do nothing.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// A message of the remote layer as shown: the password never appears in it.
QString withoutPassword(QString message, const QString &password)
{
    // Replacing an empty string would insert the mask between all characters. The quoted form goes
    // first because quoting may change the text, and the plain replacement would then miss it.
    if (!password.isEmpty()) {
        message.replace(q(password), QStringLiteral("'****'"));
        message.replace(password, QStringLiteral("****"));
    }
    return message;
}

// The timer belongs to owner and is only configured here; it runs once somebody calls start().
QTimer *namedTimer(QObject *owner, const char *name, int ms)
{
    auto *timer = named(new QTimer(owner), name);
    timer->setInterval(ms);
    return timer;
}

} // namespace

TfrmZOXLogin::TfrmZOXLogin(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZOXLogin"));
    setWindowTitle(Caption);
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 160);

    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    PageControl1->setGeometry(0, 0, 360, 160);
    auto *page = named(new QWidget(PageControl1), "TabSheet1");
    PageControl1->addWidget(page);

    lbTitile = named(new QLabel(QStringLiteral("Zox (ZOX) にログインする必要があります"), page), "lbTitile");
    lbTitile->setGeometry(12, 6, 336, 18);

    LMDSimpleLabel1 = named(new QLabel(page), "LMDSimpleLabel1");
    LMDSimpleLabel1->setText(QStringLiteral("<a href=\"signup\">IDをまだお持ちでない方はこちら</a>"));
    LMDSimpleLabel1->setGeometry(12, 26, 336, 16);
    // The href only makes the text clickable. The real address is worked out at the click, from
    // the settings as they are then, and an empty one opens nothing.
    connect(LMDSimpleLabel1, &QLabel::linkActivated, this, [] {
        if (const QString url = SignUpUrl(); !url.isEmpty())
            linkOpener()(url);
    });
    LMDSimpleLabel2 = named(new QLabel(page), "LMDSimpleLabel2");
    LMDSimpleLabel2->setText(QStringLiteral("<a href=\"single\">失敗する場合はＩＥで先にログインして下さい</a>"));
    LMDSimpleLabel2->setGeometry(12, 44, 336, 16);
    connect(LMDSimpleLabel2, &QLabel::linkActivated, this, [] {
        if (const QString url = SingleLoginUrl(); !url.isEmpty())
            linkOpener()(url);
    });

    lbID = named(new QLabel(QStringLiteral("ログインID："), page), "lbID");
    lbID->setGeometry(12, 68, 84, 20);
    edtID = named(new QLineEdit(page), "edtID");
    // The limit also cuts text put in by setText, so a stored ID longer than 50 characters is
    // shortened when FormShow fills the field; the password is cut at 15 in the same way.
    edtID->setMaxLength(50);
    edtID->setGeometry(100, 66, 196, 22);
    sbtnIDClear = named(new QToolButton(page), "sbtnIDClear");
    sbtnIDClear->setText(QStringLiteral("ｸﾘｱ"));
    sbtnIDClear->setGeometry(300, 66, 48, 22);
    lbPW = named(new QLabel(QStringLiteral("パスワード："), page), "lbPW");
    lbPW->setGeometry(12, 94, 84, 20);
    edtPW = named(new QLineEdit(page), "edtPW");
    edtPW->setMaxLength(15);
    edtPW->setEchoMode(QLineEdit::Password);
    edtPW->setGeometry(100, 92, 196, 22);
    sbtnPWClear = named(new QToolButton(page), "sbtnPWClear");
    sbtnPWClear->setText(QStringLiteral("ｸﾘｱ"));
    sbtnPWClear->setGeometry(300, 92, 48, 22);

    cbxAutoLogin = named(new QCheckBox(QStringLiteral("自動ログインする"), page), "cbxAutoLogin");
    cbxAutoLogin->setChecked(true);
    cbxAutoLogin->setGeometry(12, 124, 120, 20);
    // Hidden but checked: its state still goes into NowUserInfo.AutoLogin, which is therefore true
    // unless code unchecks the box.
    cbxAutoLogin->hide();

    btnLogin = named(new QPushButton(QStringLiteral("ログイン(&L)"), page), "btnLogin");
    btnLogin->setGeometry(168, 122, 88, 28);
    btnReset = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&R)"), page), "btnReset");
    btnReset->setGeometry(260, 122, 88, 28);
    for (QPushButton *b : { btnLogin, btnReset }) {
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // GoTimer delays the automatic start by 200 ms, Timer1 spaces the tries by 1500 ms and Timer2
    // limits the whole attempt to 60000 ms, which leaves room for about 40 tries at most.
    GoTimer = namedTimer(this, "GoTimer", 200);
    Timer1 = namedTimer(this, "Timer1", 1500);
    Timer2 = namedTimer(this, "Timer2", 60000);

    // The clear buttons are speed buttons: they never take the focus.
    sbtnIDClear->setFocusPolicy(Qt::NoFocus);
    sbtnPWClear->setFocusPolicy(Qt::NoFocus);
    edtID->installEventFilter(this);
    edtPW->installEventFilter(this);
    connect(sbtnIDClear, &QToolButton::clicked, this, [this] {
        edtID->clear();
        edtID->setFocus();
    });
    connect(sbtnPWClear, &QToolButton::clicked, this, [this] {
        edtPW->clear();
        edtPW->setFocus();
    });
    connect(btnLogin, &QPushButton::clicked, this, &TfrmZOXLogin::btnLoginClick);
    connect(btnReset, &QPushButton::clicked, this, &TfrmZOXLogin::btnResetClick);
    connect(GoTimer, &QTimer::timeout, this, &TfrmZOXLogin::GoTimerTimer);
    connect(Timer1, &QTimer::timeout, this, &TfrmZOXLogin::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TfrmZOXLogin::Timer2Timer);

    // Centres the dialog on its owner: with an owner at (100, 100) sized 1000 x 800 the centres
    // are (599, 499) and (179, 79), which gives (420, 420).
    if (owner)
        move(owner->geometry().center() - rect().center());
}

void TfrmZOXLogin::SetTitle(const QString &title) { lbTitile->setText(title); }

void TfrmZOXLogin::setPause(std::function<void(int)> pause)
{
    // An empty function restores the default, since calling an empty std::function would throw.
    pauseFunction() = pause ? std::move(pause) : [](int ms) { WaitMsec(ms); };
}

void TfrmZOXLogin::setLinkOpener(std::function<void(const QString &)> opener)
{
    linkOpener() = opener ? std::move(opener) : [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
}

QString TfrmZOXLogin::SignUpUrl()
{
    const QString origin = WorkStatus ? originOf(WorkStatus->QuarnwIni.URLZox_Top) : QString();
    return origin.isEmpty() ? QString() : origin + QStringLiteral("/zox/login/regist/index.jsp");
}

QString TfrmZOXLogin::SingleLoginUrl()
{
    const QString origin = WorkStatus ? originOf(WorkStatus->QuarnwIni.URLZox_Top) : QString();
    if (origin.isEmpty())
        return {};
    return origin + QStringLiteral("/zox/common/EC002SingleLoginCmd.do?lang=ja&OK_URL=")
        + WorkStatus->QuarnwIni.URLKeldWeb_Top;
}

// Each show refills both fields from NowUserInfo and so replaces what was typed before.
void TfrmZOXLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TfrmZOXLogin::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// Enter in the ID or the password moves on as Tab does, and never presses a button.
bool TfrmZOXLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == edtID || watched == edtPW) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true afterwards swallows the key, so the line edit and the dialog never
            // see it.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZOXLogin::FormShow()
{
    if (!WorkStatus)
        return;
    edtID->setText(WorkStatus->NowUserInfo.LOGINID);
    edtPW->setText(WorkStatus->NowUserInfo.PW);
}

// start() on a running timer begins its interval anew, so activations in quick succession lead to
// a single timeout.
void TfrmZOXLogin::FormActivate() { GoTimer->start(); }

void TfrmZOXLogin::GoTimerTimer()
{
    GoTimer->stop();
    // Once per dialog: the dialog is activated again after every message box, and a refused
    // attempt must not start itself over and over.
    if (FAutoLogin && !m_autoStarted && !edtID->text().isEmpty() && !edtPW->text().isEmpty()) {
        m_autoStarted = true;
        btnLoginClick();
    }
}

// Sets -1, which tells a cancelled dialog from the 0 of an attempt that did not succeed and the 1
// of a successful timed login.
void TfrmZOXLogin::btnResetClick()
{
    FMResult = -1;
    close();
}

// Starts one attempt, from the button or from GoTimerTimer. The disabled button doubles as the
// busy flag, so a path that leaves the dialog open for another try has to enable it again.
void TfrmZOXLogin::btnLoginClick()
{
    if (!btnLogin->isEnabled())
        return; // an attempt is under way
    btnLogin->setEnabled(false);
    FMResult = 0;
    // Trimmed first, so an ID of blanks alone counts as missing.
    const QString id = edtID->text().trimmed();
    if (id.isEmpty()) {
        ShowWarnMsg(QStringLiteral("ログインIDを入力してください"));
        edtID->setFocus();
        Timer1->stop();
        Timer2->stop();
        btnLogin->setEnabled(true);
        return;
    }
    FLoginID = id;
    FLoginOK = false;
    // The direct check is finished when CheckLogin returns; it needs no timers and leaves FMResult
    // at 0, so its outcome is read from FLoginOK.
    if (FDoLoginCheck) {
        FLoginOK = CheckLogin(id, edtPW->text());
        return;
    }
    setWindowTitle(Caption + QStringLiteral("...ログイン中！！"));
    // Stored before the outcome is known, so the entries reappear at the next show even after a
    // timeout. The ID goes in as typed, while FLoginID holds the trimmed one.
    if (WorkStatus) {
        WorkStatus->NowUserInfo.LOGINID = edtID->text();
        WorkStatus->NowUserInfo.PW = edtPW->text();
        WorkStatus->NowUserInfo.AutoLogin = cbxAutoLogin->isChecked();
    }
    Timer1->start();
    Timer2->start();
}

void TfrmZOXLogin::Timer1Timer()
{
    // Stopped during the try and restarted only after a failure, so tries cannot pile up and the
    // 1500 ms count from the end of the last one.
    Timer1->stop();
    {
        // Lives only in this block, so it is gone before the title changes or the dialog closes.
        WaitCursor busy;
        try {
            // Without WorkStatus the result is false, and the tries go on until Timer2 ends them.
            FLoginOK = WorkStatus && WorkStatus->GetTokuInfo(edtID->text().trimmed(), edtPW->text());
        } catch (const std::exception &e) {
            // An exception counts as a failed try: after the message, Timer1 is started again
            // below.
            ShowErrMsg(withoutPassword(QString::fromUtf8(e.what()), edtPW->text()));
            FLoginOK = false;
        }
    }
    if (FLoginOK) {
        Timer2->stop();
        // WorkStatus needs no test here, because FLoginOK can only have become true through it.
        WorkStatus->NowUserInfo.AutoLogin = cbxAutoLogin->isChecked();
        setWindowTitle(Caption + QStringLiteral("...ログイン完了！！"));
        FMResult = 1;
        close();
        return;
    }
    Timer1->start();
}

// Ends an attempt that found no login within the limit. Both timers stop first, so no further try
// starts while the message is shown or the pause runs.
void TfrmZOXLogin::Timer2Timer()
{
    Timer1->stop();
    Timer2->stop();
    if (FLoginOK)
        return;
    setWindowTitle(Caption + QStringLiteral("...処理がタイムアウトしました！！"));
    ShowErrMsg(QStringLiteral("処理がタイムアウトしました。\r\n自動ログインに失敗する場合は、Internet "
                              "ExplorerでＺＯＸに先にログインしてください。"));
    FMResult = 0;
    // Keeps the dialog with its timeout title on screen for 1500 ms more before it closes.
    pauseFunction()(1500);
    close();
}

// Checks the login against the database and fills UserInfo on success. Every outcome closes the
// dialog except a refusal reported by NOLT_AUTH, which enables the button again for another try.
bool TfrmZOXLogin::CheckLogin(const QString &id, const QString &password)
{
    try {
        if (NewAuthMode) {
            SqlClearSQL();
            SqlAppendSQL(
                QStringLiteral("SELECT NOLT_AUTH(") + q(id) + QStringLiteral(", ") + q(password) + QLatin1Char(')'));
            SqlExecute();
            const int count = SqlGetRecordCount(0);
            // A single row with a status other than "0" is a refusal; "0" goes on to fillUserInfo.
            if (count == 1 && SqlGetValueAsString(0, QStringLiteral("status")) != QLatin1String("0")) {
                // Shown here and the dialog stays open for another try.
                cbxAutoLogin->setChecked(false);
                ShowErrMsg(QStringLiteral("ユーザー認証に失敗しました。\r\nログインID、パスワードをお確かめください"));
                btnLogin->setEnabled(true);
                return false;
            }
            if (count <= 0) {
                close();
                return false;
            }
            fillUserInfo(true, id);
        } else {
            // The database encrypts the typed password first, and the result is then compared with
            // the stored one in the account query.
            SqlClearSQL();
            SqlAppendSQL(QStringLiteral("SELECT ZOX_ENCRYPT(") + q(password) + QStringLiteral(") PW From Dual"));
            SqlExecute();
            const QString stored = SqlGetValueAsString(0, QStringLiteral("PW"));
            // Cleared so that the next two statements become results 0 and 1; fillUserInfo reads
            // result 0, so the user query must be appended first.
            SqlClearSQL();
            SqlAppendSQL(
                QStringLiteral(
                    "Select U.*, C.NTV_CUSTOMER_NAME1 TOKUNAME  FROM (Select CUSTOMER_CODE TOKUCD, USER_CODE TANTOUCD, "
                    "NTV_USER_NAME ID_NAME_KANJ, NTV_DEPT_NAME NAME_KANJ, TEL, FAX, USER_CODE CUSTOMERCD, EMAIL "
                    "from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
                + q(id)
                + QStringLiteral(") U, (Select CUSTOMER_CODE, NTV_CUSTOMER_NAME1 From EC_CUSTOMER_MST@LINK_CHAIN where "
                                 "SUBSIDIARY_CODE = 'KZJ') C WHERE U.TOKUCD = C.CUSTOMER_CODE"));
            SqlAppendSQL(QStringLiteral(
                             "SELECT ID FROM MS_ACCOUNT_MST@LINK_CHAIN WHERE SUBSIDIARY_CODE = 'KZJ' AND ID = (Select "
                             "USER_CODE from MS_USER_MST@LINK_CHAIN where SUBSIDIARY_CODE = 'KZJ' AND LOGINID = ")
                + q(id) + QStringLiteral(") AND PASSWORD = ") + q(stored));
            SqlExecute();
            // Result 1 is the account query: no row means that ID and password do not match,
            // whatever the user query found.
            if (SqlGetRecordCount(1) <= 0) {
                close();
                return false;
            }
            fillUserInfo(false, id);
        }
        close();
        return true;
    } catch (const std::exception &e) {
        // The statements contain the password, so an error text quoting them has to be masked
        // before it is shown.
        ShowErrMsg(withoutPassword(QString::fromUtf8(e.what()), password));
        close();
        return false;
    }
}

// Reads row data from result 0, so it must run before the SQL is cleared. authFunction picks the
// column names: those NOLT_AUTH returns, or the aliases of the query in CheckLogin. CST_CD and
// TantouCD both receive the user code in either mode.
void TfrmZOXLogin::fillUserInfo(bool authFunction, const QString &id)
{
    auto value = [](const char *column) { return SqlGetValueAsString(0, QString::fromLatin1(column)); };
    // Reset first, so nothing of an earlier login survives in fields that are not assigned below.
    UserInfo = TUserInfo {};
    UserInfo.TokuCD = value(authFunction ? "customerCode" : "TOKUCD");
    UserInfo.Company = value(authFunction ? "ntvCustomerName1" : "TOKUNAME");
    UserInfo.Chubuka = value(authFunction ? "ntvDeptName" : "NAME_KANJ");
    UserInfo.ChuName = value(authFunction ? "ntvUserName" : "ID_NAME_KANJ");
    UserInfo.Tel = value("TEL");
    UserInfo.Fax = value("FAX");
    UserInfo.EMail = value("EMAIL");
    UserInfo.CST_CD = value(authFunction ? "userCode" : "CUSTOMERCD");
    UserInfo.TantouCD = value(authFunction ? "userCode" : "TANTOUCD");
    UserInfo.LOGINID = id;
}

void RegisterZoxLoginDialog()
{
    // The dialog lives on the stack, so frmZOXLogin is valid only while exec() runs and is cleared
    // before the return. The value of exec() is ignored because close() ends the dialog as
    // rejected even after a successful login.
    TWorkStatus::setLoginDialog([](const QString &title) {
        TfrmZOXLogin dialog(QApplication::activeWindow());
        frmZOXLogin = &dialog;
        if (!title.isEmpty())
            dialog.SetTitle(title);
        dialog.exec();
        const int code = dialog.MResult();
        frmZOXLogin = nullptr;
        return code;
    });
}
