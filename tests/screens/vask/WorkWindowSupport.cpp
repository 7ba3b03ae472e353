/*
 * Puts free functions over the work window's class, so a caller handles plain QWidget pointers and
 * the casts stay in here. One context, held in g_context, is shared between installContext and
 * removeContext and is published as the application's instance in between. The casts are
 * unchecked, so the widgets passed in must come from make().
 */
#include "WorkWindowSupport.h"

#include "QuarnAppContext.h"
#include "QuarnWork.h"

#include <QFileInfo>

#include <memory>

namespace WorkWindow {

namespace {
std::unique_ptr<TQuarnAppContext> g_context;
}

void installContext(const QString &programDir, const QString &iniPath, QStringList *opened)
{
    g_context = std::make_unique<TQuarnAppContext>();
    g_context->quarnwIni().rename(iniPath, true);
    g_context->programFolder = programDir;
    // The list is captured by pointer, so it must outlive the installed context.
    g_context->openDocument = [opened](const QString &f) {
        if (opened)
            *opened << f;
    };
    TQuarnAppContext::setInstance(g_context.get());
}

void removeContext()
{
    // The instance is cleared first, so it does not point at a context already destroyed.
    TQuarnAppContext::setInstance(nullptr);
    g_context.reset();
}

QWidget *make() { return new TfrmQuarnWork(nullptr); }

TQuarnCustomForm *openVask(
    QWidget *work, bool fromFile, const QString &code, const QString &parts, const QString &panel, const QString &pos)
{
    auto *w = static_cast<TfrmQuarnWork *>(work);
    return w->OpenVASK(fromFile ? nullptr : w, code, parts, panel, pos);
}

void setOpenFilePath(QWidget *work, const QString &path) { static_cast<TfrmQuarnWork *>(work)->setOpenFilePath(path); }

void closeForm(QWidget *work, TQuarnCustomForm *form) { static_cast<TfrmQuarnWork *>(work)->VaskCloseMyForm(form); }

void registerEsteOrder()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmEsteOrder"), [](TfrmQuarnWork *owner, const QStringList &) {
        auto *form = new TQuarnCustomForm(owner);
        form->setObjectName(QStringLiteral("frmEsteOrder"));
        return form;
    });
}

QString esteOrderFile()
{
    TQuarnCustomForm *form = TfrmQuarnWork::Instance(QStringLiteral("TfrmEsteOrder"));
    if (!form)
        return {};
    // The screen selects its first row by the file's whole path, in the folder it opens.
    const QString file = form->property("DefaultFile").toString();
    // With DefaultDir "/a/b", the file "/a/b/x" is returned, while "/a/c/x" or a bare "x" normally
    // gives an empty string.
    return QFileInfo(file).absolutePath() == form->property("DefaultDir").toString() ? file : QString();
}

void unregister() { TfrmQuarnWork::UnregisterTaskForms(); }

} // namespace WorkWindow
