#pragma once
// The sample design page in the real web engine, wired to the bridge the way a design window
// wires it: navigations go through the channel, page requests to a bridge per request.

#include "FlashChannel.h"
#include "QuarnWebEngine.h"
#include "QuarnWebView.h"
#include "Quarn_FlashMan.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

struct PageHost
{
    QuarnWebView view;
    TQStack guard;
    TFlashChannel channel;
    QString response;
    TVaskInitParam init;
    int flashNavigations = 0;
    int requests = 0;
    int dropped = 0;
    int pollMs = 10; // pause between two looks of waitFor

    explicit PageHost(const QString &sample)
    {
        view.resize(800, 600);
        channel.FQStack = &guard;
        channel.FResPonseXML = &response;
        channel.setFolders(sample, sample + QStringLiteral("/select-parts"));
        channel.setDesignPage(QUrl::fromLocalFile(sample + QStringLiteral("/vask/VASK.html")));
        channel.onDropped = [this](const QString &) { ++dropped; };
        QObject::connect(&view, &QuarnWebView::navigationStarting, [this](const QUrl &url, bool *cancel) {
            const QUrl document = view.view() ? view.view()->page()->url() : QUrl();
            if (channel.navigationStarting(url, document)) {
                ++flashNavigations;
                *cancel = true;
            }
        });
        channel.onRequest = [this](TFlashData &data) {
            ++requests;
            TVaskXML bridge;
            bind(bridge);
            bridge.FVaskForm = &init;
            bridge.setRequestData(&data);
            bridge.SendResponse();
        };
    }

    void bind(TVaskXML &bridge)
    {
        bridge.FQStack = &guard;
        bridge.FWebBrowser = [this](const QString &script) { view.runScript(script); };
    }

    bool open(const QString &path)
    {
        view.navigate(path);
        return view.waitLoaded(20000);
    }

    // The value of a script expression.
    QVariant js(const QString &script)
    {
        QVariant result;
        QEventLoop loop;
        view.view()->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    // Serves events until the expression is true or ms have passed.
    bool waitFor(const QString &condition, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (js(condition).toBool())
                return true;
            QEventLoop loop;
            QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return false;
    }

    // Runs a page request from the page's script and waits for its answer; the answer's
    // element value of name, or "<none>" when no answer came.
    QString pageRequest(const QString &fname, const QString &paramsJson, const QString &field)
    {
        js(QStringLiteral(
            "window.__a = undefined; VaskFlash.request(%1, %2, function (a) { window.__a = a || null; });")
                .arg(QuarnWebEngine::jsString(fname), paramsJson));
        if (!waitFor(QStringLiteral("window.__a !== undefined")))
            return QStringLiteral("<timeout>");
        const QVariant v = js(QStringLiteral("window.__a === null ? '<none>' : String(window.__a[%1])")
                                  .arg(QuarnWebEngine::jsString(field)));
        return v.toString();
    }
};
