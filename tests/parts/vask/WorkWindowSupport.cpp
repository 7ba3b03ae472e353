/*
 * Drives the work window through plain QWidget pointers, which are cast back to TfrmQuarnWork
 * unchecked, so pass only what make() returned.
 */
#include "WorkWindowSupport.h"

#include "QuarnWork.h"

namespace WorkWindow {

QWidget *make()
{
    return new TfrmQuarnWork(nullptr);
}

TQuarnCustomForm *openVask(QWidget *work, bool fromFile, const QString &code, const QString &parts,
                           const QString &panel, const QString &pos)
{
    auto *w = static_cast<TfrmQuarnWork *>(work);
    // Opening from a file is signalled by a null first argument, otherwise the work window itself
    // is passed.
    return w->OpenVASK(fromFile ? nullptr : w, code, parts, panel, pos);
}

void setOpenFilePath(QWidget *work, const QString &path)
{
    static_cast<TfrmQuarnWork *>(work)->setOpenFilePath(path);
}

void closeForm(QWidget *work, TQuarnCustomForm *form)
{
    static_cast<TfrmQuarnWork *>(work)->VaskCloseMyForm(form);
}

void unregister()
{
    TfrmQuarnWork::UnregisterTaskForms();
}

} // namespace WorkWindow
