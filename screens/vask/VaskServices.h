#pragma once
// What the part-design window needs of the work status, the data module and the work window,
// behind plain functions (their headers cannot share one unit). Without a data module or work
// status (tests of single screens) the answers are those of an offline program with default
// settings.

#include "PartRecords.h"
#include "VaskWork.h"

#include <QString>

#include <functional>

class MemIniFile;
class QObject;
class QWidget;
class QuarnWebView;
class TZoxDBMan;
class TQuarnCustomForm;

namespace VaskServices {

bool isOnline();
QString controlPageUrl();
int regSysVer();
bool debugMode();
bool openPdfViewer();
// Opens a drawing in the desktop's PDF viewer (the user's choice); one it cannot open is told.
void openDrawingPdf(const QString &pdf);
int mirvTanKeta();
// The user's title-block defaults.
void userDefaults(QString &company, QString &kenzu, QString &sekkei, QString &seizu);
QString userTokuCD();
bool userWithoutId();
QString userCustNo();
bool loginCheck();
void setWorkBrowser(QObject *browser);
// Clears the work status's browser when it is this one (its window is going away).
void releaseWorkBrowser(QObject *browser);
void prepareBrowser(QuarnWebView *browser);
void choosePdfViewer();
// Queues the short-code request of an offline part: true when stored.
bool queueShortCode(const TVaskParts &parts, QString &error);
// Prepares a web service object for the window.
void setupZoxDBMan(TZoxDBMan &man, QObject *browser, bool withStarter);

} // namespace VaskServices
