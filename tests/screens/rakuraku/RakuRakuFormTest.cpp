// The standard check tab offscreen, with the real KeldCheck and the sample catalogue in
// a throw-away installation, and the real sample database for design codes.

#include "UnitRakuRaku.h"

#include "Cp932.h"
#include "KeldTestRoot.h"
#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "RakuRakuCheck.h"
#include "RemoteDbTest.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture with a fresh installation and a shown form for each test. The application context is a
// member registered by its address, so TearDown has to take it out before the fixture goes.
class RakuRakuFormTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        install = std::make_unique<KeldTestRoot>(tempPath(QStringLiteral("root")));
        // The program folder and the context are in place before the form is built, so its
        // constructor already sees the throw-away installation.
        QuarnPaths::setProgramFolder(install->root);
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        form = std::make_unique<TfrmRakuRaku>();
        form->show();
    }
    void TearDown() override
    {
        // The form is destroyed first, while the context and the program folder it was working
        // with are still set.
        form.reset();
        // This hook is static and may hold references to a test's locals, so it must not survive
        // the test.
        TfrmRakuRaku::ChooseSaveFile = {};
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnAppContext::setInstance(nullptr);
        QuarnPaths::setProgramFolder(QString());
        RemoteDbTest::TearDown();
    }
    // Finds a child by type and name. It uses EXPECT because an ASSERT cannot stand in a function
    // that returns a value; the name is reported, and the null pointer is still returned.
    template <typename T> T *at(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTreeWidget *list() { return at<QTreeWidget>("lvPartsList"); }
    // Gives the texts of one row in column order: number, result mark, code, product name, page
    // and message. The row must exist, so tests check the row count first where it is in question.
    QStringList row(int i)
    {
        QStringList texts;
        for (int c = 0; c < TfrmRakuRaku::ColumnCount; ++c)
            texts << list()->topLevelItem(i)->text(c);
        return texts;
    }
    // Loads the list through the clipboard and the form's own button, so the reading of codes is
    // part of each test that uses it.
    void paste(const QStringList &codes)
    {
        QGuiApplication::clipboard()->setText(codes.join(QStringLiteral("\r\n")));
        at<QPushButton>("btnClip")->click();
    }
    // Turns CRLF into LF so that label texts can be compared whichever line end they use.
    static QString shown(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

    std::unique_ptr<KeldTestRoot> install;
    TQuarnAppContext ctx;
    std::unique_ptr<TfrmRakuRaku> form;
};

TEST_F(RakuRakuFormTest, BatchOfSampleCodesGivesTheExpectedRows)
{
    // One code for each outcome: in range, out of range, unknown shape, discontinued material, no
    // type, and a design code.
    paste({ QStringLiteral("PLA-SS400-T10-A100-B50"), QStringLiteral("PLA-SS400-T10-A1200-B50"),
        QStringLiteral("PLX-SS400"), QStringLiteral("PLA-SS41-T10"), QStringLiteral("-SS400"),
        QStringLiteral("J8-PLA-26000001") });
    ASSERT_EQ(list()->topLevelItemCount(), 6);
    EXPECT_EQ(at<QLabel>("lbTotal")->text(), QLatin1String("6"));
    EXPECT_TRUE(at<QPushButton>("btnStartCheck")->isEnabled());

    // The click returns only when the whole batch is through, so the rows can be read straight
    // away.
    at<QPushButton>("btnStartCheck")->click();
    EXPECT_EQ(
        row(0), (QStringList { "1", "○", "PLA-SS400-T10-A100-B50", "平板プレート", "101", "規格内です(Code=0)" }));
    // A1200 lies outside 10 to 1000. The product name and page are filled in all the same, because
    // this code got as far as the drawing program.
    EXPECT_EQ(row(1),
        (QStringList { "2", "×", "PLA-SS400-T10-A1200-B50", "平板プレート", "101",
            "A1200はカタログ範囲（10～1000）外です(Code=22)" }));
    // A code refused by the rule check has no product name and no page, since the drawing program
    // was not asked.
    EXPECT_EQ(row(2), (QStringList { "3", "×", "PLX-SS400", "", "", "ご指定の形状 PLX は、ご利用できません。" }));
    EXPECT_EQ(row(3),
        (QStringList { "4", "×", "PLA-SS41-T10", "", "",
            "ご指定の商品 PLA-SS41 の指定材質は廃止となっております。詳しくは" + RakuSupportName
                + "までお問い合わせ下さい。" }));
    EXPECT_EQ(row(4), (QStringList { "5", "×", "-SS400", "", "", "ご指定の形状  は、ご利用できません。" }));
    // A design code in the list is checked as typed, without looking up its catalogue code.
    EXPECT_EQ(row(5).value(1), QStringLiteral("×"));
    // The part before the first hyphen is taken as the type, so J8 is reported as an unknown
    // shape.
    EXPECT_EQ(row(5).value(5), QStringLiteral("ご指定の形状 J8 は、ご利用できません。"));
    // Rows that reached the drawing program are unchecked; the others stay checked.
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list()->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("チェックを完了しました")));
    EXPECT_TRUE(at<QPushButton>("btnSaveRes")->isEnabled());
    EXPECT_FALSE(form->FWaiting);

    // The row tools follow the selected row's result.
    list()->topLevelItem(0)->setSelected(true);
    // Row 0 passed, so its drawing can be asked for; row 1 failed and the same button is off.
    EXPECT_TRUE(at<QPushButton>("btnZumen2")->isEnabled());
    // Cleared first so that exactly one row is selected in the next step.
    list()->clearSelection();
    list()->topLevelItem(1)->setSelected(true);
    EXPECT_FALSE(at<QPushButton>("btnZumen2")->isEnabled());

    // Results: the checked rows, here after unchecking row 1 of the still checked ones.
    QString saved;
    TfrmRakuRaku::ChooseSaveFile = [&](QWidget *, const QString &proposed) {
        EXPECT_EQ(proposed, QStringLiteral("楽々チェック結果.CSV"));
        // The path is returned to the form and kept in saved, so that the test can read the file
        // afterwards.
        return saved = tempPath(QStringLiteral("res.CSV"));
    };
    at<QPushButton>("btnSaveRes")->click();
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = Cp932::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One heading and four rows: of the six, indexes 0 and 1 were unchecked by the run, which
    // leaves 2 to 5.
    EXPECT_EQ(lines.size(), 1 + 4);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("4件を出力しました。")));
}

