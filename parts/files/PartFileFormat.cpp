#include "PartFileFormat.h"

#include <climits>
#include <cstring>

#include <zlib.h>

#include "PartFileError.h"
#include "RecordImage.h"

namespace PartFileFormat {

namespace {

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
    }
}

// Inflates one zlib stream straight into the blocks the reader asks for, so memory grows
// only with what the stream really holds, whatever sizes the blocks claim.
class Inflater
{
public:
    Inflater(const char *data, qsizetype size)
        : m_in(reinterpret_cast<const Bytef *>(data))
        , m_inLeft(size)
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

    // Inflates what follows the blocks; true when the stream ends whole (its checksum matches).
    bool finish()
    {
        Bytef scratch[16384];
        while (!m_ended) {
            if (step(scratch, sizeof scratch) < 0)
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
        if (m_zs.avail_in == 0 && m_inLeft > 0) {
            m_zs.next_in = const_cast<Bytef *>(m_in);
            m_zs.avail_in = uInt(qMin<qsizetype>(m_inLeft, UINT_MAX));
            m_in += m_zs.avail_in;
            m_inLeft -= m_zs.avail_in;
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
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && (m_zs.avail_in > 0 || m_inLeft > 0))) {
            m_ok = false; // broken data, or the input ended inside the stream
            inflateEnd(&m_zs);
            return -1;
        }
        return produced;
    }

    z_stream m_zs;
    const Bytef *m_in;
    qsizetype m_inLeft;
    bool m_ok = false;
    bool m_ended = false;
};

template <class R> bool readRecord(Inflater &in, R &record, qsizetype size)
{
    char block[RecordSize::Parts];
    if (!in.read(block, size))
        return false;
    RecordImage::Reader rd(block, size);
    rd(record);
    return true;
}

} // namespace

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
    const uLong bound = compressBound(uLong(payload.size()));
    QByteArray out(HeaderSize + qsizetype(bound), Qt::Uninitialized);
    RecordImage::Writer header(out.data(), HeaderSize);
    for (char16_t u : Magic)
        header(u);
    header(Version);
    uLongf packed = bound;
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data() + HeaderSize), &packed,
        reinterpret_cast<const Bytef *>(payload.constData()), uLong(payload.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw EPartFileError(QStringLiteral("部品データを圧縮できません（zlib %1）").arg(rc));
    out.resize(HeaderSize + qsizetype(packed));
    return out;
}

Result decode(const char *data, qsizetype size, TVaskFILE &out)
{
    if (size < 8)
        return NotPartFile;
    TVaskFILE file;
    RecordImage::Reader header(data, size);
    for (char16_t &u : file.CheckStr)
        header(u);
    if (file.CheckStr != Magic)
        return NotPartFile;
    if (size < HeaderSize)
        return Damaged;
    header(file.Ver);
    if (file.Ver > Version)
        return Damaged;

    try {
        Inflater in(data + HeaderSize, size - HeaderSize);
        if (!readRecord(in, file.Prop, RecordSize::Property))
            return Damaged;
        if (file.Prop.isOrder && !readRecord(in, file.UserInfo, RecordSize::UserInfo))
            return Damaged;
        for (int i = 0; i < file.Prop.PrtCount; ++i) {
            TVaskParts &p = file.PartsRec.emplace_back();
            if (!readRecord(in, p, RecordSize::Parts))
                return Damaged;
            if (p.DataSize >= 1 && !in.readBytes(p.DrawData, p.DataSize))
                return Damaged;
        }
        if (!in.finish())
            return Damaged;
    } catch (const std::exception &) { // a block shorter than its fields, or out of memory
        return Damaged;
    }
    out = std::move(file);
    return Read;
}

} // namespace PartFileFormat
