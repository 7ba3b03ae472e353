// The sign-up wizard driven through its controls against the local remote database.

#include "MemberDialogFixture.h"

#include <UnitKaiinTouroku.h>

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

// Walks the sign-up wizard through its stacked pages, from the ID check over the profile to the
// questions, and ends with the insert of one registration row. Each step is a click, followed by a
// look at the page index, the recorded messages, the work status or the rows that registrations()
// reads back. atQuestions() does the common first part for tests that start at the questions. The
// fixture's online switch decides whether the ID check can connect, and its opened list collects
// the documents and pages the wizard opens.
class SignUpWizard : public MemberDialogTest
{
protected:
    std::unique_ptr<TfrmKaiinTouroku> wizard(const QString &id, const QString &pw)
    {
        auto w = std::make_unique<TfrmKaiinTouroku>(nullptr, *dm, ws());
        // The login goes in before show(), so the first page appears with the ID and password
        // already filled in.
        w->SetLogin(id, pw);
        w->show();
        return w;
    }
    // Static and taking a plain QWidget, so the capture-free handlers for modal dialogs can use it
    // as well. The index is compared with the wizard's page constants.
    static int page(QWidget *w) { return w->findChild<QStackedWidget *>("PageControl")->currentIndex(); }
    static void click(QWidget *w, const char *name) { QTest::mouseClick(child(w, name), Qt::LeftButton); }
    static void answer(QWidget *w, const QStringList &buttons)
    {
        // The names must exist, since findChild() returns null for an unknown one.
        for (const QString &b : buttons)
            w->findChild<QRadioButton *>(b)->setChecked(true);
    }
    // Through the ID check and the profile page onto the questions.
    std::unique_ptr<TfrmKaiinTouroku> atQuestions(const QString &id, const QString &pw)
    {
        auto w = wizard(id, pw);
        click(w.get(), "btnIDCheck");
        // ASSERT cannot be used in a function that returns a value, so the walk goes on after a
        // failure. The streamed messages then tell why the ID check did not pass.
        EXPECT_EQ(page(w.get()), TfrmKaiinTouroku::ProfilePage)
            << TQuarnMessageDlg::shownTexts().join("|").toStdString();
        click(w.get(), "btnNext2");
        EXPECT_EQ(page(w.get()), TfrmKaiinTouroku::QuestionPage);
        // Lets the caller count only the messages raised from the questions page on.
        TQuarnMessageDlg::clearShownTexts();
        return w;
    }
};

TEST_F(SignUpWizard, IdCheckRefusesWithOneMessageAndStaysOnTheFirstPage)
{
    // Each row has exactly one thing wrong, so the single expected message can come from that
    // cause alone.
    const struct
    {
        const char *name, *id, *pw;
        bool online;
        const char *message;
    } cases[] = {
        { "empty ID", "", "zox-pass", true, "IDを入力してください" },
        { "empty password", "zox-user", "", true, "パスワードを入力してください" },
        { "not online", "zox-user", "zox-pass", false, "認証チェックで、インターネットに接続できませんでした" },
        { "wrong password", "zox-user", "wrong", true, "認証に失敗しました。ＩＤ、パスワードを再度ご確認ください。" },
    };
    for (const auto &c : cases) {
        online = c.online;
        TQuarnMessageDlg::clearShownTexts();
        // Every row gets a new wizard, but the work status is shared by all of them. AutoLogin
        // must still be false after the last row.
        auto w = wizard(QString::fromUtf8(c.id), QString::fromUtf8(c.pw));
        click(w.get(), "btnIDCheck");
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QString::fromUtf8(c.message) }) << c.name;
        EXPECT_EQ(page(w.get()), TfrmKaiinTouroku::FirstPage) << c.name;
        // Next stays off until a check has succeeded, while the ID check and btnAto remain usable
        // for another try.
        EXPECT_FALSE(child(w.get(), "btnNext")->isEnabled()) << c.name;
        EXPECT_TRUE(child(w.get(), "btnIDCheck")->isEnabled()) << c.name;
        EXPECT_TRUE(child(w.get(), "btnAto")->isEnabled()) << c.name;
        EXPECT_FALSE(ws().NowUserInfo.AutoLogin) << c.name;
    }
}

