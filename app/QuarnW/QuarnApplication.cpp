/*
 * Wraps Qt's event delivery in a try block and hands a caught std::exception to one replaceable
 * callback shared by the whole process.
 */
#include "QuarnApplication.h"

#include "QuarnMessageDlg.h"

namespace {
QuarnApplication::ExceptionHandler &handler()
{
    static QuarnApplication::ExceptionHandler h;
    return h;
}
} // namespace

QuarnApplication::QuarnApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool QuarnApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (handler())
            handler()(e);
        else
            ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception: the event then counts as not handled.
    return false;
}

void QuarnApplication::setExceptionHandler(ExceptionHandler h) { handler() = std::move(h); }
