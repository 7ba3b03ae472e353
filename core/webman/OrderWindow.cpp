/*
 * Keeps a single top-level browser window for order pages and sends each requested address to it.
 * open looks for the window through find, builds and wires it only when there is none, then
 * navigates and brings it to the front. No pointer is stored: the object name identifies the
 * window, and closing deletes it, so the next open builds a new one. Load errors come back as a
 * signal and put a local message page into the same view.
 */
#include "OrderWindow.h"

#include <QuarnWebView.h>

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace OrderWindow {

namespace {

// The engine's code of a load that was stopped (a new address, the user): no failure.
constexpr int LoadAborted = -3;

// Shown in place of the engine's own page when the shop cannot be reached.
QString unreachablePage(const QString &url)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>") + Name
        + QStringLiteral("</title></head><body style=\"font-family: sans-serif; margin: 16px;\">"
                         "<p><b>ショッピングカートのページを開けませんでした。</b></p>"
                         "<p>インターネットに接続できなかったか、サーバーが応答していません。<br>"
                         "接続を確かめてから、もう一度「ショッピングカート」を押してください。</p>"
                         "<p>開こうとしたアドレス：<br>")
        + url.toHtmlEscaped() + QStringLiteral("</p></body></html>");
}

} // namespace

QuarnWebView *find()
{
    // The object name is compared, not the title, because the title follows the loaded page.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<QuarnWebView *>(w); view && w->objectName() == Name)
            return view;
    return nullptr;
}

bool open(const QString &url)
{
    // Widgets need a QApplication; under a plain QCoreApplication creating one would abort the
    // program.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QuarnWebView *window = find();
    if (!window) {
        window = new QuarnWebView(nullptr);
        window->setObjectName(Name);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(Name);
        window->resize(600, 400);
        // Must come before the connections below, which use window->view().
        window->ensureView();
        QObject::connect(window->view(), &QWebEngineView::titleChanged, window,
            [window](const QString &title) { window->setWindowTitle(title.isEmpty() ? Name : title); });
        // A stopped load is passed over, since otherwise moving to a new address could overwrite
        // the new page with the failure message.
        QObject::connect(window, &QuarnWebView::loadError, window, [window](int code) {
            if (code != LoadAborted)
                window->view()->setHtml(unreachablePage(window->url().toString()));
        });
        // The window closes from its own button, also where no window frame offers one.
        if (auto *layout = qobject_cast<QBoxLayout *>(window->layout())) {
            auto *bar = new QHBoxLayout;
            bar->setContentsMargins(4, 4, 4, 4);
            bar->addStretch();
            auto *close = new QPushButton(QStringLiteral("閉じる"), window);
            close->setObjectName(QStringLiteral("btnClose"));
            QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
            bar->addWidget(close);
            layout->addLayout(bar);
        }
    }
    // Reached for a new and for an existing window alike, so a second call replaces the page
    // shown.
    window->navigate(url);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace OrderWindow
