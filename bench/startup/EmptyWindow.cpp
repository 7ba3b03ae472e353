// The peer of QuarnW's start: an empty Qt window that ends, as QuarnW does under
// QUARN_QUIT_WHEN_SHOWN, once it has been painted for the first time.

#include "QuitWhenShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(940, 666);
    qputenv("QUARN_QUIT_WHEN_SHOWN", "1");
    QuitWhenShown quit;
    quit.watch(&window);
    window.show();
    return app.exec();
}
