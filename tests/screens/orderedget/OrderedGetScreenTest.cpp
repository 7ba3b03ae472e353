// The order history screen against the local remote database, offscreen, through its control
// names: the login asked each time, the search, the CSV and the part files it writes, the
// administrator unlock and the busy mark of its waits.

#include "UnitOrderedGet.h"

#include "Cp932.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "RemoteDbTest.h"
#include "WorkStatusFixture.h"
#include "ZoxLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the real screen with its surroundings replaced: a fixed clock, scripted message answers, a
// save dialog that returns savePath, and a fake host for profile and registry. The screen's hooks
// and the WorkStatus pointer are global, so TearDown has to undo what SetUp and the tests install.
class OrderedGetScreenTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        // Questions are answered Yes unless a test sets the next answer, so no message box waits
        // for a person.
        TQuarnMessageDlg::setDefaultAnswer(cmrYes);
        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        // A converted profile and a complete installation.
        host->ini.writeString(QStringLiteral("USER_V2"), QStringLiteral("UPDATE"), QStringLiteral("20260101000000"));
        // The profile and the registry values are in place before TWorkStatus is constructed
        // below.
        host->ini.updateFile();
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("EXE_Version"), QStringLiteral("2.10"));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("InstallPath"), QStringLiteral(QUARN_SAMPLE_DIR));
        status = std::make_unique<TWorkStatus>(*host);
        // Messages from constructing TWorkStatus are dropped, because the tests read the shown
        // texts by position.
        TQuarnMessageDlg::clearShownTexts();
        host->onlineCheck = false; // online without probing
        status->QuarnwIni.QmfPath = tempPath(QStringLiteral("parts"));
        status->QuarnwIni.ExpPath = tempPath(QStringLiteral("export"));
        // The export folder is made here, the part folder is not: the tests find no part file in
        // it until the screen has saved one.
        QDir().mkpath(status->QuarnwIni.ExpPath);
        WorkStatus = status.get();
        // The default order-date range is derived from this clock, which is why the tests can
        // expect 2025/12/21 to 2026/01/20.
        TfrmOrderedGet::setClock([] { return fixedNow(); });
        // Records the proposed path and answers with savePath. An empty proposedSave afterwards
        // therefore means that the save dialog was not reached.
        TfrmOrderedGet::setSaveAsker([this](QWidget *, const QString &proposed, const QString &) {
            proposedSave = proposed;
            return savePath;
        });
    }
    void TearDown() override
    {
        // The form goes first, while the work status and the application context it runs on still
        // exist.
        form.reset();
        // These hooks are static and hold lambdas that capture the fixture or locals of a test.
        // Left installed, they would point at destroyed objects in the next test.
        TfrmOrderedGet::setClock({});
        TfrmOrderedGet::setSaveAsker({});
        TfrmOrderedGet::setPasswordAsker({});
        TfrmOrderedGet::setDrawingMaker({});
        // WorkStatus is a plain pointer to the object that status owns, so it is cleared before
        // that object is destroyed.
        WorkStatus = nullptr;
        status.reset();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnAppContext::setInstance(nullptr);
        RemoteDbTest::TearDown();
    }

    // Answers the next login dialogs as a user would: types the ID and password and logs in,
    // or cancels when id is empty.
    void answerLogins(QStringList ids, QStringList passwords)
    {
        // The login dialog is modal and blocks its caller, so the answers come from a timer that
        // runs inside the dialog's own event loop. It looks every 20 ms for an active login
        // dialog.
        auto *poll = new QTimer(qApp);
        poll->setInterval(20);
        // The lists are captured by copy and used up from the front, one entry for each answer.
        // Every non-empty ID needs a password of its own; an empty ID takes none.
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, ids, passwords]() mutable {
            auto *dlg = qobject_cast<TfrmZOXLogin *>(QApplication::activeModalWidget());
            // The property marks a dialog as already dealt with. Without it, a tick that arrives
            // while the click below is still being processed would answer the same dialog a second
            // time.
            if (!dlg || !dlg->isVisible() || dlg->property("answered").toBool())
                return;
            dlg->setProperty("answered", true);
            // Counts answers rather than dialogs: one that stays open after a refusal counts again
            // when it is cancelled.
            ++loginsShown;
            // A list that has run out cancels just as an empty ID does, so a dialog still open
            // after the last answer gets closed.
            if (ids.isEmpty() || ids.first().isEmpty()) {
                if (!ids.isEmpty())
                    ids.removeFirst();
                dlg->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
            } else {
                dlg->findChild<QLineEdit *>(QStringLiteral("edtID"))->setText(ids.takeFirst());
                dlg->findChild<QLineEdit *>(QStringLiteral("edtPW"))->setText(passwords.takeFirst());
                dlg->findChild<QPushButton *>(QStringLiteral("btnLogin"))->click();
                // A refused check leaves the dialog open: the next answer cancels it.
                if (dlg->isVisible()) {
                    // Clearing the mark lets the next tick take the same dialog again.
                    dlg->setProperty("answered", false);
                }
            }
            // The timer lives on while answers are left, so one call can serve logins that come up
            // at different points of a test. With { "zox-user", "" } the first is filled in and
            // the second is cancelled.
            if (ids.isEmpty() && !dlg->isVisible())
                poll->deleteLater();
        });
        poll->start();
    }
    void open()
    {
        form = std::make_unique<TfrmOrderedGet>();
        form->resize(1100, 700);
        form->show();
    }
    // Shows the screen and waits for its login to be answered.
    void openLoggedIn()
    {
        // The answers have to be ready before the screen opens, since the login comes up as part
        // of opening it.
        answerLogins({ QStringLiteral("zox-user") }, { QStringLiteral("zox-pass") });
        open();
        QDeadlineTimer deadline(10000);
        // A filled customer code is the sign that the login has gone through; the wait gives up
        // after ten seconds and the check below then reports the messages shown.
        while (!deadline.hasExpired() && edit("edtTokucd")->text().isEmpty())
            QTest::qWait(20);
        ASSERT_EQ(edit("edtTokucd")->text(), QStringLiteral("100001")) << texts().join(u'|').toStdString();
    }
    // The helpers find controls by object name, so renaming a control in the form breaks these
    // tests. A name that does not exist yields a null pointer.
    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(QLatin1String(name)); }
    void click(const char *name) { form->findChild<QPushButton *>(QLatin1String(name))->click(); }
    QTreeWidget *list() { return form->findChild<QTreeWidget *>(QStringLiteral("lvOrderedList")); }
    QString result() { return form->findChild<QLabel *>(QStringLiteral("lblResult"))->text(); }
    QStringList texts() { return TQuarnMessageDlg::shownTexts(); }

    TQuarnAppContext ctx;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmOrderedGet> form;
    QString savePath, proposedSave;
    int loginsShown = 0;
};

