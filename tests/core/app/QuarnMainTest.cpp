/*
 * Runs the main window from its command line to its closing, with the server, updater, sign-up
 * wizard and panels replaced by callbacks. Some fields of MainWindowTest, such as versionText,
 * fetchError, updaterStarts and panelAnswer, decide what a callback gives back; others, such as
 * fetched, updaterArgs, signUpPages and notices, record what reached it. A test prepares the
 * context and queues its message answers first and calls start() afterwards, because the version
 * check runs inside that call. Steps that start-up leaves to timers are awaited with the event
 * helpers.
 */
#include "QuarnMain.h"
#include "AppTestSupport.h"
#include "FormPlacement.h"
#include "QuarnMainLogic.h"
#include "QuarnTabSet.h"
#include "RegistryStore.h"
#include "UnitDispDraw.h"
#include "UnitPopWinBase.h"
#include "VersionCheck.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Opening for writing is enough to create an empty file. A failed ASSERT leaves only this
// function, not the test that called it.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// A part file is taken only if it exists, so the files are created before anything is parsed.
TEST_F(AppTest, CommandLineTable)
{
    touch(tempPath(QStringLiteral("部品 一覧.qmf")));
    touch(tempPath(QStringLiteral("upper.QMF")));
    touch(tempPath(QStringLiteral("bracket.bkt")));
    // The blank in this name is the point: unquoted, the path arrives as two arguments, and the
    // parser has to join them again.
    const QString blanks = tempPath(QStringLiteral("部品 一覧.qmf"));
    struct Case
    {
        QStringList args;
        bool noConnect;
        QString qmf;
    };
    // The switch must match as a whole but in either case, so "/no_Connect" counts and
    // "/NO_CONNECTX" does not. The .qmf ending may be in capitals too.
    const Case cases[] = {
        { { QStringLiteral("QuarnW") }, false, {} },
        { { QStringLiteral("QuarnW"), QStringLiteral("/NO_CONNECT") }, true, {} },
        { { QStringLiteral("QuarnW"), QStringLiteral("/no_Connect") }, true, {} },
        { { QStringLiteral("QuarnW"), QStringLiteral("/NO_CONNECTX") }, false, {} },
        { { QStringLiteral("QuarnW"), blanks }, false, blanks }, // one argument
        { QStringList { QStringLiteral("QuarnW") } + blanks.split(u' '), false, blanks }, // split at the blank
        { { QStringLiteral("QuarnW"), tempPath(QStringLiteral("upper.QMF")) }, false,
            tempPath(QStringLiteral("upper.QMF")) },
        { { QStringLiteral("QuarnW"), tempPath(QStringLiteral("missing.qmf")) }, false, {} },
        { { QStringLiteral("QuarnW"), tempPath(QStringLiteral("bracket.bkt")) }, false, {} },
        { { QStringLiteral("QuarnW"), tempPath() }, false, {} }, // a folder is no part file
    };
    for (const Case &c : cases) {
        const TQuarnCommandLine cmd = ParseQuarnCommandLine(c.args);
        EXPECT_EQ(cmd.noConnect, c.noConnect) << c.args.join(u' ').toStdString();
        EXPECT_EQ(cmd.qmfFile, c.qmf) << c.args.join(u' ').toStdString();
    }
}

