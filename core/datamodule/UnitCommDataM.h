#pragma once
// The data module CommDataM: the program's configuration hub, made before any form and freed
// after the main window. It holds the INI files of the user folder and the program folder,
// the registry stores, the connection settings, the user-folder layout and the start-up
// steps (old-settings migration, profile conversion, settings, associations, remote SQL and
// the business calendar), and it owns the one work status (WorkStatus). The base of the task
// forms, TQuarnCustomForm, is the work window's (QuarnCustomForm.h).

#include "MemIniFile.h"
#include "Quarn_Setting.h"
#include "RegistryStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Opens a file or address with the program the desktop associates with it. A PDF that the
// desktop cannot open is shown in the program's viewer (unless ViewerFallback is off); any other
// failure is told to the user.
class TStarter
{
public:
    QString Command;
    // A drawing the user wants in the desktop's PDF viewer is told when it cannot be opened there.
    bool ViewerFallback = true;
    // A line added to the message when a file cannot be opened (how to do without).
    QString FailureHint;
    bool Execute() const;

    // Replaces the desktop's opener (tests); an empty function brings it back. The opener
    // answers whether the desktop opened the address.
    static void setOpener(std::function<bool(const QUrl &)> opener);
    // The desktop's opener: xdg-open, which fails at once when nothing can open the address.
    static bool OpenWithDesktop(const QUrl &url);
};

// Whether a code handed to a part-design window is a catalogue code or an order code.
enum TVASK_QueryMode
{
    tCatalogcd,
    tSinacd
};

// Loaded from and saved to QuarnW.ini [SETTING] (default true).
extern bool Work_TopGamen;
extern bool Vask_Settei;
extern bool Main_Design;

class QuarnWebView;

class TCommDataM : public TWorkStatusHost
{
public:
    // Runs DataModuleCreate; a failure of a step is shown as "DM:" + message and the module
    // stays with what was set.
    TCommDataM();
    // Runs DataModuleDestroy.
    ~TCommDataM() override;
    TCommDataM(const TCommDataM &) = delete;
    TCommDataM &operator=(const TCommDataM &) = delete;

    void LoadSettings();
    void SaveSettings();
    void MoveOldSettingFiles();
    // Deletes the files "*." + ext of folder whose creation is at least hours old at now.
    void DeleteOldFiles(
        const QString &folder, const QString &ext, int hours, const QDateTime &now = QDateTime::currentDateTime());
    void DeleteTmpFilesAll(const QDateTime &now = QDateTime::currentDateTime());
    void SetupRemoteSQL();
    // Makes sure a browser control has its page (the web engine starts on demand).
    void WaiteForEdgeB(QuarnWebView *browser);
    // Asks which PDF viewer to use and sets OpenPDFViewer.
    void ChechPDFDispChenge();

    // The folder of a virtualised old installation, where older versions' settings may be.
    static QString VirtualStoreFolder();

    // Components.
    TStarter Starter;
    RegistryStore MRUListReg; // key MRUListKey: every most-recently-used list
    RegistryStore RegCtrl; // key RegCtrlKey: the user's values
    RegistryStore RegLocal; // key RegCtrlKey: the installation's values, read only
    MemIniFile Ctrliniini; // Control.ini
    MemIniFile MirvTanIniCtrl; // MirvTan_Data.ini
    MemIniFile BrowserIniCtrl; // Browser.ini of the program folder
    MemIniFile EdgeW9IniCtrl; // EdgeW9.ini
    MemIniFile IniCtrl; // QuarnW.ini
    static inline const QString MRUListKey = QStringLiteral("Software\\KORVEL CORP\\QuarnW\\MRUList");
    static inline const QString RegCtrlKey = QStringLiteral("Software\\KORVEL CORP");

    // Fields and their properties.
    quint16 FVersion = 0;
    bool FisVerCheck = true;
    bool FOnlineCheck = true;
    bool FisCDStart = false;
    quint16 FNEW_SysVer = 0;
    quint16 FNEW_ExeVer = 0;
    bool FUseProxy = false;
    bool FOnProxy = false;
    int FProxyPort = 0;
    QString FProxyAddress;
    QString FProxyUsername;
    QString FProxyPassword; // plain in memory only
    bool FOFFLine = false;
    bool FDebugMode = false;
    bool FNotDelete = false;
    bool FOpenPDFViewer = false;
    bool FUseSSL = true;
    QString FEdgeUserDataFolder;
    QString FExePath; // without trailing separator
    QString FIniFolder; // with trailing separator

