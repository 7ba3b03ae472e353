#pragma once
// A benchmark of the whole start sets QUARN_QUIT_WHEN_SHOWN: the process then ends as soon as
// its main window has been painted and flushed for the first time, before anything that the
// event loop starts after the first window (the web engine) and without the tear-down, so that
// it measures the time to the first window. The benchmark's empty peer window ends the same way.

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <unistd.h>

class QuitWhenShown : public QObject
{
public:
    // Watches window when the variable is set.
    void watch(QObject *window)
    {
        if (qEnvironmentVariableIsSet("QUARN_QUIT_WHEN_SHOWN"))
            window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued behind the paint and the flush, ahead of what the paint itself queues.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { ::_exit(0); });
        return false;
    }
};
