/*
 * Registers a factory that parents the new tab to the work window and ignores the string list.
 */
#include "CatalogScreens.h"

#include "QuarnWork.h"
#include "UnitSTDChg.h"

void RegisterStdChgTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(
        QStringLiteral("TfrmSTDChg"), [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmSTDChg(owner); });
}
