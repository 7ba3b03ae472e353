#pragma once
// The error report of the task screens: the maker's error form on the web when online, the
// communication card (FAX form) of the installation when not.

#include <QString>

class QWidget;

// screenCode names the screen in the form ("REDESIGN", "ORDER", "IMPORT_EXPORT", ...).
void OpenErrorReport(QWidget *owner, const QString &screenCode);
