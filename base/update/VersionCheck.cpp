/*
 * Finds out whether a newer data version is on offer and prepares the updater's start. VerCheck
 * drives the check: it fetches the text, GetVersionInfo parses it and picks an update URL,
 * CompareSysVer gives the verdict, and IsTrustedUpdateUrl may then cause the URL to be blanked.
 * BuildUpdaterArguments is a separate step that turns a URL into a command line.
 */
#include "VersionCheck.h"

#include "Cp932.h"
#include "HttpClient.h"

#include <QHash>
#include <QUrl>

namespace {

// Surrounding blanks are ignored; text that is no decimal number or lies outside 0 to 65535 gives
// 0, so "70000" and "12a" both count as unknown.
int toVersion(const QString &line)
{
    bool ok = false;
    const int v = line.trimmed().toInt(&ok, 10);
    return ok && v >= 0 && v <= 0xFFFF ? v : 0;
}

} // namespace

int CompareSysVer(int v, int n)
{
    // Zero means unknown, so it is ruled out before the comparison; otherwise installed 0 against
    // new 120 would report an update.
    if (v == 0 || n == 0)
        return -1;
    if (v < n)
        return 1;
    return v == n ? 0 : -1;
}

TVersionInfo GetVersionInfo(const QString &sInfo, int installedSysVer)
{
    TVersionInfo info;
    QStringList lines = sInfo.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line ends it; it starts no line
    if (lines.size() < 5)
        return info;
    info.NEW_SysVer = toVersion(lines[0]);
    info.NEW_ExeVer = toVersion(lines[1]);
    info.Mes = lines[2];
    info.NewLogin = lines[3] == QLatin1String("NewLogin=ON");
    info.isHTTPS = lines[4] == QLatin1String("HTTPS=ON");
    // Leaves before the patterns are read, so UpdateFilePath stays empty while the versions,
    // message and flags are filled in.
    if (installedSysVer >= info.NEW_SysVer)
        return info;

    QHash<QString, QString> patterns; // pattern in upper case -> URL; a later line replaces
    for (qsizetype i = 5; i < lines.size(); ++i) {
        const qsizetype comma = lines[i].indexOf(u',');
        if (comma < 0)
            continue;
        // Split at the first comma, so a URL may hold further commas.
        patterns.insert(lines[i].left(comma).trimmed().toUpper(), lines[i].mid(comma + 1).trimmed());
    }
    const QString s = QString::number(installedSysVer);
    // From exact to general: 1234 tries 1234, 123X, 12XX, 1XXX and then the catch-all 9999. A
    // pattern with an empty URL counts as no match and the search goes on.
    const QString candidates[] = { s, s.left(3) + QStringLiteral("X"), s.left(2) + QStringLiteral("XX"),
        s.left(1) + QStringLiteral("XXX"), QStringLiteral("9999") };
    for (const QString &c : candidates) {
        info.UpdateFilePath = patterns.value(c.toUpper());
        if (!info.UpdateFilePath.isEmpty())
            break;
    }
    return info;
}

void HttpGetText(const QString &aURL, const QString &aProxyHost, int aProxyPort, QString &aText, QString &aError,
    bool aUseTLS, int timeoutMs)
{
    aText.clear();
    HttpOptions o;
    o.proxyHost = aProxyHost;
    o.proxyPort = aProxyPort;
    o.requireHttps = aUseTLS;
    o.timeoutMs = timeoutMs;
    const HttpResult r = HttpClient::get(QUrl(aURL.trimmed()), o);
    // aError is written on failure alone and not cleared on success, so a caller that tests it has
    // to pass it in empty.
    if (!r.ok) {
        aError = r.error;
        return;
    }
    aText = Cp932::decode(r.body);
}

bool IsTrustedUpdateUrl(const QString &updateUrl, const QString &versionFileUrl)
{
    const QUrl u(updateUrl.trimmed());
    const QUrl v(versionFileUrl.trimmed());
    return u.isValid() && u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !u.host().isEmpty()
        && u.host().compare(v.host(), Qt::CaseInsensitive) == 0;
}

TUpdaterStart BuildUpdaterArguments(const QString &updateFilePath, bool useProxy, const QString &proxyAddress,
    int proxyPort, const QString &proxyUser, const QString &proxyPassword)
{
    TUpdaterStart s;
    s.arguments << updateFilePath << QuarnMainWindowClass;
    // A proxy without a usable host and port is not passed, and its credentials neither.
    if (useProxy && !proxyAddress.trimmed().isEmpty() && proxyPort > 0) {
        s.arguments << proxyAddress << QString::number(proxyPort);
        s.proxyUser = proxyUser;
        s.proxyPassword = proxyPassword;
    }
    return s;
}

TVerCheck VerCheck(
    const QString &versionFileUrl, const QString &proxyHost, int proxyPort, int installedSysVer, const HttpGetter &get)
{
    TVerCheck c;
    QString text;
    if (get)
        get(versionFileUrl, proxyHost, proxyPort, text, c.error);
    else
        HttpGetText(versionFileUrl, proxyHost, proxyPort, text, c.error, true);
    if (!c.error.isEmpty())
        return c;
    c.info = GetVersionInfo(text, installedSysVer);
    // The result does not depend on the URL: it can be 1 while UpdateFilePath is empty. A text
    // under five lines leaves NEW_SysVer at 0 and so gives -1 without an error.
    c.result = CompareSysVer(installedSysVer, c.info.NEW_SysVer);
    // An update file from anywhere but the version file's own host over HTTPS is not used.
    if (!c.info.UpdateFilePath.isEmpty() && !IsTrustedUpdateUrl(c.info.UpdateFilePath, versionFileUrl))
        c.info.UpdateFilePath.clear();
    return c;
}
