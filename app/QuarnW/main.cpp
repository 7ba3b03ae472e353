// The main block of QuarnW: one running instance per user, then the data module, then the
// main window, then the message loop until the main window closes.

#include "CatalogScreens.h"
#include "CommFunction.h"
#include "J8W9Check.h"
#include "QtJapaneseTexts.h"
#include "QuarnAppContext.h"
#include "QuarnApplication.h"
#include "QuarnMain.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebEngine.h"
#include "QuarnWork.h"
#include "Quarn_FileMan.h"
#include "Quarn_Setting.h"
#include "QuarnwMainWindowFactory.h"
#include "QuitWhenShown.h"
#include "SingleInstance.h"
#include "UnitCommDataM.h"
#include "UnitEsteOrder.h"
#include "UnitImpExp.h"
#include "UnitKikakugaiList.h"
#include "UnitMirvCalcExp.h"
#include "UnitOrderedGet.h"
#include "UnitOrnixWeb.h"
#include "UnitPriceCalc.h"
#include "UnitQuarnGuide.h"
#include "UnitRakuRaku.h"
#include "UnitReDesignOrnix.h"
#include "UnitSerchMirvCode.h"
#include "UnitVask.h"
#include "VaskWork.h"
#include "ZoxLogin.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

const QString AppErrorText = QStringLiteral("Appication Error:\r\n"
                                            "アプリケーションレベルでのエラーを検出しました。\r\n"
                                            "起動直後に発生する場合、サーバーとの接続が出来なかった可能性があります。");
} // namespace

int main(int argc, char **argv)
{
    KeepLocalTimeZone();
    // The web engine's start flags, before the application object exists.
    QuarnWebEngine::prepare();
    QuarnApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVEL CORP"));
    QCoreApplication::setApplicationName(QStringLiteral("QuarnW"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("アプリ版Quarn"));
    // The main window ends the program when it closes; no other window keeps it or ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InstallQtJapaneseTexts();

    SingleInstance instance;
    switch (instance.start()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::AskedRunning:
        return 0;
    case SingleInstance::Start::RunningNoAnswer:
        return 2;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, &BringMainWindowToFront);

    int rc = 0;
    try {
        CommDataM = new TCommDataM;
        RegisterZoxLoginDialog();
        // The task screens the work window opens.
        RegisterVaskTaskForm();
        RegisterImpExpTaskForm();
        RegisterStdChgTaskForm();
        RegisterQuarnGuideTaskForm();
        // The guide's "類似商品検索" opens the similar-product search window of the main window.
        TfrmQuarnGuide::setSimilarSearchOpener([] { TfrmSerchMirvCode::ShowSingle(frmQuarnwMain); });
        TfrmQuarnGuide::setSimilarSearchCloser([] {
            if (frmSerchMirvCode)
                frmSerchMirvCode->close();
        });
        RegisterReDesignTaskForm();
        // The redesign screen's "register as a member" answer opens the sign-up wizard.
        TfrmReDesignOrnix::setMemberRegistration([] {
            if (TQuarnAppContext *ctx = TQuarnAppContext::instance(); ctx && ctx->showSignUp && WorkStatus)
                ctx->showSignUp(frmQuarnWork, 0, WorkStatus->NowUserInfo.LOGINID, WorkStatus->NowUserInfo.PW);
        });
        RegisterEsteOrderTaskForm();
        RegisterMirvCalcExpTaskForm();
        RegisterJ8W9CheckTaskForm();
        RegisterOrderedGetTaskForm();
        // The part-design window's price menus: the code alone, or every material of its type.
        TfrmVask::setPriceCalcHook([](const QString &code, const QStringList &materials, bool singlePrice) {
            ShowPriceCalcOfMenu(frmQuarnWork, code, materials, singlePrice);
        });
        RegisterRakuRakuTaskForm();
        // The additional-machining window, opened by the redesign screen (refreshed after the
        // download) and by the part-design window.
        TfrmReDesignOrnix::setOrnixOpener(
            [](TfrmReDesignOrnix *owner, const QString &sinacd, const QString &sinacdOrg) {
                QPointer<TfrmReDesignOrnix> screen(owner);
                ShowOrnixWeb(frmQuarnWork, sinacd, sinacdOrg, owner, [screen] {
                    if (screen)
                        screen->UpdateDisp();
                });
            });
        TfrmVask::setOrnixHook([](const QString &sinacd) { ShowOrnixWeb(frmQuarnWork, sinacd, sinacd); });
        RegisterKikakugaiListTaskForm();
        // The part-file dialogs start in the folders of the settings.
        TQuarnRWFile::setDefaultFolderProvider([] {
            if (!WorkStatus)
                return TQuarnDefaultFolders {};
            const TQuarnwIni &ini = WorkStatus->QuarnwIni;
            return TQuarnDefaultFolders { ini.DxfPath, ini.QmfPath, ini.BktPath };
        });
        std::unique_ptr<QWidget> mainWindow(CreateQuarnwMainWindow());
        QuitWhenShown quitWhenShown;
        quitWhenShown.watch(mainWindow.get());
        mainWindow->show();
        rc = app.exec();
        mainWindow.reset();
        delete CommDataM;
        CommDataM = nullptr;
    } catch (const std::exception &) {
        ShowErrMsg(AppErrorText);
        rc = 1;
    }
    return rc;
}
