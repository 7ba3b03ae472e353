#pragma once
// The work window for the tests, behind plain functions: its header cannot share a unit with
// the part records.
#include <QString>
#include <QStringList>

class QWidget;
class TQuarnCustomForm;
class QObject;

namespace WorkWindow {
// A screens' context over a QuarnW.ini of the test, the program folder given, and documents
// recorded instead of opened (opened may be null).
void installContext(const QString &programDir, const QString &iniPath, QStringList *opened);
void removeContext();

QWidget *make();
TQuarnCustomForm *openVask(QWidget *work, bool fromFile, const QString &code, const QString &parts = {},
    const QString &panel = {}, const QString &pos = {});
void setOpenFilePath(QWidget *work, const QString &path);
void closeForm(QWidget *work, TQuarnCustomForm *form);
void unregister();
// Registers a stand-in for the estimate and order screen; the folder and file it was opened
// with (empty when it was not opened).
void registerEsteOrder();
QString esteOrderFile();
} // namespace WorkWindow
