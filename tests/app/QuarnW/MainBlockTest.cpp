// The main block's pieces in one process: an exception that leaves an event handler reaches
// the application's handler (or the common error box) and the program goes on; a request to
// come to the front restores the minimised main window.

#include "QuarnApplication.h"
#include "QuarnMessageDlg.h"
#include "QuarnwMainWindowFactory.h"
#include "SingleInstance.h"
#include "TestHome.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {
void throwInTheLoop(const char *message)
{
    QTimer::singleShot(0, qApp, [message]() { throw std::runtime_error(message); });
    bool after = false;
    QTimer::singleShot(20, qApp, [&after]() {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(after) << "the event loop must go on after the exception";
}
} // namespace

TEST(QuarnApplication, HandlerExceptionsAreCaughtOncePerEvent)
{
    QString seen;
    QuarnApplication::setExceptionHandler([&](const std::exception &e) { seen = QString::fromUtf8(e.what()); });
    throwInTheLoop("first");
    EXPECT_EQ(seen, "first");

    QuarnApplication::setExceptionHandler({});
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TQuarnMessageDlg::clearShownTexts();
    throwInTheLoop("second");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { "second" });
}

TEST(SingleInstance, ActivationRestoresTheMinimisedMainWindow)
{
    std::unique_ptr<QWidget> main(CreateQuarnwMainWindow());
    EXPECT_STREQ(main->metaObject()->className(), "TfrmQuarnwMain");
    EXPECT_EQ(main->objectName(), "frmQuarnwMain");
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    BringMainWindowToFront();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
}

int main(int argc, char **argv)
{
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    QuarnApplication app(argc, argv);
    return runAllTests();
}
