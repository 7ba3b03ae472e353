// Test main for screens holding browsers: the engine's flags are set before the application.
#include "QuarnWebEngine.h"
#include "TestHome.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char **argv)
{
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    QStringList extra;
    if (geteuid() == 0)
        extra << QStringLiteral("--disable-gpu");
    QuarnWebEngine::prepare(extra);
    QApplication app(argc, argv);
    return runAllTests();
}
