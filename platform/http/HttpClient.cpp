/*
 * Runs one HTTP request at a time and returns only when it has ended, although Qt's network
 * classes are asynchronous. get, head and download all go through run(), which checks the address,
 * sets up the request, waits in a local event loop and then fills an HttpResult. The body goes to
 * r.body, or piece by piece to the device given to download. A result has either ok set or a text
 * in error.
 */
#include "HttpClient.h"

#include "NestedWait.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

enum class Verb
{
    Get,
    Head
};

QString refusedNotHttps(const QUrl &url)
{
    return QStringLiteral("HTTPS以外の接続は許可されていません: ") + url.toDisplayString();
}

HttpResult run(Verb verb, const QUrl &url, const HttpOptions &o, QIODevice *out, const HttpClient::Progress &progress)
{
    HttpResult r;
    if (!url.isValid() || url.scheme().isEmpty()) {
        r.error = QStringLiteral("URLが正しくありません: ") + url.toDisplayString();
        return r;
    }
    if (o.requireHttps && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        r.error = refusedNotHttps(url);
        return r;
    }

    // The manager lives for this call only, so no cookies or connections carry over to the next
    // request. It owns the reply, so everything needed from the reply is copied into r before
    // returning.
    QNetworkAccessManager nam;
    // NoProxy is set explicitly, so an application-wide proxy setting does not apply when the
    // options name no host.
    if (o.proxyHost.trimmed().isEmpty())
        nam.setProxy(QNetworkProxy::NoProxy);
    else
        nam.setProxy(QNetworkProxy(
            QNetworkProxy::HttpProxy, o.proxyHost.trimmed(), quint16(o.proxyPort), o.proxyUser, o.proxyPassword));

    QNetworkRequest req(url);
    // The limit is on time without any transfer, not on the whole request. Qt aborts the reply
    // when it runs out, which shows up below as OperationCanceledError.
    req.setTransferTimeout(o.timeoutMs);
    if (o.followRedirects)
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    else
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!o.userAgent.isEmpty())
        req.setHeader(QNetworkRequest::UserAgentHeader, o.userAgent);
    if (!o.accept.isEmpty())
        req.setRawHeader("Accept", o.accept);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Extra certificates are added to the default authorities; they do not replace them.
    if (!o.extraCaCertificates.isEmpty())
        ssl.addCaCertificates(o.extraCaCertificates);
    req.setSslConfiguration(ssl);

    QNetworkReply *reply = verb == Verb::Head ? nam.head(req) : nam.get(req);
    QEventLoop loop;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The redirect policy alone would still let a request run on if a target had another scheme it
    // accepts; this handler ends the reply at such a target.
    if (o.requireHttps)
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
            if (to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
                reply->abort();
        });
    if (out)
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&]() {
            // Writing each piece as it arrives keeps a large download out of memory. A short write
            // aborts the transfer, and the flag records why.
            const QByteArray chunk = reply->readAll();
            if (out->write(chunk) != chunk.size()) {
                writeFailed = true;
                reply->abort();
            }
        });
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    // A reply that has already finished may not signal again, and the loop would then have nothing
    // to end it.
    if (!reply->isFinished()) {
        NestedWait::Scope waiting; // timers still run their handlers meanwhile
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // The status is 0 when no HTTP answer came, for example after a failed connection.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.finalUrl = reply->url();
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    r.contentLength = len.isValid() ? len.toLongLong() : -1;
    // The raw header: Qt's parsed one drops relative addresses.
    const QByteArray location = reply->rawHeader("Location");
    if (!location.isEmpty())
        r.location = url.resolved(QUrl::fromEncoded(location));
    if (out) {
        // Bytes that arrived after the last readyRead handler are still in the reply and must be
        // written too.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty() && out->write(rest) != rest.size())
            writeFailed = true;
    } else {
        r.body = reply->readAll();
    }

    // A failed write is tested first, because its abort also gives OperationCanceledError and
    // would otherwise be reported as a timeout.
    if (writeFailed)
        r.error = QStringLiteral("ファイルに書き込めません: ") + (out ? out->errorString() : QString());
    else if (reply->error() == QNetworkReply::OperationCanceledError && reply->url().scheme() != QLatin1String("https")
        && o.requireHttps)
        r.error = refusedNotHttps(reply->url());
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        r.error = QStringLiteral("サーバーからの応答がありません（タイムアウト）: ") + url.toDisplayString();
    else if (reply->error() != QNetworkReply::NoError && !(r.status >= 300 && r.status < 400 && !o.followRedirects))
        r.error = reply->errorString();
    else
        r.ok = r.status >= 200 && r.status < 300;
    // A 302 with followRedirects off arrives here: ok is false, error is "HTTP 302: " with the
    // address, and location holds the target.
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("HTTP %1: %2").arg(r.status).arg(url.toDisplayString());
    reply->deleteLater();
    return r;
}

} // namespace

namespace HttpClient {

HttpResult get(const QUrl &url, const HttpOptions &options) { return run(Verb::Get, url, options, nullptr, {}); }

HttpResult head(const QUrl &url, const HttpOptions &options) { return run(Verb::Head, url, options, nullptr, {}); }

// The device must be open for writing. It also receives the body of an error answer, or part of a
// broken transfer, so its content counts only when ok is set.
HttpResult download(const QUrl &url, QIODevice *out, const HttpOptions &options, const Progress &progress)
{
    return run(Verb::Get, url, options, out, progress);
}

} // namespace HttpClient
