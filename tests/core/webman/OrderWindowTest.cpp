// The order confirmation page in the program's own browser window, with the real web engine.

#include "WebManTest.h"

#include <OrderWindow.h>
#include <QuarnWebView.h>

class WebOrderWindow : public WebManTest
{
protected:
    void TearDown() override
    {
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
    EXPECT_EQ(window->url(), QUrl(m_man.OrderConfirmUrl(1)));

    TOrderFILERec second { order(QStringLiteral("ABC-1"), 1) };
    ASSERT_EQ(m_man.ZOXOrder(0, second, mes), 0) << mes.toStdString();
    EXPECT_EQ(OrderWindow::find(), window);
    EXPECT_EQ(window->url(), QUrl(m_man.OrderConfirmUrl(2)));
}
