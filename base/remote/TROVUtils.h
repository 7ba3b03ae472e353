#pragma once
// Code-page conversions for 8-bit texts: names over the code page 932 layer, with the
// system's ANSI code page being 932.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text in code page 932; a character outside it becomes "?".
void StrToCp932Bytes(const QString &text, QByteArray &bytes);
// Each text in order.
void StrArrayToBytesArray(const QStringList &texts, QList<QByteArray> &list);
// A code-page-932 byte text decoded.
void Cp932BytesToStr(const QByteArray &bytes, QString &text);

// The text in a code page: 0 (the system's ANSI code page) and 932 give code page 932,
// 65001 gives UTF-8; any other page gives an empty result.
void WideToMultiByteCP(const QString &text, unsigned codePage, QByteArray &bytes);
// As WideToMultiByteCP; false with an empty result for a page that is not supported.
bool ConvertUnicodeToMultiByte(unsigned codePage, const QString &text, QByteArray &bytes);

// The old Windows versions that needed special conversions; never true here.
inline bool IsWindows95() { return false; }
inline bool IsWindows2000() { return false; }
