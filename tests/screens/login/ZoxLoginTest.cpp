// The login dialog on a simulated clock: its three timers are driven by a virtual time that
// fires whichever is due next, against the sample database's logins.

#include <RemoteDbTest.h>
#include <WorkStatusFixture.h>
#include <ZoxLogin.h>

#include <OstrelInf.h>
#include <QuarnMessageDlg.h>

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Virtual time for the dialog's timers: a timer that is running falls due its interval after
// it was (re)started; advancing fires the due ones in order.
class SimulatedClock
{
public:
    // The handlers are called directly, so a QTimer only supplies its interval and whether it
    // runs; no real time has to pass. The timers are raw pointers owned by the dialog, so the
    // clock may be run only while that dialog lives.
    explicit SimulatedClock(QList<QPair<QTimer *, std::function<void()>>> timers)
        : m_timers(std::move(timers))
    {
        sync();
    }

    // The time of the last firing, not the limit last asked for. When the last timer fires at
    // 60000 and stops, runUntil(120000) leaves this at 60000, which lets a test read when things
    // ended.
    qint64 now() const { return m_now; }

    // Runs the clock until `until`, or until no timer runs any more.
    void runUntil(qint64 until)
    {
        for (;;) {
            // Syncing on each round picks up what the last handler, or the test between two runs,
            // started or stopped.
            sync();
            qint64 next = -1;
            int which = -1;
            for (int i = 0; i < m_timers.size(); ++i) {
                auto it = m_due.constFind(m_timers[i].first);
                // The strict comparison lets the earlier timer in the list win a tie, so two
                // timers due at the same moment fire in list order, one per round.
                if (it != m_due.constEnd() && (next < 0 || *it < next)) {
                    next = *it;
                    which = i;
                }
            }
            // The limit is inclusive: a timer due at 200 still fires in runUntil(200).
            if (which < 0 || next > until)
                return;
            m_now = next;
            // The due time goes before the handler runs. A timer that keeps running then gets a
            // new one from the next sync, for example 1500 and then 3000; left in place, the old
            // one would be found again and the loop would never move on.
            m_due.remove(m_timers[which].first);
            m_timers[which].second();
        }
    }

private:
    // Brings the due times in line with the real timers. A stopped timer loses its entry, a
    // running one without an entry falls due one interval from now, and a running one that has an
    // entry keeps it.
    void sync()
    {
        for (const auto &[timer, handler] : m_timers) {
            if (!timer->isActive())
                m_due.remove(timer);
            else if (!m_due.contains(timer))
                m_due.insert(timer, m_now + timer->interval());
        }
    }

    QList<QPair<QTimer *, std::function<void()>>> m_timers;
    QHash<QTimer *, qint64> m_due;
    qint64 m_now = 0;
};

// Counts statements, not records: a record may hold several, and a statement that contains the
// text twice still counts once.
qsizetype countContaining(const QList<OstrelServer::Record> &records, const QString &part)
{
    qsizetype n = 0;
    for (const auto &r : records)
        for (const QString &s : r.statements)
            n += s.contains(part) ? 1 : 0;
    return n;
}

// As the message box keeps it: with its line break as one LF.
const QString TimeOutText = QStringLiteral("処理がタイムアウトしました。\n自動ログインに失敗する場合は、Internet "
                                           "ExplorerでＺＯＸに先にログインしてください。");

} // namespace

