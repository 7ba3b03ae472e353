/*
 * Runs the check form for J8- and W9- codes against a test database, with the check, the price
 * request and document opening replaced by lambdas. A typed code leads to its ORNIXDRAW row, and
 * the SCATALOG value of that row is what the check routine receives; the outcome is read from the
 * slot's edits, buttons and SlotParts. The lambdas log to checked, priced and opened and answer
 * with checkResult and checkMessage, so a test sets those before it clicks. Two tests drop the
 * standalone form and open the registered one in the work window, one of them with the form's own
 * check routine.
 */
#include "J8W9Check.h"

#include "KeldTestRoot.h"
#include "NestedWait.h"

#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "RemoteDbTest.h"
#include "WorkStatusFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Widgets of a slot are named by a base name plus the slot number, such as edtSinacd1. The helpers
// build these names, and slots count from 1.
class J8W9CheckTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        const QString from = QStringLiteral(QUARN_SAMPLE_DIR "/quarndb/");
        const QString to = tempPath(QStringLiteral("quarndb")) + u'/';
        QDir().mkpath(to);
        // QFile::copy does not overwrite, so the target folder has to start without these files.
        // The tests work on the copy and leave the sample as it is.
        for (const QString &name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + name, to + name));
        QuarnPaths::setProgramFolder(tempPath() + u'/');
        ctx.openDocument = [this](const QString &what) { opened << what; };
        // The global points at a member of this fixture, so TearDown has to take it back before
        // the fixture is destroyed.
        TQuarnAppContext::setInstance(&ctx);
        status = std::make_unique<TestWorkStatus>(tempPath(QStringLiteral("status")));
        TQuarnMessageDlg::clearShownTexts();
        // Message boxes answer themselves, as a real one would hold up the test.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        // The routine is static and captures this fixture, so it must be cleared in TearDown.
        // Members are read when it is called, which lets a test change the answer after the form
        // exists.
        TfrmJ8W9Check::SetCheckRoutine([this](const QString &catalogCode, QString &message) {
            checked << catalogCode;
            message = checkMessage;
            return checkResult;
        });
        TfrmJ8W9Check::SetPriceRoutine([this](TVaskFILERec &records, QString &message, QString &, QString &) {
            // value(0) gives an empty record for an empty list, so a request without parts would
            // be logged as an empty code and fail the comparison.
            priced << records.value(0).PartsRec.value(0).CatalogCD.toString();
            message = QStringLiteral("価格を取得できませんでした。");
            return -1;
        });
        // Created last, because the constructor already reads settings from the context.
        form = std::make_unique<TfrmJ8W9Check>();
    }
    void TearDown() override
    {
        // The form goes first, while the context, the status and the routines it uses still stand.
        form.reset();
        delete frmQuarnWork;
        // Carries out pending deferred deletes before the context is withdrawn below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmQuarnWork::UnregisterTaskForms();
        TfrmJ8W9Check::SetCheckRoutine({});
        TfrmJ8W9Check::SetPriceRoutine({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnAppContext::setInstance(nullptr);
        QuarnPaths::setProgramFolder(QString());
        status.reset();
        RemoteDbTest::TearDown();
    }

    // Kind 942 is what the form accepts as a design; passing another kind makes a row that the
    // lookup must ignore. SINACD is the typed code and SCATALOG the catalogue code behind it.
    static void addDesign(const QString &sinacd, const QString &catalog, const QString &kbn = QStringLiteral("942"))
    {
        runBatch({ QStringLiteral("INSERT INTO ORNIXDRAW (KBN,SINACD,SINANM,SCATALOG,ERRKBN,MUKOU) VALUES (")
            + SqlQuote(kbn) + u',' + SqlQuote(sinacd) + QStringLiteral(",'平板プレート　追加工',") + SqlQuote(catalog)
            + QStringLiteral(",'0','0')") });
    }
    template <typename T> T *at(const char *name, int slot)
    {
        // A missing widget is reported with its name and slot, but the null pointer is still
        // returned.
        T *w = form->findChild<T *>(QLatin1String(name) + QString::number(slot));
        EXPECT_NE(w, nullptr) << name << slot;
        return w;
    }
    QString text(const char *name, int slot) { return at<QLineEdit>(name, slot)->text(); }
    // The text has to come first: the check button of an empty slot is disabled, and click() on a
    // disabled button does nothing. The result can be read when this returns.
    void check(int slot, const QString &code)
    {
        at<QLineEdit>("edtSinacd", slot)->setText(code);
        at<QPushButton>("btnCheck", slot)->click();
    }
    // True only when all four are enabled. False therefore means that at least one is disabled,
    // not that all are.
    bool actionsEnabled(int slot)
    {
        return at<QPushButton>("btnKakaku", slot)->isEnabled() && at<QPushButton>("btnZumen", slot)->isEnabled()
            && at<QPushButton>("btnDXF", slot)->isEnabled() && at<QPushButton>("btnSave", slot)->isEnabled();
    }
    static QString shown(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

    TQuarnAppContext ctx;
    std::unique_ptr<TestWorkStatus> status;
    std::unique_ptr<TfrmJ8W9Check> form;
    QStringList opened, checked, priced;
    // 0 lets the check pass; with another value the form shows checkMessage as the result.
    int checkResult = 0;
    QString checkMessage;
};

TEST_F(J8W9CheckTest, CodesOfOtherKindsOrWithoutDesignAreRefusedWithoutCheck)
{
    // The code exists, but under another kind, so "not found" below shows that the lookup filters
    // by kind as well as by code.
    addDesign(QStringLiteral("J8-PLA-26000001"), QStringLiteral("PLA-100-50"), QStringLiteral("941"));
    const struct
    {
        const char *code;
        const char *result;
    } cases[] = {
        { "PLA-100-50", "【エラー】「J8-～」又は「W9-～」で始まる型式を指定してください。" },
        { "KELD-PLA-1", "【エラー】「J8-～」又は「W9-～」で始まる型式を指定してください。" },
        { "J8-PLA-99999999", "【エラー】型式は見つかりませんでした" },
        // a short code of another kind of row is not a design
        { "J8-PLA-26000001", "【エラー】型式は見つかりませんでした" },
        // a quote in the code stays inside the text value
        { "W9-A' OR '1'='1", "【エラー】型式は見つかりませんでした" },
    };
    // The first two codes fail on their prefix, the other three pass it and find no design. Slot 1
    // is used throughout, so each result must replace the one before.
    for (const auto &c : cases) {
        check(1, QString::fromUtf8(c.code));
        EXPECT_EQ(text("edtResult", 1), QString::fromUtf8(c.result)) << c.code;
        EXPECT_FALSE(actionsEnabled(1)) << c.code;
        EXPECT_TRUE(at<QPushButton>("btnCheck", 1)->isEnabled());
    }
    // None of the refused codes may reach the check routine, and the reasons appear in the slot
    // instead of a message box.
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(J8W9CheckTest, J8CodeShowsProductCheckAndCatalogueCodeBeforeShortening)
{
    addDesign(QStringLiteral("J8-PLA-26000007"), QStringLiteral("PLA-100-50-TPA3-HLA5"));
    // typed in lower case: the edit holds capitals
    check(2, QStringLiteral(" j8-pla-26000007 "));
    // The edit keeps the typed blanks and changes only the case. The blanks are removed for the
    // lookup, as SinaCD below shows.
    EXPECT_EQ(text("edtSinacd", 2), QStringLiteral(" J8-PLA-26000007 "));
    EXPECT_EQ(checked, QStringList { QStringLiteral("PLA-100-50-TPA3-HLA5") });
    EXPECT_EQ(text("edtResult", 2), QStringLiteral("検索完了！！"));
    // This name differs from the SINANM that addDesign stores, so it is not taken from that
    // column.
    EXPECT_EQ(text("edtSinaName", 2), QStringLiteral("平板プレート  (101ページ)"));
    // The number is the length of the catalogue code: PLA-100-50 has 10 characters, -TPA3 and
    // -HLA5 have 5 each, which makes 20.
    EXPECT_EQ(text("edtCatalogCode", 2), QStringLiteral("PLA-100-50-TPA3-HLA5   (20桁)"));
    EXPECT_EQ(at<QLabel>("lbCatalogCode", 2)->text(), QStringLiteral("PLA-100-50-TPA3-HLA5"));
    EXPECT_TRUE(actionsEnabled(2));
    const TVaskParts &p = form->SlotParts(2);
    EXPECT_EQ(p.SinaCD.toString(), QStringLiteral("J8-PLA-26000007"));
    // The code without its additions: -TPA3 and -HLA5 are cut off here, while CatalogCD keeps
    // them.
    EXPECT_EQ(p.QuarnCD.toString(), QStringLiteral("PLA-100-50"));
    EXPECT_EQ(p.CatalogCD.toString(), QStringLiteral("PLA-100-50-TPA3-HLA5"));
    EXPECT_EQ(p.MirvCode.toString(), QStringLiteral("PLA"));
    // For a J8 code the short code stays empty and SinaCD holds the typed code. The W9 test below
    // expects the opposite.
    EXPECT_TRUE(p.MirvTanCode.isEmpty());
    EXPECT_FALSE(p.isOrnix);
    EXPECT_EQ(p.Kind, u'1');

    // Editing the code again takes the actions away until the next check.
    at<QLineEdit>("edtSinacd", 2)->setText(QStringLiteral("J8-PLA-2600000"));
    EXPECT_FALSE(actionsEnabled(2));
}

// A long message and a long catalogue code show from their start with the whole text as hint;
// in a tab as wide as a work window the design code and the catalogue code before shortening
// fit whole.
TEST_F(J8W9CheckTest, LongResultsAndCatalogueCodesCanBeReadWhole)
{
    // Size and show come before measuring, since the layout gives the edits their real widths only
    // then.
    form->resize(900, 560);
    form->show();
    addDesign(QStringLiteral("J8-PLH-26000009"), QStringLiteral("PLH-SS400-T10-A100-B50-D10"));
    check(1, QStringLiteral("J8-PLH-26000009"));
    // This prefix is refused, which puts the long error text into slot 3, while slot 1 supplies
    // the long catalogue code.
    check(3, QStringLiteral("AB-1"));
    QLineEdit *code = at<QLineEdit>("edtCatalogCode", 1);
    for (QLineEdit *e : { at<QLineEdit>("edtResult", 3), code }) {
        ASSERT_FALSE(e->text().isEmpty()) << e->objectName().toStdString();
        // Setting a text leaves the cursor at its end, which would scroll a long text so that its
        // start is hidden.
        EXPECT_EQ(e->cursorPosition(), 0) << e->objectName().toStdString();
        EXPECT_EQ(e->toolTip(), e->text()) << e->objectName().toStdString();
    }
    // Compares the text width in pixels with the inside of the edit, less 8 pixels kept for its
    // inner margins.
    EXPECT_LE(code->fontMetrics().horizontalAdvance(code->text()), code->contentsRect().width() - 8);
    QLineEdit *typed = at<QLineEdit>("edtSinacd", 1);
    EXPECT_LE(typed->fontMetrics().horizontalAdvance(typed->text()), typed->contentsRect().width() - 8);
    // the hint goes with the text
    form->findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
    EXPECT_TRUE(code->toolTip().isEmpty());
}

// The support desk comes from the installation's settings; the sample installation names one.
TEST_F(J8W9CheckTest, SupportDeskOfTheInstallationShowsBelowTheOfflineNote)
{
    for (const char *name : { "lbSupportTel", "lbSupportFax", "lbSupportMail" }) {
        auto *label = form->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        // isHidden() is asked because the form is not shown here: isVisible() would be false for
        // each label, set or not.
        EXPECT_TRUE(label->isHidden()) << name; // none set
    }
    QFile sample(QStringLiteral(QUARN_SAMPLE_DIR "/Browser.ini"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    ctx.browserIni().setBytes(sample.readAll());
    // The labels are filled on construction, so the settings need a new form. The assignment
    // builds it before the old one is destroyed.
    form = std::make_unique<TfrmJ8W9Check>();
    auto *tel = form->findChild<QLabel *>(QStringLiteral("lbSupportTel"));
    auto *fax = form->findChild<QLabel *>(QStringLiteral("lbSupportFax"));
    auto *mail = form->findChild<QLabel *>(QStringLiteral("lbSupportMail"));
    EXPECT_EQ(tel->text(), QStringLiteral("TEL：0120-000-000"));
    EXPECT_EQ(fax->text(), QStringLiteral("FAX：0120-000-001"));
    EXPECT_TRUE(mail->text().contains(QStringLiteral(">support@korvel.example</a>")));
    for (QLabel *l : { tel, fax, mail })
        EXPECT_FALSE(l->isHidden());
    // Sends the signal that a click on the link would send. The link must reach openDocument
    // unchanged.
    emit mail->linkActivated(QStringLiteral("mailto:support@korvel.example"));
    EXPECT_EQ(opened, QStringList { QStringLiteral("mailto:support@korvel.example") });
}

TEST_F(J8W9CheckTest, BatchCheckRunsEverySlotWithACode)
{
    addDesign(QStringLiteral("J8-PLA-26000011"), QStringLiteral("PLA-100-50"));
    addDesign(QStringLiteral("W9-PLA-26000012"), QStringLiteral("PLA-100-60-HLA2"));
    // Slots 1, 3 and 5 are filled and 2 and 4 left empty, so the run has to pass over gaps. The
    // last code has a wrong prefix.
    at<QLineEdit>("edtSinacd", 1)->setText(QStringLiteral("J8-PLA-26000011"));
    at<QLineEdit>("edtSinacd", 3)->setText(QStringLiteral("W9-PLA-26000012"));
    at<QLineEdit>("edtSinacd", 5)->setText(QStringLiteral("X-1"));
    form->findChild<QPushButton *>(QStringLiteral("sbtnIkkatu"))->click();
    // Two calls in slot order for three codes: slot 5 is refused before the routine is called.
    EXPECT_EQ(checked, (QStringList { QStringLiteral("PLA-100-50"), QStringLiteral("PLA-100-60-HLA2") }));
    EXPECT_EQ(text("edtResult", 1), QStringLiteral("検索完了！！"));
    // An empty slot is skipped without an error text.
    EXPECT_TRUE(text("edtResult", 2).isEmpty());
    EXPECT_EQ(text("edtResult", 3), QStringLiteral("検索完了！！"));
    EXPECT_EQ(text("edtResult", 5), QStringLiteral("【エラー】「J8-～」又は「W9-～」で始まる型式を指定してください。"));
    EXPECT_FALSE(form->FRunning);
}

TEST_F(J8W9CheckTest, UnreachableDesignTableShowsTheErrorAndChecksTheTypedCode)
{
    // Without the table the query itself fails, which differs from finding no row. The user sees
    // one message, and the check goes on with the typed code in place of a catalogue code.
    runBatch({ QStringLiteral("DROP TABLE ORNIXDRAW") });
    check(4, QStringLiteral("J8-PLA-26000013"));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_EQ(checked, QStringList { QStringLiteral("J8-PLA-26000013") });
    EXPECT_EQ(text("edtResult", 4), QStringLiteral("検索完了！！"));
    // The running flag must be cleared on the error path too.
    EXPECT_FALSE(form->FRunning);
}

TEST_F(J8W9CheckTest, W9CodeKeepsItsCodeAsShortCodeAndAFailedCheckShowsTheBridgeMessage)
{
    addDesign(QStringLiteral("W9-PLA-26000003"), QStringLiteral("PLA-100-50-MKA2"));
    // Set before the click, because the lambda reads both values during the check.
    checkResult = 3;
    checkMessage = QStringLiteral("寸法が範囲外です");
    check(3, QStringLiteral("W9-PLA-26000003"));
    EXPECT_EQ(text("edtResult", 3), checkMessage);
    EXPECT_FALSE(actionsEnabled(3));
    // A failed check shows no catalogue code, although the record below has been filled from the
    // design row.
    EXPECT_TRUE(text("edtCatalogCode", 3).isEmpty());
    const TVaskParts &p = form->SlotParts(3);
    // The W9 code goes to the short code, and SinaCD takes the catalogue code with its addition
    // still attached. QuarnCD stays empty, and isOrnix is set, unlike for a J8 code.
    EXPECT_EQ(p.MirvTanCode.toString(), QStringLiteral("W9-PLA-26000003"));
    EXPECT_EQ(p.SinaCD.toString(), QStringLiteral("PLA-100-50-MKA2"));
    EXPECT_TRUE(p.QuarnCD.isEmpty());
    EXPECT_TRUE(p.isOrnix);
}

TEST_F(J8W9CheckTest, PasteFillsFiveSlotsAndAsksBeforeReplacingTypedCodes)
{
    // Both kinds of line end are mixed on purpose. Seven codes meet five slots, and the last two
    // are dropped without a message.
    QGuiApplication::clipboard()->setText(QStringLiteral("J8-A1\r\nJ8-A2\nW9-A3\nJ8-A4\nJ8-A5\nJ8-A6\nJ8-A7\n"));
    form->findChild<QPushButton *>(QStringLiteral("sbtnPaste"))->click();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(
            text("edtSinacd", n), (n == 3 ? QStringLiteral("W9-A") : QStringLiteral("J8-A")) + QString::number(n));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    EXPECT_TRUE(form->findChild<QPushButton *>(QStringLiteral("sbtnIkkatu"))->isEnabled());

    QGuiApplication::clipboard()->setText(QStringLiteral("J8-B1"));
    // Overrides the default OK for the next question only; the second paste sets its own answer.
    TQuarnMessageDlg::setNextAnswer(cmrCancel);
    form->findChild<QPushButton *>(QStringLiteral("sbtnPaste"))->click();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("入力済みの型式はクリアされます。よろしいですか？") });
    // Cancel has to leave the slots as they were.
    EXPECT_EQ(text("edtSinacd", 1), QStringLiteral("J8-A1"));

    TQuarnMessageDlg::setNextAnswer(cmrYes);
    form->findChild<QPushButton *>(QStringLiteral("sbtnPaste"))->click();
    EXPECT_EQ(text("edtSinacd", 1), QStringLiteral("J8-B1"));
    // The clipboard held one code, so the other slots are emptied and do not keep the earlier
    // codes.
    EXPECT_TRUE(text("edtSinacd", 2).isEmpty());
    EXPECT_FALSE(at<QPushButton>("btnCheck", 2)->isEnabled());

    TQuarnMessageDlg::clearShownTexts();
    QGuiApplication::clipboard()->setText(QStringLiteral(" \r\n"));
    form->findChild<QPushButton *>(QStringLiteral("sbtnPaste"))->click();
    // Slot 1 still holds a code, yet no question about replacing appears: the clipboard is found
    // empty before the user is asked.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("貼り付けるデーががありません") });
}

TEST_F(J8W9CheckTest, PriceNeedsTheInternetAndAFailedRequestIsShownOnce)
{
    addDesign(QStringLiteral("J8-PLA-26000009"), QStringLiteral("PLA-100-50"));
    check(1, QStringLiteral("J8-PLA-26000009"));
    // Needed first, because clicking a disabled price button would do nothing and the offline
    // check would pass or fail for the wrong reason.
    ASSERT_TRUE(actionsEnabled(1));

    status->setOfflineMode(true);
    at<QPushButton>("btnKakaku", 1)->click();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("インターネットに接続できませんでした。\nこの機能をご利用になるには、インターネッ"
                                     "トに接続する必要があります。") });
    // Offline, the request must be stopped before the price routine is called.
    EXPECT_TRUE(priced.isEmpty());

    TQuarnMessageDlg::clearShownTexts();
    status->setOfflineMode(false);
    at<QPushButton>("btnKakaku", 1)->click();
    // The routine receives the slot's record, and its first part carries the catalogue code, not
    // the J8 code.
    EXPECT_EQ(priced, QStringList { QStringLiteral("PLA-100-50") });
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("価格を取得できませんでした。") });
    // The button stays usable after a failure, so the request can be repeated.
    EXPECT_TRUE(at<QPushButton>("btnKakaku", 1)->isEnabled());
    EXPECT_FALSE(form->FRunning);
}

