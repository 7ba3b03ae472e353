#include "PartFileFormat.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>

#include <libdeflate.h>
#include <zlib.h>

#include "PartFileError.h"
#include "RecordImage.h"

namespace PartFileFormat {

namespace {

std::atomic<qint64> g_drawingLimit { DefaultDrawingSizeLimit };

// The compression level of the writer: the ratio of zlib's default level, in less time.
constexpr int CompressionLevel = 6;

// A claim the reader takes: none, or at most the limit.
bool claimFits(qint32 dataSize) { return dataSize < 1 || dataSize <= g_drawingLimit.load(); }

qint64 payloadSize(const TVaskFILE &file)
{
    qint64 size = RecordSize::Property;
    if (file.Prop.isOrder)
        size += RecordSize::UserInfo;
    for (int i = 0; i < file.Prop.PrtCount; ++i) {
        const TVaskParts &p = file.PartsRec.at(i);
        size += RecordSize::Parts;
        if (p.DataSize >= 1)
            size += p.DataSize;
    }
    return size;
}

void checkParts(const TVaskFILE &file)
{
    const int count = file.Prop.PrtCount;
    if (file.PartsRec.size() < count)
        throw EPartFileError(QStringLiteral("部品データの件数が不足しています（部品数 %1、データ %2 件）")
                                 .arg(count)
                                 .arg(file.PartsRec.size()));
    for (int i = 0; i < count; ++i) {
        const TVaskParts &p = file.PartsRec.at(i);
        if (p.DataSize >= 1 && p.DrawData.size() < p.DataSize)
            throw EPartFileError(
                QStringLiteral("図面データが不足しています（部品 %1：DataSize %2、図面データ %3 バイト）")
                    .arg(i + 1)
                    .arg(p.DataSize)
                    .arg(p.DrawData.size()));
        // A file the reader would refuse is never written.
        if (!claimFits(p.DataSize))
            throw EPartFileError(QStringLiteral("図面データが大きすぎます（部品 %1：%2 バイト、上限 %3 バイト）")
                                     .arg(i + 1)
                                     .arg(p.DataSize)
                                     .arg(g_drawingLimit.load()));
    }
}

struct FreeCompressor
{
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
struct FreeDecompressor
{
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

// One of each per thread, made at first use: their tables cost more to set up than a small file
// costs to pack.
libdeflate_compressor *compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> c(
        libdeflate_alloc_compressor(CompressionLevel));
    return c.get();
}

libdeflate_decompressor *decompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
    return d.get();
}

// Inflates one zlib stream piece by piece straight into the blocks the reader asks for, so
// memory grows only with what the stream really holds, whatever sizes the blocks claim.
class Inflater
{
public:
    explicit Inflater(const StreamSource &source)
        : m_source(source)
    {
        std::memset(&m_zs, 0, sizeof m_zs);
        m_ok = inflateInit(&m_zs) == Z_OK;
    }
    ~Inflater()
    {
        if (m_ok)
            inflateEnd(&m_zs);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Exactly n bytes into dst; false when the stream is broken or ends before.
    bool read(char *dst, qsizetype n)
    {
        while (n > 0) {
            if (m_ended)
                return false;
            const qsizetype got = step(reinterpret_cast<Bytef *>(dst), n);
            if (got < 0)
                return false;
            dst += got;
            n -= got;
        }
        return true;
    }

    // n bytes into out, growing it as the stream delivers them.
    bool readBytes(QByteArray &out, qsizetype n)
    {
        constexpr qsizetype FirstChunk = qsizetype(1) << 22;
        qsizetype have = 0;
        out.clear();
        while (have < n) {
            const qsizetype target = qMin(n, qMax(FirstChunk, have * 2));
            out.resize(target);
            if (!read(out.data() + have, target - have)) {
                out.clear();
                return false;
            }
            have = target;
        }
        return true;
    }

    // Inflates what follows the blocks into a scratch buffer; true when the stream ends whole
    // (its checksum matches) within at most `most` more bytes.
    bool finish(qint64 most)
    {
        Bytef scratch[16384];
        while (!m_ended) {
            const qsizetype got = step(scratch, sizeof scratch);
            if (got < 0)
                return false;
            most -= got;
            if (most < 0)
                return false;
        }
        return true;
    }

private:
    // One inflate call; the number of bytes produced, -1 when no more can come.
    qsizetype step(Bytef *dst, qsizetype n)
    {
        if (!m_ok || m_ended)
            return -1;
        if (m_zs.avail_in == 0 && !m_inputEnded) {
            const QByteArrayView piece = m_source();
            if (piece.isEmpty()) {
                m_inputEnded = true;
            } else {
                m_zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
                m_zs.avail_in = uInt(qMin<qsizetype>(piece.size(), UINT_MAX));
            }
        }
        m_zs.next_out = dst;
        m_zs.avail_out = uInt(qMin<qsizetype>(n, UINT_MAX));
        const uInt before = m_zs.avail_out;
        const int rc = inflate(&m_zs, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(before - m_zs.avail_out);
        if (rc == Z_STREAM_END) {
            m_ended = true;
            return produced;
        }
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && !m_inputEnded)) {
            m_ok = false; // broken data, or the input ended inside the stream
            inflateEnd(&m_zs);
            return -1;
        }
        return produced;
    }

