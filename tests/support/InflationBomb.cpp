#include "InflationBomb.h"

#include <zlib.h>

#include "RecordImage.h"

QByteArray inflationBomb(qint32 claim, const QString &code)
{
    TVaskFILE f;
    f.Prop.PrtCount = 1;
    TVaskParts p;
    p.SinaCD = code;
    p.Kind = u'1';
    p.DataSize = claim;
    const QByteArray head = RecordImage::toBytes(f.Prop) + RecordImage::toBytes(p);

    constexpr qint64 Piece = qint64(1) << 20;
    z_stream zs {};
    deflateInit(&zs, 9);
    QByteArray out("F\0Q\0M\0F\0\xc8\0", 10);
    const QByteArray zeros(Piece, '\0');
    auto pack = [&](const QByteArray &in, int flush) {
        QByteArray packed(qsizetype(deflateBound(&zs, uLong(in.size())) + 64), Qt::Uninitialized);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        zs.next_out = reinterpret_cast<Bytef *>(packed.data());
        zs.avail_out = uInt(packed.size());
        deflate(&zs, flush);
        packed.resize(packed.size() - qsizetype(zs.avail_out));
        return packed;
    };
    qint64 left = claim;
    out += pack(head, Z_SYNC_FLUSH);
    QByteArray piece;
    qint64 pieces = 0;
    // The first two pieces through zlib, the rest as copies of the second one.
    while (left > Piece) {
        if (pieces < 2)
            piece = pack(zeros, Z_SYNC_FLUSH);
        out += piece;
        left -= Piece;
        ++pieces;
    }
    out += pack(zeros.left(left), Z_FINISH);
    deflateEnd(&zs);

    // zlib summed only the zeros it saw: the checksum of the whole payload replaces its own.
    // Adler-32 of n zeros is 1 in the low half and n mod 65521 in the high half.
    const uLong headSum = adler32(1, reinterpret_cast<const Bytef *>(head.constData()), uInt(head.size()));
    const uLong zeroSum = (uLong(qint64(claim) % 65521) << 16) | 1;
    const uLong sum = adler32_combine64(headSum, zeroSum, claim);
    for (int i = 0; i < 4; ++i)
        out[out.size() - 4 + i] = char((sum >> (24 - 8 * i)) & 0xFF);
    return out;
}