// Fixture for the dialog tests. The dialog takes its surroundings from globals and static hooks
// (WorkStatus, the authentication modes, the pause, the message box's default answer), so SetUp
// sets them and TearDown puts them back for the tests that follow.
class ZoxLogin : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        host = std::make_unique<FakeHost>(tempPath());
        // The settings and registry values are written before TWorkStatus is constructed on this
        // host, so they are there if the constructor reads them.
        host->ini.writeString("USER_V2", "UPDATE", "20260101000000");
        host->ini.updateFile();
        host->machineWriter.writeString(QuarnRegKey, "SYS_Version", "1.52");
        host->machineWriter.writeString(QuarnRegKey, "InstallPath", "/opt/quarn");
        NewAuthMode = false;
        NewMasterMode = true;
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        // The pause is recorded instead of slept, so the time-out test takes no real waiting and
        // can still check its length.
        TfrmZOXLogin::setPause([this](int ms) { pauses << ms; });
        ws = std::make_unique<TWorkStatus>(*host);
        WorkStatus = ws.get();
        // Cleared last, so tests that compare the whole list of texts see only what their own
        // steps showed.
        TQuarnMessageDlg::clearShownTexts();
    }
    void TearDown() override
    {
        // The global is cleared before the object behind it is destroyed, so it never points at a
        // dead status.
        WorkStatus = nullptr;
        ws.reset();
        // The installed lambda captures this fixture and must not outlive it.
        TfrmZOXLogin::setPause({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        NewAuthMode = false;
        NewMasterMode = false;
        RemoteDbTest::TearDown();
    }

    // A dialog shown with the stored ID and password, and a clock over its timers.
    std::unique_ptr<TfrmZOXLogin> shown(const QString &id, const QString &password, bool autoLogin)
    {
        // Stored before the dialog exists, so its fields find them whether it reads them on
        // construction, on showing or on activation.
        ws->NowUserInfo.LOGINID = id;
        ws->NowUserInfo.PW = password;
        auto dlg = std::make_unique<TfrmZOXLogin>();
        dlg->setAutoLogin(autoLogin);
        dlg->show();
        TfrmZOXLogin *d = dlg.get();
        // Replaces the clock of an earlier dialog, whose timers are gone by then when a test shows
        // several in a loop. Time starts again at 0.
        clock = std::make_unique<SimulatedClock>(
            QList<QPair<QTimer *, std::function<void()>>> { { timer(d, "GoTimer"), [d] { d->GoTimerTimer(); } },
                { timer(d, "Timer1"), [d] { d->Timer1Timer(); } }, { timer(d, "Timer2"), [d] { d->Timer2Timer(); } } });
        d->FormActivate(); // as when the dialog becomes the active window
        return dlg;
    }
    // Looks the timer up by object name. An unknown name gives null, which the clock would
    // dereference in its first sync, so the names in the dialog and here must stay the same.
    static QTimer *timer(TfrmZOXLogin *dlg, const char *name)
    {
        return dlg->findChild<QTimer *>(QString::fromLatin1(name));
    }
    static QPushButton *button(TfrmZOXLogin *dlg, const char *name)
    {
        return dlg->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Declared before the status, which is built on it, so that it is destroyed after it.
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> ws;
    std::unique_ptr<SimulatedClock> clock;
    QList<int> pauses;
};

TEST_F(ZoxLogin, AutomaticLoginSucceedsAtTheFirstAttempt)
{
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("zox-pass"), true);
    EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("edtID"))->text(), QLatin1String("zox-user"));
    clock->runUntil(200); // the automatic start
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("お客様ログイン...ログイン中！！"));
    EXPECT_FALSE(button(dlg.get(), "btnLogin")->isEnabled());
    // The start alone only changes the title and locks the button; no statement has reached the
    // server yet.
    EXPECT_TRUE(m_records.isEmpty());

    clock->runUntil(1700); // the first attempt, 1.5 s after the start
    EXPECT_EQ(dlg->MResult(), 1);
    EXPECT_TRUE(dlg->LoginOK());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("お客様ログイン...ログイン完了！！"));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(timer(dlg.get(), "Timer2")->isActive());
    EXPECT_EQ(ws->NowUserInfo.CUST_NO, QLatin1String("10000001"));
    EXPECT_TRUE(ws->NowUserInfo.AutoLogin);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(ZoxLogin, ARefusedAutomaticCheckDoesNotStartItselfAgain)
{
    NewAuthMode = true;
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("nope"), true);
    // Set after the activation but before the clock first runs, so the automatic start at 200
    // already performs the credential check and not the timed login.
    dlg->setDoLoginCheck(true);
    clock->runUntil(200);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    dlg->FormActivate(); // back from the message box
    // Far enough past the activation for a second automatic start, which needed at most 200 the
    // first time.
    clock->runUntil(1000);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    // Counted at the server too, so a repeated check that showed no message would also be noticed.
    EXPECT_EQ(countContaining(m_records, QStringLiteral("NOLT_AUTH")), 1);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ZoxLogin, WithoutAutomaticLoginOrWithAnEmptyFieldNothingStartsByItself)
{
    // Each pair lacks one condition: the first has an ID but no automatic login, the second has
    // automatic login but no ID.
    for (const auto &[id, autoLogin] : { std::pair { "zox-user", false }, std::pair { "", true } }) {
        auto dlg = shown(QString::fromLatin1(id), QStringLiteral("zox-pass"), autoLogin);
        // Twice the 60 seconds after which a started login gives up, so a login that had started
        // would have ended by now and changed MResult from -1.
        clock->runUntil(120000);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->MResult(), -1);
    }
    EXPECT_TRUE(m_records.isEmpty());
}

