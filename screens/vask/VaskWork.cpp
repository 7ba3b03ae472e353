// The part-design window's view of the work window and the screens' context, and its
// registration with the work window.
#include "VaskWork.h"

#include "QuarnAppContext.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"

#include <QFileInfo>

namespace VaskServices {

// Links the part-design window to the global work window and to the application context. Calls to
// the work window do nothing while it does not exist, and the program folder falls back to
// QuarnPaths if the context gives none. Registration hands the work window a factory through which
// it can make this screen by name.
QString programFolder()
{
    QString folder;
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        folder = ctx->programFolder;
    if (folder.isEmpty())
        folder = QuarnPaths::programFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void start(const QString &target)
{
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        ctx->open(target);
}

MemIniFile &quarnIni() { return TQuarnAppContext::instance()->quarnwIni(); }

void saveQuarnIni() { TQuarnAppContext::instance()->saveQuarnwIni(); }

void closeMyTab(TQuarnCustomForm *form)
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(form);
}

void openEsteOrder(const QString &filePath)
{
    if (!frmQuarnWork)
        return;
    // "/p/a.qmf" is passed as folder "/p" and file "/p/a.qmf"; a relative path is made absolute
    // first.
    const QFileInfo info(filePath);
    // The screen selects the part by its whole path.
    frmQuarnWork->OpenEsteOrder(nullptr, info.absolutePath(), info.absoluteFilePath());
}

void showWorkWindow()
{
    if (frmQuarnWork) {
        frmQuarnWork->show();
        frmQuarnWork->raise();
    }
}

QWidget *workWindow() { return frmQuarnWork; }

bool showSettings(QWidget *owner)
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // The callback in the context is optional: without a context or a callback the answer is
    // false.
    return ctx && ctx->showSettings && ctx->showSettings(owner, 1);
}

void runMemberRegistration()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // WorkStatus is tested as well because its login data is passed on.
    if (ctx && ctx->showSignUp && WorkStatus)
        ctx->showSignUp(frmQuarnWork, 0, WorkStatus->NowUserInfo.LOGINID, WorkStatus->NowUserInfo.PW);
}

} // namespace VaskServices

void RegisterVaskTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmVask"),
        [](TfrmQuarnWork *owner, const QStringList &args) { return CreateVaskForm(owner, args); });
}
