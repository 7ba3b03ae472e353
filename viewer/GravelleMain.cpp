/*
 * Starts the Qt application, shows the main window with the arguments and runs the event loop.
 */
#include "Main.h"
#include "QtJapaneseTexts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gravelle"));
    InstallQtJapaneseTexts();
    TfrmMain window(QApplication::arguments().mid(1));
    // Queued, so the quit runs from the event loop, after the emitting handler has returned.
    QObject::connect(&window, &TfrmMain::endRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
