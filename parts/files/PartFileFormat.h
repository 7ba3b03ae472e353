#pragma once
// The compressed part file: the magic "FQMF" as four UTF-16LE units, the version (UInt16, 200),
// then one zlib stream (RFC 1950) of the payload: the property block, the customer block when
// the property block's isOrder byte is set, and per part its record image followed by DataSize
// drawing bytes when DataSize is at least 1.

#include <array>

#include <QByteArray>

#include "PartRecords.h"

namespace PartFileFormat {

constexpr quint16 Version = 200;
constexpr qsizetype HeaderSize = 10;
constexpr std::array<char16_t, 4> Magic { u'F', u'Q', u'M', u'F' };

// The payload before compression. Throws EPartFileError when PartsRec holds fewer parts than
// PrtCount or a part's DrawData is shorter than its positive DataSize. PW is written as zeros.
QByteArray buildPayload(const TVaskFILE &file);

// The whole file: header and the payload compressed at zlib's default level. Throws as
// buildPayload, and EPartFileError when zlib fails.
QByteArray encode(const TVaskFILE &file);

enum Result
{
    Read = 1,
    NotPartFile = 0,
    Damaged = -99
};

// Reads a whole file held in memory. NotPartFile: fewer than 8 bytes or another magic.
// Damaged: a version above 200, a stream that is broken, ends early or inflates to fewer bytes
// than its blocks need. Every length is checked against what the stream gives; out is
// replaced only when the file was read.
Result decode(const char *data, qsizetype size, TVaskFILE &out);
inline Result decode(const QByteArray &bytes, TVaskFILE &out) { return decode(bytes.constData(), bytes.size(), out); }

} // namespace PartFileFormat
