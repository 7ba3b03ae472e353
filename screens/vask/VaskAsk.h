#pragma once
// The message boxes of the part-design window's actions.
#include "QuarnMessageDlg.h"
#include "UnitVask.h"

namespace {

inline TQuarnModalResult ask(QWidget *owner, const QString &text, TQuarnMsgDlgType type, TQuarnMsgDlgBtn active,
    const QList<TQuarnMsgDlgBtn> &buttons)
{
    QList<int> kinds;
    for (TQuarnMsgDlgBtn b : buttons)
        kinds << int(b);
    return TQuarnModalResult(TfrmVask::askUser(owner, text, int(type), int(active), kinds));
}

} // namespace
