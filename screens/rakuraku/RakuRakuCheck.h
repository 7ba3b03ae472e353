#pragma once
// The plain rules of the batch standard check, apart from its widgets: the catalogue
// code of a design code, the rule checks before the drawing program is asked, the reading of
// a list of codes from a file or the clipboard, and the CSV of the results.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The most codes one batch takes.
inline constexpr int RakuMaxCodes = 999;

// The support team named in the rule messages.
inline const QString RakuSupportName = QStringLiteral("Quarnサポートセンター");

// The catalogue code of a design code: codes beginning "KELD-", "ORNIX-", "J8-" or "W9-" are
// looked up in the remote table of designs (newest live row): empty when there is none;
// other codes come back trimmed. A failure of the database throws.
QString RakuCatalogCode(const QString &code);

// The rule checks of a code, in order; the message of the first that fails, empty when all
// pass. The shape file is looked up below programFolder (empty: the running program's);
// the rule table is read once per call.
QString RakuPreCheck(
    const QString &code, const QString &programFolder = {}, const QString &supportName = RakuSupportName);

// Codes read for a batch: at most RakuMaxCodes; truncated when more were offered.
struct TRakuCodes
{
    QStringList codes;
    bool truncated = false;
};

// The lines of a file's text: with titleLine the first line is skipped; each line is split as
// a comma text (commas, tabs and unquoted blanks separate fields) and a line with fewer
// fields than fieldNo (from 1) is skipped; field fieldNo is the code.
TRakuCodes RakuReadLines(const QString &text, bool titleLine, int fieldNo);
// The non-empty entries of the clipboard's text split as a comma text (line breaks separate
// as well).
TRakuCodes RakuReadClipboard(const QString &text);

// The column captions of the result list.
QStringList RakuResultCaptions();
// The results file: the captions, then one line per row; every field in double quotes with
// inner quotes doubled, separated by ",", lines ended by CR LF, in code page 932.
QByteArray RakuResultsCsv(const QList<QStringList> &rows);
