#include "OrderWindow.h"

#include <QuarnWebView.h>

#include <QApplication>
#include <QWebEngineView>

namespace OrderWindow {

QuarnWebView *find()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<QuarnWebView *>(w); view && w->objectName() == Name)
            return view;
    return nullptr;
}

bool open(const QString &url)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QuarnWebView *window = find();
    if (!window) {
        window = new QuarnWebView(nullptr);
        window->setObjectName(Name);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(Name);
        window->resize(600, 400);
        window->ensureView();
        QObject::connect(window->view(), &QWebEngineView::titleChanged, window,
            [window](const QString &title) { window->setWindowTitle(title.isEmpty() ? Name : title); });
    }
    window->navigate(url);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace OrderWindow
