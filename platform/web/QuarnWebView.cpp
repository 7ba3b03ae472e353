#include "QuarnWebView.h"

#include "QuarnWebEngine.h"

#include "NestedWait.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

// The page that asks its control before every navigation. A spare page, made ahead of need
// with no control yet, loads its blank document unasked.
class QuarnWebPage : public QWebEnginePage
{
public:
    QuarnWebPage(QWebEngineProfile *profile, QuarnWebView *owner)
        : QWebEnginePage(profile, owner)
        , m_owner(owner)
    {
    }

    void adopt(QuarnWebView *owner)
    {
        setParent(owner);
        m_owner = owner;
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return !m_owner || m_owner->askNavigation(url, isMainFrame);
    }

private:
    QuarnWebView *m_owner;
};

namespace {
// The spare page: its renderer runs already, so the next control to show a page starts
// without waiting for one. Kept only once prepareSparePage() was asked for.
QPointer<QuarnWebPage> g_spare;
bool g_keepSpare = false;

void makeSparePage()
{
    if (g_spare || !g_keepSpare)
        return;
    static bool cleanUpAdded = false;
    if (!cleanUpAdded) {
        // A page must go before its profile, which the application owns too: the routine
        // runs at the start of the application's destruction, before its children go.
        qAddPostRoutine([] { delete g_spare.data(); });
        cleanUpAdded = true;
    }
    g_spare = new QuarnWebPage(QuarnWebEngine::sharedProfile(), nullptr);
    g_spare->setParent(QCoreApplication::instance());
    g_spare->load(QUrl(QStringLiteral("about:blank")));
}
} // namespace

void QuarnWebView::prepareSparePage()
{
    g_keepSpare = true;
    makeSparePage();
}

QuarnWebView::QuarnWebView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// The view goes first and the page (made after it) next, both as children of this control;
// the shared profile outlives them all.
QuarnWebView::~QuarnWebView() = default;

QUrl QuarnWebView::toUrl(const QString &address)
{
    const QUrl url(address);
    if (url.scheme().size() > 1) // a drive letter is no scheme
        return url;
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::fromNativeSeparators(address)));
}

void QuarnWebView::ensureView()
{
    if (m_view)
        return;
    m_view = new QWebEngineView(this);
    QuarnWebPage *page = g_spare.data();
    g_spare.clear();
    if (page) {
        page->adopt(this); // after the view: the page is destroyed after it
        m_forgetBlank = true;
        QTimer::singleShot(0, QCoreApplication::instance(), &makeSparePage); // for the next control
    } else {
        page = new QuarnWebPage(QuarnWebEngine::sharedProfile(), this);
    }
    m_view->setPage(page);
    page->setZoomFactor(m_zoom);
    m_layout->addWidget(m_view);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit loadStarted();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        emit loadFinished(ok);
        emit historyChanged();
    });
    connect(page, &QWebEnginePage::titleChanged, this, &QuarnWebView::titleChanged);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() != 0)
            emit loadError(info.errorCode());
    });
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        bool handled = false;
        emit newWindowRequested(request.requestedUrl(), &handled);
        if (!handled)
            navigate(request.requestedUrl());
    });
    // A certificate the engine does not trust passes only when it is one the program was told
    // to trust (the test stand-ins); every other one is refused as the engine would.
    connect(page, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError &error) {
        auto e = error;
        const QList<QSslCertificate> chain = e.certificateChain();
        if (!chain.isEmpty() && QuarnWebEngine::isTrustedCertificate(chain.first()))
            e.acceptCertificate();
        else
            e.rejectCertificate();
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &u) {
        // A spare page's blank document is no page to go back to.
        if (m_forgetBlank && u != QUrl(QStringLiteral("about:blank"))) {
            m_forgetBlank = false;
            m_view->history()->clear();
        }
        m_url = u;
        emit urlChanged(u);
        emit historyChanged();
    });
}

bool QuarnWebView::askNavigation(const QUrl &url, bool mainFrame)
{
    bool cancel = false;
    const bool previous = m_mainFrame;
    m_mainFrame = mainFrame;
    emit navigationStarting(url, &cancel);
    m_mainFrame = previous;
    return !cancel;
}

QString QuarnWebView::title() const { return m_view ? m_view->page()->title() : QString(); }

void QuarnWebView::navigate(const QString &address) { navigate(toUrl(address)); }

void QuarnWebView::navigate(const QUrl &url)
{
    ensureView();
    m_url = url;
    m_loading = true;
    m_view->page()->load(url);
}

QUrl QuarnWebView::url() const { return m_url; }

void QuarnWebView::runScript(const QString &script)
{
    ensureView();
    m_view->page()->runJavaScript(script);
}

void QuarnWebView::callFunction(const QString &function, const QStringList &arguments)
{
    runScript(QuarnWebEngine::jsCall(function, arguments));
}

void QuarnWebView::setZoom(double factor)
{
    m_zoom = factor;
    if (m_view)
        m_view->page()->setZoomFactor(factor);
}

void QuarnWebView::back()
{
    if (m_view)
        m_view->back();
}

void QuarnWebView::forward()
{
    if (m_view)
        m_view->forward();
}

void QuarnWebView::stop()
{
    if (m_view)
        m_view->stop();
}

void QuarnWebView::clearHistory()
{
    if (m_view)
        m_view->history()->clear();
    emit historyChanged();
}

void QuarnWebView::reload()
{
    if (m_view && !m_url.isEmpty())
        navigate(m_url);
}

bool QuarnWebView::canGoBack() const { return m_view && m_view->history()->canGoBack(); }

bool QuarnWebView::canGoForward() const { return m_view && m_view->history()->canGoForward(); }

bool QuarnWebView::waitLoaded(int ms)
{
    ensureView();
    if (!m_loading)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QuarnWebView::loadFinished, &loop, &QEventLoop::quit);
    timer.start(ms);
    NestedWait::Scope waiting;
    loop.exec();
    return !m_loading;
}