TEST_F(SignUpWizard, IdCheckShowsTheAccountOnTheProfilePage)
{
    auto w = wizard("zox-user", "zox-pass");
    click(w.get(), "btnIDCheck");
    ASSERT_EQ(page(w.get()), TfrmKaiinTouroku::ProfilePage);
    EXPECT_TRUE(child(w.get(), "btnNext")->isEnabled());
    EXPECT_TRUE(ws().NowUserInfo.AutoLogin);
    auto *code = child<QLineEdit>(w.get(), "edtTOKUCD");
    EXPECT_EQ(code->text(), "100001");
    EXPECT_TRUE(code->isReadOnly()); // found by the check: not the user's to change
    EXPECT_EQ(child<QLineEdit>(w.get(), "edtTantouName")->text(), QString::fromUtf8("見本 太郎"));
    EXPECT_EQ(child<QLineEdit>(w.get(), "edtBushoName")->text(), QString::fromUtf8("設計部"));
    click(w.get(), "btnNext2");
    // Back from the questions returns to the profile page, not to the ID check.
    click(w.get(), "sbtnModoru");
    EXPECT_EQ(page(w.get()), TfrmKaiinTouroku::ProfilePage);
}

// The questions page fits its fixed window: every answer shows whole, so it can be read and
// clicked.
TEST_F(SignUpWizard, EveryAnswerOfTheQuestionsPageShowsWhole)
{
    auto w = atQuestions("zox-user", "zox-pass");
    w->show();
    // Lets pending layout and show events run, so the sizes measured below are the final ones.
    QCoreApplication::processEvents();
    const QList<QRadioButton *> answers = w->findChildren<QRadioButton *>(QRegularExpression(QStringLiteral("^rbtnQ")));
    // The count guards the loop: with a changed name pattern the list would be empty and the loop
    // would pass without checking anything.
    ASSERT_EQ(answers.size(), 16);
    for (const QRadioButton *b : answers) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        // The size hint is the room the button needs for its whole text; anything smaller would
        // cut the answer off.
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    }
}

TEST_F(SignUpWizard, MissingAnswersAreAskedIndustryFirstAndNothingIsInserted)
{
    auto w = atQuestions("zox-user", "zox-pass");
    // Each row answers one more question; the warning names the first unanswered one.
    const struct
    {
        // The answers add up in one wizard, so the rows depend on their order. They show that the
        // questions are checked as 6, 1, 2, 7 and not by number: after rbtnQ62 the next gap
        // reported belongs to question 1.
        const char *answer, *warning;
    } steps[] = {
        { nullptr, "「御社の主な業種は次のうちどれですか？」にお答えください" },
        { "rbtnQ62", "「御社の主な担当業務は次のうちどれですか？」にお答えください" },
        { "rbtnQ13", "「Quarnをご利用になるＰＣ環境は次のうちどれですか？」にお答えください" },
        { "rbtnQ21", "「セミナー開催をご希望されますか？」にお答えください" },
    };
    for (const auto &s : steps) {
        if (s.answer)
            answer(w.get(), { QString::fromLatin1(s.answer) });
        TQuarnMessageDlg::clearShownTexts();
        click(w.get(), "btnTouroku");
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QString::fromUtf8(s.warning) });
        // A refused registration must leave the button usable, so the user can answer and click
        // again.
        EXPECT_TRUE(child(w.get(), "btnTouroku")->isEnabled());
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(registrations().isEmpty());
}

