/*
 * Holds the process-wide context that screens ask for settings files, folders and the opener. The
 * start of the program registers its context with setInstance(); a call of instance() before that
 * sets up an offline fallback and keeps it until another is registered. Files are found by turning
 * a Windows-style relative path into a local one and matching names without letter case.
 */
#include "QuarnAppContext.h"

#include "CommFunction.h"
#include "QuarnPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {
TQuarnAppContext *g_context = nullptr;
}

TQuarnAppContext *TQuarnAppContext::instance()
{
    if (!g_context) {
        static TQuarnAppContext fallback;
        fallback.programFolder = QuarnPaths::programFolder();
        // Without the program's data module there are no connection settings to work with.
        fallback.OFFLine = true;
        fallback.isVerCheck = false;
        g_context = &fallback;
    }
    return g_context;
}

// The pointer is just kept, not owned: the context must outlive its use, or be replaced here
// first. After a null the next instance() returns the fallback.
void TQuarnAppContext::setInstance(TQuarnAppContext *context) { g_context = context; }

void TQuarnAppContext::setIniFiles(MemIniFile *quarnwIni, MemIniFile *browserIni)
{
    // A null switches back to the context's own file object, so the references handed out by
    // quarnwIni() and browserIni() have something to point to.
    m_quarnwIni = quarnwIni ? quarnwIni : &m_ownQuarnwIni;
    m_browserIni = browserIni ? browserIni : &m_ownBrowserIni;
}

bool TQuarnAppContext::saveQuarnwIni() { return m_quarnwIni->updateFile(); }

QString TQuarnAppContext::programFile(const QString &relative) const
{
    return QuarnPaths::findCaseInsensitive(programFolder, QuarnPaths::fromWindowsPath(relative));
}

QString TQuarnAppContext::docFile(const QString &relative) const { return programFile(docPath + relative); }

void TQuarnAppContext::open(const QString &fileOrUrl)
{
    if (openDocument) {
        openDocument(fileOrUrl);
        return;
    }
    const QUrl url(fileOrUrl);
    QDesktopServices::openUrl(url.scheme().size() > 1 ? url : QUrl::fromLocalFile(fileOrUrl));
}
