// The part-design window's view of the work status and the data module.
#include "VaskServices.h"

#include "MemIniFile.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"
#include "ShortCodeQueue.h"
#include "UnitCommDataM.h"

#include <QUrl>

namespace VaskServices {

// Answers the window's questions from the global WorkStatus and CommDataM objects and passes its
// requests on to them. Functions that use these pointers test them first, so a screen running
// alone gets offline answers: false, 0, an empty string or a built-in default. Short-code requests
// can still be queued then, in a file in the user folder.
bool isOnline() { return WorkStatus && WorkStatus->isOnline(); }

QString controlPageUrl() { return WorkStatus ? WorkStatus->QuarnwIni.URLQuarnControl : QString(); }

int regSysVer() { return WorkStatus ? WorkStatus->REG_SysVer() : 0; }

bool debugMode() { return CommDataM && CommDataM->DebugMode(); }

bool openPdfViewer() { return CommDataM && CommDataM->OpenPDFViewer(); }

void openDrawingPdf(const QString &pdf) { OpenDrawingWithDesktop(pdf); }

// 74 equals the fixed limit in isTooLong, so without a work status the setting has no effect of
// its own.
int mirvTanKeta() { return WorkStatus ? WorkStatus->QuarnSetInfo.MirvTanKeta : 74; }

void userDefaults(QString &company, QString &kenzu, QString &sekkei, QString &seizu)
{
    // The caller's four strings stay as they were when there is no work status.
    if (!WorkStatus)
        return;
    const TQuarnSetInfo &s = WorkStatus->QuarnSetInfo;
    company = s.Company;
    kenzu = s.Kenzu;
    sekkei = s.Sekkei;
    seizu = s.Seizu;
}

QString userTokuCD() { return WorkStatus ? WorkStatus->NowUserInfo.UserInfo.TokuCD.toString() : QString(); }

bool userWithoutId() { return !WorkStatus || WorkStatus->NowUserInfo.MemberType == tNohaveID; }

QString userCustNo() { return WorkStatus ? WorkStatus->NowUserInfo.CUST_NO : QString(); }

bool loginCheck() { return WorkStatus && WorkStatus->ZOXLoginCheck(); }

void setWorkBrowser(QObject *browser)
{
    if (WorkStatus)
        WorkStatus->setWebBrowser(browser);
}

void releaseWorkBrowser(QObject *browser)
{
    // Another window may have registered its browser since; that one must stay in place.
    if (WorkStatus && WorkStatus->WebBrowser() == browser)
        WorkStatus->setWebBrowser(nullptr);
}

void prepareBrowser(QuarnWebView *browser)
{
    if (CommDataM)
        CommDataM->WaiteForEdgeB(browser);
}

void choosePdfViewer()
{
    if (CommDataM)
        CommDataM->ChechPDFDispChenge();
}

bool queueShortCode(const TVaskParts &parts, QString &error)
{
    // Only a result of 1 means stored; any other becomes false, and the save then shows the error
    // text.
    if (CommDataM)
        return QueueShortCodeRequest(parts, CommDataM->MirvTanIniCtrl, error) == 1;
    // Without the data module (screens on their own) the queue file of the user folder.
    QString folder = QuarnPaths::userFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    MemIniFile queue(folder + QStringLiteral("MirvTan_Data.ini"));
    return QueueShortCodeRequest(parts, queue, error) == 1;
}

void setupZoxDBMan(TZoxDBMan &man, QObject *browser, bool withStarter)
{
    man.setWebBrowser(browser);
    if (withStarter)
        man.setStarter([](const QString &url) {
            // start gives no result, so the true below only says that the call was made.
            start(url);
            return true;
        });
}

} // namespace VaskServices
