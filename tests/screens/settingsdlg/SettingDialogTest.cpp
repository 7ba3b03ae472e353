// The settings dialog driven through its controls, with the program's data module and work
// status, against the local remote database.

#include "MemberDialogFixture.h"
#include "QuarnAppContext.h"

#include <UnitKaiinTouroku.h>
#include <UnitSetting.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// Drives the settings dialog as a user would: finds widgets by object name, types and clicks, then
// reads back the work status, the data module, the ini file and the recorded message texts. State
// set before shown() is what the controls load, and state read after a click is what that click
// applied. The message record is static, so it is cleared before a step whose messages are
// counted, and answers to questions are set before the click that asks them. Tests that replace
// the data module destroy the dialog first.
class SettingDialog : public MemberDialogTest
{
protected:
    std::unique_ptr<TfrmSetting> shown()
    {
        auto d = std::make_unique<TfrmSetting>(nullptr, *dm, ws());
        d->show();
        // Clearing comes after show(), so a later check on texts() counts what the test's own
        // steps raise and nothing from opening the dialog.
        TQuarnMessageDlg::clearShownTexts();
        return d;
    }
    // A member as a successful login leaves the work status.
    void loggedIn(const QString &id, const QString &pw)
    {
        // A fatal assertion needs a void function and leaves just this helper. The calling test
        // carries on after a failed login, so its later checks may fail as well.
        ASSERT_TRUE(ws().GetTokuInfo(id, pw));
        TQuarnMessageDlg::clearShownTexts();
        m_records.clear();
    }
    static void click(QWidget *w, const char *name) { QTest::mouseClick(child(w, name), Qt::LeftButton); }
    static QLineEdit *edit(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
    static void retype(QWidget *w, const char *name, const QString &text)
    {
        // Typed as the input method hands text over (key clicks know ASCII only).
        QLineEdit *e = edit(w, name);
        // With everything selected, insert() replaces the old text, and an empty string simply
        // clears the field. The result still goes through the edit's validation, which may refuse
        // it.
        e->selectAll();
        e->insert(text);
    }
    static QStringList texts() { return TQuarnMessageDlg::shownTexts(); }
};

TEST_F(SettingDialog, MembershipDecidesWhatTheProfilePageOffers)
{
    // Each row pairs a member type with what the page must offer. The EC member is the mixed case:
    // registered, so no sign-up button and a fixed name, yet the customer code stays editable.
    // Both unregistered types expect the same page.
    const struct
    {
        const char *name, *id, *pw;
        TMemberType type;
        const char *status;
        bool signUpButton, idPanel, codeEditable, nameEditable;
    } cases[] = {
        { "order-service member", "zox-user", "zox-pass", tZOXUser, "ZOX会員で登録済みです。", false, true, false,
            false },
        { "EC member", "ec-user", "ec-pass", tECUser, "ECサービスメンバーで登録済みです。", false, true, true, false },
        { "no ID", nullptr, nullptr, tNohaveID, "Quarnクラブ会員　未登録です。", true, false, true, true },
        { "first start", nullptr, nullptr, tFirstLogin, "Quarnクラブ会員　未登録です。", true, false, true, true },
    };
    for (const auto &c : cases) {
        // Rows without an ID skip the login, so the work status still holds the account of the row
        // before. Those rows therefore also show that the member type decides the offer, not
        // leftover account data.
        if (c.id)
            loggedIn(c.id, c.pw);
        // Set after the login, because the row's type must win over whatever the login stored.
        ws().NowUserInfo.MemberType = c.type;
        auto d = shown();
        EXPECT_EQ(child<QLabel>(d.get(), "lbStatus")->text(), QString::fromUtf8(c.status)) << c.name;
        // isVisibleTo() looks at the hidden flags between the control and the dialog. A control on
        // a tab that is not current would count as hidden, so these checks rely on the dialog
        // opening on the profile page.
        EXPECT_EQ(child(d.get(), "btnTouroku")->isVisibleTo(d.get()), c.signUpButton) << c.name;
        EXPECT_EQ(child<QWidget>(d.get(), "plCheck")->isVisibleTo(d.get()), c.idPanel) << c.name;
        EXPECT_EQ(child(d.get(), "cbxQ12")->isVisibleTo(d.get()), c.idPanel) << c.name;
        EXPECT_EQ(!edit(d.get(), "edtTokucd")->isReadOnly(), c.codeEditable) << c.name;
        EXPECT_EQ(!edit(d.get(), "edtTokuName")->isReadOnly(), c.nameEditable) << c.name;
        // Filling the edits while opening must not count as a change by the user.
        EXPECT_FALSE(child(d.get(), "sbtnApply")->isEnabled()) << c.name;
        if (c.id) {
            EXPECT_EQ(edit(d.get(), "edtLoginID")->text(), QString::fromUtf8(c.id)) << c.name;
            EXPECT_EQ(edit(d.get(), "edtTel")->text(), ws().NowUserInfo.Tel) << c.name;
            EXPECT_EQ(child<QWidget>(d.get(), "plCheck")->x(), 24) << c.name;
        }
    }
}

TEST_F(SettingDialog, EcMemberChangesTheCustomerCodeOnlyAsSixCharacters)
{
    loggedIn("ec-user", "ec-pass");
    auto d = shown();
    retype(d.get(), "edtTokucd", "12345");
    // Five characters already enable the button: a change is noticed while typing, but the length
    // is checked only on apply.
    ASSERT_TRUE(child(d.get(), "sbtnApply")->isEnabled());
    // Enter in a profile edit runs no button of the dialog (the ID check, for one).
    QTest::keyClick(edit(d.get(), "edtTokucd"), Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_TRUE(d->isVisible());
    click(d.get(), "sbtnApply");
    // The refusal gives exactly one message and leaves the code that came with the login, 900001,
    // in the work status.
    EXPECT_EQ(texts(), QStringList { QString::fromUtf8("お客様コードは数字6桁です") });
    EXPECT_EQ(ws().NowUserInfo.UserInfo.TokuCD.toString(), "900001");

    retype(d.get(), "edtTokucd", "654321");
    click(d.get(), "sbtnApply");
    EXPECT_EQ(ws().NowUserInfo.UserInfo.TokuCD.toString(), "654321");
    // A successful apply leaves nothing pending, so the button goes off again until the next edit.
    EXPECT_FALSE(child(d.get(), "sbtnApply")->isEnabled());
    // The profile reaches the disk at once.
    EXPECT_EQ(MemIniFile(userFile("QuarnW.ini")).readString("USER_V2", "TOKUCD"), "654321");
}

TEST_F(SettingDialog, UnregisteredUserSavesTheWholeProfile)
{
    ws().NowUserInfo.MemberType = tNohaveID;
    auto d = shown();
    // These pairs and the ini keys below run in the same order, but the names do not match:
    // edtKoujo is stored as Koujou, edtBusho as BukaName and edtTantou as TantouName. A new field
    // needs an entry in both lists.
    const QList<QPair<const char *, const char *>> fields { { "edtTokucd", "123456" },
        { "edtTokuName", "有限会社試作" }, { "edtTel", "011-111-1111" }, { "edtFax", "011-111-1112" },
        { "edtKoujo", "札幌工場" }, { "edtBusho", "設計課" }, { "edtTantou", "試作 七郎" },
        { "edtEMail", "s@example.com" } };
    for (const auto &[name, value] : fields)
        retype(d.get(), name, QString::fromUtf8(value));
    click(d.get(), "sbtnApply");
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // Opened after the apply click and while the data module is still alive, so the values found
    // were written by the apply and not at exit.
    const MemIniFile ini(userFile("QuarnW.ini"));
    const QList<QPair<const char *, const char *>> keys { { "TOKUCD", "123456" }, { "TokuName", "有限会社試作" },
        { "TEL", "011-111-1111" }, { "FAX", "011-111-1112" }, { "Koujou", "札幌工場" }, { "BukaName", "設計課" },
        { "TantouName", "試作 七郎" }, { "EMail", "s@example.com" } };
    for (const auto &[key, value] : keys)
        EXPECT_EQ(ini.readString("USER_V2", key), QString::fromUtf8(value)) << key;
}

TEST_F(SettingDialog, IdCheckRegistersTheNewAccountWithTheMailAnswer)
{
    // Starting from the order-service account makes the switch visible: the status text, user code
    // and customer code must all change to those of ec-user.
    loggedIn("zox-user", "zox-pass");
    auto d = shown();
    retype(d.get(), "edtLoginID", "ec-user");
    retype(d.get(), "edtPW", "ec-pass");
    // The unchecked box must arrive in the inserted row as ANS_Q12 "0".
    child<QCheckBox>(d.get(), "cbxQ12")->setChecked(false);
    click(d.get(), "sbtnCheck");
    EXPECT_EQ(texts(), QStringList { QString::fromUtf8("認証チェックが正常に終わりました。") });
    EXPECT_EQ(child<QLabel>(d.get(), "lbStatus")->text(), QString::fromUtf8("ECサービスメンバーで登録済みです。"));
    EXPECT_EQ(child<QLabel>(d.get(), "lbUserCode")->text(), "(10000002)");
    EXPECT_EQ(edit(d.get(), "edtTokucd")->text(), "900001");
    // Here the code is read-only although the same EC member may edit it in a newly opened dialog.
    // A code found by the ID check is locked for as long as this dialog stays open.
    EXPECT_TRUE(edit(d.get(), "edtTokucd")->isReadOnly());
    EXPECT_EQ(edit(d.get(), "edtKoujo")->text(), "");
    // The check stores the account itself, so the edits it fills in leave nothing for the apply
    // button.
    EXPECT_FALSE(child(d.get(), "sbtnApply")->isEnabled());
    EXPECT_TRUE(child(d.get(), "sbtnCheck")->isEnabled());
    EXPECT_TRUE(ws().NowUserInfo.AutoLogin);
    const auto rows = registrations();
    // Fatal, because the next lines index rows[0]. The row's CST_CD is the same number the user
    // code label shows in brackets.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("CST_CD"), "10000002");
    EXPECT_EQ(rows[0].value("ANS_Q12"), "0");

    // A failed insert still leaves the login done, with the warning.
    runBatch({ "DROP TABLE QUARN_USERREG_TBL" });
    // Drops the success text of the first check, so the count of two below belongs to the second
    // check alone.
    TQuarnMessageDlg::clearShownTexts();
    click(d.get(), "sbtnCheck");
    // The warning must come last. The text before it is not pinned, only that there is one.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[1], QString::fromUtf8("認証チェックが正常に終わりましたが、再登録に失敗しました"));

    // Refusals leave the shown account alone.
    TQuarnMessageDlg::clearShownTexts();
    retype(d.get(), "edtPW", "wrong");
    click(d.get(), "sbtnCheck");
    EXPECT_EQ(texts(), QStringList { QString::fromUtf8("認証に失敗しました。ＩＤ、パスワードを再度ご確認ください。") });
    // The wrong password was typed over a working login; the label still naming 10000002 shows
    // that the failed check replaced nothing.
    EXPECT_EQ(child<QLabel>(d.get(), "lbUserCode")->text(), "(10000002)");
}

TEST_F(SettingDialog, DigitCountBelowSeventeenIsRefused)
{
    auto d = shown();
    auto *keta = child<QSpinBox>(d.get(), "sedtKeta");
    EXPECT_EQ(keta->value(), 74);
    // setValue() clamps to the spin box's maximum. The lower limit is different: the box accepts
    // values under 17, and the button's handler has to refuse them.
    keta->setValue(99);
    EXPECT_EQ(keta->value(), 74); // the spin box stops at 74
    // 16 and 17 sit on either side of the limit; 1 and 74 are far ends of the refused and accepted
    // ranges.
    const struct
    {
        int value;
        bool accepted;
    } cases[] = { { 16, false }, { 1, false }, { 17, true }, { 74, true } };
    for (const auto &c : cases) {
        TQuarnMessageDlg::clearShownTexts();
        // 50 appears in no row, so a refused value must leave 50 and an accepted one must replace
        // it. Without this reset, a row could pass on the value left by the row before.
        ws().QuarnSetInfo.MirvTanKeta = 50;
        keta->setValue(c.value);
        click(d.get(), "sbtnKeta");
        EXPECT_EQ(ws().QuarnSetInfo.MirvTanKeta, c.accepted ? c.value : 50) << c.value;
        // Silence and acceptance go together: a message appears exactly when the value is refused.
        EXPECT_EQ(texts().isEmpty(), c.accepted) << c.value;
        if (!c.accepted) {
            EXPECT_EQ(texts().value(0), QString::fromUtf8("設定できる桁数は17以上です"));
        }
    }
}

TEST_F(SettingDialog, DrawingAndLimitGroupsApplyToTheWorkStatus)
{
    // Stores the default company name explicitly, to show that the dialog turns this very value
    // into an empty edit.
    ws().QuarnSetInfo.Company = QString::fromUtf8("株式会社Korvel");
    auto d = shown();
    EXPECT_EQ(edit(d.get(), "edtCompany")->text(), ""); // the default shows as empty
    EXPECT_FALSE(child(d.get(), "sbtnZumen")->isEnabled());
    retype(d.get(), "edtKenzu", QString::fromUtf8("検図者"));
    retype(d.get(), "edtCompany", QString::fromUtf8("自社"));
    // Both edits belong to one group and share this button, so a single click must store the two
    // of them.
    EXPECT_TRUE(child(d.get(), "sbtnZumen")->isEnabled());
    click(d.get(), "sbtnZumen");
    EXPECT_EQ(ws().QuarnSetInfo.Company, QString::fromUtf8("自社"));
    EXPECT_EQ(ws().QuarnSetInfo.Kenzu, QString::fromUtf8("検図者"));
    EXPECT_FALSE(child(d.get(), "sbtnZumen")->isEnabled());

    child<QSpinBox>(d.get(), "sedtOpenVask")->setValue(7);
    // 7 is kept as entered while 12 ends up as 10 in the work status. The test does not tell
    // whether the spin box or the apply step does the capping.
    child<QSpinBox>(d.get(), "sedtOpenDulm")->setValue(12);
    click(d.get(), "sbtnOpenSet");
    EXPECT_EQ(ws().QuarnSetInfo.VaskOpenNum, 7);
    EXPECT_EQ(ws().QuarnSetInfo.DulmOpenNum, 10);
}

TEST_F(SettingDialog, OtherBehaviourGoesToTheDataModuleAndTheMainCaption)
{
    QWidget mainWindow;
    // The caption goes to the window with this object name, so a bare QWidget is enough. It is
    // declared before the dialog and therefore outlives it.
    mainWindow.setObjectName("frmQuarnwMain");
    auto d = shown();
    auto *offline = child<QCheckBox>(d.get(), "cbxOFFLine");
    // A check box reacts only on its indicator and label. The helper clicks the centre, which can
    // miss both when the widget is wider than its text, so this click aims at the left edge.
    QTest::mouseClick(offline, Qt::LeftButton, {}, QPoint(4, offline->height() / 2));
    ASSERT_TRUE(offline->isChecked());
    EXPECT_FALSE(child(d.get(), "cbxVerCheck")->isEnabled());
    EXPECT_FALSE(child(d.get(), "cbxOnlineCheck")->isEnabled());
    // A disabled box can still be changed from code, and the apply below must store its state even
    // though offline mode has greyed it out.
    child<QCheckBox>(d.get(), "cbxVerCheck")->setChecked(false);
    click(d.get(), "sbtnEtcSet");
    EXPECT_TRUE(dm->OFFLine());
    EXPECT_FALSE(dm->isVerCheck());
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("アプリ版Quarn V1.525 (ネット非接続モード）"));
    // Every other window's title carries the program's name: it follows too.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), mainWindow.windowTitle());
    // The dependent boxes follow the offline box at once, but the caption changes back only with
    // the next apply.
    offline->setChecked(false);
    EXPECT_TRUE(child(d.get(), "cbxVerCheck")->isEnabled());
    click(d.get(), "sbtnEtcSet");
    EXPECT_EQ(mainWindow.windowTitle(), QString::fromUtf8("アプリ版Quarn V1.525"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), mainWindow.windowTitle());

    // The viewer choice needs no apply.
    child<QCheckBox>(d.get(), "cbxOpenPDFViewer")->setChecked(true);
    EXPECT_TRUE(dm->OpenPDFViewer());
}

TEST_F(SettingDialog, ProxyIsCheckedAndItsPasswordNeverStoredInTheClear)
{
    auto d = shown();
    auto *use = child<QCheckBox>(d.get(), "cbxUseProxy");
    // Until the proxy is switched on its edits are locked; the check box below unlocks all four.
    EXPECT_TRUE(edit(d.get(), "edtPassWord")->isReadOnly());
    use->setChecked(true);
    for (const char *name : { "edtAddress", "edtPort", "edtUserName", "edtPassWord" })
        EXPECT_FALSE(edit(d.get(), name)->isReadOnly()) << name;
    // Each row has one bad value: an address of spaces only, then an empty port, a port above
    // 65535, and port 0.
    const struct
    {
        const char *address, *port, *message;
    } refused[] = {
        { "  ", "8080", "アドレスが不正です" },
        { "proxy.example", "", "ポート値が不正です" },
        { "proxy.example", "99999", "ポート値が不正です" },
        { "proxy.example", "0", "ポート値が不正です" },
    };
    for (const auto &r : refused) {
        TQuarnMessageDlg::clearShownTexts();
        // The same dialog serves every row, so both fields are retyped each time and nothing is
        // left over from the row before.
        retype(d.get(), "edtAddress", r.address);
        retype(d.get(), "edtPort", r.port);
        click(d.get(), "sbtnProxy");
        EXPECT_EQ(texts(), QStringList { QString::fromUtf8(r.message) }) << r.address << r.port;
        // The box is ticked in the dialog throughout, but the data module must not take the proxy
        // over while a value is refused.
        EXPECT_FALSE(dm->UseProxy());
    }
    TQuarnMessageDlg::clearShownTexts();
    // The surrounding spaces must be gone from the stored address, which is compared below as
    // "proxy.example".
    retype(d.get(), "edtAddress", " proxy.example ");
    retype(d.get(), "edtPort", "8080");
    retype(d.get(), "edtUserName", "pxuser");
    retype(d.get(), "edtPassWord", "px-secret");
    click(d.get(), "sbtnProxy");
    // The message speaks of the next start, yet the data module already returns the new values
    // right after the click.
    EXPECT_EQ(texts(), QStringList { QString::fromUtf8("＊設定変更した値は、次回Quarn起動時に反映されます。") });
    EXPECT_TRUE(dm->UseProxy());
    EXPECT_EQ(dm->ProxyAddress(), "proxy.example");
    EXPECT_EQ(dm->ProxyPort(), 8080);
    EXPECT_EQ(dm->ProxyPassword(), "px-secret");
    EXPECT_EQ(edit(d.get(), "edtPassWord")->echoMode(), QLineEdit::Password);

    // The dialog was built on this data module, so it goes first. Destroying the module then plays
    // the program's exit, and the ini file is read only after that.
    d.reset();
    dm.reset(); // program exit
    QFile ini(userFile("QuarnW.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // Finding the address first proves that the proxy settings were written at all. Otherwise the
    // missing password below would prove nothing.
    EXPECT_TRUE(bytes.contains("ProxyAddress=proxy.example"));
    // Searches the raw bytes of the whole file, so the password may not turn up under any key.
    EXPECT_FALSE(bytes.contains("px-secret"));

    // The next start shows it again; switching it off empties the four values.
    dm = std::make_unique<TCommDataM>();
    // The global pointer still holds the address of the destroyed module, so it has to be moved to
    // the new one before anything uses it.
    CommDataM = dm.get();
    EXPECT_EQ(dm->ProxyPassword(), "px-secret");
    d = shown();
    EXPECT_EQ(edit(d.get(), "edtAddress")->text(), "proxy.example");
    child<QCheckBox>(d.get(), "cbxUseProxy")->setChecked(false);
    click(d.get(), "sbtnProxy");
    EXPECT_FALSE(dm->UseProxy());
    EXPECT_EQ(dm->ProxyAddress(), "");
    EXPECT_EQ(dm->ProxyPassword(), "");
    // The dialog no longer shows the discarded values.
    for (const char *name : { "edtAddress", "edtPort", "edtUserName", "edtPassWord" }) {
        EXPECT_EQ(edit(d.get(), name)->text(), "") << name;
        EXPECT_TRUE(edit(d.get(), name)->isReadOnly()) << name;
    }
    // Emptying the edits is part of the apply and must not count as a fresh change.
    EXPECT_FALSE(child(d.get(), "sbtnProxy")->isEnabled());
}

TEST_F(SettingDialog, SystemProxyFillsTheFieldsWhenNoneIsSet)
{
    qputenv("http_proxy", "http://sys-proxy.example:3128/");
    auto d = shown();
    // The variable is needed only while the dialog opens. Removing it before the checks keeps it
    // away from every later test in the process.
    qunsetenv("http_proxy");
    EXPECT_EQ(edit(d.get(), "edtAddress")->text(), "sys-proxy.example");
    EXPECT_EQ(edit(d.get(), "edtPort")->text(), "3128");
    // The system's values are only a suggestion: the address and port are split out of the URL and
    // shown, but the proxy stays off and nothing is pending.
    EXPECT_FALSE(child<QCheckBox>(d.get(), "cbxUseProxy")->isChecked());
    EXPECT_FALSE(child(d.get(), "sbtnProxy")->isEnabled());
}

TEST_F(SettingDialog, ClosingAsksForEachChangedGroupInTheFixedOrder)
{
    auto d = shown();
    // Changed out of order: the proxy first, then the open limits.
    child<QCheckBox>(d.get(), "cbxUseProxy")->setChecked(true);
    child<QSpinBox>(d.get(), "sedtOpenVask")->setValue(5);
    // Answers are used up in the order the questions come. If the dialog asked in the order of the
    // changes instead, Yes would go to the proxy and No to the limits, and the checks below would
    // fail.
    TQuarnMessageDlg::setNextAnswer(cmrYes); // open limits: saved
    TQuarnMessageDlg::setNextAnswer(cmrNo); // proxy: not saved
    click(d.get(), "btnClose");
    EXPECT_EQ(texts(),
        (QStringList { QString::fromUtf8("「部品設計、Tolvanの同時オープン制限数の設定」の更新を保存しますか？"),
            QString::fromUtf8("「その他設定」タグの「プロキシサーバー」設定の更新を保存しますか？") }));
    EXPECT_EQ(ws().QuarnSetInfo.VaskOpenNum, 5);
    EXPECT_FALSE(dm->UseProxy());
    EXPECT_FALSE(d->isVisible());

    // Nothing changed: no question.
    auto again = shown();
    click(again.get(), "btnClose");
    // shown() cleared the record, so the two questions from the first dialog cannot be mistaken
    // for new ones.
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(SettingDialog, ResetRestoresTheInitialSettingsAfterConfirmation)
{
    // These three values differ from the initial ones, so the reset has something visible to undo.
    ws().QuarnSetInfo.MirvTanKeta = 30;
    ws().QuarnSetInfo.Seizu = QString::fromUtf8("製図者");
    dm->setIsVerCheck(false);
    auto d = shown();
    auto *tabs = child<QTabWidget>(d.get(), "PageCtl");
    // The reset button belongs to one tab only: hidden on the page the dialog opens with, visible
    // after the switch to KidouPage.
    EXPECT_FALSE(child(d.get(), "btnReset")->isVisible());
    tabs->setCurrentIndex(TfrmSetting::KidouPage);
    EXPECT_TRUE(child(d.get(), "btnReset")->isVisible());

    TQuarnMessageDlg::setNextAnswer(cmrNo);
    click(d.get(), "btnReset");
    EXPECT_EQ(ws().QuarnSetInfo.MirvTanKeta, 30);
    // Closing the question without choosing counts as a refusal; only an explicit Yes resets.
    TQuarnMessageDlg::setNextAnswer(cmrNone); // closed by its frame
    click(d.get(), "btnReset");
    EXPECT_EQ(ws().QuarnSetInfo.MirvTanKeta, 30);

    TQuarnMessageDlg::setNextAnswer(cmrYes);
    click(d.get(), "btnReset");
    EXPECT_EQ(ws().QuarnSetInfo.MirvTanKeta, 74);
    // The open dialog has to reload its controls too, or a later apply would write the old values
    // back.
    EXPECT_EQ(child<QSpinBox>(d.get(), "sedtKeta")->value(), 74);
    EXPECT_EQ(edit(d.get(), "edtSeizu")->text(), "");
    EXPECT_EQ(edit(d.get(), "edtCompany")->text(), "");
    EXPECT_TRUE(child<QCheckBox>(d.get(), "cbxVerCheck")->isChecked());
    // The reload sets the spin box from 30 to 74 without marking the group as changed.
    EXPECT_FALSE(child(d.get(), "sbtnKeta")->isEnabled());
}

TEST_F(SettingDialog, SignUpButtonRunsTheWizardAndMarksTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setObjectName("frmQuarnwMain");
    auto *button = new QPushButton(&mainWindow);
    button->setObjectName("sbtnKaiinTouroku");
    ws().NowUserInfo.MemberType = tNohaveID;
    online = false;
    // ShowSettingDialog blocks until its dialog closes, so the clicks are arranged beforehand. The
    // wizard's handler is likewise set before the click that opens the wizard, as that click
    // returns only once the wizard has closed. The lambdas capture nothing and so can call static
    // helpers only.
    onModal("frmSetting", [](QWidget *settings) {
        onModal("frmKaiinTouroku", [](QWidget *wizard) {
            EXPECT_EQ(child<QStackedWidget>(wizard, "PageControl")->currentIndex(), TfrmKaiinTouroku::OfflinePage);
            click(wizard, "btnClose");
        });
        click(settings, "btnTouroku");
    });
    const bool closeMain = ShowSettingDialog(nullptr, TfrmSetting::ProfilePage);
    EXPECT_FALSE(closeMain);
    // ShowSettingDialog returned, so the settings dialog closed itself after the wizard.
    EXPECT_EQ(button->text(), QString::fromUtf8("Quarn会員未登録\n（登録はこちら）"));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(SettingDialog, VersionPageShowsVersionsAndTheHistory)
{
    QFile history(program + "/" + QString::fromUtf8("改変履歴.txt"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write("2026/01/10 V1.525 \x89\xfc\x92\xe8\r\n"); // "改定" in code page 932
    // Closing flushes the text to disk before the dialog is opened to read it.
    history.close();
    auto d = shown();
    EXPECT_EQ(child<QLabel>(d.get(), "lbVersion")->text(), "1.525");
    EXPECT_FALSE(child<QLabel>(d.get(), "lbExeVer")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(d.get(), "memRireki")->toPlainText().contains(QString::fromUtf8("V1.525 改定")));
    EXPECT_FALSE(child<QWidget>(d.get(), "gboxKensaku")->isVisibleTo(d.get()));

    // The sample installation ships a history too.
    d.reset();
    // QFile::copy() does not overwrite an existing file, so the first history has to go before the
    // sample takes its name.
    history.remove();
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(QUARN_SAMPLE_DIR "/改変履歴.txt"), history.fileName()));
    d = shown();
    EXPECT_TRUE(child<QPlainTextEdit>(d.get(), "memRireki")->toPlainText().contains(QString::fromUtf8("■ V1.52")));

    // The support desk is the installation's, the same one the type-code check names.
    d.reset();
    TQuarnAppContext ctx;
    QFile browser(QStringLiteral(QUARN_SAMPLE_DIR "/Browser.ini"));
    ASSERT_TRUE(browser.open(QIODevice::ReadOnly));
    ctx.browserIni().setBytes(browser.readAll());
    // Set before the dialog opens, so the support labels are filled from this Browser.ini. Until
    // the instance is cleared again use EXPECT only: an ASSERT would return early and leave the
    // instance pointing at a dead local.
    TQuarnAppContext::setInstance(&ctx);
    d = shown();
    EXPECT_EQ(child<QLabel>(d.get(), "lbSupportTel")->text(), QStringLiteral("0120-000-000"));
    EXPECT_EQ(
        child<QLabel>(d.get(), "lbSupportName")->text(), QStringLiteral("株式会社Korvel　お客様サポートセンター"));
    // The dialog goes while the context still exists, and the instance is cleared before ctx
    // leaves its scope.
    d.reset();
    TQuarnAppContext::setInstance(nullptr);
}