TEST_F(SignUpWizard, RegistrationRowCarriesProfileAndAnswersByPosition)
{
    auto w = atQuestions("zox-user", "zox-pass");
    // The digits give question and answer: rbtnQ17 is stored as ANS_Q1 "7" and rbtnQ63 as ANS_Q6
    // "3". Questions that have no button here are expected as "0".
    answer(w.get(), { "rbtnQ17", "rbtnQ22", "rbtnQ63", "rbtnQ74" });
    child<QCheckBox>(w.get(), "cbxQ12")->setChecked(false);
    // The date is taken before and after the click, since midnight may pass in between; the stored
    // day must match one of the two.
    const QString before = QDate::currentDate().toString("yyyyMMdd");
    click(w.get(), "btnTouroku");
    const QString after = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QString::fromUtf8("登録完了しました\nご登録ありがとうございました") });

    const auto rows = registrations();
    ASSERT_EQ(rows.size(), 1);
    const auto &r = rows[0];
    const QHash<QString, QString> expected { { "CST_CD", "10000001" }, { "MEMBER_TYPE", "1" }, { "MC", "01" },
        { "TOKUCD", "100001" }, { "TOKUNAME", QString::fromUtf8("株式会社見本機械") },
        { "BUSHONAME", QString::fromUtf8("設計部") }, { "USERNAME", QString::fromUtf8("見本 太郎") },
        { "TEL", "03-1234-5678" }, { "FAX", "03-1234-5679" }, { "EMAIL", "taro@example.com" }, { "ANS_KENGEN", "0" },
        { "ANS_Q1", "7" }, { "ANS_Q2", "2" }, { "ANS_Q3", "0" }, { "ANS_Q4", "0" }, { "ANS_Q5", "0" },
        { "ANS_Q6", "3" }, { "ANS_Q7", "4" }, { "ANS_Q8", "0" }, { "ANS_Q9", "0" }, { "ANS_Q10", "0" },
        { "ANS_Q11", "0" }, { "ANS_Q12", "0" },
        // The code came from the ID check, so the typed-code column stays empty.
        { "ANS_TOKUCD", "" }, { "REGVER", "1.525" } };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(r.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(r.value("TOUROKUDAY") == before || r.value("TOUROKUDAY") == after)
        << r.value("TOUROKUDAY").toStdString();
    // Saved at once, not only at program exit.
    EXPECT_TRUE(MemIniFile(userFile("QuarnW.ini")).readBool("SETTING", "IDCHECK", false));
}

TEST_F(SignUpWizard, CustomerCodeTypedByTheUserIsSent)
{
    // This account has no customer row, so the ID check finds no code and the field stays open for
    // typing.
    addUserWithoutCustomer();
    auto w = wizard("new-user", "new-pass");
    click(w.get(), "btnIDCheck");
    ASSERT_EQ(page(w.get()), TfrmKaiinTouroku::ProfilePage);
    auto *code = child<QLineEdit>(w.get(), "edtTOKUCD");
    EXPECT_FALSE(code->isReadOnly());
    // Typed key by key, so each character is judged alone: the "a" is refused, 1 to 6 go in, and
    // the 7 no longer fits. Inserted as one string, the text would be judged as a whole.
    QTest::keyClicks(code, "12a34567"); // digits only, six at most
    EXPECT_EQ(code->text(), "123456");
    click(w.get(), "btnNext2");
    answer(w.get(), { "rbtnQ11", "rbtnQ21", "rbtnQ61", "rbtnQ71" });
    click(w.get(), "btnTouroku");
    const auto rows = registrations();
    ASSERT_EQ(rows.size(), 1);
    // A typed code has its own column, which stays empty when the ID check supplied the code.
    EXPECT_EQ(rows[0].value("ANS_TOKUCD"), "123456");
    EXPECT_EQ(rows[0].value("MEMBER_TYPE"), "0"); // no customer row: an EC member
    EXPECT_EQ(rows[0].value("ANS_Q12"), "1");
}

TEST_F(SignUpWizard, FailedInsertShowsTheServerMessageAndKeepsTheWizardOpen)
{
    auto w = atQuestions("zox-user", "zox-pass");
    answer(w.get(), { "rbtnQ11", "rbtnQ21", "rbtnQ61", "rbtnQ71" });
    // Dropped only now, after the ID check and the profile page, so that the insert is the step
    // that fails.
    runBatch({ "DROP TABLE QUARN_USERREG_TBL" });
    click(w.get(), "btnTouroku");
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    // The table name in the text shows that the server's own message is passed on rather than a
    // general one.
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains("QUARN_USERREG_TBL"))
        << TQuarnMessageDlg::shownTexts()[0].toStdString();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(child(w.get(), "btnTouroku")->isEnabled());
    // The flag marks a finished registration, so a failed insert must not set it.
    EXPECT_FALSE(MemIniFile(userFile("QuarnW.ini")).readBool("SETTING", "IDCHECK", false));
}

