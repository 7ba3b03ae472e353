#include "QuarnWork.h"
#include "UnitImpExp.h"

void CloseImpExpTab(TQuarnCustomForm *form)
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(form);
}

void RegisterImpExpTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(
        QStringLiteral("TfrmImpExp"), [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmImpExp(owner); });
}
