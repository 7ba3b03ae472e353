#pragma once
// The one place where the main block gets its main window "frmQuarnwMain" (class
// "TfrmQuarnwMain"); the main window's unit provides the definition.

class QWidget;

QWidget *CreateQuarnwMainWindow();
