#pragma once
// The plain rules of the additional-machining web window, apart from its widgets: the hosts
// and the login address, the guard that keeps the browser on the maker's site, the name of a
// downloaded part file, the window's states, its log lines, its stored placement and the names
// of the web error states.

#include "FormPlacement.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

class MemIniFile;
class QWidget;

// The hosts of the additional-machining service.
struct TOrnixHosts
{
    QString loginHost; // host (and port) of the login page
    QString domain; // the maker's domain: it and its sub-hosts may be shown
    QString portalHost; // the member portal, never shown in the window
};

// The maker's hosts (the test host in debug mode), or, when overrideHost is set (the
// "ORNIX_HOST" address of Browser.ini, host with an optional port), that host for the login
// page and as the only domain: the local stand-in of the service.
TOrnixHosts OrnixHosts(bool debugMode, const QString &overrideHost);

// "https://" + host + "/ornix/quarn-login.php?PAGEID=27&ORDER=" + the code percent-encoded.
QString OrnixLoginUrl(const QString &host, const QString &code);

// Whether the window may show an address: https only, and a host that is the maker's domain
// or a sub-host of it (dot-bounded, letter case ignored) and is not the member portal. The
// same rule serves the top frame, frames and new windows.
bool OrnixAddressAllowed(const QUrl &url, const TOrnixHosts &hosts);

// The path of the part file for a downloaded part: folder + the code with every character
// that a file name may not hold made "_" + ".qmf". A taken name gets the prefix
// "yymmddhhmmss_" of now, and when that is taken too, a number before the extension ("(2)",
// "(3)", ...). Empty when the code is empty (no file named ".qmf"). renamed tells whether a
// prefix was needed.
QString OrnixPartFilePath(const QString &folder, const QString &sinacd, const QDateTime &now,
    const std::function<bool(const QString &path)> &exists, bool *renamed = nullptr);

// The states of the window: 0 idle, 1 designing (the service page was opened), 2 saved.
class TOrnixFlow
{
public:
    enum Status
    {
        Idle = 0,
        Designing = 1,
        Saved = 2
    };
    enum class Open
    {
        Opened,
        Designing,
        NoCode
    };

    Status status() const { return m_status; }
    // Opening the service page for a code: refused while designing and for an empty code.
    Open open(const QString &code);
    // A new page title; true when it reports the saved part while designing (the download is
    // due, once per design).
    bool titleChanged(const QString &title);
    // The download ended (done or failed): saved.
    void downloaded() { m_status = Saved; }
    // Closing the window asks first while designing.
    bool closeAsks() const { return m_status == Designing; }

    // The mark of the page title after a save.
    static inline const QString SavedMark = QStringLiteral("直接ORNIX");

private:
    Status m_status = Idle;
};

// "[" + "yy/mm/dd hh:mm:ss" + "] " + text.
QString OrnixLogLine(const QDateTime &now, const QString &text);

// The name of a web error state (1 to 16) of the browser from the engine's network error code;
// empty for success and errors that are not logged.
QString OrnixWebErrorName(int engineErrorCode);

// The placement of the window in EdgeW9.ini, section "frmOrnixWeb" (default 940 x 666 at 0, 0;
// negative positions become 0), and the browser's zoom factor "ZOOM" (default 1.0).
TFormPlacement OrnixReadPlacement(const MemIniFile &ini, double *zoom);
// Closed maximised: only MaxMized = true; else position, size, MaxMized = false and the zoom.
void OrnixWritePlacement(MemIniFile &ini, const QWidget *window, double zoom);