TEST(MainCaptionTest, CaptionTable)
{
    struct Case
    {
        int ver;
        bool offline, debug, debugHost;
        const char16_t *caption;
    };
    // The version is divided by 1000 and keeps at least two decimals, and only a third decimal
    // that is zero is dropped: 5031 gives 5.031, 5030 gives 5.03, 5000 gives 5.00 and 150 gives
    // 0.15. The suffixes come in a fixed order: offline, debug mode, debug host.
    const Case cases[] = {
        { 5031, false, false, false, u"Q V5.031" },
        { 5030, false, false, false, u"Q V5.03" },
        { 5000, false, false, false, u"Q V5.00" },
        { 150, false, false, false, u"Q V0.15" },
        { 0, false, false, false, u"Q V0.00" },
        { 5031, true, false, false, u"Q V5.031 (ネット非接続モード）" },
        { 5031, true, true, true, u"Q V5.031 (ネット非接続モード） [DEBUG MODE] (Debug Mode)" },
        { 5031, false, false, true, u"Q V5.031 (Debug Mode)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            MainCaption(QStringLiteral("Q"), c.ver, c.offline, c.debug, c.debugHost), QString::fromUtf16(c.caption));
}

namespace {

class MainWindowTest : public AppTest
{
protected:
    // Prepares a quiet start with no version check, a registered member and no notice due, so that
    // a test switches on only what it is about.
    void SetUp() override
    {
        AppTest::SetUp();
        ctx.isVerCheck = false;
        ctx.MemberType = tECUser;
        ctx.PDFCatalogVer = QStringLiteral("0"); // the notice was seen
        ctx.REG_SysVer = 5031;
        // Gives the same answer whatever the address. Text and error are both written each time,
        // so nothing of an earlier answer remains.
        ctx.httpGet = [this](const QString &url, const QString &, int, QString &text, QString &error) {
            fetched << url;
            text = versionText;
            error = fetchError;
        };
        ctx.startUpdater = [this](const TUpdaterStart &start) {
            updaterArgs = start.arguments;
            return updaterStarts;
        };
        // Returning false plays a wizard that was closed without registering.
        ctx.showSignUp = [this](QWidget *, int page, const QString &, const QString &) {
            signUpPages << page;
            return false;
        };
        ctx.URLVerInfoDat = QStringLiteral("https://update.example.jp/QUARNW/QUARNWVerInfoV3.dat");
        // This setting is static and the function captures the fixture, so TearDown has to clear
        // it again.
        TfrmQuarnwMain::setPanelAnswer([this](QDialog *d) {
            if (auto *panel = qobject_cast<TfrmPopWinBase *>(d))
                return panelAnswer ? panelAnswer(panel) : int(QDialog::Rejected);
            // A dialog that is not one of the pop-up panels is counted as a notice and closed.
            ++notices;
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The window goes first, while the context and the callbacks it may still use exist.
        delete main;
        TfrmQuarnwMain::setPanelAnswer({});
        AppTest::TearDown();
    }
    // Returns after the window has been built and shown. It overwrites main, so an earlier window
    // has to be deleted before a second start.
    TfrmQuarnwMain *start(const QStringList &args = { QStringLiteral("QuarnW") })
    {
        main = new TfrmQuarnwMain(args);
        main->show();
        return main;
    }
    QToolButton *button(const char *name) { return main->findChild<QToolButton *>(QLatin1String(name)); }
    // Help items are looked up below the help menu and not below the window, unlike the buttons.
    QAction *helpItem(const char *name) { return main->helpMenu()->findChild<QAction *>(QLatin1String(name)); }

    // Deleted in TearDown; a test that deletes the window earlier must set this to null, or it
    // would be deleted twice.
    TfrmQuarnwMain *main = nullptr;
    QStringList fetched;
    QString versionText, fetchError;
    QStringList updaterArgs;
    bool updaterStarts = true;
    QList<int> signUpPages;
    int notices = 0;
    // While this is empty, every panel is answered as cancelled.
    std::function<int(TfrmPopWinBase *)> panelAnswer;
};

// The version offered comes first, the two switches stand in lines four and five, and from line
// six on a version pattern is paired with its update file. The x stands for any last digit:
// installed 5031 fits 503x and gets u1.exe, while 9999 does not fit.
const QString kVersionLines
    = QStringLiteral("5032\r\n1100\r\nmes\r\nNewLogin=ON\r\nHTTPS=OFF\r\n"
                     "503x,https://update.example.jp/u1.exe\r\n9999,https://update.example.jp/u2.exe\r\n");

} // namespace

TEST_F(MainWindowTest, NoConnectAndSkipLeaveOutTheVersionCheck)
{
    ctx.isVerCheck = true;
    ctx.MemberType = tECUser;
    versionText = kVersionLines;
    struct Case
    {
        QStringList args;
        QString skip;
        TQuarnModalResult answer;
        bool checked;
        bool offline;
    };
    // The first two rows differ in the answer to the offline question: No keeps the program
    // online, Yes makes it offline, and the version check is left out in both.
    const Case cases[] = {
        { { QStringLiteral("QuarnW"), QStringLiteral("/No_Connect") }, QStringLiteral("0"), cmrNo, false, false },
        { { QStringLiteral("QuarnW"), QStringLiteral("/NO_CONNECT") }, QStringLiteral("0"), cmrYes, false, true },
        { { QStringLiteral("QuarnW") }, QStringLiteral("1"), cmrNo, false, false }, // SKIP: once, then reset
        { { QStringLiteral("QuarnW") }, QStringLiteral("0"), cmrNo, true, false }, // a normal start checks
    };
    for (const Case &c : cases) {
        // The row answered with Yes leaves this set, and the next row must begin online.
        ctx.OFFLine = false;
        fetched.clear();
        ctx.quarnwIni().writeString(QStringLiteral("SETTING"), QStringLiteral("SKIP"), c.skip);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setNextAnswer(c.answer);
        start(c.args);
        // Looked at straight after start() without serving events, so the check must have been
        // made by then.
        EXPECT_EQ(!fetched.isEmpty(), c.checked) << c.args.join(u' ').toStdString();
        EXPECT_EQ(ctx.OFFLine, c.offline);
        // Holds for each row: a "1" is used up by the start that reads it, and a "0" stays.
        EXPECT_EQ(ctx.quarnwIni().readString(QStringLiteral("SETTING"), QStringLiteral("SKIP")), QStringLiteral("0"));
        if (c.offline) {
            EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" (ネット非接続モード）")));
        }
        delete main;
        main = nullptr;
    }
}

TEST_F(MainWindowTest, StartUpUpdateHandsOverAndCloses)
{
    ctx.isVerCheck = true;
    ctx.UseProxy = true;
    ctx.ProxyAddress = QStringLiteral("proxy.example.jp");
    ctx.ProxyPort = 8080;
    ctx.ProxyUsername = QStringLiteral("user");
    ctx.ProxyPassword = QStringLiteral("secret");
    versionText = kVersionLines;
    // Answers are used in the order they are queued, so the one for the install question must come
    // before the one for the closing message.
    TQuarnMessageDlg::setNextAnswer(cmrYes); // install?
    TQuarnMessageDlg::setNextAnswer(cmrOK); // closing now
    start();
    EXPECT_EQ(ctx.UpdateFilePath, QStringLiteral("https://update.example.jp/u1.exe"));
    // These two come from the NewLogin=ON and HTTPS=OFF lines of the version text.
    EXPECT_TRUE(ctx.NewLogin);
    EXPECT_FALSE(ctx.isHTTPS);
    // The whole list is compared, so order and number count: update file, class name of the main
    // window, proxy host and port. The proxy's user name is not among them.
    EXPECT_EQ(updaterArgs,
        (QStringList { QStringLiteral("https://update.example.jp/u1.exe"), QStringLiteral("TfrmQuarnwMain"),
            QStringLiteral("proxy.example.jp"), QStringLiteral("8080") }));
    EXPECT_FALSE(updaterArgs.contains(QStringLiteral("secret"))); // the password never stands on a command line
    EXPECT_TRUE(main->startedUpdater());
    EXPECT_TRUE(serveEventsUntil([&] { return !main->isVisible(); })); // closed 300 ms later for the updater
}

TEST_F(MainWindowTest, StartUpUpdateRefusals)
{
    ctx.isVerCheck = true;
    versionText = kVersionLines;
    struct Case
    {
        int member;
        TQuarnModalResult answer;
        bool starts;
        QString text;
    };
    // Someone without a member ID is told of the update but gets no updater even with OK; a member
    // can decline with No.
    const Case cases[] = {
        { tNohaveID, cmrOK, false, QStringLiteral("「Quarn」のアップデート情報がありますが") },
        { tECUser, cmrNo, false, QStringLiteral("「Quarn」の最新バージョンがあります。") },
    };
    for (const Case &c : cases) {
        ctx.MemberType = c.member;
        updaterArgs.clear();
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setNextAnswer(c.answer);
        start();
        EXPECT_TRUE(updaterArgs.isEmpty());
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts().value(0).startsWith(c.text));
        // Longer than the 300 ms after which the window closes for an updater, so a wrongly
        // started closing would show here.
        serveEvents(400);
        EXPECT_TRUE(main->isVisible()); // the start goes on
        delete main;
        main = nullptr;
    }
    // A failed updater start is reported and the start goes on.
    ctx.MemberType = tECUser;
    // The member now agrees, but the callback reports that the updater could not be started.
    updaterStarts = false;
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    start();
    // contains() and not value(0), because the offer of the new version is shown before this
    // message.
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("起動に失敗しました")));
    serveEvents(400);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, ManualUpdateCheck)
{
    // SetUp has switched off the check at start-up, so each fetch in this test comes from the menu
    // item.
    start();
    struct Case
    {
        int installed;
        QString text;
        QString error;
        QString shown;
    };
    // Equal versions count as up to date, but an installed version above the server's, 5040
    // against 5032, is reported as a failed check.
    const Case cases[] = {
        { 5032, kVersionLines, {}, QStringLiteral("お使いのバージョンは最新です") },
        { 5040, kVersionLines, {}, QStringLiteral("バージョンチェックに失敗しました") },
        { 5031, QStringLiteral("5032\r\n1\r\nm\r\nx\r\ny\r\n1234,https://update.example.jp/u.exe\r\n"), {},
            QStringLiteral("バージョンチェックに失敗しました") }, // newer, but no update file fits
        { 5031, {}, QStringLiteral("接続できません"), QStringLiteral("バージョンチェックに失敗しました") },
    };
    for (const Case &c : cases) {
        ctx.REG_SysVer = c.installed;
        versionText = c.text;
        fetchError = c.error;
        TQuarnMessageDlg::clearShownTexts();
        helpItem("mnuUpdateCheck")->trigger();
        // The verdict is the last message; a failed fetch shows its reason in a box before it.
        EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), c.shown) << c.installed;
        if (!c.error.isEmpty()) {
            // The program's own words first, then the client's reason.
            EXPECT_EQ(TQuarnMessageDlg::shownTexts().first(),
                QStringLiteral("バージョン情報を確認できませんでした。\n理由：") + c.error);
        }
        EXPECT_TRUE(main->isVisible());
    }
    // A newer version installed on Yes: the main window closes even when the updater failed.
    ctx.REG_SysVer = 5031;
    versionText = kVersionLines;
    fetchError.clear();
    updaterStarts = false;
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    helpItem("mnuUpdateCheck")->trigger();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().contains(QStringLiteral("Updateの起動に失敗しました")));
    // Differs from start-up, where a failed updater start leaves the window open.
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, MenuDispatchTable)
{
    start();
    struct Case
    {
        const char *button;
        int job;
        const char *className;
        bool work;
    };
    // Job numbers have a meaning only together with their button: 1 opens another form under each
    // of the five. Rows with nullptr must not create the work window at all.
    const Case cases[] = {
        { "tbtnKensaku", 1, "TfrmQuarnGuide", true },
        { "tbtnKensaku", 6, "TfrmSTDChg", true },
        { "tbtnKensaku", 7, nullptr, false },
        { "tbtnDesign", 1, "TfrmVask", true },
        { "tbtnDesign", 3, "TfrmReDesignOrnix", true },
        { "tbtnDesign", 4, nullptr, false },
        { "tbtnKanri", 1, "TfrmMirvCalcExp", true },
        { "tbtnKanri", 2, "TfrmOrderedGet", true },
        { "tbtnKanri", 5, nullptr, false },
        { "tbtnOrder", 1, "TfrmEsteOrder", true },
        { "tbtnOrder", 2, "TfrmKikakugaiList", true },
        { "tbtnMente", 1, "TfrmImpExp", true },
        { "tbtnMente", 3, "TfrmJ8W9Check", true },
        { "tbtnMente", 2, nullptr, false },
    };
    for (const Case &c : cases) {
        // Each row needs a fresh work window, or tabs of earlier rows would spoil the count of one
        // entry below.
        delete frmQuarnWork;
        settingsPages.clear();
        // Capturing the row by reference is enough, since the click comes within the same pass and
        // the next pass sets a new function.
        panelAnswer = [&c](TfrmPopWinBase *panel) {
            // The design job works with the code in this edit, so one is filled in; the other
            // panels are left as they are.
            if (auto *design = qobject_cast<TfrmPopDesign *>(panel))
                design->edtInputCode->setText(QStringLiteral("PLA-SS400"));
            panel->FJobNo = c.job;
            return int(QDialog::Accepted);
        };
        QToolButton *b = button(c.button);
        b->click();
        EXPECT_FALSE(b->isChecked()) << c.button; // released after its panel
        // Has to be an ASSERT, because the rows with a class name use the work window next.
        ASSERT_EQ(frmQuarnWork != nullptr, c.work) << c.button << " " << c.job;
        if (c.className) {
            const auto &entries = frmQuarnWork->tabBinder()->entries();
            ASSERT_EQ(entries.size(), 1) << c.className;
            EXPECT_EQ(entries[0].className, QLatin1String(c.className));
        }
        // Of the rows here, this one leads to the settings instead of a form, opened at page 0.
        if (QLatin1String(c.button) == QLatin1String("tbtnMente") && c.job == 2) {
            EXPECT_EQ(settingsPages, QList<int> { 0 });
        }
    }
    // The design job opens the part-design window with the entered code as an order code.
    delete frmQuarnWork;
    panelAnswer = [](TfrmPopWinBase *panel) {
        // The cast holds because only tbtnDesign is clicked while this function is set.
        static_cast<TfrmPopDesign *>(panel)->edtInputCode->setText(QStringLiteral("PLA-SS400"));
        panel->FJobNo = 1;
        return int(QDialog::Accepted);
    };
    button("tbtnDesign")->click();
    auto *vask = qobject_cast<TfrmVask *>(TfrmQuarnWork::Instance(QStringLiteral("TfrmVask")));
    ASSERT_NE(vask, nullptr);
    EXPECT_EQ(vask->args.value(0), QStringLiteral("PLA-SS400"));
    // The query mode has to go with the code, as it tells the window to read the text as an order
    // code.
    EXPECT_EQ(vask->property("FVASK_QueryMode").toInt(), int(tSinacd));

    // Searches copy the panel's text into the guide and run the guide's search; a cancelled
    // search panel runs nothing.
    struct Search
    {
        int job;
        const char *edit;
        const char *search;
    };
    for (const Search &s : { Search { 2, "edtMirvCode", "mirv" }, Search { 3, "edtPage", "page" },
             Search { 4, "edtPartsName", "name" } }) {
        panelAnswer = [&s](TfrmPopWinBase *panel) {
            // Panel and guide use the same object name for the edit, so one name serves to fill
            // the first and to check the second.
            panel->findChild<QLineEdit *>(QLatin1String(s.edit))->setText(QStringLiteral("ＡＢ1"));
            panel->FJobNo = s.job;
            return int(QDialog::Accepted);
        };
        button("tbtnKensaku")->click();
        auto *guide = qobject_cast<TfrmQuarnGuide *>(TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")));
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->edit(s.edit), QStringLiteral("ＡＢ1")); // as typed
        // Only the latest entry is compared, as a guide that is already open may still hold the
        // searches of earlier rows.
        EXPECT_EQ(guide->searches.last(), QLatin1String(s.search));
    }
    auto *guide = qobject_cast<TfrmQuarnGuide *>(TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")));
    // Counted before the cancelled panel, so that a further search would show as a difference.
    const qsizetype searches = guide->searches.size();
    panelAnswer = [](TfrmPopWinBase *panel) {
        panel->lbCloseClick();
        return int(QDialog::Rejected);
    };
    button("tbtnKensaku")->click();
    EXPECT_EQ(guide->searches.size(), searches);
}

TEST_F(MainWindowTest, PlacementRules)
{
    struct Case
    {
        int top, left, width, height;
        bool max;
        QPoint pos;
        QSize size;
    };
    // The rows give top before left, but a QPoint takes x first: top 20 and left 30 become { 30,
    // 20 }. Negative places are lifted to 0 while the size stays.
    const Case cases[] = {
        { -5, -7, 800, 500, false, { 0, 0 }, { 800, 500 } },
        { 20, 30, 700, 400, false, { 30, 20 }, { 700, 400 } },
    };
    for (const Case &c : cases) {
        MemIniFile &ini = ctx.quarnwIni();
        // Removes what the row before stored, so that only this row's four values are read.
        ini.eraseSection(QStringLiteral("frmQuarnwMain"));
        ini.writeInteger(QStringLiteral("frmQuarnwMain"), QStringLiteral("TOP"), c.top);
        ini.writeInteger(QStringLiteral("frmQuarnwMain"), QStringLiteral("Left"), c.left);
        ini.writeInteger(QStringLiteral("frmQuarnwMain"), QStringLiteral("Width"), c.width);
        ini.writeInteger(QStringLiteral("frmQuarnwMain"), QStringLiteral("Height"), c.height);
        const TFormPlacement p
            = ReadFormPlacement(ini, QStringLiteral("frmQuarnwMain"), { 0, 0, 940, 666, false }, true);
        EXPECT_EQ(QPoint(p.left, p.top), c.pos);
        EXPECT_EQ(QSize(p.width, p.height), c.size);
    }
    // Defaults, and a maximised window stores only its flag.
    ctx.quarnwIni().eraseSection(QStringLiteral("frmQuarnwMain"));
    // With nothing stored the window must open at its default size.
    start();
    EXPECT_EQ(main->size(), QSize(940, 666));
    main->resize(1000, 700);
    // The placement is stored when the window goes, so it is deleted before the values are read.
    delete main;
    main = nullptr;
    EXPECT_EQ(ctx.quarnwIni().readInteger(QStringLiteral("frmQuarnwMain"), QStringLiteral("Width"), 0), 1000);
    // The default passed is true, so a missing entry fails here just as a wrong one does.
    EXPECT_FALSE(ctx.quarnwIni().readBool(QStringLiteral("frmQuarnwMain"), QStringLiteral("MaxMized"), true));
    // A second object reads the file from disk, which shows that the placement was saved and is
    // not only held in memory.
    EXPECT_TRUE(MemIniFile(tempPath(QStringLiteral("QuarnW.ini"))).sectionExists(QStringLiteral("frmQuarnwMain")));

    start();
    main->showMaximized();
    QWidget probe;
    probe.resize(123, 45);
    probe.showMaximized();
    if (probe.isMaximized()) { // offscreen windows may refuse to maximise
        // Emptied first, so that the section lists exactly what this one call writes.
        ctx.quarnwIni().eraseSection(QStringLiteral("frmDispDraw"));
        WriteFormPlacement(ctx.quarnwIni(), QStringLiteral("frmDispDraw"), &probe);
        EXPECT_EQ(
            ctx.quarnwIni().readSection(QStringLiteral("frmDispDraw")), QStringList { QStringLiteral("MaxMized") });
    }
}

TEST_F(MainWindowTest, ClosingWithUnsavedWorkAsksOnceInTheWorkWindow)
{
    start();
    TQuarnCustomForm *order = TfrmQuarnWork::ShowWork(main)->OpenEsteOrder(nullptr, {}, {});
    // Marks the order tab as holding unsaved work, which is what makes closing ask.
    order->FEdited = true;
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    EXPECT_FALSE(main->close());
    // Two windows are involved in the closing, but the user may be asked only once.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(main->isVisible());
    ASSERT_NE(frmQuarnWork, nullptr);
    EXPECT_TRUE(frmQuarnWork->isVisible());
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    EXPECT_TRUE(main->close()); // no wait: the work window's own answer decides
    // Checked without serving events: the work window must be gone by the time close() returns.
    EXPECT_EQ(frmQuarnWork, nullptr);
}

// 終了 with an edited tab and the drawing viewer open: after Yes the message loop ends.
TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheMessageLoop)
{
    start();
    TfrmQuarnWork::ShowWork(main)->OpenEsteOrder(nullptr, {}, {})->FEdited = true;
    TfrmDispDraw::ShowDrawing(QStringLiteral("CODE"), QStringLiteral("about:blank"));
    // A QPointer turns null when its object is destroyed, so the end of the viewer can be checked
    // without touching a dead object.
    QPointer<TfrmDispDraw> viewer(frmDispDraw);
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    // The delay of 0 puts the click inside exec(), so the closing happens in a running loop as in
    // the program.
    QTimer::singleShot(0, main, [this] { main->findChild<QPushButton *>(QStringLiteral("sbtnClose"))->click(); });
    // If the loop does not end by itself, this ends it with 99, which the expected 0 tells apart
    // from a proper end.
    QTimer::singleShot(15000, [] { QCoreApplication::exit(99); }); // the loop would go on
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(frmQuarnWork, nullptr);
    EXPECT_FALSE(main->isVisible());
    // Carries out deletes that were only posted when the loop ended.
    serveEvents(0);
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(MainWindowTest, StartUpStepOpensAPartFileAndPromptsNewMembers)
{
    touch(tempPath(QStringLiteral("a b.qmf")));
    ctx.MemberType = tFirstLogin;
    ctx.OFFLine = true; // no switch table
    start({ QStringLiteral("QuarnW"), tempPath(QStringLiteral("a b.qmf")) });
    // Both steps come from timers in no assumed order, so both are awaited. The result is not
    // used, since the checks below tell which one is missing.
    serveEventsUntil(
        [&] { return !signUpPages.isEmpty() && TfrmQuarnWork::Instance(QStringLiteral("TfrmReDesignOrnix")); });
    // The first login lasts only until the prompt; after it the user counts as one without a
    // member ID.
    EXPECT_EQ(ctx.MemberType, tNohaveID);
    EXPECT_EQ(signUpPages, QList<int> { 3 }); // offline: the wizard's offline page
    QTabBar *tabs = frmQuarnWork ? frmQuarnWork->findChild<QTabBar *>(QStringLiteral("tabSet")) : nullptr;
    ASSERT_NE(tabs, nullptr);
    TQuarnCustomForm *redesign = TfrmQuarnWork::Instance(QStringLiteral("TfrmReDesignOrnix"));
    ASSERT_NE(redesign, nullptr);
    // The path must arrive whole, with the blank in its file name.
    EXPECT_EQ(redesign->property("OpenQmfFile").toString(), tempPath(QStringLiteral("a b.qmf")));
    EXPECT_EQ(main->findChild<QPushButton *>(QStringLiteral("sbtnKaiinTouroku"))->text(),
        QStringLiteral("Quarn会員未登録\n（登録はこちら）"));
    EXPECT_EQ(notices, 0); // the catalogue notice was seen for this version
}

TEST_F(MainWindowTest, CatalogueNoticeOnlyForANewCatalogue)
{
    ctx.OFFLine = true;
    struct Case
    {
        QString seen;
        bool display;
        int notices;
    };
    // The notice appears only when the stored value is not "0" and the display switch is on, so
    // each of the other rows turns off one of the two.
    const Case cases[]
        = { { QStringLiteral("0"), true, 0 }, { QStringLiteral("5"), true, 1 }, { QStringLiteral("5"), false, 0 } };
    for (const Case &c : cases) {
        notices = 0;
        // Set again for each row, so that none depends on what the start before it left behind.
        ctx.PDFCatalogVer = QStringLiteral("0");
        RegistryStore::currentUser().writeString(
            QStringLiteral("Software\\KORVEL CORP\\QuarnW"), QStringLiteral("PDF_Catalog_Ver"), c.seen);
        ctx.quarnwIni().writeBool(QStringLiteral("SETTING"), QStringLiteral("PDF_CATALOG_MES_DISP_VER"), c.display);
        start();
        // An expected notice ends the wait as soon as it comes; that none comes can only be shown
        // by waiting the full time.
        if (c.notices > 0)
            serveEventsUntil([&] { return notices >= c.notices; });
        else
            serveEvents(300);
        EXPECT_EQ(notices, c.notices) << c.seen.toStdString();
        delete main;
        main = nullptr;
    }
}

TEST_F(MainWindowTest, SwitchingBetweenTheWindows)
{
    start();
    QToolButton *gotoSub = button("sbtnGotoSub");
    auto *statusGoto = main->findChild<QPushButton *>(QStringLiteral("StatusBarPanel0"));
    ASSERT_NE(statusGoto, nullptr);
    // Without a work window neither switch offers anything.
    EXPECT_FALSE(gotoSub->isEnabled());
    EXPECT_FALSE(statusGoto->isEnabled());
    TfrmQuarnWork::ShowWork(main)->OpenShohinKensaku(nullptr);
    EXPECT_TRUE(gotoSub->isEnabled());
    EXPECT_TRUE(statusGoto->isEnabled());
    // Hidden and not closed: the work window still exists, so the switch has something to bring
    // back.
    frmQuarnWork->hide();
    gotoSub->click();
    EXPECT_TRUE(frmQuarnWork->isVisible());
    frmQuarnWork->hide();
    statusGoto->click();
    EXPECT_TRUE(frmQuarnWork->isVisible());
    // Set by hand, so that the change to false shows that the way back to the main window was
    // taken.
    ctx.Work_TopGamen = true;
    frmQuarnWork->findChild<QToolButton *>(QStringLiteral("sbtnGotoTop"))->click();
    EXPECT_FALSE(ctx.Work_TopGamen);

    // Ctrl+Tab works in the program's own windows only: from the main window it shows the work
    // window, from the work window it goes back.
    frmQuarnWork->hide();
    // The shortcut depends on which window is active, so the test sets that itself before each key
    // press.
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(frmQuarnWork->isVisible());
    ctx.Work_TopGamen = true;
    QApplication::setActiveWindow(frmQuarnWork);
    QTest::keyClick(frmQuarnWork, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(ctx.Work_TopGamen); // went to the main window

    // Closing, unlike hiding, leaves nothing to switch to, so the button goes grey again.
    frmQuarnWork->close();
    EXPECT_FALSE(gotoSub->isEnabled());
}

TEST_F(MainWindowTest, HintsGoIntoTheHintPanelAndLeaveTheOthers)
{
    ctx.OFFLine = true;
    start();
    auto *hint = main->findChild<QLabel *>(QStringLiteral("StatusBarPanel5"));
    ASSERT_NE(hint, nullptr);
    // isVisible() also needs the parents to be shown, so this fails if a hint covers the whole
    // status bar in place of its own panel.
    const auto othersShown = [this] {
        for (const char *name :
            { "StatusBarPanel0", "StatusBarPanel1", "StatusBarPanel2", "StatusBarPanel3", "StatusBarPanel4" })
            if (!main->findChild<QWidget *>(QLatin1String(name))->isVisible())
                return false;
        return true;
    };
    // The pointer over 画面切り替え shows its hint.
    QToolButton *gotoSub = button("sbtnGotoSub");
    // The event is built by hand with local, scene and global positions, so no real pointer has to
    // move over the button.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), gotoSub->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(gotoSub, &enter);
    EXPECT_EQ(hint->text(), QStringLiteral("設計画面に切り替えます。　Ctrl + Tab キーでも切り替えることができます"));
    EXPECT_TRUE(othersShown());
    // The member-registration hint after the wizard closes without registering.
    ctx.MemberType = tNohaveID;
    // The wizard callback returns false, so the user stays unregistered and the hint has to
    // appear.
    main->sbtnKaiinTourokuClick();
    EXPECT_EQ(hint->text(), QStringLiteral("「Quarn会員登録」はここをクリックしてください"));
    EXPECT_TRUE(othersShown());
}
