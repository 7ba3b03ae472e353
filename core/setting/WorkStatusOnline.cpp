// The reachability test that every online feature asks first.

#include "Quarn_Setting.h"

#include "CommFunction.h"
#include "QuarnMessageDlg.h"

#include "NestedWait.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <exception>

namespace {

// Applies to one address. isOnline tries up to two, and each wait ends after 11 seconds at the
// latest, so a dead line can hold the caller for about 22 seconds.
constexpr int ProbeTimeoutMs = 10000;

// An HTTP request that the site answers proves the way out; a time-out or a network error
// does not. Certificates are verified.
bool httpProbe(const QUrl &url, const QNetworkProxy &proxy)
{
    QNetworkAccessManager manager;
    // The system's settings may choose a proxy by address, so they are asked for this very URL.
    // Only the first proposal is used; an empty list means a direct connection.
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QList<QNetworkProxy> system = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        manager.setProxy(system.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : system.first());
    } else {
        manager.setProxy(proxy);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("QUARNW"));
    request.setTransferTimeout(ProbeTimeoutMs);
    QNetworkReply *reply = manager.head(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Backstop one second after the request's own time-out, in case finished never arrives. With
    // the loop as context object, the timer cannot fire into a loop that no longer exists.
    QTimer::singleShot(ProbeTimeoutMs + 1000, &loop, &QEventLoop::quit);
    NestedWait::Scope waiting;
    // Keyboard and mouse events wait until the loop ends, so the user cannot start another action
    // in the middle of the test.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Any answer of the site counts (some refuse HEAD); a proxy that wants a login does not.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 or 500 still proves that the site was reached. Without a status there was no HTTP
    // answer, and an unfinished reply means that the backstop ended the wait.
    const bool ok = reply->isFinished() && status.isValid() && status.toInt() != 407;
    reply->abort();
    reply->deleteLater();
    return ok;
}

struct ProbeSettings
{
    // Shared by all work status objects, since the setters are static.
    TWorkStatus::OnlineProbe probe = httpProbe;
    QUrl first { QStringLiteral("https://www.yahoo.co.jp/") };
    QUrl second { QStringLiteral("https://www.google.com/") };
};

ProbeSettings &probeSettings()
{
    static ProbeSettings settings;
    return settings;
}

} // namespace

void TWorkStatus::setOnlineProbe(OnlineProbe probe)
{
    // An empty function restores the HTTP probe, so isOnline can call the probe without testing
    // it.
    probeSettings().probe = probe ? std::move(probe) : OnlineProbe(httpProbe);
}

void TWorkStatus::setOnlineProbeUrls(const QUrl &first, const QUrl &second)
{
    probeSettings().first = first;
    probeSettings().second = second;
}

// Picks the proxy in a fixed order: the program's own setting, then the one GetIEProxy reports,
// then DefaultProxy, which httpProbe resolves for each address. An exception is reported and also
// ends at DefaultProxy, so the test still takes place.
QNetworkProxy TWorkStatus::probeProxy()
{
    try {
        if (m_host.UseProxy())
            return QNetworkProxy(QNetworkProxy::HttpProxy, m_host.ProxyAddress(), quint16(m_host.ProxyPort()));
        QString host;
        int port = 0;
        if (GetIEProxy(host, port))
            return QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
    } catch (const std::exception &) {
        ShowErrMsg(QStringLiteral("Proxy Connect Test Error"));
    }
    return QNetworkProxy(QNetworkProxy::DefaultProxy); // the system's own settings
}

bool TWorkStatus::isOnline()
{
    // Offline mode wins over the other setting. With the check switched off the answer is true
    // without a request, so true then means "assumed", not "tested".
    if (m_host.OFFLine())
        return false;
    if (!m_host.OnlineCheck())
        return true;
    const QNetworkProxy proxy = probeProxy();
    const ProbeSettings &s = probeSettings();
    try {
        // The second address is asked only when the first fails.
        return s.probe(s.first, proxy) || s.probe(s.second, proxy);
    } catch (const std::exception &) {
        ShowErrMsg(QStringLiteral("Internet Connect Error"));
        return false;
    }
}
