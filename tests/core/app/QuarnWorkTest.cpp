#include "AppTestSupport.h"
#include "NestedWait.h"
#include "QuarnTabSet.h"

#include <QStackedWidget>
#include <QTabBar>

namespace {

// A stand-in main window with the switch controls the work window colours.
struct MainStandIn
{
    QWidget window;
    QWidget *sbtnGotoSub = new QWidget(&window);
    QWidget *plGoToDe = new QWidget(&window);
    QWidget *plMenu = new QWidget(&window);
    MainStandIn()
    {
        sbtnGotoSub->setObjectName(QStringLiteral("sbtnGotoSub"));
        plGoToDe->setObjectName(QStringLiteral("plGoToDe"));
        plMenu->setObjectName(QStringLiteral("plMenu"));
        sbtnGotoSub->setEnabled(false);
    }
};

class WorkWindowTest : public AppTest
{
protected:
    TfrmQuarnWork *work() { return TfrmQuarnWork::ShowWork(&main.window); }
    QTabBar *tabs() { return frmQuarnWork->findChild<QTabBar *>(QStringLiteral("tabSet")); }
    QStackedWidget *display() { return frmQuarnWork->findChild<QStackedWidget *>(QStringLiteral("frmDisplay")); }
    MainStandIn main;
};

} // namespace

TEST_F(WorkWindowTest, OneInstancePerClassAndItsValuesAppliedAgain)
{
    TQuarnCustomForm *a = work()->OpenReDesignOrnix(nullptr, QStringLiteral("/d1"), QStringLiteral("f1.qmf"));
    work()->OpenShohinKensaku(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    TQuarnCustomForm *b = work()->OpenReDesignOrnix(nullptr, QStringLiteral("/d2"), QStringLiteral("f2.qmf"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(display()->currentWidget(), a);
    EXPECT_EQ(a->property("DefaultDir").toString(), QStringLiteral("/d2"));
    EXPECT_EQ(a->property("DefaultFile").toString(), QStringLiteral("f2.qmf"));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("設計変更・追加工Ornix"));
    // The window's switch on the main window is on while it exists.
    EXPECT_TRUE(main.sbtnGotoSub->isEnabled());
    EXPECT_EQ(main.plGoToDe->palette().color(QPalette::Window), QColor(Qt::yellow));
}

TEST_F(WorkWindowTest, EveryOpenOperationMakesItsTaskForm)
{
    struct Case
    {
        std::function<TQuarnCustomForm *()> open;
        const char *className;
    };
    const Case cases[] = {
        { [&] { return work()->OpenMirvCalcExp(nullptr, {}, {}); }, "TfrmMirvCalcExp" },
        { [&] { return work()->OpenEsteOrder(nullptr, {}, {}); }, "TfrmEsteOrder" },
        { [&] { return work()->OpenKikakugaiList(nullptr, QStringLiteral("C1"), QStringLiteral("N"), nullptr); },
            "TfrmKikakugaiList" },
        { [&] { return work()->OpenStdChg(nullptr); }, "TfrmSTDChg" },
        { [&] { return work()->OpenJ8W9Check(nullptr); }, "TfrmJ8W9Check" },
        { [&] { return work()->OpenOrderedGet(nullptr); }, "TfrmOrderedGet" },
        { [&] { return work()->OpenImpExp(nullptr); }, "TfrmImpExp" },
    };
    int n = 0;
    for (const Case &c : cases) {
        TQuarnCustomForm *form = c.open();
        ASSERT_NE(form, nullptr) << c.className;
        EXPECT_STREQ(form->metaObject()->className(), c.className);
        EXPECT_EQ(display()->currentWidget(), form) << c.className;
        EXPECT_EQ(tabs()->count(), ++n);
    }
    TQuarnCustomForm *list = TfrmQuarnWork::Instance(QStringLiteral("TfrmKikakugaiList"));
    EXPECT_TRUE(list->property("DoInput").toBool());
    EXPECT_EQ(list->property("CatalogCode").toString(), QStringLiteral("C1"));
    // A class that no part of the program registered opens nothing and says so.
    TQuarnMessageDlg::clearShownTexts();
    EXPECT_EQ(work()->OpenRakuRaku(nullptr), nullptr);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("この画面は、現在ご利用いただけません。") });
    EXPECT_EQ(tabs()->count(), n);
    serveEvents(0);
    EXPECT_NE(frmQuarnWork, nullptr);
}

// A menu item whose screen cannot be made leaves no empty work window behind.
TEST_F(WorkWindowTest, AScreenThatCannotBeMadeLeavesNoEmptyWindow)
{
    TfrmQuarnWork::UnregisterTaskForms();
    for (auto open : { +[](TfrmQuarnWork *w) { return w->OpenShohinKensaku(nullptr); },
             +[](TfrmQuarnWork *w) { return w->OpenVASK(nullptr, QStringLiteral("C")); },
             +[](TfrmQuarnWork *w) { return w->OpenOrnix(nullptr); } }) {
        TQuarnMessageDlg::clearShownTexts();
        EXPECT_EQ(open(work()), nullptr);
        EXPECT_EQ(
            TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("この画面は、現在ご利用いただけません。") });
        EXPECT_TRUE(serveEventsUntil([] { return frmQuarnWork == nullptr; }));
    }
}

