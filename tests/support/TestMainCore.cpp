#include "TestHome.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    TestHome home; // before the application object, which reads the environment
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return runAllTests();
}