// The check program runs in a wait that serves events; closing the tab or the work window from
// inside it is refused, and the check ends on a live form.
TEST_F(J8W9CheckTest, TheTabStaysWhileTheRealCheckProgramRuns)
{
    KeldTestRoot install(tempPath());
    // An empty routine takes the lambda away and makes the form run its own check.
    TfrmJ8W9Check::SetCheckRoutine({});
    // The standalone form goes before the work window creates the registered one, so that only one
    // exists.
    form.reset();
    RegisterJ8W9CheckTaskForm();
    addDesign(QStringLiteral("J8-PLH-26000009"), QStringLiteral("PLH-SS400-T10-A100-B50-D10"));
    QWidget mainWindow;
    // This local hides the fixture's list of the same name.
    TQuarnCustomForm *opened = TfrmQuarnWork::ShowWork(&mainWindow)->OpenJ8W9Check(nullptr);
    ASSERT_NE(opened, nullptr);
    auto *tabs = frmQuarnWork->findChild<QTabBar *>(QStringLiteral("tabSet"));
    int attempts = 0;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Depth 0 means that no wait is running yet. The attempts test allows one try, since each
        // further one would add two more messages.
        if (NestedWait::depth() == 0 || attempts > 0)
            return;
        // Counted before the close requests, so a timer tick that arrives during them returns at
        // once.
        ++attempts;
        // First the tab, then the whole window: each has its own refusal, and the messages below
        // are expected in this order.
        emit tabs->tabCloseRequested(0);
        frmQuarnWork->close();
    });
    closer.start();
    // The names are written out because at() searches the fixture's form, which is null here.
    opened->findChild<QLineEdit *>(QStringLiteral("edtSinacd1"))->setText(QStringLiteral("J8-PLH-26000009"));
    // Returns only after the check program has ended; the timer fires inside that wait.
    opened->findChild<QPushButton *>(QStringLiteral("btnCheck1"))->click();
    closer.stop();
    // With 0 attempts the check would have ended without a wait, and the refusals would not have
    // been tried.
    EXPECT_EQ(attempts, 1);
    ASSERT_NE(frmQuarnWork, nullptr);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList({ QStringLiteral("処理中のため閉じることはできません。"),
            QStringLiteral("現在処理中の画面があるため閉じることはできません。") }));
    EXPECT_EQ(opened->findChild<QLineEdit *>(QStringLiteral("edtResult1"))->text(), QStringLiteral("検索完了！！"));
    EXPECT_FALSE(opened->FWaiting);
}