TEST_F(ZoxLogin, AWrongPasswordIsTriedSilentlyUntilTheTimeOut)
{
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("wrong"), false);
    QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
    // One millisecond before the time-out. Attempts come every 1500 ms, and 59999 / 1500 gives 39
    // whole intervals.
    clock->runUntil(59999);
    const qsizetype attempts = countContaining(m_records, QStringLiteral("ZOX_ENCRYPT"));
    EXPECT_EQ(attempts, 39); // at 1.5 s, 3 s, ... 58.5 s
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    EXPECT_TRUE(dlg->isVisible());

    clock->runUntil(120000);
    // The fortieth attempt would fall at 40 x 1500 = 60000, the same moment as the time-out. Which
    // of the two goes first is left open, so 39 and 40 both pass.
    EXPECT_LE(countContaining(m_records, QStringLiteral("ZOX_ENCRYPT")), 40);
    // Although the clock was allowed to run to 120000, nothing fired after 60000, so the time-out
    // stopped the timers.
    EXPECT_EQ(clock->now(), 60000);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { TimeOutText });
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("お客様ログイン...処理がタイムアウトしました！！"));
    // The dialog asks for one pause of 1.5 seconds in the whole run; the hook from SetUp caught
    // it.
    EXPECT_EQ(pauses, QList<int> { 1500 });
    EXPECT_EQ(dlg->MResult(), 0);
    EXPECT_FALSE(dlg->LoginOK());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(timer(dlg.get(), "Timer1")->isActive());
}

// Three spaces count as no ID. The refusal comes before a timer is started or a statement sent, so
// the user can correct the field and press the button again.
TEST_F(ZoxLogin, ABlankIdIsRefusedAndTheButtonStaysUsable)
{
    auto dlg = shown(QStringLiteral("   "), QStringLiteral("zox-pass"), false);
    QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("ログインIDを入力してください") });
    EXPECT_TRUE(button(dlg.get(), "btnLogin")->isEnabled());
    EXPECT_FALSE(timer(dlg.get(), "Timer1")->isActive());
    EXPECT_FALSE(timer(dlg.get(), "Timer2")->isActive());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(m_records.isEmpty());
}

TEST_F(ZoxLogin, EnterMovesOnAndNeverPressesAButton)
{
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("zox-pass"), false);
    auto *id = dlg->findChild<QLineEdit *>(QStringLiteral("edtID"));
    auto *pw = dlg->findChild<QLineEdit *>(QStringLiteral("edtPW"));
    dlg->activateWindow();
    // Focus and key handling depend on the active window, so the test waits for the window system
    // before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(dlg->focusWidget(), pw);
    // Return on the main keys and Enter on the number pad are separate key codes in Qt, so each is
    // tried once.
    QTest::keyClick(pw, Qt::Key_Enter);
    // Only leaving the password field is required; which widget gets the focus next is not fixed
    // here.
    EXPECT_NE(dlg->focusWidget(), pw);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(timer(dlg.get(), "Timer1")->isActive());
    // Still -1, the value of an undecided dialog. A plain QDialog would pass Enter on to its
    // default button.
    EXPECT_EQ(dlg->MResult(), -1);
}

TEST_F(ZoxLogin, CancelThroughTheWorkStatusIsNoFailure)
{
    RegisterZoxLoginDialog();
    // Queued before the check is called, because that call blocks while the dialog is open. The
    // zero timer fires in the dialog's own event loop and presses its button from there.
    QTimer::singleShot(0, [] {
        ASSERT_NE(frmZOXLogin, nullptr);
        QTest::mouseClick(frmZOXLogin->findChild<QPushButton *>(QStringLiteral("btnReset")), Qt::LeftButton);
    });
    EXPECT_FALSE(ws->ZOXLoginCheck(QStringLiteral("見積を開くにはログインが必要です")));
    EXPECT_EQ(frmZOXLogin, nullptr);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()); // no "ログインに失敗しました"
    // The registration is static and would otherwise carry over into later tests.
    TWorkStatus::setLoginDialog({});
}

// Both ways of checking, the server function and the master tables, must give the same user
// details. The quote, the double dash and the semicolon in the o'brien cases would break a
// statement that joined the values into its text.
TEST_F(ZoxLogin, CredentialCheckFillsUserInfoWithoutChangingTheUser)
{
    struct Case
    {
        const char *name;
        bool authFunction;
        const char *id, *password;
        bool ok;
    };
    const Case cases[] = {
        { "server function", true, "zox-user", "zox-pass", true },
        { "masters", false, "zox-user", "zox-pass", true },
        { "quotes, server function", true, "o'brien", "it's -- ok;", true },
        { "quotes, masters", false, "o'brien", "it's -- ok;", true },
        { "wrong password, masters", false, "zox-user", "nope", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewAuthMode = c.authFunction;
        auto dlg = shown(QString::fromUtf8(c.id), QString::fromUtf8(c.password), false);
        dlg->setDoLoginCheck(true);
        QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
        // The clock is not run here: a credential check finishes within the click, unlike the
        // timed login.
        EXPECT_EQ(dlg->LoginOK(), c.ok);
        // Zero for accepted and refused credentials alike, so a caller has to ask LoginOK for the
        // outcome.
        EXPECT_EQ(dlg->MResult(), 0);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->LoginID(), QString::fromUtf8(c.id));
        if (c.ok) {
            EXPECT_EQ(dlg->UserInfo.TokuCD.toString(), QLatin1String("100001"));
            EXPECT_EQ(dlg->UserInfo.Company.toString(), QStringLiteral("株式会社見本機械"));
            EXPECT_EQ(dlg->UserInfo.Chubuka.toString(), QStringLiteral("設計部"));
            EXPECT_EQ(dlg->UserInfo.LOGINID.toString(), QString::fromUtf8(c.id));
            EXPECT_FALSE(dlg->UserInfo.CST_CD.isEmpty());
        }
        // A real login fills this number in the work status; the check must leave it empty and
        // hand its findings over in the dialog's own UserInfo.
        EXPECT_TRUE(ws->NowUserInfo.CUST_NO.isEmpty());
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    }
}

