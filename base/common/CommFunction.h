#pragma once
// The common routines that screens of every part of the program call: text cutting, waits
// that keep serving events, program starts, special folders, the system proxy, key filters,
// width and kana conversion, date texts, status texts, parameter splitting and the file
// associations of the part files. Message boxes and the date picker live in base/dialogs.

#include "QuarnError.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

// --- texts -------------------------------------------------------------------------------

// The part of s before the first separator; s keeps what follows it. Without the separator
// the token is all of s and s becomes empty.
QString CutToken(QString &s, const QString &separator);

// The system's tick count (milliseconds since boot) as eight upper-case hexadecimal digits.
QString MakeTickId();

// --- waits and programs ------------------------------------------------------------------

// Waits ms milliseconds while serving events (timers, input, repaints). A handler that runs
// during the wait may wait again, to any depth; an outer wait ends when its time is up and the
// waits inside it have ended. A negative time waits nothing.
void WaitMsec(int ms);

// Starts a program (detached, no working folder). False for an empty path or when it
// cannot be started.
bool RunProgram(const QString &programPath, const QStringList &arguments = {});

// Starts a program and, with wait, waits for it in slices of ms milliseconds while serving
// events: n = 15000 / ms rounded half to even, at most n + 1 slices (ms = 10000: three,
// about 30 s). Returns false without wait or when the program ended, true when it still runs
// after the last slice (it goes on running). ms = 0 waits one empty slice; a negative ms
// returns true at once. Failure to start raises EQuarnError "印刷実行エラー:" + error number;
// the caller shows it. show is accepted for callers; programs here always start normally.
bool ExecProgramWait(const QString &program, const QStringList &arguments, int ms, bool wait, bool show);

// --- system ------------------------------------------------------------------------------

// Called once at program start, before any thread: with TZ unset the C library reads the
// zone file again at every local-time conversion (a file-system look-up each time, half the
// time of a list of dates); naming the same file lets it keep the zone it read. A TZ that is
// set, or a system without /etc/localtime, is left alone.
void KeepLocalTimeZone();

// Shell folder numbers understood by GetSpecialFolder.
namespace SpecialFolder {
constexpr int Desktop = 0x0000;
constexpr int Internet = 0x0001;
constexpr int Controls = 0x0003;
constexpr int Printers = 0x0004;
constexpr int Personal = 0x0005; // documents
constexpr int RecycleBin = 0x000A;
constexpr int MyMusic = 0x000D;
constexpr int MyVideo = 0x000E;
constexpr int DesktopDirectory = 0x0010;
constexpr int Drives = 0x0011;
constexpr int Network = 0x0012;
constexpr int AppData = 0x001A; // $XDG_CONFIG_HOME
constexpr int LocalAppData = 0x001C; // $XDG_DATA_HOME, which holds the user folder
constexpr int InternetCache = 0x0020;
constexpr int MyPictures = 0x0027;
constexpr int Profile = 0x0028; // home
constexpr int Connections = 0x0031;
} // namespace SpecialFolder

// The folder's path without trailing separator. A folder without a path on disk raises
// EQuarnError "仮想フォルダのため取得できません", an unknown number the lookup's own error.
QString GetSpecialFolder(int folder);

// A text value of the installation's machine-wide registry; empty on any failure.
QString GetRegLocalString(const QString &keyPath, const QString &valueName);

// The system proxy from the proxy environment (http_proxy, HTTP_PROXY, https_proxy,
// HTTPS_PROXY, all_proxy, ALL_PROXY in this order; "http://[user@]host:port/", "host:port"
// and "http=host:port" forms). True with host and port of the first usable one.
bool GetIEProxy(QString &host, int &port);

// --- key filters: the character when allowed, otherwise 0 (the key is dropped) ------------

QChar KeyFilterDigits(QChar key); // backspace, tab, line feed, carriage return, 0-9
QChar KeyFilterCode(QChar key); // - . 0-9 A-Z a-z
QChar KeyFilterMailAddr(QChar key); // ! # $ % & * + - . / 0-9 @ A-Z ^ _ ` a-z { }
// The first character KeyFilterCode refuses; 0 when all pass or the text is empty.
QChar FindInvalidCodeChar(const QString &text);

// --- width and kana ----------------------------------------------------------------------

enum LCMapFlag
{
    LCMapHalfWidth = 0x1,
    LCMapFullWidth = 0x2,
    LCMapKatakana = 0x4,
    LCMapHiragana = 0x8
};
// Kana conversion first, then width. Half-width katakana with voiced marks join into one
// full-width character and split again going back, so the result may be up to twice as long.
QString LCMapText(const QString &text, int flags);
// Full width, clipped to 255 characters.
QString ToFullWidth(const QString &text);
QString ToHalfWidth(const QString &text);
QString ToKatakana(const QString &text);

// --- dates -------------------------------------------------------------------------------

QString DateToYMD(const QDate &date); // "YYYYMMDD"
QString FormatYMDHM(const QString &yyMMddhhnnss); // "20yy/MM/dd hh:nn"; other lengths unchanged
QString FormatYMDHMS(const QString &yyMMddhhnnss); // "20yy/MM/dd hh:nn:ss"; other lengths unchanged
QString FormatYMD(const QString &yyyyMMdd); // "yyyy/MM/dd"; other lengths unchanged

// --- status texts ------------------------------------------------------------------------

// The state of a special-order estimate by its first character, as the administrator or the
// user sees it; empty for empty or unknown states.
QString GetOrderStatusText(const QString &status, bool isAdmin);
// "規格品", "Mirv短" or "Ornix" for kinds "6" and "8", "??" for every other kind.
QString GetPartsKindText(const QString &kind, const QString &code);
// The order-history state: "受注", "取消", "出荷" or empty.
QString GetOrderStateText(const QString &code, const QString &state);

// --- codes -------------------------------------------------------------------------------

// Splits "AB12.5" into the upper-cased leading ASCII letters and the rest, each clipped to
// 15 characters. A rest that is not a number leaves "数値が不正です" in message (else empty).
// Always true.
bool SplitParamToken(const QString &param, QString &letters, QString &number, QString &message);

// --- version texts ---------------------------------------------------------------------------

// A version text as a whole number: "1.52" gives 1520, "2.0" gives 2000, "" gives 0.
int VersionTextToNumber(const QString &text);
// A version number as shown: 1520 gives "1.52", 1525 gives "1.525".
QString VersionNumberToText(int number);

// --- file associations (shared-mime-info and a desktop entry under $XDG_DATA_HOME) -----------

// The open command of the extension (".qmf" or "qmf") as its desktop entry states it, cut
// after the first quote-and-blank pair ("\"/opt/QuarnW/QuarnW\" " of "\"/opt/QuarnW/QuarnW\" %f");
// "Error" when no program opens it.
QString QueryFileAssoc(const QString &ext);
// Registers the MIME type "application/x-" + progId in lower case for "*." + ext with the
// description, a desktop entry "<progid>.desktop" opening the file (%f) with exePath (quoted),
// and makes it the type's default. False when the files cannot be written.
bool RegisterFileAssoc(const QString &exePath, const QString &ext, const QString &progId, const QString &description);
// Removes the desktop entry of progId; the extension's MIME type stays. A missing entry is no
// failure; false when the entry cannot be removed.
bool UnregisterFileAssoc(const QString &ext, const QString &progId);
