#include "TestHome.h"

#include <QApplication>

int main(int argc, char **argv)
{
    TestHome home; // before the application object, which reads the environment
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return runAllTests();
}
