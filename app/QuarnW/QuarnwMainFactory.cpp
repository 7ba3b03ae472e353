// The program's main window: the context of the screens over the data module and the work
// status, the application's exception handler and the drawing viewer of the data module.

#include "QuarnwMainWindowFactory.h"

#include "QuarnAppContext.h"
#include "QuarnApplication.h"
#include "QuarnMain.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "Quarn_Lumisk.h"
#include "Quarn_WebMan.h"
#include "ServerSettings.h"
#include "Tamsel.h"
#include "UnitCommDataM.h"
#include "UnitDispDraw.h"
#include "UnitKaiinTouroku.h"
#include "UnitSetting.h"

#include <QApplication>
#include <QDir>

namespace {

// The screens' view of CommDataM and WorkStatus: values are read from them before a screen
// uses them and written back after a screen changed them.
class TCommDataMContext : public TQuarnAppContext
{
public:
    TCommDataMContext()
    {
        deleteTmpFilesAll = [] { CommDataM->DeleteTmpFilesAll(); };
        initTamsel = [](const QString &iniPath, int level) { return InitTamsel(iniPath, level); };
        openDocument = [](const QString &fileOrUrl) {
            TStarter starter = CommDataM->Starter;
            starter.Command = fileOrUrl;
            starter.Execute();
        };
        chechPDFDispChenge = [] { CommDataM->ChechPDFDispChenge(); };
        // The administrators' estimate display: the stored estimate read back and its sheet.
        dispMitumori = [](QWidget *, QuarnWebView *browser, const QString &erno) {
            TZoxDBMan man;
            man.setWebBrowser(browser);
            TOrderFILERec orders;
            QString message;
            if (!man.DispMitumori(erno, orders, message)) {
                ShowWarnMsg(message);
                return;
            }
            TMitumoriPDF sheet(&orders, WorkStatus ? WorkStatus->REG_SysVer() : 0);
            sheet.Mitumori_Mes = man.Mitumori_Mes();
            sheet.Lumisk();
        };
        // Both dialogs change the work status and the settings: the screens' copies are read
        // anew afterwards.
        showSettings = [this](QWidget *owner, int page) {
            const bool done = ShowSettingDialog(owner, page);
            refresh();
            return done;
        };
        showSignUp = [this](QWidget *owner, int page, const QString &id, const QString &pw) {
            const bool done = ShowKaiinTouroku(owner, page, id, pw);
            refresh();
            return done;
        };
        refresh();
    }

    bool isOnline() override { return WorkStatus && WorkStatus->isOnline(); }

    void refresh() override
    {
        TCommDataM &dm = *CommDataM;
        setIniFiles(&dm.IniCtrl, &dm.BrowserIniCtrl);
        programFolder = QDir(dm.ExePath()).path() + u'/';
        OFFLine = dm.OFFLine();
        DebugMode = dm.DebugMode();
        isVerCheck = dm.isVerCheck();
        UseProxy = dm.UseProxy();
        ProxyAddress = dm.ProxyAddress();
        ProxyPort = dm.ProxyPort();
        ProxyUsername = dm.ProxyUsername();
        ProxyPassword = dm.ProxyPassword();
        NEW_SysVer = dm.FNEW_SysVer;
        NEW_ExeVer = dm.FNEW_ExeVer;
        NewMasterMode = ::NewMasterMode;
        NewAuthMode = ::NewAuthMode;
        Work_TopGamen = ::Work_TopGamen;
        if (!WorkStatus)
            return;
        const TQuarnwIni &ini = WorkStatus->QuarnwIni;
        if (!ini.DocPath.isEmpty())
            docPath = ini.DocPath;
        DebugHost = ini.IP == ServerSettings::DebugHost;
        URLVerInfoDat = ini.URLVerInfoDat;
        URLKeldWeb = ini.URLKeldWeb;
        URLZox = ini.URLZox;
        PDFCatalogVer = ini.PDFCatalogVer;
        UpdateFilePath = ini.UpdateFilePath;
        Mes = ini.Mes;
        NewLogin = ini.NewLogin;
        isHTTPS = ini.isHTTPS;
        REG_SysVer = WorkStatus->REG_SysVer();
        REG_ExeVer = WorkStatus->REG_ExeVer();
        const TNowUserInfo &user = WorkStatus->NowUserInfo;
        MemberType = user.MemberType;
        CUST_NO = user.CUST_NO;
        TANTOUID = user.TANTOUID;
        LOGINID = user.LOGINID;
        PW = user.PW;
        isAdmin = WorkStatus->isAdmin();
        VaskOpenNum = WorkStatus->QuarnSetInfo.VaskOpenNum;
    }

    void publish() override
    {
        TCommDataM &dm = *CommDataM;
        dm.setOFFLine(OFFLine);
        dm.FNEW_SysVer = quint16(NEW_SysVer);
        dm.FNEW_ExeVer = quint16(NEW_ExeVer);
        ::NewMasterMode = NewMasterMode;
        ::NewAuthMode = NewAuthMode;
        ::Work_TopGamen = Work_TopGamen;
        if (!WorkStatus)
            return;
        TQuarnwIni &ini = WorkStatus->QuarnwIni;
        ini.URLKeldWeb = URLKeldWeb;
        ini.URLZox = URLZox;
        ini.UpdateFilePath = UpdateFilePath;
        ini.Mes = Mes;
        ini.NewLogin = NewLogin;
        ini.isHTTPS = isHTTPS;
        WorkStatus->NowUserInfo.MemberType = TMemberType(MemberType);
    }
};

} // namespace

QWidget *CreateQuarnwMainWindow()
{
    static TCommDataMContext *context = nullptr;
    if (!context && CommDataM) { // without a data module the screens keep a context of their own
        context = new TCommDataMContext;
        TQuarnAppContext::setInstance(context);
        SetDrawingViewer(
            [](const QString &sinacd, const QString &pdfPath) { TfrmDispDraw::ShowDrawing(sinacd, pdfPath); });
        SetDocumentViewer([](const QString &pdfPath) { TfrmDispDraw::ShowDocument(pdfPath); });
        // Price sheets and estimates open like every other document: the program's viewer when
        // the desktop has no PDF viewer, a message when nothing can open them.
        QuarnSheets::openFile = [](const QString &path) {
            TStarter starter;
            starter.Command = path;
            return starter.Execute();
        };
        QuarnSheets::showError = [](const QString &text) { ShowErrMsg(text); };
    } else if (context && CommDataM) {
        context->refresh(); // a data module made anew
    }
    auto *main = new TfrmQuarnwMain(QCoreApplication::arguments());
    QuarnApplication::setExceptionHandler([](const std::exception &e) {
        if (frmQuarnwMain)
            frmQuarnwMain->AppException(QString::fromUtf8(e.what()));
    });
    return main;
}
