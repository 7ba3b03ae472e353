#pragma once
// What the part-design window needs of the work window and the screens' context.

#include <QString>
#include <QStringList>

class MemIniFile;
class QWidget;
class TQuarnCustomForm;

namespace VaskServices {

// Program folder with a trailing "/".
QString programFolder();
// Opens a file or address with the desktop's program.
void start(const QString &target);
// QuarnW.ini of the program, and its save.
MemIniFile &quarnIni();
void saveQuarnIni();

// Work window.
void closeMyTab(TQuarnCustomForm *form);
void openEsteOrder(const QString &filePath);
void showWorkWindow();
QWidget *workWindow();
bool showSettings(QWidget *owner);
void runMemberRegistration();

} // namespace VaskServices

// Makes a part-design window (the work window's factory for "TfrmVask").
TQuarnCustomForm *CreateVaskForm(QWidget *owner, const QStringList &args);
void RegisterVaskTaskForm();
