#pragma once
// The application object of QuarnW. An exception that leaves an event handler is caught
// here (Qt's event loop must not be unwound) and given to the application's exception
// handler, which the main window sets; without one it is shown in the common error box.

#include <QApplication>

#include <exception>
#include <functional>

class QuarnApplication : public QApplication
{
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception &)>;

    QuarnApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static void setExceptionHandler(ExceptionHandler handler);
};