TEST_F(OrderedGetScreenTest, AfterTheLoginTheLastMonthsOrdersAreListedExportedAndMadeIntoPartFiles)
{
    openLoggedIn();
    EXPECT_EQ(edit("edtShamei")->text(), QStringLiteral("株式会社見本機械"));
    EXPECT_EQ(edit("edtMisdayFrom")->text(), QStringLiteral("2025/12/21"));
    EXPECT_EQ(edit("edtMisdayTo")->text(), QStringLiteral("2026/01/20"));
    // Before a search there are no rows to work on, so the buttons that need them are disabled.
    for (const char *b : { "sbtnExport", "sbtnImport", "sbtnSelAll", "sbtnPewview" })
        EXPECT_FALSE(form->findChild<QPushButton *>(QLatin1String(b))->isEnabled()) << b;

    click("sbtnKensaku");
    ASSERT_EQ(list()->topLevelItemCount(), 13) << texts().join(u'|').toStdString();
    EXPECT_EQ(result(), QStringLiteral("13件が一致しました"));
    const QTreeWidgetItem *first = list()->topLevelItem(0);
    const QStringList firstRow { first->text(1), first->text(2), first->text(3), first->text(4), first->text(5),
        first->text(6), first->text(7), first->text(8) };
    EXPECT_EQ(firstRow,
        (QStringList { QStringLiteral("受注"), QStringLiteral("規格品"), QStringLiteral("PO-2001"),
            QStringLiteral("SFS-S45C-D20-L200"), QStringLiteral("SFS-S45C-D20-L200"), QStringLiteral("5"),
            QStringLiteral("2026/01/18"), QStringLiteral("2026/01/23") }));
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);

    // Answered No, the export and the part-data generation do nothing.
    savePath = tempPath(QStringLiteral("export/history"));
    // This answer holds for one question; after it the default Yes applies again.
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    click("sbtnExport");
    EXPECT_TRUE(proposedSave.isEmpty());
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    click("sbtnImport");
    // With No the question is the end of it, and no part file may have been written.
    EXPECT_TRUE(QDir(status->QuarnwIni.QmfPath).entryList({ QStringLiteral("*.qmf") }).isEmpty());
    // Dropping the two refused questions makes the next export's texts start at position 0.
    TQuarnMessageDlg::clearShownTexts();

    // Nothing ticked: the export ticks every row first.
    click("sbtnExport");
    EXPECT_EQ(proposedSave, QDir(status->QuarnwIni.ExpPath).filePath(QStringLiteral("発注実績リスト.CSV")));
    EXPECT_EQ(texts().value(0), QStringLiteral("チェックした検索結果をＣＳＶデータ出力します。"));
    EXPECT_EQ(texts().value(1), QStringLiteral("13件を出力しました。"));
    EXPECT_TRUE(form->FEdited);
    // savePath was given without an extension; the screen has to add .CSV itself.
    QFile csv(savePath + QStringLiteral(".CSV"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = Cp932::decode(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One heading line and 13 rows, which also proves that an export with nothing ticked takes the
    // whole list.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0],
        QStringLiteral(
            "\"状況\",\"種別\",\"お客様注文番号\",\"発注型式\",\"内部コード\",\"数量\",\"注文日\",\"出荷日\""));
    // Quotes inside a field are doubled: the order number PO-"A"-7 is written as "PO-""A""-7".
    EXPECT_TRUE(lines.contains(QStringLiteral("\"受注\",\"規格品\",\"PO-\"\"A\"\"-7\",\"PLA-SS400-T6-A50-B40\",\"PLA-"
                                              "SS400-T6-A50-B40\",\"12\",\"2026/01/16\",\"2026/01/21\"")));

    // Two rows ticked: a part file each, read back through the part-file classes.
    TQuarnMessageDlg::clearShownTexts();
    // The button goes by the state of the first row. The export has just ticked all 13, so this
    // click clears them, and the two ticks below are then the only ones.
    click("sbtnSelAll"); // the first row is ticked: every row goes off
    list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    list()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    click("sbtnImport");
    EXPECT_EQ(texts().value(0),
        QStringLiteral("チェックした検索結果を元にQuarn部品データを生成して保存します。\n部品保存先：")
            + status->QuarnwIni.QmfPath);
    EXPECT_EQ(
        texts().value(1), QStringLiteral("2件の部品データを保存しました。\n部品保存先：") + status->QuarnwIni.QmfPath);
    TQuarnQMF qmf;
    // The file is named after the ordered type, with IMPORT_ in front, and not after the internal
    // code.
    ASSERT_TRUE(qmf.SetFilePath(status->QuarnwIni.QmfPath + QStringLiteral("/IMPORT_J8-SFJ-26000001.qmf")));
    TVaskFILE file;
    qmf.GetFileData(file);
    // The two codes of the row go to different fields: the ordered type to MirvTanCode, the
    // internal code to SinaCD.
    EXPECT_EQ(file.PartsRec.value(0).MirvTanCode.toString(), QStringLiteral("J8-SFJ-26000001"));
    EXPECT_EQ(file.PartsRec.value(0).SinaCD.toString(), QStringLiteral("SFJ10-100-M5-KC5"));
    EXPECT_EQ(int(file.PartsRec.value(0).Suryo.value), 2);
    EXPECT_TRUE(QFileInfo::exists(status->QuarnwIni.QmfPath + QStringLiteral("/IMPORT_PLA-SS400-T6-A50-B40.qmf")));
    // Both flags have to be released once the parts are saved, or the screen would stay busy.
    EXPECT_FALSE(form->isWorking());
    EXPECT_FALSE(form->FWaiting);

    // The history tab as a build artefact, for a person to look at.
    const QString dir = QStringLiteral(QUARN_BINARY_DIR "/test-artefacts");
    // The folder must exist first, because saving an image does not create it.
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + QStringLiteral("/orderedget-history.png")));
}

