/*
 * Shows the product search in an embedded browser, either from the web or from local pages, and
 * passes guide links clicked there to the navigation guide. Changing the mode computes the start
 * address, but nothing is loaded until the window has been shown once or navigate was called;
 * isShow records this. Each navigation passes through navigationStarting, which lets ordinary
 * addresses continue and cancels guide links to handle them itself.
 */
#include "UnitOnlineKensaku.h"

#include "GuideLink.h"
#include "MemIniFile.h"
#include "QuarnAppContext.h"
#include "QuarnWebView.h"
#include "UnitPartsDisp.h"
#include "UnitQuarnGuide.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmOnlineKensaku *frmOnlineKensaku = nullptr;

namespace {
const QString kUrls = QStringLiteral("URLS");
const QString kDefaultOnline = QStringLiteral("https://www.korvel.co.jp/quarn/search/");
} // namespace

TfrmOnlineKensaku::TfrmOnlineKensaku(TfrmQuarnGuide *guide, QWidget *parent)
    : QWidget(parent)
    , m_guide(guide)
{
    setObjectName(QStringLiteral("frmOnlineKensaku"));
    setWindowTitle(QStringLiteral("商品検索（オンライン）"));
    frmOnlineKensaku = this;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bplTop = new QWidget(this);
    bplTop->setObjectName(QStringLiteral("bplTop"));
    auto *top = new QHBoxLayout(bplTop);
    top->setContentsMargins(4, 2, 4, 2);
    lbStatus = new QLabel(bplTop);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbOnLine = new QLabel(bplTop);
    lbOnLine->setObjectName(QStringLiteral("lbOnLine"));
    top->addWidget(lbStatus);
    top->addWidget(lbOnLine, 1);
    column->addWidget(bplTop);
    WebBrowser = new QuarnWebView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    column->addWidget(WebBrowser, 1);
    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setInterval(1000);
    // The style sheet itself is the blink state: empty becomes red and red becomes empty, once a
    // second.
    connect(BlinkTimer, &QTimer::timeout, this, [this] {
        lbStatus->setStyleSheet(lbStatus->styleSheet().isEmpty() ? QStringLiteral("color: red;") : QString());
    });
    connect(WebBrowser, &QuarnWebView::navigationStarting, this, &TfrmOnlineKensaku::navigationStarting);
    // Comes last because it uses the labels, the timer and the browser created above.
    setBrowserMode(bmLocal);
}

void TfrmOnlineKensaku::computeStartUrl()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    const MemIniFile &ini = ctx->browserIni();
    // Online mode wins over FHtmlFile; offline, a set FHtmlFile wins over the configured top page.
    if (FBrowserMode == bmOnline)
        m_startUrl = ini.readString(kUrls, QStringLiteral("URL_QUARN_KENSAKU"), kDefaultOnline);
    else if (!FHtmlFile.isEmpty())
        m_startUrl = ctx->programFile(QStringLiteral("Doc\\products\\matrix\\") + FHtmlFile);
    else
        m_startUrl = ctx->programFile(ini.readString(
            kUrls, QStringLiteral("URL_QUARN_KENSAKU_TOP"), QStringLiteral("Doc\\products\\index.html")));
}

void TfrmOnlineKensaku::setBrowserMode(TBrowserMode mode)
{
    FBrowserMode = mode;
    if (mode == bmOnline) {
        bplTop->show();
        lbStatus->setText(QStringLiteral("　オンライン接続中！！"));
        lbOnLine->setText(QStringLiteral("（Web商品検索サイトに接続しています）"));
        setWindowTitle(QStringLiteral("商品検索（オンライン）"));
        BlinkTimer->start();
    } else {
        bplTop->hide();
        lbStatus->setText(QStringLiteral("　オフライン"));
        // The timer may stop in its red phase, so the colour is cleared here.
        lbStatus->setStyleSheet(QString());
        lbOnLine->setText(QStringLiteral("（ローカルデータで検索しています）"));
        setWindowTitle(QStringLiteral("商品検索（オフライン）"));
        BlinkTimer->stop();
    }
    computeStartUrl();
    if (isShow)
        WebBrowser->navigate(m_startUrl);
}

void TfrmOnlineKensaku::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (isShow)
        return;
    // Computed again because FHtmlFile may have changed since the mode was set. Later shows return
    // above and keep the page the user was on.
    computeStartUrl();
    isShow = true;
    WebBrowser->navigate(m_startUrl);
}

void TfrmOnlineKensaku::navigate(const QString &address)
{
    // Set before the window is first shown, so that showEvent does not replace this address with
    // the start page.
    isShow = true;
    WebBrowser->navigate(address);
}

void TfrmOnlineKensaku::navigationStarting(const QUrl &url, bool *cancel)
{
    const TGuideLink link = ParseGuideLink(url.toString(QUrl::FullyEncoded));
    if (!link.cancel())
        return;
    *cancel = true;
    // The guide moves after the browser has been told to stay.
    QTimer::singleShot(0, m_guide, [guide = m_guide, link] {
        // Runs from the event loop after the handler has returned, hence the copied link. A
        // category link without a code does nothing, though its navigation is already cancelled.
        if (link.kind == TGuideLink::Category) {
            if (!link.value.isEmpty())
                guide->setBunruiCode(link.value);
            return;
        }
        // The node left behind is recorded before setPage can change the selection.
        guide->FHistory.SetHistory(QString::number(guide->selectedAbsIndex()), hkNode);
        guide->setHistoryButton();
        const bool was = guide->FHistory.FHistoryUse;
        guide->FHistory.FHistoryUse = true;
        guide->setPage(link.value);
        guide->FHistory.FHistoryUse = was;
    });
}
