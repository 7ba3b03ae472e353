#pragma once
// The work window for the tests, behind plain functions: its header cannot share a unit with
// the part records.
#include <QString>

class QWidget;
class TQuarnCustomForm;
class QObject;

namespace WorkWindow {
QWidget *make();
TQuarnCustomForm *openVask(QWidget *work, bool fromFile, const QString &code, const QString &parts = {},
                           const QString &panel = {}, const QString &pos = {});
void setOpenFilePath(QWidget *work, const QString &path);
void closeForm(QWidget *work, TQuarnCustomForm *form);
void unregister();
} // namespace WorkWindow