TEST_F(OrderedGetScreenTest, ARefusedOrCancelledLoginSearchesNothing)
{
    // The first login gets a wrong password. The empty second ID is kept for the login that the
    // search asks for later.
    answerLogins({ QStringLiteral("zox-user"), QString() }, { QStringLiteral("wrong") });
    open();
    QDeadlineTimer deadline(10000);
    // A refusal fills no field, so the wait is for its message instead of for the customer code.
    while (!deadline.hasExpired() && texts().isEmpty())
        QTest::qWait(20);
    EXPECT_EQ(loginsShown, 1);
    EXPECT_TRUE(edit("edtTokucd")->text().isEmpty());
    EXPECT_EQ(texts(),
        QStringList {
            QStringLiteral("認証に失敗しました。\n注文実績確認は、「ＺＯＸ利用登録メンバー」のみご利用可能です。\n"
                           "ログインID又はパスワードをお確かめください") });

    // The search asks for the login again; cancelled, nothing is searched and nothing said.
    click("sbtnKensaku");
    // The login runs inside the click, so its answer has been counted by the time the click
    // returns.
    EXPECT_EQ(loginsShown, 2);
    EXPECT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(result().isEmpty());
}

TEST_F(OrderedGetScreenTest, ConditionsAreCheckedBeforeAnything)
{
    openLoggedIn();
    TQuarnMessageDlg::clearShownTexts();
    // The login leaves a month of order dates filled in, which would already count as a condition.
    edit("edtMisdayFrom")->clear();
    edit("edtMisdayTo")->clear();
    click("sbtnKensaku");
    EXPECT_EQ(
        texts(), QStringList { QStringLiteral("条件が何も設定されていません。少なくとも一つの条件指定が必要です。") });
    // One end of the shipping range is a condition, but not a usable period, so a different
    // message follows. It is the second text because the first has not been cleared.
    edit("edtShukkaFrom")->setText(QStringLiteral("2026/01/01"));
    click("sbtnKensaku");
    EXPECT_EQ(texts().value(1),
        QStringLiteral("注文日の（？？～？？）又は、出荷日の（？？～？？）\nいずれかの指定が必要です。"));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

TEST_F(OrderedGetScreenTest, OnlyAnAdministratorWithTheInstallationsPasswordUnlocksTheCustomerCode)
{
    openLoggedIn();
    int asked = 0;
    QString answer;
    // The lambda reads answer at the time of the call, so assigning the variable below changes the
    // next password typed.
    TfrmOrderedGet::setPasswordAsker([&](QWidget *) {
        ++asked;
        return answer;
    });
    QLineEdit *toku = edit("edtTokucd");
    // The unlock is hidden behind a click with Shift, Ctrl and Alt held together.
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mouseClick(toku, Qt::LeftButton, all);
    EXPECT_EQ(asked, 0); // not an administrator: not even offered
    EXPECT_TRUE(toku->isReadOnly());

    host->machineWriter.writeString(QuarnRegKey, QStringLiteral("Admin_Level"), AdminLevelValue);
    host->machineWriter.writeString(
        QuarnRegKey, QStringLiteral("OrderedGet_AdminPW"), QStringLiteral("install-secret"));
    // The status was built in SetUp before these values existed, so it has to read the registry
    // again to know the administrator level.
    status->ReadReg();
    ASSERT_TRUE(status->isAdmin());
    answer = DefaultOrderedGetAdminPW; // the shipped default no longer opens this installation
    QTest::mouseClick(toku, Qt::LeftButton, all);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(toku->isReadOnly());

    answer = QStringLiteral("install-secret");
    QTest::mouseClick(toku, Qt::LeftButton, all);
    EXPECT_FALSE(toku->isReadOnly());
    // Unlocking empties the code and the company name, so the logged-in customer's name cannot
    // stand beside another customer's code.
    EXPECT_TRUE(toku->text().isEmpty());
    EXPECT_TRUE(edit("edtShamei")->text().isEmpty());
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("plLog"))->isVisible());

    // With the field open, the search uses the typed customer instead of the one who logged in.
    toku->setText(QStringLiteral("100003"));
    click("sbtnKensaku");
    ASSERT_EQ(list()->topLevelItemCount(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(list()->topLevelItem(0)->text(3), QStringLiteral("NS-3001"));
}

TEST_F(OrderedGetScreenTest, TheTabIsBusyWhileTheListFillsAndWhileADrawingIsMade)
{
    openLoggedIn();
    bool busyWhileFilling = false;
    // A zero timer fires when events are next processed. The click is synchronous, so the flag can
    // be seen as set only if the filling itself processes events.
    QTimer::singleShot(0, form.get(), [&] { busyWhileFilling = form->FWaiting; });
    click("sbtnKensaku");
    ASSERT_GT(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(busyWhileFilling);
    EXPECT_FALSE(form->FWaiting);

    QStringList drawn;
    bool busyWhileDrawing = false;
    // Stands in for the drawing and notes the busy flag while the screen is waiting for it to
    // return.
    TfrmOrderedGet::setDrawingMaker([&](const QString &code, const QString &internal) {
        busyWhileDrawing = form->FWaiting;
        drawn << code << internal;
    });
    // The preview works on the current row; no row is ticked here.
    list()->setCurrentItem(list()->topLevelItem(1));
    click("sbtnPewview");
    EXPECT_EQ(drawn, (QStringList { QStringLiteral("J8-SFJ-26000001"), QStringLiteral("SFJ10-100-M5-KC5") }));
    EXPECT_TRUE(busyWhileDrawing);
    EXPECT_FALSE(form->FWaiting);
}

TEST_F(OrderedGetScreenTest, AColumnClickSortsQuantitiesAsNumbersAndTicksFollowTheSelection)
{
    openLoggedIn();
    click("sbtnKensaku");
    ASSERT_EQ(list()->topLevelItemCount(), 13);
    QHeaderView *header = list()->header();
    // Emitting the header's signal has the effect of a click on the column without needing its
    // position on the screen.
    emit header->sectionClicked(TfrmOrderedGet::colSuryo);
    QStringList quantities;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        quantities << list()->topLevelItem(i)->text(TfrmOrderedGet::colSuryo);
    EXPECT_EQ(quantities.first(), QStringLiteral("1"));
    // Compared as text, 30 would come before 5 and could not be last.
    EXPECT_EQ(quantities.last(), QStringLiteral("30")); // 30 after 5 and 12: by number
    // A second click on the same column turns the order round.
    emit header->sectionClicked(TfrmOrderedGet::colSuryo);
    EXPECT_EQ(list()->topLevelItem(0)->text(TfrmOrderedGet::colSuryo), QStringLiteral("30"));

    QTreeWidgetItem *row = list()->topLevelItem(3);
    // Ticking a row by code must also select it, as the next check shows.
    row->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(row->isSelected());
    // The fourth row is ticked, yet the first one alone decides which way the button goes.
    click("sbtnSelAll"); // the first row is not ticked: every row is ticked
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        EXPECT_EQ(list()->topLevelItem(i)->checkState(0), Qt::Checked) << i;
    EXPECT_EQ(form->CheckedRows().size(), 13);
}

} // namespace
