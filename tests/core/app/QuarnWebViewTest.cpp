#include "QuarnWebView.h"
#include "QuarnWebEngine.h"
#include "TestHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Reads a script's value from the page, waiting at most five seconds.
QVariant evaluate(QuarnWebView &web, const QString &script)
{
    QVariant value;
    bool done = false;
    QEventLoop loop;
    web.view()->page()->runJavaScript(script, [&](const QVariant &v) {
        value = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return value;
}

// Polls a condition while serving events.
bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(QuarnWebEngineTest, StringLiteralsHoldEveryTextExactly)
{
    struct Case
    {
        QString text;
        QString literal;
    };
    const Case cases[] = {
        { QStringLiteral("abc"), QStringLiteral("\"abc\"") },
        { QStringLiteral("a\"b'c\\"), QStringLiteral("\"a\\\"b\\'c\\\\\"") },
        { QStringLiteral("1\r\n2\t"), QStringLiteral("\"1\\r\\n2\\t\"") },
        { QStringLiteral("</script>"), QStringLiteral("\"\\x3C/script\\x3E\"") },
        { QString(QChar(0x2028)) + QChar(0x01), QStringLiteral("\"\\u2028\\u0001\"") },
        { QStringLiteral("部品"), QStringLiteral("\"部品\"") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuarnWebEngine::jsString(c.text), c.literal) << c.text.toStdString();
    EXPECT_EQ(QuarnWebEngine::jsCall(QStringLiteral("f"), { QStringLiteral("a"), QStringLiteral("b\"") }),
        QStringLiteral("f(\"a\", \"b\\\"\")"));
}

TEST(QuarnWebViewTest, StartsTheEngineOnlyForAPage)
{
    QuarnWebView web;
    web.setZoom(1.5);
    EXPECT_FALSE(web.hasView());
    EXPECT_FALSE(web.canGoBack());
    web.back(); // nothing to do, and no engine started for it
    EXPECT_FALSE(web.hasView());
    EXPECT_EQ(QuarnWebView::toUrl(QStringLiteral("/a/b c.pdf")), QUrl::fromLocalFile(QStringLiteral("/a/b c.pdf")));
    EXPECT_EQ(QuarnWebView::toUrl(QStringLiteral("https://h/x?y=1")).host(), QStringLiteral("h"));
}

class WebPageTest : public TempDirTest
{
};

TEST_F(WebPageTest, InterceptsAndCancelsANavigationAndScriptsReachThePage)
{
    // The page leaves for a relative "$FLASH:" address by itself once loaded, the way the
    // design page talks to the program; the program reads the address and keeps the page.
    writeFile(tempPath(QStringLiteral("page.html")),
        "<html><body><p id='out'>none</p><script>"
        "function setOut(a, b) { document.getElementById('out').textContent = a + '|' + b; }"
        "window.onload = function() { location.href = '$FLASH:hello%20there'; };"
        "</script></body></html>");
    QuarnWebView web;
    web.resize(400, 300);
    web.show();
    QList<QUrl> asked;
    QObject::connect(&web, &QuarnWebView::navigationStarting, [&](const QUrl &url, bool *cancel) {
        asked.append(url);
        if (url.toString().contains(QLatin1String("$FLASH:")))
            *cancel = true;
    });
    web.navigate(tempPath(QStringLiteral("page.html")));
    ASSERT_TRUE(web.waitLoaded(20000));
    ASSERT_TRUE(waitFor([&] { return asked.size() >= 2; }));
    const QUrl flash = asked.last();
    EXPECT_TRUE(QUrl::fromPercentEncoding(flash.toEncoded()).contains(QLatin1String("$FLASH:hello there")));
    EXPECT_EQ(flash.adjusted(QUrl::RemoveFilename).toLocalFile(), QDir(tempPath()).absolutePath() + u'/');

    // Still on the page: the cancelled address was never reached.
    EXPECT_TRUE(web.url().toString().endsWith(QLatin1String("page.html")));
    const QString nasty = QStringLiteral("a\"b'c\\</script>\r\n部品");
    web.callFunction(QStringLiteral("setOut"), { nasty, QStringLiteral("2") });
    ASSERT_TRUE(waitFor([&] {
        return evaluate(web, QStringLiteral("document.getElementById('out').textContent")) != QStringLiteral("none");
    }));
    EXPECT_EQ(evaluate(web, QStringLiteral("document.getElementById('out').textContent")).toString(),
        nasty + QStringLiteral("|2"));

    web.setZoom(1.25);
    EXPECT_DOUBLE_EQ(web.view()->page()->zoomFactor(), 1.25);
}

TEST(QuarnWebProfileTest, OneProfileInTheUserFolderIsSharedAndPersistent)
{
    QuarnWebView a, b;
    a.ensureView();
    b.ensureView();
    QWebEngineProfile *p = a.view()->page()->profile();
    EXPECT_EQ(p, b.view()->page()->profile());
    EXPECT_FALSE(p->isOffTheRecord());
    EXPECT_TRUE(QuarnWebEngine::isStarted());
    EXPECT_EQ(QDir(p->persistentStoragePath()).absolutePath(), QDir(QuarnWebEngine::profileFolder()).absolutePath());
    EXPECT_TRUE(QuarnWebEngine::profileFolder().contains(QLatin1String("KORVEL CORP/QuarnW/CustomCache")));
    EXPECT_TRUE(p->persistentStoragePath().startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
}

// Once the main window is on screen the program starts the engine with a spare page, which the
// next control takes: it must behave as a page of its own would (navigations asked, nothing to
// go back to), and the control after it must find a new spare.
TEST_F(WebPageTest, SparePageIsTakenByTheNextControlsAndBehavesAsTheirOwn)
{
    QuarnWebView::prepareSparePage();
    EXPECT_TRUE(QuarnWebEngine::isStarted());
    writeFile(tempPath(QStringLiteral("spare.html")),
        "<html><body><script>window.onload = function() { location.href = '$FLASH:spare'; };</script></body></html>");
    for (int i = 0; i < 2; ++i) {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec(); // the spare loads its blank document meanwhile
        QuarnWebView web;
        web.show();
        int flash = 0;
        QObject::connect(&web, &QuarnWebView::navigationStarting, [&](const QUrl &url, bool *cancel) {
            if (url.toString().contains(QLatin1String("$FLASH:"))) {
                ++flash;
                *cancel = true;
            }
        });
        web.navigate(tempPath(QStringLiteral("spare.html")));
        ASSERT_TRUE(web.waitLoaded(20000)) << i;
        ASSERT_TRUE(waitFor([&] { return flash == 1; })) << i;
        EXPECT_TRUE(web.url().toString().endsWith(QLatin1String("spare.html"))) << i;
        EXPECT_FALSE(web.canGoBack()) << i;
        EXPECT_EQ(web.view()->page()->parent(), &web) << i;
    }
}