TEST_F(RakuRakuFormTest, TheTabIsBusyForTheWholeRunAndEscStopsIt)
{
    paste({ QStringLiteral("PLA-SS400-T10-A100-B50"), QStringLiteral("PLH-SS400-T10-A100-B50-D10"),
        QStringLiteral("PLA-SS400-T10-A200-B50") });
    // Both start with the value opposite to the expected one, so the test fails if the timer code
    // never ran.
    bool busyDuringRun = false, closedDuringRun = true;
    // Runs while the batch serves events after its first code.
    QTimer::singleShot(0, form.get(), [&] {
        busyDuringRun = form->FWaiting && form->FisChecking;
        // close() returns false when the form refuses, which it must do while a batch is running.
        closedDuringRun = form->close();
        // The window is made active and the list focused first, so that Esc arrives as it would
        // from a user working in the list.
        QApplication::setActiveWindow(form.get());
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Escape);
    });
    at<QPushButton>("btnStartCheck")->click();
    EXPECT_TRUE(busyDuringRun);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("処理を中止しました")));
    // A stopped run must not report completion as well.
    EXPECT_FALSE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("チェックを完了しました")));
    // The first code was done before events were served and keeps its result. The third has an
    // empty mark, which shows that the batch ended early.
    EXPECT_EQ(row(0).value(1), QStringLiteral("○"));
    EXPECT_EQ(row(2).value(1), QString()); // not reached
    EXPECT_FALSE(form->FWaiting);
    EXPECT_FALSE(form->FisChecking);
    // The same call that was refused during the run succeeds once both flags are down again.
    EXPECT_TRUE(form->close());
}

TEST_F(RakuRakuFormTest, NoCheckedRowAsksToCheckOne)
{
    paste({ QStringLiteral("PLA-SS400-T10-A100-B50") });
    // Pasted rows start out checked, so one click on this button unchecks them all.
    at<QPushButton>("btnSelAll")->click();
    at<QPushButton>("btnStartCheck")->click();
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts().contains(QStringLiteral("チェックする対象レコードを選択チェックしてください")));
    EXPECT_EQ(row(0).value(1), QString());
    // The refused start leaves the button usable, so the user can check a row and try again.
    EXPECT_TRUE(at<QPushButton>("btnStartCheck")->isEnabled());
}

TEST_F(RakuRakuFormTest, AFileOf1200LinesLoads999RowsWithTheWarning)
{
    // The code is the second field here and the first line is a title, so both settings on the
    // form must be changed before the file is read.
    QByteArray bytes = Cp932::encode(QStringLiteral("番号,型式\r\n"));
    for (int i = 1; i <= 1200; ++i)
        bytes += QStringLiteral("%1,PLA-SS400-T10-A%1-B50\r\n").arg(i).toLatin1();
    const QString path = tempPath(QStringLiteral("list.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The two controls are set through Qt properties by name, which needs no knowledge of their
    // exact widget classes.
    form->findChild<QWidget *>(QStringLiteral("cbxTitle"))->setProperty("checked", true);
    form->findChild<QWidget *>(QStringLiteral("sedtNo"))->setProperty("value", 2);
    form->ReadCodeFile(path);
    ASSERT_EQ(list()->topLevelItemCount(), 999);
    // The first three columns are number, result and code. The result is empty because nothing has
    // been checked yet.
    EXPECT_EQ(row(998).mid(0, 3), (QStringList { "999", "", "PLA-SS400-T10-A999-B50" }));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("一度に処理できる件数は、999件までです")));
    EXPECT_EQ(at<QLabel>("lbTotal")->text(), QLatin1String("999"));

    // Sorting by the number column goes by value, and back.
    form->SortByColumn(0);
    EXPECT_EQ(row(0).value(0), QLatin1String("1"));
    // A second call for the same column turns the order round, so 999 comes first.
    form->SortByColumn(0);
    EXPECT_EQ(row(0).value(0), QLatin1String("999"));
}

