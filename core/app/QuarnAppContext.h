#pragma once
// What the main window, the work window and the top-menu page need from the rest of the
// program: the settings files, the work status, the connection state and the screens that
// other parts of the program build (settings dialog, sign-up wizard). The program's start
// fills one context from its data module; tests fill one of their own.

#include "MemIniFile.h"
#include "Quarn_Setting.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The HTTP getter of the version check (injectable so tests run offline).
using TQuarnHttpGetter
    = std::function<void(const QString &url, const QString &proxyHost, int proxyPort, QString &text, QString &error)>;

class TQuarnAppContext
{
public:
    TQuarnAppContext() = default;
    TQuarnAppContext(const TQuarnAppContext &) = delete;
    TQuarnAppContext &operator=(const TQuarnAppContext &) = delete;
    virtual ~TQuarnAppContext() = default;

    // The context every screen of this process uses; set once at start.
    static TQuarnAppContext *instance();
    static void setInstance(TQuarnAppContext *context);

    // "QuarnW.ini" of the user folder and "Browser.ini" of the program folder: the data
    // module's own in-memory files when the program runs (setIniFiles), so every screen sees one
    // copy of each; a context of its own otherwise.
    MemIniFile &quarnwIni() { return *m_quarnwIni; }
    MemIniFile &browserIni() { return *m_browserIni; }
    void setIniFiles(MemIniFile *quarnwIni, MemIniFile *browserIni);
    // Saves QuarnW.ini (through a temporary file); false when it could not be written.
    virtual bool saveQuarnwIni();

    // Program folder with a trailing "/" and the document folder below it ("Doc\").
    QString programFolder;
    QString docPath = QStringLiteral("Doc\\");
    // programFolder + docPath + relative, names matched without letter case.
    QString docFile(const QString &relative) const;
    QString programFile(const QString &relative) const;

    // Connection state.
    bool OFFLine = false;
    bool DebugMode = false;
    bool DebugHost = false; // the server host is the debug host
    bool isVerCheck = true;
    bool UseProxy = false;
    QString ProxyAddress, ProxyUsername, ProxyPassword;
    int ProxyPort = 0;
    QString URLVerInfoDat;
    QString URLKeldWeb, URLZox;
    QString PDFCatalogVer;
    // Set by the start-up step from the remote switch table.
    bool NewMasterMode = false;
    bool NewAuthMode = false;
    bool Work_TopGamen = true;

    // What the last version check read (the data module's new versions and the update file).
    int NEW_SysVer = 0;
    int NEW_ExeVer = 0;
    QString UpdateFilePath, Mes;
    bool NewLogin = false;
    bool isHTTPS = false;

    // Work status.
    int REG_SysVer = 0;
    int REG_ExeVer = 0;
    int MemberType = tNohaveID;
    bool isAdmin = false;
    int VaskOpenNum = 3;
    QString CUST_NO, TANTOUID, LOGINID, PW;
    // Asks whether the program may go online now (the work status decides).
    virtual bool isOnline() { return !OFFLine; }

    // The values above as the data module and the work status hold them now (before a screen
    // reads them), and back to them (after a screen changed some). A context of its own keeps
    // them here.
    virtual void refresh() { }
    virtual void publish() { }

    // Screens of other parts: the settings dialog on a page (true when it asks the main window
    // to close) and the sign-up wizard on a page (true when it ended with OK).
    std::function<bool(QWidget *owner, int page)> showSettings;
    std::function<bool(QWidget *owner, int page, const QString &loginId, const QString &password)> showSignUp;
    // The outside business-calendar library: 0 on success.
    std::function<int(const QString &iniPath, int mode)> initTamsel;
    // Removes old temporary files (called once when the main window is made).
    std::function<void()> deleteTmpFilesAll;
    // The version file's getter; empty means the real HTTPS client.
    TQuarnHttpGetter httpGet;
    // Opens a file or address with its associated program (the program starter); the default
    // hands it to the desktop. Tests record what would open.
    std::function<void(const QString &fileOrUrl)> openDocument;
    void open(const QString &fileOrUrl);

private:
    MemIniFile m_ownQuarnwIni, m_ownBrowserIni;
    MemIniFile *m_quarnwIni = &m_ownQuarnwIni;
    MemIniFile *m_browserIni = &m_ownBrowserIni;

public:
    // The administrators' estimate display of the top-menu page (the web estimate service).
    std::function<void(QWidget *owner, class QuarnWebView *browser, const QString &erno)> dispMitumori;
    // Asks which PDF viewer to use from now on (the data module's question).
    std::function<void()> chechPDFDispChenge;
    // Hands the update over to the updater; the default starts Pellion of the program folder.
    std::function<bool(const struct TUpdaterStart &start)> startUpdater;
    // Starts a program of the program folder (QuarnMente, Pellion); false when it failed.
    std::function<bool(const QString &program, const QStringList &arguments)> runProgram;
};