// The design codes of the sample database are found and checked.
TEST_F(J8W9CheckTest, TheSampleDesignCodesAreFound)
{
    const struct
    {
        const char *code, *catalog;
    } cases[] = { { "J8-PLH-26000009", "PLH-SS400-T10-A100-B50-D10" }, { "W9-000120", "PLA-SS400-T10-A100-B50" } };
    for (const auto &c : cases) {
        // The log grows over the whole test, so it is emptied for each code to allow an exact
        // comparison. No rows are added here; both codes are in the database beforehand.
        checked.clear();
        check(1, QString::fromLatin1(c.code));
        EXPECT_EQ(checked, QStringList { QString::fromLatin1(c.catalog) }) << c.code;
        EXPECT_EQ(text("edtResult", 1), QStringLiteral("検索完了！！")) << c.code;
    }
}

TEST_F(J8W9CheckTest, ErrorReportOpensTheWebFormOnline)
{
    // Set after the form was built, so the address has to be put together at the click. The base
    // ends with a slash and the page is appended directly.
    WorkStatus->QuarnwIni.URLKeldWeb = QStringLiteral("https://web.example/ornix/");
    form->findChild<QPushButton *>(QStringLiteral("sbtnErrVask"))->click();
    EXPECT_EQ(opened,
        QStringList { QStringLiteral("https://web.example/ornix/mailform/errform.php?page=4&CATALOGCODE=J8W9CHECK") });
}

TEST_F(J8W9CheckTest, WorkWindowOpensTheRegisteredForm)
{
    // Frees the standalone form so that the global checked below can only be the one the work
    // window opened.
    form.reset();
    RegisterJ8W9CheckTaskForm();
    QWidget mainWindow;
    TQuarnCustomForm *opened = TfrmQuarnWork::ShowWork(&mainWindow)->OpenJ8W9Check(nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, frmJ8W9Check);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("J8・W9型式内容確認"));
    delete frmQuarnWork;
    // Finishes any deferred deletes left by the work window. The form goes with the window and
    // must clear its global, or later code would use a dead pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmJ8W9Check, nullptr);
}

} // namespace
