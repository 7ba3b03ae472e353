#pragma once
// The one table of drawing and check error codes, shared by the console programs
// (which print a code's text and exit with it) and by QuarnW's bridge (which explains
// the exit code to the user). A Linux exit status keeps 8 bits: the programs exit with
// code & 0xFF and the reader maps the statuses of the codes above 255 back.

#include <QString>

namespace KeldErrors {

enum Code {
    Ok = 0,
    UnHoleParamDuplicate = 1,
    MaterialDuplicate = 2,
    HoleDuplicate = 3,
    ParameterMissing = 4,
    Interference = 5,
    ShapeNotFound = 6,
    IniMissing = 7,
    FileNameEmpty = 8,
    FileAccess = 9,
    NotIniFormat = 10,
    BarcodeFailed = 11,
    SizeEmpty = 12,
    CopyEmpty = 13,
    SinacdEmpty = 14,
    VerEmpty = 15,
    CatalogEmpty = 16,
    DimflgEmpty = 17,
    BothSwitches = 18,
    NoSwitch = 19,
    ScriptReadFailed = 20,
    PdfFailed = 21,
    OutOfCatalog = 22,
    NoSubclass = 24,
    DxfFailed = 25,
    DiskFull = 800,
    Exception = 997,
    TimeOut = 998,
    Undefined = 999,
};

// The text the console programs print after "code:". Code 22 has an empty text when the
// job switched the specification check off. Unknown codes give the undefined-error text.
QString consoleText(int code, bool kikakuOff = false);

// The text QuarnW shows for an exit code: the fixed text, "(Code=", the number and ")".
// Codes 4, 5 and 22 take the first line of the script's message file instead of a fixed
// text; codes outside QuarnW's table give "想定外エラーコード(" + number + ")".
QString bridgeText(int code, const QString &pdfMsgLine = {});

// Whether the bridge text of this code is built from the script's message file.
bool usesPdfMsg(int code);

// The process exit status for a code, and the code for an exit status.
inline int exitStatusFor(int code) { return code & 0xFF; }
int codeFromExitStatus(int status);

} // namespace KeldErrors
