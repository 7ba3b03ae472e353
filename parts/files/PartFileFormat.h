#pragma once
// The compressed part file: the magic "FQMF" as four UTF-16LE units, the version (UInt16, 200),
// then one zlib stream (RFC 1950) of the payload: the property block, the customer block when
// the property block's isOrder byte is set, and per part its record image followed by DataSize
// drawing bytes when DataSize is at least 1.

#include <array>
#include <functional>

#include <QByteArray>
#include <QByteArrayView>

#include "PartRecords.h"

namespace PartFileFormat {

constexpr quint16 Version = 200;
constexpr qsizetype HeaderSize = 10;
constexpr std::array<char16_t, 4> Magic { u'F', u'Q', u'M', u'F' };

// The most drawing bytes one part may hold. A file whose part claims more is refused as damaged
// before anything of that drawing is inflated, and no such file is written. The default lies far
// above any real drawing; settings may replace it.
constexpr qint64 DefaultDrawingSizeLimit = qint64(256) << 20;
void setDrawingSizeLimit(qint64 bytes);
qint64 drawingSizeLimit();

// The payload before compression. Throws EPartFileError when PartsRec holds fewer parts than
// PrtCount, a part's DrawData is shorter than its positive DataSize, or a drawing is larger
// than the limit. PW is written as zeros.
QByteArray buildPayload(const TVaskFILE &file);

// The whole file: header and the payload as one zlib stream. Throws as buildPayload, and
// EPartFileError when the compressor fails.
QByteArray encode(const TVaskFILE &file);

enum Result
{
    Read = 1,
    NotPartFile = 0,
    Damaged = -99
};

// The 10-byte header into file.CheckStr and file.Ver. NotPartFile: fewer than 8 bytes or another
// magic; Damaged: fewer than 10 bytes or a version above 200.
Result decodeHeader(const char *data, qsizetype size, TVaskFILE &file);

// Reads a whole file held in memory. Damaged: a version above 200, a stream that is broken, ends
// early or inflates to fewer bytes than its blocks need, or a part that claims more drawing
// bytes than the limit. No length is trusted before it was checked against the limit and what
// the stream gives; out is replaced only when the file was read.
Result decode(const char *data, qsizetype size, TVaskFILE &out);
inline Result decode(const QByteArray &bytes, TVaskFILE &out) { return decode(bytes.constData(), bytes.size(), out); }

// The same for the zlib stream alone, after a header that decodeHeader read into head.
Result decodeStream(const TVaskFILE &head, const char *stream, qsizetype size, TVaskFILE &out);

// The zlib stream piece by piece: each call gives the next bytes, an empty view at the end.
using StreamSource = std::function<QByteArrayView()>;

// What a list of files shows: the property block, the customer block and the record image of
// the first part, with its claim checked against the limit. The stream is inflated only up to
// there: no drawing byte is inflated, PartsRec holds at most that one part and its DrawData stays
// empty. head holds the header that decodeHeader read; out is replaced only when read.
Result decodeInfo(const TVaskFILE &head, const StreamSource &stream, TVaskFILE &out);
Result decodeInfo(const char *data, qsizetype size, TVaskFILE &out);

// The most bytes a stream of a file with this property block can need: the blocks it counts, each
// drawing at the limit, stored uncompressed. Bytes after that are never part of the stream.
qint64 streamSizeBound(const TVaskProperty &prop);

} // namespace PartFileFormat
