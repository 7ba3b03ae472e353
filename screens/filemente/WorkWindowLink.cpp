/*
 * Passes requests from the part-file screens on to the global work window after checking that it
 * exists. Without one, closeForm closes the form itself and the other calls do nothing.
 */
#include "WorkWindowLink.h"

#include "QuarnWork.h"

namespace WorkWindowLink {

void renameTab(TQuarnCustomForm *form, const QString &caption)
{
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(form, caption);
}

void closeForm(TQuarnCustomForm *form)
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(form);
    else
        form->close();
}

void openScreen(TQuarnCustomForm *sender, int which, const QString &folder, const QString &file)
{
    if (!frmQuarnWork)
        return;
    switch (which) {
    case 1:
        frmQuarnWork->OpenReDesignOrnix(sender, folder, file);
        break;
    case 2:
        frmQuarnWork->OpenMirvCalcExp(sender, folder, file);
        break;
    // Any number other than 1 or 2 ends up here, not just 3.
    default:
        frmQuarnWork->OpenEsteOrder(sender, folder, file);
        break;
    }
}

} // namespace WorkWindowLink
