#pragma once
// The error report of a screen: the maker's error form for the screen and the code, or,
// without a connection, the communication card (FAX form) of the installation to print and
// fax, after saying so.

#include <QString>

#include <functional>

class QWidget;

// What the box says before the communication card opens.
extern const QString ErrorReportOfflineText;

struct TErrorReport
{
    bool online = false;
    QString formOrigin; // "https://" + the maker's host
    QString page; // the form's page number ("3" the design window, "4" the other screens)
    QString catalogCode; // the screen's key ("REDESIGN", "ORDER", ...) or the code; percent-encoded here
    QString programFolder; // with a trailing "/": where pdf/ holds the communication card
    QString offlineText = ErrorReportOfflineText;
};

// Opens the form, or the communication card, through open.
void OpenErrorReport(QWidget *owner, const TErrorReport &report, const std::function<void(const QString &)> &open);

// "https://" + the host of the maker's web service: that of the web address in the settings,
// else the production (or, in debug mode, the test) host.
QString ErrorFormOrigin();

// The report of a task screen (page "4"), screenCode naming it in the form ("REDESIGN", "ORDER",
// "IMPORT_EXPORT", ...): online as the work status says, opened through the shell's opener.
void OpenErrorReport(QWidget *owner, const QString &screenCode);
