#pragma once
// Parts as CSV lines and CSV lines as part files. The file is text in code page 932; line 1 is
// the fixed header of 13 quoted names, every further line 13 quoted fields in the same order
// (order code, internal code, controlled code, customer drawing number and part name, part
// number, quantity, checker, designer, drafter, comment, company, design time).
//
// The routines here show no dialogs: they log through the caller's function and return the
// message the screen shows.

#include <functional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "PartRecords.h"

namespace PartsCsv {

inline constexpr int ColumnCount = 13;

QStringList headerNames();
// The header line: every name quoted, joined by commas.
QString headerLine();

// The 13 fields of a part on export, and the line they make (quoted, inner quotes doubled).
QStringList partToFields(const TVaskParts &parts);
QString partToLine(const TVaskParts &parts);

// A part built from the 13 fields of a line. Texts are clipped to their fields; the product
// name comes from the type table of the program folder (empty folder: the running program's).
TVaskParts fieldsToPart(const QStringList &fields, quint16 sysver, const QString &programFolder = {});

// Every character a file name may not hold on the systems the files travel to replaced by "_".
QString safeFileName(const QString &name);

// Claims the name of an imported part file, made as a new empty file the caller then saves over
// (and removes when the save fails): folder (with its trailing "/") + "IMPORT_" + code + ".qmf";
// when that is taken, "IMPORT_" + stamp + "_" + code, and then the next free "_2", "_3", … so
// an earlier file is never written over, not even one made in the same second (renamed says
// so). Any existing entry takes a name, a symbolic link included (even one whose target is
// missing), so nothing is written through a link. Empty when no name can be made.
QString claimImportPath(const QString &folder, const QString &code, const QString &stamp, bool *renamed = nullptr);

// The status text of the export list by the check state ("○規格内＞" for "1", ...).
QString kindStatusText(QChar kind);

// The export file name from what the user typed: its file-name part, ".csv" appended when
// the lower-cased name holds no ".csv".
QString exportFileName(const QString &typed);

} // namespace PartsCsv

using TPartsCsvLog = std::function<void(const QString &)>;
using TPartsCsvClock = std::function<QDateTime()>;

struct TPartsCsvResult
{
    bool ok = false;
    QString message; // shown by the screen: information when ok, error otherwise
    int count = 0; // files made (import) or lines written (export)
    QStringList files; // the part files made (import)
};

// Imports a CSV file into part files of an existing target folder. Stops at the first bad
// line; the files made before it stay. onFileMade runs after each file (the screen's counter).
struct TPartsCsvImport
{
    QString csvPath;
    QString targetFolder;
    quint16 sysver = 0;
    QString programFolder;
    TPartsCsvLog log;
    TPartsCsvClock clock; // QDateTime::currentDateTime when empty
    std::function<void(int)> onFileMade;

    TPartsCsvResult run() const;
};

// One part of the export list: the file it came from and its first part.
struct TPartsCsvRow
{
    QString path;
    TVaskParts parts;
};

// The part files ("*.qmf", no subfolders) of a folder that read, in name order.
QList<TPartsCsvRow> ReadPartFilesForExport(const QString &folder);

// Writes the header and one line per part to path (through a temporary file and a rename),
// logging each line. A failed write leaves any old file whole and returns the reason.
TPartsCsvResult ExportPartsCsv(const QString &path, const QList<TVaskParts> &parts, const TPartsCsvLog &log = {});

// The export list's marks after the export check.
struct TPartsCsvSelection
{
    QList<bool> checked;
    QStringList outsideCodes; // codes unchecked for being outside the catalogue rules
    QString warning; // empty when none were
};
// inSpec[i] tells whether row i is within the catalogue rules, codes[i] names it. Checked rows
// outside it are unchecked; when no row was checked at all, every row within it is checked.
TPartsCsvSelection ApplyExportSelection(
    const QList<bool> &checked, const QList<bool> &inSpec, const QStringList &codes);
