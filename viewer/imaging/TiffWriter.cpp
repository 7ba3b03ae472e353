/*
 * Encodes QImages as successive directories of one TIFF held in a byte array. The constructor
 * opens libtiff on a QBuffer over that array; each appendPage call picks a sample layout from the
 * image's format, sets the tags, writes the rows and closes the directory. bytes() flushes and
 * hands out the array, and save() passes it to writeFileAtomically. libtiff's first error text
 * lands in lastError, which fail() adds to its exception.
 */
#include "TiffWriter.h"

#include "AtomicFile.h"
#include "ImageError.h"

#include <QBuffer>

#include "TiffDevice.h"

#include <vector>

namespace {

// qGray weighs the channels, so yellow (215) counts as white and pure red (87) as black.
bool isWhite(QRgb c) { return qGray(c) >= 128; }

} // namespace

struct TiffWriter::Impl
{
    QByteArray data;
    QBuffer buffer { &data };
    TIFF *tif = nullptr;
    QString lastError;

    // The body runs before the members are destroyed, so libtiff can still write to buffer and
    // lastError while closing.
    ~Impl()
    {
        if (tif)
            TIFFClose(tif);
    }

    [[noreturn]] void fail(const QString &what) const
    {
        QString m = QStringLiteral("画像ファイルを書き込めません。\r\n%1").arg(what);
        if (!lastError.isEmpty())
            m += QStringLiteral("\r\n(") + lastError + QLatin1Char(')');
        throw EImageError(m);
    }
};

TiffWriter::TiffWriter()
    : d(std::make_unique<Impl>())
{
    // Open for reading too, since libtiff may read earlier directories back to link the next one.
    d->buffer.open(QIODevice::ReadWrite);
    d->tif = openTiffDevice(&d->buffer, QStringLiteral("memory"), "w", &d->lastError, 0);
    if (!d->tif)
        d->fail(QStringLiteral("TIFFを作成できません。"));
}

TiffWriter::~TiffWriter() = default;

void TiffWriter::appendPage(const QImage &source, Compression compression)
{
    if (source.isNull())
        d->fail(QStringLiteral("画像がありません。"));
    TIFF *tif = d->tif;
    // onError keeps only the first message, so one left from an earlier page would hide this
    // page's cause.
    d->lastError.clear();

    QImage image = source;
    quint16 photometric = PHOTOMETRIC_RGB, bps = 8, spp = 3;
    const bool mono = image.depth() == 1;
    if (mono) {
        // Format_MonoLSB is converted because the rows are declared below as most significant bit
        // first.
        if (image.format() != QImage::Format_Mono)
            image = image.convertToFormat(QImage::Format_Mono);
        const QList<QRgb> table = image.colorTable();
        bps = 1;
        spp = 1;
        // The bits are written unchanged and the tag gives their meaning: a table of {white,
        // black} makes 0 white, and any other table, or a short one, is tagged as 0 black.
        photometric = table.size() >= 2 && isWhite(table[0]) && !isWhite(table[1]) ? PHOTOMETRIC_MINISWHITE
                                                                                   : PHOTOMETRIC_MINISBLACK;
    } else if (image.format() == QImage::Format_Grayscale8) {
        spp = 1;
        photometric = PHOTOMETRIC_MINISBLACK;
    } else if (image.format() == QImage::Format_Indexed8) {
        spp = 1;
        photometric = PHOTOMETRIC_PALETTE;
    } else {
        image = image.convertToFormat(QImage::Format_RGB888);
    }
    const bool ccitt = compression == Compression::CcittGroup3 || compression == Compression::CcittGroup4;
    if ((ccitt && !mono) || (compression == Compression::Jpeg && (mono || photometric == PHOTOMETRIC_PALETTE)))
        compression = Compression::PackBits;

    const quint32 w = quint32(image.width()), h = quint32(image.height());
    // TIFFWriteDirectory starts the next page with default tags, so every page sets all of its
    // own.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    quint32 rowsPerStrip = 0;
    switch (compression) {
    case Compression::CcittGroup3:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, quint32(0)); // one-dimensional coding
        break;
    case Compression::CcittGroup4:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        break;
    case Compression::Jpeg:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        // The rows stay RGB and the codec converts them to YCbCr. JPEGCOLORMODE is known to
        // libtiff only once the JPEG compression is set.
        if (spp == 3) {
            photometric = PHOTOMETRIC_YCBCR;
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        rowsPerStrip = 64; // a multiple of the 16-row block of subsampled YCbCr
        break;
    case Compression::PackBits:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
        break;
    case Compression::Lzw:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        break;
    case Compression::None:
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        break;
    }
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::vector<quint16> r(256), g(256), b(256);
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < table.size() && i < 256; ++i) {
            // Colour maps hold 16-bit values: times 257, 255 becomes 65535 and 128 becomes 32896,
            // which TiffFile's shift by 8 turns back into 128. Entries beyond the image's table
            // stay 0.
            r[i] = quint16(qRed(table[i]) * 257);
            g[i] = quint16(qGreen(table[i]) * 257);
            b[i] = quint16(qBlue(table[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // Dots per metre to dots per inch: 15748 gives about 400.
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.dotsPerMeterX() * 0.0254));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.dotsPerMeterY() * 0.0254));
    }
    // Zero leaves the choice to libtiff, which works from the row size, so width, depth and
    // samples must be set by now.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : TIFFDefaultStripSize(tif, 0));
    for (quint32 y = 0; y < h; ++y) {
        // The non-const scanLine detaches image from the caller's pixels if they are still shared.
        if (TIFFWriteScanline(tif, image.scanLine(int(y)), y, 0) < 0)
            d->fail(QStringLiteral("%1 ページ目の %2 行目").arg(m_pages + 1).arg(y + 1));
    }
    if (!TIFFWriteDirectory(tif))
        d->fail(QStringLiteral("%1 ページ目").arg(m_pages + 1));
    // Counted only once the directory is written, so a page that failed is not included.
    ++m_pages;
}

// The result is a copy-on-write snapshot: pages added later do not change it.
QByteArray TiffWriter::bytes() const
{
    TIFFFlush(d->tif);
    return d->data;
}

void TiffWriter::save(const QString &path) const
{
    const QByteArray data = bytes();
    QString error;
    if (!writeFileAtomically(path, data, &error))
        throw EImageError(QStringLiteral("画像ファイルを書き込めません。\r\n%1").arg(error));
}
