#pragma once
// One HTTP(S) request at a time, waited for in a nested event loop so the screens stay
// responsive. Certificates and host names are always verified; a transfer that stalls for
// longer than the time-out is aborted; redirects never go from HTTPS to plain HTTP.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

struct HttpOptions
{
    QString proxyHost; // empty: no proxy
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    int timeoutMs = 30000; // longest silence while connecting or transferring
    bool requireHttps = false; // refuse any URL (or redirect target) that is not https
    bool followRedirects = true;
    QByteArray userAgent;
    QByteArray accept;
    // Further certificate authorities to trust besides the system's (tests use their own).
    QList<QSslCertificate> extraCaCertificates;
};

struct HttpResult
{
    bool ok = false; // a response with a 2xx status arrived whole
    int status = 0; // HTTP status, 0 when none arrived
    QByteArray body; // get(): the body
    QString error; // the reason when not ok
    QUrl finalUrl; // after redirects
    qint64 contentLength = -1; // from the headers, -1 when absent
    QUrl location; // the Location header of a redirect answer
};

namespace HttpClient {

using Progress = std::function<void(qint64 received, qint64 total)>;

HttpResult get(const QUrl &url, const HttpOptions &options = {});
HttpResult head(const QUrl &url, const HttpOptions &options = {});
// Streams the body into out as it arrives; body stays empty.
HttpResult download(const QUrl &url, QIODevice *out, const HttpOptions &options = {}, const Progress &progress = {});

} // namespace HttpClient
