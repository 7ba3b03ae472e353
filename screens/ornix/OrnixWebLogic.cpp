/*
 * Decides, without building any widgets, where the web window may go, which file a fetched part is
 * written to and what state the design is in. OrnixHosts supplies one set of hosts, which is used
 * both to build the login address and to judge each address the browser asks for. TOrnixFlow moves
 * from idle or saved to designing in open(), and downloaded() moves it to saved; titleChanged()
 * merely reports. File existence and the current time come in as arguments, so path and log-line
 * results depend on the caller's values alone. The placement functions share one ini section.
 */
#include "OrnixWebLogic.h"

#include "MemIniFile.h"
#include "ServerSettings.h"

#include <QDir>
#include <QWidget>

namespace {

const QString Section = QStringLiteral("frmOrnixWeb");

// The host part of "host[:port]".
QString hostOnly(const QString &hostAndPort)
{
    // The scheme is put in front because "localhost:8443" alone would parse with "localhost" as
    // the scheme. With it, host() yields "localhost", without the port, which is the form
    // OrnixAddressAllowed compares.
    const QUrl u(QStringLiteral("https://") + hostAndPort.trimmed());
    return u.host();
}

bool isHostOrSubHost(const QString &host, const QString &domain)
{
    // An address that yields no host leaves the domain empty; it must then match nothing, not act
    // as a bare "." suffix.
    if (domain.isEmpty())
        return false;
    return host.compare(domain, Qt::CaseInsensitive) == 0 || host.endsWith(u'.' + domain, Qt::CaseInsensitive);
}

} // namespace

TOrnixHosts OrnixHosts(bool debugMode, const QString &overrideHost)
{
    const QString local = overrideHost.trimmed();
    // The login host keeps its port while the domain loses it. The empty portal host switches off
    // the portal test in OrnixAddressAllowed.
    if (!local.isEmpty())
        return { local, hostOnly(local), QString() };
    return { debugMode ? ServerSettings::DebugHost : ServerSettings::ProductionHost, ServerSettings::MakerDomain,
        ServerSettings::MemberPortalHost };
}

QString OrnixLoginUrl(const QString &host, const QString &code)
{
    // Encoding keeps a code from breaking the query: "A/B&1" becomes "A%2FB%261". The encoded
    // bytes are plain ASCII, so Latin-1 decoding loses nothing.
    return QStringLiteral("https://") + host + QStringLiteral("/ornix/quarn-login.php?PAGEID=27&ORDER=")
        + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

bool OrnixAddressAllowed(const QUrl &url, const TOrnixHosts &hosts)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    // QUrl has decoded and lower-cased the host; a user-info part cannot pose as the host.
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    // Tested before the maker's domain, since a portal host lying under that domain would
    // otherwise be let through by the suffix match. Sub-hosts of the portal are refused too.
    if (!hosts.portalHost.isEmpty() && isHostOrSubHost(host, hosts.portalHost))
        return false;
    return isHostOrSubHost(host, hosts.domain);
}

QString OrnixPartFilePath(const QString &folder, const QString &sinacd, const QDateTime &now,
    const std::function<bool(const QString &)> &exists, bool *renamed)
{
    // Set first so that the early returns leave a defined value.
    if (renamed)
        *renamed = false;
    QString name = sinacd.trimmed();
    if (name.isEmpty())
        return {};
    // Path separators are among these, so a code such as "AB/12" becomes "AB_12" and cannot name a
    // subfolder.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    const QString plain = dir + name + QStringLiteral(".qmf");
    if (!exists(plain))
        return plain;
    if (renamed)
        *renamed = true;
    const QString stamped = dir + now.toString(QStringLiteral("yyMMddHHmmss_")) + name;
    QString path = stamped + QStringLiteral(".qmf");
    // arg() is applied to the suffix alone, before the joining, so a "%1" inside the code itself
    // stays as it is.
    for (int n = 2; exists(path); ++n)
        path = stamped + QStringLiteral("(%1).qmf").arg(n);
    return path;
}

TOrnixFlow::Open TOrnixFlow::open(const QString &code)
{
    // Tested before the code, so a running design is reported even for an empty code. A saved
    // window may open again and returns to designing.
    if (m_status == Designing)
        return Open::Designing;
    if (code.isEmpty())
        return Open::NoCode;
    m_status = Designing;
    return Open::Opened;
}

// Leaves the status alone, so further matching titles also return true until downloaded() is
// called; the window holds them off with its own FDownloading flag.
bool TOrnixFlow::titleChanged(const QString &title) { return m_status == Designing && title.contains(SavedMark); }

QString OrnixLogLine(const QDateTime &now, const QString &text)
{
    return u'[' + now.toString(QStringLiteral("yy/MM/dd HH:mm:ss")) + QStringLiteral("] ") + text;
}

QString OrnixWebErrorName(int code)
{
    // The engine's network error codes and the web error states they stand for.
    switch (code) {
    case -200:
        return QStringLiteral("CERTIFICATE_COMMON_NAME_IS_INCORRECT");
    case -201:
        return QStringLiteral("CERTIFICATE_EXPIRED");
    case -110:
        return QStringLiteral("CLIENT_CERTIFICATE_CONTAINS_ERRORS");
    case -206:
        return QStringLiteral("CERTIFICATE_REVOKED");
    case -202:
    case -207:
    case -208:
        return QStringLiteral("CERTIFICATE_IS_INVALID");
    case -109:
        return QStringLiteral("SERVER_UNREACHABLE");
    case -7:
    case -118:
        return QStringLiteral("TIMEOUT");
    case -320:
        return QStringLiteral("ERROR_HTTP_INVALID_SERVER_RESPONSE");
    case -103:
        return QStringLiteral("CONNECTION_ABORTED");
    case -101:
        return QStringLiteral("CONNECTION_RESET");
    case -100:
    case -106:
        return QStringLiteral("DISCONNECTED");
    case -102:
    case -104:
        return QStringLiteral("CANNOT_CONNECT");
    case -105:
        return QStringLiteral("HOST_NAME_NOT_RESOLVED");
    case -3:
        return QStringLiteral("OPERATION_CANCELED");
    case -310:
        return QStringLiteral("REDIRECT_FAILED");
    case -2:
        return QStringLiteral("UNEXPECTED_ERROR");
    default:
        return {};
    }
}

TFormPlacement OrnixReadPlacement(const MemIniFile &ini, double *zoom)
{
    if (zoom)
        *zoom = ini.readFloat(Section, QStringLiteral("ZOOM"), 1.0);
    return ReadFormPlacement(ini, Section, TFormPlacement { 0, 0, 940, 666, false }, true);
}

void OrnixWritePlacement(MemIniFile &ini, const QWidget *window, double zoom)
{
    WriteFormPlacement(ini, Section, window);
    // A maximised window leaves the ZOOM value stored earlier untouched.
    if (!window->isMaximized())
        ini.writeFloat(Section, QStringLiteral("ZOOM"), zoom);
}
