#pragma once
// The one table of drawing and check error codes with the texts of both sides, in plain
// C++ (UTF-8 texts) so that KeldCheck needs no Qt; KeldErrors.h adds the Qt forms.
// A Linux exit status keeps 8 bits: the programs exit with code & 0xFF and the reader
// maps the statuses of the codes above 255 back.

#include <stdexcept>
#include <string>

namespace KeldErrors {

enum Code
{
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

// The text the console programs print after "code:" (UTF-8). Code 22 has an empty text
// when the job switched the rule check off; unknown codes give the undefined text.
const char *consoleTextUtf8(int code, bool kikakuOff = false);
// QuarnW's fixed text of a code (UTF-8, before "(Code="), "" for the codes that show the
// script's message instead, nullptr for codes outside QuarnW's table.
const char *bridgeTextUtf8(int code);
// Whether the bridge text of this code is built from the script's message file.
bool usesPdfMsg(int code);

inline int exitStatusFor(int code) { return code & 0xFF; }
int codeFromExitStatus(int status);

// The error number and the interference flag that a script's output gives ("ERR_" tokens
// in table order, the first hit decides). Throws KeldFailure 10 for a job the script
// could not read as INI. Returns false when the output named no known error.
bool mapScriptTokens(const std::string &output, int &errorNumber, int &interference);

// The codes after which the drawing modes draw the error sheet.
bool isSheetError(int code);

} // namespace KeldErrors

// A failure of a drawing or check run: one of the codes and its text (UTF-8).
class KeldFailure : public std::runtime_error
{
public:
    // With the code's console text, or with the given text (which may be empty).
    explicit KeldFailure(int code);
    KeldFailure(int code, const std::string &text);
    int code() const { return m_code; }

private:
    int m_code;
};
