/*
 * Keeps the catalogue of result codes with their two sets of texts, and translates between codes,
 * exit statuses and the tokens a script prints. The text functions look codes up in one constant
 * table through find, and KeldFailure takes its default message from the same table.
 * mapScriptTokens goes the other way, from script output to a code. Nothing here changes after
 * start-up, so the functions can be called in any order.
 */
#include "KeldCodes.h"

#include <array>

namespace KeldErrors {
namespace {

struct Entry
{
    int code;
    const char *console; // printed by KeldPrint and KeldCheck
    const char *bridge; // shown by QuarnW before "(Code="; nullptr: not in QuarnW's table
};

// Codes 4, 5 and 22 show the script's own message on QuarnW's side (see usesPdfMsg).
constexpr std::array<Entry, 29> kTable { {
    { 0, "", "規格内です" },
    { 1, "穴種以外のパラメータが重複エラー", "穴種以外のパラメータが重複エラー" },
    { 2, "素材コードの重複エラー", "素材コードの重複エラー" },
    { 3, "穴種コードの重複エラー", "穴種コードの重複エラー" },
    { 4, "パラメータの欠落／順番不一致／表記間違い", "" },
    { 5, "規格外：干渉チェックエラー", "" },
    { 6, "形状IDが見当たらない", "形状IDが見当たらない" },
    { 7, "INIファイルがない", "INIファイルがない" },
    { 8, "ファイル名がヌル", "ファイル名がヌル" },
    { 9, "ファイルのアクセス失敗", "ファイルのアクセス失敗" },
    { 10, "指定したファイルはINIフォーマットではない", "指定したファイルはINIフォーマットではない" },
    { 11, "バーコード生成失敗", "バーコード生成失敗" },
    { 12, "SIZEはヌル", "SIZEはヌル" },
    { 13, "COPYはヌル", "COPYはヌル" },
    { 14, "SINACDはヌル", "SINACDはヌル" },
    { 15, "VERはヌル", "VERはヌル" },
    { 16, "CATALOGNOがヌル", "CATALOGNOがヌル" },
    { 17, "DIMFLGがヌル", "DIMFLGがヌル" },
    { 18, "/S /P /DXF 指定する", "/S /P両方指定する" },
    { 19, "/S /P /DXF 指定しない", "/S /P両方指定しない" },
    { 20, "該当形状のXMLかPHPファイルの読み込み失敗", "該当形状のXMLかPHPファイルの読み込み失敗" },
    { 21, "PDFファイル生成失敗", "PDFファイル生成失敗" },
    { 22, "規格外：パラメータ値がカタログ範囲外", "" },
    { 24, "サブクラスがない", nullptr },
    { 25, "DXFファイル生成失敗", nullptr },
    { 800, "ディスク容量がありません", nullptr },
    { 997, "例外発生エラー", "例外発生エラー" },
    { 998, "タイムアウトエラー", "タイムアウトエラー" },
    { 999, "未定義のエラー", "未定義のエラー" },
} };

// Searches by value because the codes have gaps (22 is followed by 24, 25 by 800) and cannot serve
// as an index.
const Entry *find(int code)
{
    for (const Entry &e : kTable) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

} // namespace

const char *consoleTextUtf8(int code, bool kikakuOff)
{
    if (code == OutOfCatalog && kikakuOff)
        return "";
    const Entry *e = find(code);
    // An unknown code gets the text of Undefined. That entry has to stay in the table, since the
    // inner find is dereferenced without a test.
    return e ? e->console : find(Undefined)->console;
}

const char *bridgeTextUtf8(int code)
{
    const Entry *e = find(code);
    // nullptr covers both an unknown code and one listed without a bridge text; codes 4, 5 and 22
    // give an empty string instead.
    return e ? e->bridge : nullptr;
}

bool usesPdfMsg(int code) { return code == ParameterMissing || code == Interference || code == OutOfCatalog; }

int codeFromExitStatus(int status)
{
    // An exit status carries only the low eight bits, so 998 arrives as 230 (998 - 3 * 256). The
    // codes up to 25 fit in a byte and pass through unchanged.
    switch (status) {
    case DiskFull & 0xFF:
        return DiskFull;
    case Exception & 0xFF:
        return Exception;
    case TimeOut & 0xFF:
        return TimeOut;
    case Undefined & 0xFF:
        return Undefined;
    default:
        return status;
    }
}

bool mapScriptTokens(const std::string &output, int &errorNumber, int &interference)
{
    if (output.find("ERR_") == std::string::npos)
        return false;
    static const struct
    {
        const char *token;
        int code;
    } tokens[] = {
        { "ERR_PAPRESIZEEMPTY", 12 },
        { "ERR_PAPERCOPYEMPTY", 13 },
        { "ERR_UN_HOLE_PARA_RE", 1 },
        { "ERR_MATERIAL_RE", 2 },
        { "ERR_HOLE_RE", 3 },
        { "ERR_PARAMETER", 4 },
        { "ERR_PARAOUTOFCATALOG", 22 },
        { "ERR_INTERVENEUNPASS", 5 },
        { "ERR_SINACD_PARA", 6 },
        { "ERR_SINACDEMPTY", 14 },
        { "ERR_VEREMPTY", 15 },
        { "ERR_CATALOGEMPTY", 16 },
        { "ERR_DIMFLGEMPTY", 17 },
        { "ERR_XMLFILEREADFAILED", 20 },
        { "ERR_UNFIND_SUBCLASS", 24 },
        { "ERR_FILEISUNINIFORMAT", 10 },
    };
    // The first token in table order wins, wherever it stands in the output: with both
    // ERR_PARAOUTOFCATALOG and ERR_INTERVENEUNPASS present, the error number becomes 22 and
    // interference is left alone.
    for (const auto &t : tokens) {
        if (output.find(t.token) == std::string::npos)
            continue;
        if (t.code == NotIniFormat)
            throw KeldFailure(NotIniFormat);
        // Interference has its own output value and leaves errorNumber untouched, so callers have
        // to test both.
        if (t.code == Interference)
            interference = Interference;
        else
            errorNumber = t.code;
        return true;
    }
    // An "ERR_" text that matches no token sets neither number and counts as not found.
    return false;
}

bool isSheetError(int code)
{
    // Of the codes that script tokens can give, 5, 10, 12, 13 and 22 are not in this group.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 24:
        return true;
    default:
        return false;
    }
}

} // namespace KeldErrors

KeldFailure::KeldFailure(int code)
    : std::runtime_error(KeldErrors::consoleTextUtf8(code))
    , m_code(code)
{
}

// Keeps the code but replaces the catalogue text, for callers that add details or want an empty
// message.
KeldFailure::KeldFailure(int code, const std::string &text)
    : std::runtime_error(text)
    , m_code(code)
{
}