// With the server function a refusal shows a message and keeps the dialog open, whereas a wrong
// password against the masters closes it silently.
TEST_F(ZoxLogin, ARefusedCredentialCheckIsShownAndTheDialogStaysUsable)
{
    NewAuthMode = true;
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("nope"), false);
    dlg->setDoLoginCheck(true);
    QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
    EXPECT_FALSE(dlg->LoginOK());
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("ユーザー認証に失敗しました。\nログインID、パスワードをお確かめください") });
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(button(dlg.get(), "btnLogin")->isEnabled());
    EXPECT_FALSE(dlg->findChild<QCheckBox *>(QStringLiteral("cbxAutoLogin"))->isChecked());

    // The user types the right password and tries again.
    dlg->findChild<QLineEdit *>(QStringLiteral("edtPW"))->setText(QStringLiteral("zox-pass"));
    // The same dialog is used again, so nothing left from the refusal may stand in the way of the
    // second check.
    QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
    EXPECT_TRUE(dlg->LoginOK());
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ZoxLogin, AFailingServerIsShownWithoutThePassword)
{
    NewAuthMode = true;
    // The simulated server error quotes the call with its arguments, password included, so the
    // dialog must remove the password before showing the text.
    OstrelServer::failStatementsMatching(QRegularExpression(QStringLiteral("NOLT_AUTH")),
        QStringLiteral("ORA-06550: NOLT_AUTH('zox-user', 'secret-pw') で失敗しました"));
    auto dlg = shown(QStringLiteral("zox-user"), QStringLiteral("secret-pw"), false);
    dlg->setDoLoginCheck(true);
    QTest::mouseClick(button(dlg.get(), "btnLogin"), Qt::LeftButton);
    EXPECT_FALSE(dlg->LoginOK());
    // A server error closes the dialog, unlike a refusal, which leaves it open for another try.
    EXPECT_FALSE(dlg->isVisible());
    const QStringList shown = TQuarnMessageDlg::shownTexts();
    ASSERT_EQ(shown.size(), 1);
    // The rest of the error stays readable; only the password has to go.
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("ORA-06550")));
    EXPECT_FALSE(shown[0].contains(QLatin1String("secret-pw")));
}

TEST_F(ZoxLogin, TheLinksLeadToTheOrderServiceOfTheSettings)
{
    QStringList opened;
    TfrmZOXLogin::setLinkOpener([&](const QString &url) { opened << url; });
    ws->QuarnwIni.URLZox_Top = QStringLiteral("https://zox.example:8443/zox/user/zoxlogin.do");
    ws->QuarnwIni.URLKeldWeb_Top = QStringLiteral("https://web.example/ornix/HP.htm");
    TfrmZOXLogin dlg;
    // The signal is emitted by hand with an empty link, so the target can come only from the
    // settings.
    for (const char *name : { "LMDSimpleLabel1", "LMDSimpleLabel2" })
        emit dlg.findChild<QLabel *>(QString::fromLatin1(name))->linkActivated(QString());
    // Both targets keep the scheme, host, port and first path element of the configured address
    // and replace what follows. The second one appends the web address from the settings as its
    // return target, without encoding it.
    EXPECT_EQ(opened,
        (QStringList { QStringLiteral("https://zox.example:8443/zox/login/regist/index.jsp"),
            QStringLiteral("https://zox.example:8443/zox/common/EC002SingleLoginCmd.do?lang=ja&OK_URL="
                           "https://web.example/ornix/HP.htm") }));

    // Without the order service's address there is nowhere to go.
    ws->QuarnwIni.URLZox_Top.clear();
    opened.clear();
    // The same dialog as before, so the address must be read at the click and not remembered from
    // construction.
    emit dlg.findChild<QLabel *>(QStringLiteral("LMDSimpleLabel1"))->linkActivated(QString());
    EXPECT_TRUE(opened.isEmpty());
    // The opener refers to a local list and must be removed before that list goes out of scope.
    TfrmZOXLogin::setLinkOpener({});
}
