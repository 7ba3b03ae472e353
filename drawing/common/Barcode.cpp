/*
 * Encodes a value with zint into an RGB buffer in memory, rebuilds that buffer as a BMP file image
 * and writes it in one step. Failures on the way, from creating the symbol to writing the file,
 * end in the same BarcodeFailed exception.
 */
#include "Barcode.h"

#include "AtomicFile.h"
#include "KeldException.h"

#include <QFile>
#include <QtEndian>

#include <zint.h>

#include <memory>

namespace {

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// An uncompressed bottom-up 24-bit BMP from top-down RGB rows.
QByteArray bmpFromRgb(const unsigned char *rgb, int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 33 gives 99 bytes, rounded up to
    // 100.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 dataSize = quint32(rowBytes) * quint32(height);
    QByteArray b;
    b.append("BM", 2);
    // The pixels start after 54 bytes: a 14-byte file header and a 40-byte info header.
    put32(b, 54 + dataSize);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, quint32(width));
    put32(b, quint32(height));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, dataSize);
    put32(b, 3780); // 96 dpi
    put32(b, 3780);
    put32(b, 0);
    put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char *row = rgb + qsizetype(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const char bgr[3] = { char(row[x * 3 + 2]), char(row[x * 3 + 1]), char(row[x * 3]) };
            b.append(bgr, 3);
        }
        b.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return b;
}

} // namespace

// The padded number gives "bmp 41.bmp", which becomes "bmp41.bmp".
QString barcodeBitmapName() { return QString::asprintf("bmp%3d.bmp", 41).remove(QLatin1Char(' ')); }

void makeBarcodeBitmap(const QString &value, const QString &path)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw ECLSException(KeldErrors::BarcodeFailed);
    symbol->symbology = BARCODE_CODE39;
    symbol->height = 32.0f;
    symbol->scale = 0.5f; // one pixel per module
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray data = value.toLatin1();
    // Results below ZINT_ERROR are warnings and still count as success.
    if (ZBarcode_Encode_and_Buffer(
            symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 90)
            >= ZINT_ERROR
        || !symbol->bitmap)
        throw ECLSException(KeldErrors::BarcodeFailed);
    // The old file goes first, so a failed write cannot leave an earlier barcode to be used.
    QFile::remove(path);
    if (!writeFileAtomically(path, bmpFromRgb(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height)))
        throw ECLSException(KeldErrors::BarcodeFailed);
}