    const StreamSource &m_source;
    z_stream m_zs;
    bool m_ok = false;
    bool m_ended = false;
    bool m_inputEnded = false;
};

// A source that hands out one block of memory in pieces zlib can take.
StreamSource memorySource(const char *data, qsizetype size)
{
    return [data, size, at = qsizetype(0)]() mutable {
        const qsizetype n = qMin<qsizetype>(size - at, UINT_MAX);
        const QByteArrayView piece(data + at, n);
        at += n;
        return piece;
    };
}

template <class R> bool readRecord(Inflater &in, R &record, qsizetype size)
{
    char block[RecordSize::Parts];
    if (!in.read(block, size))
        return false;
    RecordImage::Reader rd(block, size);
    rd(record);
    return true;
}

// The property block, the customer block and the first part's record image with its claim
// checked; PartsRec holds that part (none when the file counts none).
bool readHead(Inflater &in, TVaskFILE &file)
{
    if (!readRecord(in, file.Prop, RecordSize::Property))
        return false;
    if (file.Prop.isOrder && !readRecord(in, file.UserInfo, RecordSize::UserInfo))
        return false;
    if (file.Prop.PrtCount == 0)
        return true;
    TVaskParts &p = file.PartsRec.emplace_back();
    return readRecord(in, p, RecordSize::Parts) && claimFits(p.DataSize);
}

// The rest after readHead, piece by piece with zlib: memory follows what the stream holds, and
// nothing is inflated past what the blocks claim and the limit allows.
bool readRestStreaming(Inflater &in, TVaskFILE &file)
{
    file.PartsRec.reserve(file.Prop.PrtCount);
    for (int i = 0; i < file.Prop.PrtCount; ++i) {
        if (i > 0) {
            TVaskParts &next = file.PartsRec.emplace_back();
            if (!readRecord(in, next, RecordSize::Parts) || !claimFits(next.DataSize))
                return false;
        }
        TVaskParts &p = file.PartsRec.last();
        if (p.DataSize >= 1 && !in.readBytes(p.DrawData, p.DataSize))
            return false;
    }
    // What a writer left after the blocks is ignored, up to the size of one drawing.
    return in.finish(g_drawingLimit.load());
}

// The payload inflated whole is walked with every claim checked.
bool takePayload(const char *payload, qsizetype size, TVaskFILE &file)
{
    RecordImage::Reader rd(payload, size);
    rd(file.Prop);
    if (file.Prop.isOrder)
        rd(file.UserInfo);
    file.PartsRec.reserve(file.Prop.PrtCount);
    for (int i = 0; i < file.Prop.PrtCount; ++i) {
        TVaskParts &p = file.PartsRec.emplace_back();
        rd(p);
        if (!claimFits(p.DataSize))
            return false;
        if (p.DataSize >= 1) {
            const char *drawing = rd.bytes(p.DataSize);
            p.DrawData = QByteArray(drawing, p.DataSize);
        }
    }
    return true;
}

// Where the payload of one inflation goes: a guess from what the head claims, so that the whole
// stream inflates in one call. Parts are taken to be alike (the common file of one part or of
// parts of one kind is then sized exactly); a packed size that suggests more gives more room.
// Pages the inflation never reaches cost no memory.
qint64 payloadGuess(const TVaskFILE &head, qsizetype streamSize)
{
    const qint64 parts = head.Prop.PrtCount;
    qint64 guess = RecordSize::Property + (head.Prop.isOrder ? RecordSize::UserInfo : 0);
    if (parts > 0)
        guess += parts * (RecordSize::Parts + qMax<qint32>(head.PartsRec.first().DataSize, 0));
    guess = qMax(guess, qint64(streamSize) + qMin(qint64(streamSize) * 3, qint64(64) << 20)) + 4096;
    // Deflate gives at most 258 bytes for two bits: more is never needed.
    const qint64 most = qMin(streamSizeBound(head.Prop), qint64(streamSize) * 1032 + 1024);
    return qMin(guess, most);
}

} // namespace

void setDrawingSizeLimit(qint64 bytes) { g_drawingLimit.store(qBound(qint64(0), bytes, qint64(INT_MAX))); }

qint64 drawingSizeLimit() { return g_drawingLimit.load(); }

qint64 streamSizeBound(const TVaskProperty &prop)
{
    const qint64 blocks = RecordSize::Property + (prop.isOrder ? RecordSize::UserInfo : 0)
        + qint64(prop.PrtCount) * (RecordSize::Parts + g_drawingLimit.load());
    // Stored blocks: five bytes for every 65535, the zlib header and checksum.
    return blocks + (blocks / 65535 + 1) * 5 + 6;
}

QByteArray buildPayload(const TVaskFILE &file)
{
    checkParts(file);
    QByteArray payload(payloadSize(file), Qt::Uninitialized);
    RecordImage::Writer w(payload.data(), payload.size());
    w(file.Prop);
    if (file.Prop.isOrder) {
        TQuarnUserInfo info = file.UserInfo;
        info.PW.clear();
        w(info);
    }
    for (int i = 0; i < file.Prop.PrtCount; ++i) {
        const TVaskParts &p = file.PartsRec.at(i);
        w(p);
        if (p.DataSize >= 1)
            w.bytes(p.DrawData.constData(), p.DataSize);
    }
    return payload;
}

QByteArray encode(const TVaskFILE &file)
{
    const QByteArray payload = buildPayload(file);
    libdeflate_compressor *c = compressor();
    if (!c)
        throw EPartFileError(QStringLiteral("部品データを圧縮できません（圧縮器を用意できません）"));
    const size_t bound = libdeflate_zlib_compress_bound(c, size_t(payload.size()));
    QByteArray out(HeaderSize + qsizetype(bound), Qt::Uninitialized);
    RecordImage::Writer header(out.data(), HeaderSize);
    for (char16_t u : Magic)
        header(u);
    header(Version);
    const size_t packed
        = libdeflate_zlib_compress(c, payload.constData(), size_t(payload.size()), out.data() + HeaderSize, bound);
    if (packed == 0)
        throw EPartFileError(QStringLiteral("部品データを圧縮できません"));
    out.resize(HeaderSize + qsizetype(packed));
    return out;
}

Result decodeHeader(const char *data, qsizetype size, TVaskFILE &file)
{
    if (size < 8)
        return NotPartFile;
    RecordImage::Reader header(data, size);
    for (char16_t &u : file.CheckStr)
        header(u);
    if (file.CheckStr != Magic)
        return NotPartFile;
    if (size < HeaderSize)
        return Damaged;
    header(file.Ver);
    return file.Ver > Version ? Damaged : Read;
}

Result decode(const char *data, qsizetype size, TVaskFILE &out)
{
    TVaskFILE head;
    const Result rc = decodeHeader(data, size, head);
    if (rc != Read)
        return rc;
    return decodeStream(head, data + HeaderSize, size - HeaderSize, out);
}

Result decodeStream(const TVaskFILE &header, const char *stream, qsizetype size, TVaskFILE &out)
{
    try {
        // The head first, with zlib piece by piece: its claims are checked before any drawing is
        // inflated, and they size the one buffer the whole stream then inflates into.
        TVaskFILE head = header;
        const StreamSource source = memorySource(stream, size);
        {
            Inflater in(source);
            if (!readHead(in, head))
                return Damaged;
        }

        QByteArray payload(payloadGuess(head, size), Qt::Uninitialized);
        size_t used = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress_ex(
            decompressor(), stream, size_t(size), payload.data(), size_t(payload.size()), nullptr, &used);
        TVaskFILE file = header;
        if (rc == LIBDEFLATE_SUCCESS) {
            if (!takePayload(payload.constData(), qsizetype(used), file))
                return Damaged;
        } else if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) {
            // Parts that differ from the first, or bytes after the blocks: piece by piece.
            payload = QByteArray();
            const StreamSource again = memorySource(stream, size);
            Inflater in(again);
            if (!readHead(in, file) || !readRestStreaming(in, file))
                return Damaged;
        } else {
            return Damaged;
        }
        out = std::move(file);
        return Read;
    } catch (const std::bad_alloc &) {
        throw; // not a fault of the file: the caller says so
    } catch (const std::exception &) { // a block shorter than its fields
        return Damaged;
    }
}

Result decodeInfo(const TVaskFILE &header, const StreamSource &stream, TVaskFILE &out)
{
    try {
        TVaskFILE file = header;
        Inflater in(stream);
        if (!readHead(in, file))
            return Damaged;
        out = std::move(file);
        return Read;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        return Damaged;
    }
}

Result decodeInfo(const char *data, qsizetype size, TVaskFILE &out)
{
    TVaskFILE head;
    const Result rc = decodeHeader(data, size, head);
    if (rc != Read)
        return rc;
    return decodeInfo(head, memorySource(data + HeaderSize, size - HeaderSize), out);
}

} // namespace PartFileFormat
