#pragma once
// Set-up shared by every browser of the program: the engine's start flags, the one persistent
// profile in the user folder's "CustomCache", and the escaping of texts handed to page scripts.

#include <QString>
#include <QStringList>

class QSslCertificate;
class QWebEngineProfile;

namespace QuarnWebEngine {

// Call before the application object is made. As root the browser's sandbox cannot start, so
// "--no-sandbox" is added to the engine's flags then, and only then (extraFlags are added too,
// such as "--disable-gpu" for tests).
void prepare(const QStringList &extraFlags = {});

// The profile every browser of the program shares: cookies, storage and cache persist in the
// user folder's "CustomCache". Made on first use (which starts the web engine).
QWebEngineProfile *sharedProfile();
// Where the shared profile keeps its data (the folder is made when missing).
QString profileFolder();
// Whether the web engine has been started by this process.
bool isStarted();

// A server certificate that browsers accept although no authority of the system vouches for
// it: only the local stand-ins of the tests are given one.
void trustCertificate(const QSslCertificate &certificate);
bool isTrustedCertificate(const QSslCertificate &certificate);

// A JavaScript string literal in double quotes holding text exactly: backslash, quotes, control
// characters, line and paragraph separators and "</" are escaped, so no text can end the
// literal or the script element it stands in.
QString jsString(const QString &text);
// name(arg0, arg1, ...) with every argument as a string literal.
QString jsCall(const QString &function, const QStringList &arguments);

} // namespace QuarnWebEngine