TEST_F(WorkWindowTest, DesignWindowLimits)
{
    struct Case
    {
        int limit;
        int open;
        TQuarnModalResult answer;
        int tabsAfter;
        QList<int> settings;
    };
    const Case cases[] = {
        { 3, 3, cmrNo, 4, {} }, // over the setting: asked, opened anyway
        { 3, 3, cmrYes, 4, { 1 } }, // Yes shows the settings on page 1, then opens
        { 11, 10, cmrOK, 10, {} }, // a limit above ten still stops at ten
        { 3, 2, cmrOK, 3, {} }, // below the limit: no question
    };
    for (const Case &c : cases) {
        ctx.VaskOpenNum = c.limit;
        settingsPages.clear();
        for (int i = 0; i < c.open; ++i)
            work()->OpenVASK(frmQuarnWork, QStringLiteral("CODE%1").arg(i));
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setNextAnswer(c.answer);
        TQuarnCustomForm *form = work()->OpenVASK(frmQuarnWork, QStringLiteral("NEW"));
        EXPECT_EQ(tabs()->count(), c.tabsAfter) << c.limit;
        EXPECT_EQ(settingsPages, c.settings) << c.limit;
        const QStringList texts = TQuarnMessageDlg::shownTexts();
        if (c.open < c.limit && c.open < 10) {
            EXPECT_TRUE(texts.isEmpty());
        } else if (c.tabsAfter > c.open) {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(texts[0].startsWith(QStringLiteral("設計画面の同時オープン数が、制限値を超えています。")));
        } else {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(
                texts[0].startsWith(QStringLiteral("設計画面の同時オープン数が、最大値（１０）を超えています。")));
            EXPECT_EQ(form, nullptr);
        }
        if (form) {
            auto *vask = qobject_cast<TfrmVask *>(form);
            EXPECT_EQ(vask->args, QStringList({ QStringLiteral("NEW"), {}, {}, {} }));
            EXPECT_EQ(vask->shown, 1); // its design page started once shown
        }
        delete frmQuarnWork;
    }
}

TEST_F(WorkWindowTest, BusyAndEditedTabsAndTheLastTab)
{
    TQuarnCustomForm *guide = work()->OpenShohinKensaku(nullptr);
    TQuarnCustomForm *order = work()->OpenEsteOrder(nullptr, {}, {});
    TQuarnTabSet *binder = frmQuarnWork->tabBinder();

    guide->FWaiting = true;
    binder->ForceClose = true; // a busy form stays whatever ForceClose says
    EXPECT_FALSE(binder->TabClose(0));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("処理中のため閉じることはできません。"));
    EXPECT_EQ(tabs()->count(), 2);
    guide->FWaiting = false;
    binder->ForceClose = false;

    order->FEdited = true;
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    EXPECT_FALSE(binder->TabClose(1));
    EXPECT_EQ(tabs()->count(), 2);
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    EXPECT_TRUE(binder->TabClose(1));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), QStringLiteral("現在の操作内容を破棄してよろしいですか？"));
    EXPECT_EQ(binder->count(), 1);
    EXPECT_EQ(TfrmQuarnWork::Instance(QStringLiteral("TfrmEsteOrder")), nullptr); // freed with its tab

    // Out-of-range requests are ignored.
    EXPECT_FALSE(binder->TabClose(-1));
    EXPECT_FALSE(binder->TabClose(101));

    EXPECT_TRUE(binder->TabClose(0));
    EXPECT_TRUE(serveEventsUntil([] { return frmQuarnWork == nullptr; }));
    EXPECT_FALSE(main.sbtnGotoSub->isEnabled());
    EXPECT_NE(main.plGoToDe->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_TRUE(ctx.quarnwIni().valueExists(QStringLiteral("frmQuarnWork"), QStringLiteral("MaxMized")));
}

TEST_F(WorkWindowTest, DeferredCloseRunsAfterTheFormsHandler)
{
    TQuarnCustomForm *guide = work()->OpenShohinKensaku(nullptr);
    work()->OpenStdChg(nullptr);
    serveEvents(150); // the first tick after creation finds nothing to close
    EXPECT_EQ(tabs()->count(), 2);
    frmQuarnWork->VaskCloseMyForm(guide);
    EXPECT_EQ(tabs()->count(), 2); // not from inside the caller's handler
    EXPECT_TRUE(serveEventsUntil([&] { return tabs()->count() == 1; }));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("標準部品型式からQuarn類似商品を検索"));

    // A form that is no longer in the tab list: nothing happens.
    TfrmQuarnGuide stray;
    frmQuarnWork->VaskCloseMyForm(&stray);
    serveEvents(200);
    EXPECT_EQ(tabs()->count(), 1);
}