TEST_F(SignUpWizard, CancellingClearsTheStoredLoginOnlyWhenConfirmed)
{
    auto w = atQuestions("zox-user", "zox-pass");
    // Answering No must keep both the open wizard and the login already made by the ID check.
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    click(w.get(), "sbtnCancel");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ws().NowUserInfo.MemberType, tZOXUser);

    TQuarnMessageDlg::setNextAnswer(cmrYes);
    click(w.get(), "sbtnCancel");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    // The next start finds no login and no profile, so it asks again.
    dm.reset();
    // dm is empty at this point, so this sets the global pointer to null instead of leaving it on
    // the destroyed module.
    CommDataM = dm.get();
    // Read after the module is gone, so what is seen here is what the program leaves behind at its
    // exit.
    RegistryStore reg = RegistryStore::currentUser();
    EXPECT_EQ(reg.readString(QuarnRegKey, "MemberType"), "NOHAVE");
    for (const char *v : { "LoginID", "LoginPW", "ZOXID", "MC", "CST_NO" })
        EXPECT_EQ(reg.readString(QuarnRegKey, v), "") << v;
    const MemIniFile ini(userFile("QuarnW.ini"));
    for (const char *k : { "TokuName", "BukaName", "TantouName", "TEL", "FAX", "EMail" })
        EXPECT_EQ(ini.readString("USER_V2", k), "") << k;
    dm = std::make_unique<TCommDataM>();
    CommDataM = dm.get();
    // A newly built module loads the cleared values and must come to the unregistered state by
    // itself.
    EXPECT_EQ(ws().NowUserInfo.MemberType, tNohaveID);
    EXPECT_EQ(ws().NowUserInfo.LOGINID, "");
}

TEST_F(SignUpWizard, OfflineStartOffersTheFaxFormFromTheProgramFolder)
{
    QFile form(program + "/pdf/" + QString::fromUtf8("Quarnクラブ会員登録用紙.pdf"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    // An empty file is enough: only its presence and its path matter, because the opening is just
    // recorded.
    form.close();
    bool accepted = true;
    // Set up before the call below, which blocks until the wizard closes. Without the click on
    // btnClose it would not return.
    onModal("frmKaiinTouroku", [](QWidget *modal) {
        EXPECT_EQ(modal->windowTitle(), QString::fromUtf8("Quarnクラブ会員登録"));
        EXPECT_EQ(page(modal), TfrmKaiinTouroku::OfflinePage);
        EXPECT_EQ(child<QLineEdit>(modal, "edtLoginID")->text(), "zox-user");
        click(modal, "btnPrint");
        click(modal, "btnClose");
    });
    accepted = ShowKaiinTouroku(nullptr, TfrmKaiinTouroku::OfflinePage, "zox-user", "zox-pass");
    EXPECT_FALSE(accepted);
    // Exactly one entry: printing opens the form once, and closing opens nothing more.
    EXPECT_EQ(opened, QStringList { form.fileName() });
}

TEST_F(SignUpWizard, DocumentsAndPagesOpenAndAMissingDocumentIsReported)
{
    auto w = wizard({}, {});
    click(w.get(), "bntIDShutoku");
    // Emits the label's signal directly, which spares the test from finding the link's position
    // inside the text.
    emit child<QLabel>(w.get(), "lbPWWasure")->linkActivated("#");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith("/zox/login/regist/index.jsp")) << opened[0].toStdString();
    click(w.get(), "btnKinouShousai"); // not supplied in this installation
    // The count stays at two: a missing document is reported by name and never handed on for
    // opening.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains(QString::fromUtf8("Web接続状況別の利用可否.pdf")));
    TQuarnMessageDlg::clearShownTexts();
    emit child<QLabel>(w.get(), "lbIDWasure")->linkActivated("#");
    const QStringList lines = TQuarnMessageDlg::shownTexts().value(0).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
        QString::fromUtf8("ログインIDがおわかりにならない場合は、恐れ入りますがこちらまでお電話にてお問合せ下さい。"));
}

TEST_F(SignUpWizard, EnterInAnEditMovesTheFocusOn)
{
    auto w = wizard({}, {});
    // A widget has the focus only in the active window, so the focus check below needs this.
    w->activateWindow();
    auto *id = child<QLineEdit>(w.get(), "edtLoginID");
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_FALSE(id->hasFocus());
    // QDialog::Rejected is also 0, so the result alone could not tell a cancelled wizard from a
    // running one. The visibility check after it settles that.
    EXPECT_EQ(w->result(), 0); // Enter did not end the wizard
    EXPECT_TRUE(w->isVisible());
}
