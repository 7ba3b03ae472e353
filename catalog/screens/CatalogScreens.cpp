/*
 * Registers a factory under "TfrmSTDChg" that creates the form for its owner and ignores the
 * string list.
 */
#include "CatalogScreens.h"

#include "QuarnWork.h"
#include "UnitSTDChg.h"

void RegisterCatalogScreens()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmSTDChg"),
                                    [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmSTDChg(owner); });
}
