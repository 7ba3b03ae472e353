#pragma once
// Code page 932 (Microsoft's Shift_JIS) at the boundaries of the program: INI files,
// data tables, job files, 8-bit records and console output. Conversion goes through
// glibc iconv "CP932", which follows Microsoft's mapping ("～" U+FF5E is 81 60).

#include <QByteArray>
#include <QString>

namespace Cp932 {

// The text in NFC, encoded; a character outside the code page becomes "?".
QByteArray encode(const QString &text);

// As encode(), clipped to at most maxBytes bytes without splitting a double-byte
// character.
QByteArray encodeClipped(const QString &text, qsizetype maxBytes);

// Bytes to text; a byte sequence that is not code page 932 becomes "?".
QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// The text of a zero-terminated byte array (stops at the first zero byte or at size).
QString decodeZeroTerminated(const char *data, qsizetype size);

// True for the first byte of a double-byte character.
constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the longest prefix of bytes that is at most maxBytes long and does not
// end inside a double-byte character.
qsizetype clippedLength(const char *data, qsizetype size, qsizetype maxBytes);

} // namespace Cp932