TEST_F(RakuRakuFormTest, ASingleDesignCodeIsCheckedByItsCatalogueCode)
{
    runBatch({ QStringLiteral("INSERT INTO ORNIXDRAW (KBN,SINACD,SCATALOG,DELFLG,MUKOU) VALUES "
                              "('942','J8-PLA-26000077','PLA-SS400-T10-A100-B50','0','0')") });
    at<QLineEdit>("edtSinacd")->setText(QStringLiteral("j8-pla-26000077"));
    // Small letters become capitals in the field itself, even when the text is set by code.
    EXPECT_EQ(at<QLineEdit>("edtSinacd")->text(), QLatin1String("J8-PLA-26000077"));
    at<QPushButton>("btnCheck")->click();
    // The inserted row leads to PLA-SS400-T10-A100-B50, which is in range, hence Code=0. The
    // batch, by contrast, refuses a design code as an unknown shape.
    EXPECT_EQ(shown(at<QLabel>("lbCheckRes")->text()), QStringLiteral("チェックＯＫ\n規格内です(Code=0)"));
    EXPECT_EQ(at<QLabel>("lbSinaname")->text(), QStringLiteral("平板プレート  (101ページ)"));
    EXPECT_TRUE(at<QPushButton>("btnZumen")->isEnabled());
    // isHidden() asks about the button's own state, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(at<QPushButton>("btnNG")->isHidden());

    // An unknown design code and a failing rule are refused before the drawing program.
    at<QLineEdit>("edtSinacd")->setText(QStringLiteral("J8-PLA-99999999"));
    // A new code makes the earlier result void, so the drawing button goes off before the next
    // check.
    EXPECT_FALSE(at<QPushButton>("btnZumen")->isEnabled());
    at<QPushButton>("btnCheck")->click();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("型式が不正です")));
    at<QLineEdit>("edtSinacd")->setText(QStringLiteral("PLX-SS400"));
    at<QPushButton>("btnCheck")->click();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("ご指定の形状 PLX は、ご利用できません。")));
}

TEST_F(RakuRakuFormTest, RowToolsRedesignInAPartDesignTabAndPriceNeedsTheInternet)
{
    QStringList designed;
    // Records the first argument and returns a plain form, so no real part-design window is
    // needed. The lambda refers to the local list, so the registration has to be removed before
    // the test ends.
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmVask"), [&](TfrmQuarnWork *owner, const QStringList &args) {
        designed << args.value(0);
        return new TQuarnCustomForm(owner);
    });
    QWidget mainWindow;
    TfrmQuarnWork *work = TfrmQuarnWork::ShowWork(&mainWindow);
    // Set to the other mode first, so that the change to tSinacd made by the redesign can be seen.
    work->setVASK_QueryMode(tCatalogcd);
    paste({ QStringLiteral("PLA-SS400-T10-A100-B50") });
    at<QPushButton>("btnStartCheck")->click();
    list()->topLevelItem(0)->setSelected(true);
    // ASSERT, because a click on a disabled button does nothing and the checks below would then
    // fail for a misleading reason.
    ASSERT_TRUE(at<QPushButton>("btnNG2")->isEnabled());
    at<QPushButton>("btnNG2")->click();
    EXPECT_EQ(designed, QStringList { QStringLiteral("PLA-SS400-T10-A100-B50") });
    EXPECT_EQ(work->VASK_QueryMode(), tSinacd);

    // Without a work status the program is offline: the price says so and asks nothing else.
    TQuarnMessageDlg::clearShownTexts();
    at<QPushButton>("btnKaKaku2")->click();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("インターネットに接続できませんでした。\nこの機能をご利用になるには、インターネッ"
                                     "トに接続する必要があります。") });
    // The work window is deleted before mainWindow leaves scope. Deferred deletions are then
    // delivered by hand, as no event loop runs here, and only then are the registrations dropped.
    delete frmQuarnWork;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmQuarnWork::UnregisterTaskForms();
}

TEST_F(RakuRakuFormTest, WorkWindowOpensTheRegisteredForm)
{
    // The fixture's own form is destroyed first, so the form examined below can only be the one
    // the work window opens.
    form.reset();
    RegisterRakuRakuTaskForm();
    QWidget mainWindow;
    TQuarnCustomForm *opened = TfrmQuarnWork::ShowWork(&mainWindow)->OpenRakuRaku(nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, frmRakuRaku);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("設計済部品規格チェック・出力"));
    delete frmQuarnWork;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmQuarnWork::UnregisterTaskForms();
    // The global must be null again once the form is gone. This holds only after the deferred
    // deletions above have been delivered.
    EXPECT_EQ(frmRakuRaku, nullptr);
}

} // namespace