TEST_F(WorkWindowTest, ClosingTheWindowAsksOnceAndBusyRefuses)
{
    TQuarnCustomForm *guide = work()->OpenShohinKensaku(nullptr);
    TQuarnCustomForm *order = work()->OpenEsteOrder(nullptr, {}, {});
    {
        TQuarnWaitingGuard outer(guide);
        {
            TQuarnWaitingGuard inner(guide); // a nested wait of the same action
        }
        EXPECT_TRUE(guide->FWaiting); // still busy: the outer action is on the stack
        EXPECT_FALSE(frmQuarnWork->close());
        EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(),
            QStringLiteral("現在処理中の画面があるため閉じることはできません。"));
    }
    EXPECT_FALSE(guide->FWaiting);

    order->FEdited = true;
    guide->FEdited = true;
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    EXPECT_FALSE(frmQuarnWork->close());
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("全ての画面を閉じます。未保存の項目は破棄されます。よろしいですか？") });
    ASSERT_NE(frmQuarnWork, nullptr);
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    EXPECT_TRUE(frmQuarnWork->close());
    EXPECT_EQ(frmQuarnWork, nullptr);
    serveEvents(0);
    EXPECT_EQ(TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")), nullptr);
}

// A form's handler waits (a program, a page, the database) while the user closes its tab or the
// whole window: nothing is freed until the handler has finished.
TEST_F(WorkWindowTest, NoFormIsFreedInsideANestedWait)
{
    TQuarnCustomForm *guide = work()->OpenShohinKensaku(nullptr);
    work()->OpenEsteOrder(nullptr, {}, {});
    QPointer<TQuarnCustomForm> watched(guide);
    QPointer<TfrmQuarnWork> window(frmQuarnWork);
    bool aliveAfterWait = false, aliveAfterBox = false;
    auto handlerThatWaits = [&](std::function<void()> duringWait) {
        {
            NestedWait::Scope waiting;
            QEventLoop loop;
            QTimer::singleShot(0, &loop, duringWait);
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        aliveAfterWait = !watched.isNull();
        // The handler goes on with a message box of its own after the wait.
        TQuarnMessageDlg::setNextAnswer(cmrOK);
        ShowWarnMsg(QStringLiteral("完了"));
        aliveAfterBox = !watched.isNull();
    };

    // Closing its tab: the tab goes at once, the form once the handler is done.
    handlerThatWaits([&] { emit tabs()->tabCloseRequested(0); });
    EXPECT_TRUE(aliveAfterWait);
    EXPECT_TRUE(aliveAfterBox);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_FALSE(guide->isVisible());
    serveEvents(0);
    EXPECT_TRUE(watched.isNull());

    // Closing the window while a handler waits: the window goes once the handler is done.
    watched = frmQuarnWork->tabBinder()->formAt(0);
    handlerThatWaits([&] { window->close(); });
    EXPECT_TRUE(aliveAfterWait);
    EXPECT_TRUE(aliveAfterBox);
    EXPECT_EQ(frmQuarnWork, nullptr);
    EXPECT_FALSE(window.isNull());
    serveEvents(0);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(watched.isNull());
}

TEST_F(WorkWindowTest, CaptionsAndMovesKeepTabsAndFormsInStep)
{
    TQuarnCustomForm *guide = work()->OpenShohinKensaku(nullptr);
    TQuarnCustomForm *order = work()->OpenEsteOrder(nullptr, {}, {});
    TQuarnCustomForm *std = work()->OpenStdChg(nullptr);
    // The caption follows the tab that becomes active, also a new one.
    EXPECT_EQ(frmQuarnWork->windowTitle(), QStringLiteral("標準部品型式からQuarn類似商品を検索"));
    // A form renames its own tab, not the active one; the window's caption stays the active tab's.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(frmQuarnWork->windowTitle(), QStringLiteral("見積・発注"));
    frmQuarnWork->KeldChgCaption(guide, QStringLiteral("新しい名前"));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("新しい名前"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("見積・発注"));
    EXPECT_EQ(frmQuarnWork->windowTitle(), QStringLiteral("見積・発注"));
    frmQuarnWork->KeldChgCaption(order, QStringLiteral("見積"));
    EXPECT_EQ(frmQuarnWork->windowTitle(), QStringLiteral("見積"));
    // A form without a tab yet renames nothing.
    TfrmQuarnGuide stray;
    frmQuarnWork->KeldChgCaption(&stray, QStringLiteral("他"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("見積"));

    tabs()->moveTab(0, 2);
    const auto &entries = frmQuarnWork->tabBinder()->entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].form, order);
    EXPECT_EQ(entries[1].form, std);
    EXPECT_EQ(entries[2].form, guide);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(display()->widget(i), entries[i].form.data());
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(display()->currentWidget(), guide);
}
