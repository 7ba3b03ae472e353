#include "KeldErrors.h"

#include <array>

namespace KeldErrors {
namespace {

struct Entry
{
    int code;
    const char *console; // printed by KeldPrint and KeldCheck
    const char *bridge;  // shown by QuarnW before "(Code="; nullptr: not in QuarnW's table
};

// Codes 4, 5 and 22 show the script's own message on QuarnW's side (see usesPdfMsg).
constexpr std::array<Entry, 30> kTable{{
    {0, "", "規格内です"},
    {1, "穴種以外のパラメータが重複エラー", "穴種以外のパラメータが重複エラー"},
    {2, "素材コードの重複エラー", "素材コードの重複エラー"},
    {3, "穴種コードの重複エラー", "穴種コードの重複エラー"},
    {4, "パラメータの欠落／順番不一致／表記間違い", ""},
    {5, "規格外：干渉チェックエラー", ""},
    {6, "形状IDが見当たらない", "形状IDが見当たらない"},
    {7, "INIファイルがない", "INIファイルがない"},
    {8, "ファイル名がヌル", "ファイル名がヌル"},
    {9, "ファイルのアクセス失敗", "ファイルのアクセス失敗"},
    {10, "指定したファイルはINIフォーマットではない", "指定したファイルはINIフォーマットではない"},
    {11, "バーコード生成失敗", "バーコード生成失敗"},
    {12, "SIZEはヌル", "SIZEはヌル"},
    {13, "COPYはヌル", "COPYはヌル"},
    {14, "SINACDはヌル", "SINACDはヌル"},
    {15, "VERはヌル", "VERはヌル"},
    {16, "CATALOGNOがヌル", "CATALOGNOがヌル"},
    {17, "DIMFLGがヌル", "DIMFLGがヌル"},
    {18, "/S /P /DXF 指定する", "/S /P両方指定する"},
    {19, "/S /P /DXF 指定しない", "/S /P両方指定しない"},
    {20, "該当形状のXMLかPHPファイルの読み込み失敗", "該当形状のXMLかPHPファイルの読み込み失敗"},
    {21, "PDFファイル生成失敗", "PDFファイル生成失敗"},
    {22, "規格外：パラメータ値がカタログ範囲外", ""},
    {24, "サブクラスがない", nullptr},
    {25, "DXFファイル生成失敗", nullptr},
    {800, "ディスク容量がありません", nullptr},
    {997, "例外発生エラー", "例外発生エラー"},
    {998, "タイムアウトエラー", "タイムアウトエラー"},
    {999, "未定義のエラー", "未定義のエラー"},
    {-1, nullptr, nullptr},
}};

const Entry *find(int code)
{
    for (const Entry &e : kTable) {
        if (e.console && e.code == code)
            return &e;
    }
    return nullptr;
}

} // namespace

QString consoleText(int code, bool kikakuOff)
{
    if (code == OutOfCatalog && kikakuOff)
        return {};
    const Entry *e = find(code);
    if (!e)
        e = find(Undefined);
    return QString::fromUtf8(e->console);
}

bool usesPdfMsg(int code)
{
    return code == ParameterMissing || code == Interference || code == OutOfCatalog;
}

QString bridgeText(int code, const QString &pdfMsgLine)
{
    const QString number = QString::number(code);
    const Entry *e = find(code);
    if (!e || !e->bridge)
        return QStringLiteral("想定外エラーコード(") + number + QLatin1Char(')');
    const QString head = usesPdfMsg(code) ? pdfMsgLine : QString::fromUtf8(e->bridge);
    return head + QStringLiteral("(Code=") + number + QLatin1Char(')');
}

int codeFromExitStatus(int status)
{
    switch (status) {
    case DiskFull & 0xFF: return DiskFull;
    case Exception & 0xFF: return Exception;
    case TimeOut & 0xFF: return TimeOut;
    case Undefined & 0xFF: return Undefined;
    default: return status;
    }
}

} // namespace KeldErrors
