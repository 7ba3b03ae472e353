// The main block of QuarnW: one running instance per user, then the data module, then the
// main window, then the message loop until the main window closes.

#include "CommFunction.h"
#include "QuarnApplication.h"
#include "Quarn_FileMan.h"
#include "Quarn_Setting.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebEngine.h"
#include "QuarnwMainWindowFactory.h"
#include "SingleInstance.h"
#include "UnitCommDataM.h"
#include "CatalogScreens.h"
#include "QuarnAppContext.h"
#include "QuarnWork.h"
#include "J8W9Check.h"
#include "UnitEsteOrder.h"
#include "UnitReDesignOrnix.h"
#include "UnitImpExp.h"
#include "UnitKikakugaiList.h"
#include "UnitMirvCalcExp.h"
#include "VaskWork.h"
#include "ZoxLogin.h"

#include <QWidget>

#include <exception>
#include <memory>

namespace {
const QString AppErrorText = QStringLiteral(
    "Appication Error:\r\n"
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
        RegisterReDesignTaskForm();
        // The redesign screen's "register as a member" answer opens the sign-up wizard.
        TfrmReDesignOrnix::setMemberRegistration([] {
            if (TQuarnAppContext *ctx = TQuarnAppContext::instance(); ctx && ctx->showSignUp)
                ctx->showSignUp(frmQuarnWork, 0, ctx->LOGINID, ctx->PW);
        });
        RegisterEsteOrderTaskForm();
        RegisterMirvCalcExpTaskForm();
        RegisterJ8W9CheckTaskForm();
        RegisterKikakugaiListTaskForm();
        // The part-file dialogs start in the folders of the settings.
        TQuarnRWFile::setDefaultFolderProvider([] {
            if (!WorkStatus)
                return TQuarnDefaultFolders{};
            const TQuarnwIni &ini = WorkStatus->QuarnwIni;
            return TQuarnDefaultFolders{ini.DxfPath, ini.QmfPath, ini.BktPath};
        });
        std::unique_ptr<QWidget> mainWindow(CreateQuarnwMainWindow());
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