    bool isVerCheck() const { return FisVerCheck; }
    bool OnlineCheck() const override { return FOnlineCheck; }
    bool UseProxy() const override { return FUseProxy; }
    bool OnProxy() const { return FOnProxy; }
    int ProxyPort() const override { return FProxyPort; }
    QString ProxyAddress() const override { return FProxyAddress; }
    QString ProxyUsername() const { return FProxyUsername; }
    QString ProxyPassword() const { return FProxyPassword; }
    bool OFFLine() const override { return FOFFLine; }
    bool DebugMode() const { return FDebugMode; }
    bool OpenPDFViewer() const { return FOpenPDFViewer; }
    bool UseSSL() const { return FUseSSL; }
    QString EdgeUserDataFolder() const { return FEdgeUserDataFolder; }
    QString ExePath() const { return FExePath; }
    QString IniFolder() const { return FIniFolder; }
    void setIsVerCheck(bool on) override { FisVerCheck = on; }
    void setOnlineCheck(bool on) override { FOnlineCheck = on; }
    void setOFFLine(bool on) { FOFFLine = on; }
    void setOpenPDFViewer(bool on) { FOpenPDFViewer = on; }

    // TWorkStatusHost
    MemIniFile &QuarnIni() override { return IniCtrl; }
    RegistryStore &UserRegistry() override { return RegCtrl; }
    const RegistryStore &MachineRegistry() override { return RegLocal; }
    QString ProgramFolder() const override { return FExePath; }

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void loadControlIni();
    void loadQuarnIni();
    void loadBrowserIni();
    bool m_remoteReady = false;
    // Owns the work the start leaves to the event loop, so that it ends with the module.
    QObject m_deferred;
};

// Shows a drawing PDF in the program's drawing viewer (made when missing, restored when
// minimised, shown, given the order code and the file); set by the drawing viewer's unit.
using TDrawingViewerHook = std::function<void(const QString &sinacd, const QString &pdfPath)>;
void SetDrawingViewer(TDrawingViewerHook viewer);
// Shows a PDF in the drawing viewer; without one (no window system) through the desktop.
void ShowInDrawingViewer(const QString &sinacd, const QString &pdfPath);
// Shows a drawing PDF as the user chose: the desktop's PDF viewer (OpenPDFViewer) or the
// drawing viewer.
void ShowDrawingPdf(const QString &sinacd, const QString &pdfPath);
// Opens a drawing PDF in the desktop's PDF viewer; when the desktop has none the user is told
// (the drawing viewer is not made in its place).
bool OpenDrawingWithDesktop(const QString &pdfPath);
// Shows a PDF that is not a drawing (a catalogue page, a price sheet, a manual) in the
// program's viewer when the desktop cannot open it; set by the viewer's unit.
using TDocumentViewerHook = std::function<void(const QString &pdfPath)>;
void SetDocumentViewer(TDocumentViewerHook viewer);

// Makes the drawing PDF (aDXF false) or the DXF of a code through the drawing programs; a
// drawing goes to the PDF viewer of the desktop or the drawing viewer (OpenPDFViewer), a DXF
// is saved under a name the user chooses. aMessage, when given, replaces the warning about a
// DXF made from questionable parameters.
void MakeDrawingFile(const QString &aSinacd, const QString &aCatalogCD, bool aDXF, const QString &aMessage = {});

// Shows a drawing the drawing programs made: in the desktop's PDF viewer or the drawing viewer
// (OpenPDFViewer); a drawing that was not made is told to the user (reason: the bridge's text).
bool ShowMadeDrawing(const QString &aSinacd, const QString &pdfPath, const QString &reason = {});
// Saves a DXF the drawing programs made under a name the user chooses (saveName proposed); a
// DXF that was not made or could not be saved is told to the user. False also when cancelled.
bool SaveMadeDxf(const QString &dxfPath, const QString &saveName, const QString &reason = {});

// The one data module of the program.
extern TCommDataM *CommDataM;
