/*
 * Drives the design page by script and follows its requests through the text of Memo1. Each wait
 * keeps the event loop running, because the page and the window make progress only while events
 * are handled. A test calls design before pressPageDrawing.
 */
#pragma once
// Waits and page steps shared by the part-design window's tests.
#include "UnitVask.h"

#include "QuarnWebView.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace VaskTest {

inline const QString ProgramDir = QStringLiteral(QUARN_BINARY_DIR "/QuarnW/");

// The condition is tested before each 20 ms turn of a nested event loop, so one that already holds
// returns at once.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void serve(int ms)
{
    waitFor([] { return false; }, ms);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline int count(const TfrmVask *w, const QString &text) { return int(w->Memo1->toPlainText().count(text)); }

// Dimensions into the page, then the page's check (rules, thickness, weight).
inline void design(TfrmVask *w)
{
    // Setting value from a script raises no change event, so the script sends one itself.
    w->VaskBrowser->runScript(QStringLiteral(
        "(function(){var v={T:'10',A:'100',B:'50'};for(var k in v){var e=document.getElementById('p_'+k);"
        "e.value=v[k];e.dispatchEvent(new Event('change'));}VaskPage.check();})()"));
    ASSERT_TRUE(waitFor([w] { return count(w, QStringLiteral("VASK_CalcWeight")) >= 1; }, 20000));
    serve(800);
}

inline void pressPageDrawing(TfrmVask *w)
{
    w->VaskBrowser->runScript(QStringLiteral("document.getElementById('drawing').click()"));
}

} // namespace VaskTest
