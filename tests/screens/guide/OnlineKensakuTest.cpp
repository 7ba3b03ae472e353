// The guide's browser page with the real web engine on the sample's local catalogue.

#include "GuideFixture.h"
#include "QuarnWebView.h"
#include "UnitOnlineKensaku.h"
#include "UnitPartsDisp.h"

#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QTreeWidget>
#include <memory>

namespace {

// Waits until the shown page holds the element: a finished load of the previous page or a new
// address alone do not tell that the new page's links are there.
bool waitForElement(QuarnWebView *web, const QString &id)
{
    // Answers may come after the wait: they write into a flag that outlives it.
    auto found = std::make_shared<bool>(false);
    return serveUntil(
        [&] {
            web->view()->page()->runJavaScript(QStringLiteral("document.getElementById('%1') !== null").arg(id),
                [found](const QVariant &v) { *found = *found || v.toBool(); });
            return *found;
        },
        30000);
}

} // namespace

TEST_F(GuideTest, LocalCatalogueLinksMoveTheGuide)
{
    TfrmQuarnGuide *guide = openGuide();
    TfrmOnlineKensaku *online = guide->onlineKensaku();
    EXPECT_EQ(guide->activePage(), online);
    EXPECT_EQ(child<QLabel>(online, "lbStatus")->text(), QStringLiteral("　オフライン"));
    EXPECT_TRUE(online->startUrl().endsWith(QStringLiteral("Doc/products/index.html")));
    QuarnWebView *web = online->browser();
    ASSERT_TRUE(serveUntil(
        [&] {
            return web->hasView() && !web->isLoading() && web->url().toString().endsWith(QStringLiteral("index.html"));
        },
        30000));

    QStringList seen;
    QObject::connect(web, &QuarnWebView::navigationStarting, [&](const QUrl &url, bool *) { seen << url.toString(); });
    ASSERT_TRUE(waitForElement(web, QStringLiteral("pulley")));
    web->runScript(QStringLiteral("document.getElementById('pulley').click();"));
    ASSERT_TRUE(serveUntil([&] { return guide->BunruiCode() == QStringLiteral("40310-00"); }, 30000));
    EXPECT_TRUE(seen.value(0).contains(QStringLiteral("#QUARN:")));
    // The category has its own local page, which the browser shows instead of the link.
    EXPECT_TRUE(online->startUrl().endsWith(QStringLiteral("Doc/products/matrix/pulley.html")));
    ASSERT_TRUE(serveUntil(
        [&] { return !web->isLoading() && web->url().toString().endsWith(QStringLiteral("pulley.html")); }, 30000));

    // A page link shows the page and remembers the category.
    ASSERT_TRUE(waitForElement(web, QStringLiteral("page0407")));
    web->runScript(QStringLiteral("document.getElementById('page0407').click();"));
    ASSERT_TRUE(serveUntil([&] { return guide->activePage() == guide->partsDisp(); }, 30000));
    EXPECT_EQ(guide->partsDisp()->NowPage(), QStringLiteral("0407"));
    EXPECT_TRUE(guide->backEnabled());
    EXPECT_TRUE(web->url().toString().endsWith(QStringLiteral("pulley.html"))); // the browser stayed

    // Online mode: the blinking label and the configured address.
    ctx.browserIni().writeString(
        QStringLiteral("URLS"), QStringLiteral("URL_QUARN_KENSAKU"), QStringLiteral("http://127.0.0.1:9/none"));
    online->isShow = false; // compute only
    online->setBrowserMode(bmOnline);
    EXPECT_EQ(child<QLabel>(online, "lbStatus")->text(), QStringLiteral("　オンライン接続中！！"));
    EXPECT_EQ(online->startUrl(), QStringLiteral("http://127.0.0.1:9/none"));
    EXPECT_EQ(online->windowTitle(), QStringLiteral("商品検索（オンライン）"));
}
