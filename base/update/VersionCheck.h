#pragma once
// The version file on the update server: what it says, which update file suits the installed
// data version, and the arguments that hand the update over to the updater Pellion.

#include <QString>
#include <QStringList>

#include <functional>

// What GetVersionInfo reads from the version file.
struct TVersionInfo
{
    int NEW_SysVer = 0; // new data version (16-bit; anything else counts as 0)
    int NEW_ExeVer = 0; // new program version
    QString Mes;
    bool NewLogin = false;
    bool isHTTPS = false;
    QString UpdateFilePath; // empty when the installed version is current or no pattern fits
};

// Parses the version file for the installed data version (lines end in CR LF or LF). With
// fewer than five lines everything stays 0 and empty.
TVersionInfo GetVersionInfo(const QString &sInfo, int installedSysVer);

// 1: a newer data version exists; 0: the same; -1: not determined (either is 0) or older.
int CompareSysVer(int installedSysVer, int newSysVer);

// One GET of a text over HTTPS (certificates verified), through the proxy when a host is
// given; nothing raises. The body is read as code page 932; an error leaves its message.
void HttpGetText(const QString &aURL, const QString &aProxyHost, int aProxyPort, QString &aText, QString &aError,
    bool aUseTLS, int timeoutMs = 30000);

// An update file is only ever fetched over HTTPS from the host that serves the version file.
bool IsTrustedUpdateUrl(const QString &updateUrl, const QString &versionFileUrl);

// The updater's command line: the update URL and the window class to wait for; the proxy
// host and port only for a configured proxy. The proxy credentials never go on the command
// line: they are returned apart, for WritePellionCredentials.
struct TUpdaterStart
{
    QStringList arguments;
    QString proxyUser;
    QString proxyPassword;
    bool hasCredentials() const { return !proxyUser.isEmpty() || !proxyPassword.isEmpty(); }
};
TUpdaterStart BuildUpdaterArguments(const QString &updateFilePath, bool useProxy, const QString &proxyAddress,
    int proxyPort, const QString &proxyUser, const QString &proxyPassword);

// The window class QuarnW's updater waits for.
inline const QString QuarnMainWindowClass = QStringLiteral("TfrmQuarnwMain");

// VerCheck: fetches the version file and compares. error receives the text to show when the
// fetch failed (the result is then -1).
struct TVerCheck
{
    int result = -1;
    TVersionInfo info;
    QString error;
};
using HttpGetter
    = std::function<void(const QString &url, const QString &proxyHost, int proxyPort, QString &text, QString &error)>;
TVerCheck VerCheck(const QString &versionFileUrl, const QString &proxyHost, int proxyPort, int installedSysVer,
    const HttpGetter &get = {});
