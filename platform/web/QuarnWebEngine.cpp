/*
 * Sets up the web engine for the process and builds the script text its pages are given. prepare
 * only changes the environment and an application attribute; the first sharedProfile call creates
 * the profile and keeps it in g_profile, the pointer isStarted tests. Accepted certificates sit in
 * a list in memory, filled by trustCertificate and searched by isTrustedCertificate. jsCall builds
 * on jsString, and neither touches that state.
 */
#include "QuarnWebEngine.h"

#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QSslCertificate>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <unistd.h>

namespace QuarnWebEngine {

namespace {
QWebEngineProfile *g_profile = nullptr;
}

void prepare(const QStringList &extraFlags)
{
    // Flags already in the environment stay and come first. The comparison is by whole text, so
    // "--disable-gpu" given twice ends up once, while "--x=1" and "--x=2" would both stay.
    QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(u' ', Qt::SkipEmptyParts);
    QStringList wanted = extraFlags;
    if (geteuid() == 0)
        wanted.prepend(QStringLiteral("--no-sandbox"));
    for (const QString &flag : wanted)
        if (!flags.contains(flag))
            flags.append(flag);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(u' ').toLocal8Bit());
    // Qt takes this attribute into account only when it is set before the application object
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString profileFolder()
{
    const QString folder = QuarnPaths::userSubfolder(QStringLiteral("CustomCache"));
    QDir().mkpath(folder);
    return folder;
}

QWebEngineProfile *sharedProfile()
{
    if (!g_profile) {
        const QString folder = profileFolder();
        // A named profile is a persistent one; the application object owns it so it outlives
        // every page that uses it.
        g_profile = new QWebEngineProfile(QStringLiteral("QuarnW"), QCoreApplication::instance());
        // The folders are set before any caller gets the profile, so no page starts on the default
        // ones.
        g_profile->setPersistentStoragePath(folder);
        g_profile->setCachePath(QDir(folder).filePath(QStringLiteral("Cache")));
        g_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        QWebEngineSettings *s = g_profile->settings();
        s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    }
    return g_profile;
}

bool isStarted() { return g_profile != nullptr; }

QString jsString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    // Goes by UTF-16 units: both halves of a surrogate pair reach the default case and are copied
    // unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\'':
            out += QLatin1String("\\'");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'<':
            out += QLatin1String("\\x3C");
            break; // never "</script>" or "<!--" in a page
        case u'>':
            out += QLatin1String("\\x3E");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString jsCall(const QString &function, const QStringList &arguments)
{
    QStringList literals;
    literals.reserve(arguments.size());
    for (const QString &a : arguments)
        literals.append(jsString(a));
    // The function name goes in unescaped, so it must already be valid script; f with no arguments
    // gives f().
    return function + u'(' + literals.join(QLatin1String(", ")) + u')';
}

static QList<QSslCertificate> &trustedCertificates()
{
    static QList<QSslCertificate> list;
    return list;
}

void trustCertificate(const QSslCertificate &certificate)
{
    if (!certificate.isNull() && !trustedCertificates().contains(certificate))
        trustedCertificates().append(certificate);
}

bool isTrustedCertificate(const QSslCertificate &certificate)
{
    // Only the very certificate matches, not others issued by it.
    return !certificate.isNull() && trustedCertificates().contains(certificate);
}

} // namespace QuarnWebEngine
