// The order confirmation page in the program's own browser window, with the real web engine.

#include "WebManTest.h"

#include <OrderWindow.h>
#include <QuarnWebView.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

// Puts the order window into the shared fixture's clean-up, so that each test starts without a
// window left by the one before.
class WebOrderWindow : public WebManTest
{
protected:
    void TearDown() override
    {
        // The window goes before the base class takes its set-up apart. A test that has already
        // closed it gets nullptr from find, and deleting nullptr does nothing.
        delete OrderWindow::find();
        WebManTest::TearDown();
    }
};

TEST_F(WebOrderWindow, WithoutAStarterThePageOpensInOneWindowNamedQuarnOrder)
{
    QString mes;
    TOrderFILERec first { order(QStringLiteral("SFJ10-100"), 3) };
    ASSERT_EQ(m_man.ZOXOrder(0, first, mes), 0) << mes.toStdString();
    QuarnWebView *window = OrderWindow::find();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(600, 400));
    // The sample database is fresh, so the first order gets number 1 and the second 2; the address
    // shows which order the page is for.
    EXPECT_EQ(window->url(), QUrl(m_man.OrderConfirmUrl(1)));

    TOrderFILERec second { order(QStringLiteral("ABC-1"), 1) };
    ASSERT_EQ(m_man.ZOXOrder(0, second, mes), 0) << mes.toStdString();
    // The same pointer as before: a second order loads its page into the open window instead of
    // making another.
    EXPECT_EQ(OrderWindow::find(), window);
    EXPECT_EQ(window->url(), QUrl(m_man.OrderConfirmUrl(2)));
}

TEST_F(WebOrderWindow, AnUnreachableShopIsToldInJapaneseAndTheWindowClosesFromItsButton)
{
    // open succeeds although the page cannot be reached; the failure appears only later, as text
    // in the window.
    ASSERT_TRUE(OrderWindow::open(QStringLiteral("https://127.0.0.1:9/ornix/quarn-login.php")));
    QuarnWebView *window = OrderWindow::find();
    ASSERT_NE(window, nullptr);
    QString text;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !text.contains(QStringLiteral("ショッピングカートのページを開けませんでした。"))) {
        // toPlainText returns at once and hands over the text in a later callback, so events must
        // be run before text can change. The inner loop does that for 100 ms between questions, up
        // to 20 seconds in all.
        window->view()->page()->toPlainText([&text](const QString &t) { text = t; });
        QDeadlineTimer pause(100);
        while (!pause.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("ショッピングカートのページを開けませんでした。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("https://127.0.0.1:9/ornix/quarn-login.php")));

    auto *close = window->findChild<QPushButton *>(QStringLiteral("btnClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    close->click();
    // processEvents does not carry out deferred deletes, so they are sent here by hand; without
    // this find could still return the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OrderWindow::find(), nullptr);
}
