#include "TiffFile.h"

#include "ImageError.h"
#include "TiffDevice.h"

#include <QFile>
#include <QIODevice>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

qint64 g_memoryLimit = qint64(1) << 30; // 1 GB of decoded pixels

// Pixel memory of decoded pages. The buffer of the last page let go is kept for the next
// one: a fresh 31 MB buffer for an A0 drawing costs thousands of page faults, about as
// long as decoding the page, every time the page or the file changes.
class PageBuffers
{
public:
    static uchar *take(size_t size)
    {
        std::lock_guard lock(mutex());
        Spare &s = spare();
        if (s.data && s.size >= size && s.size <= size + size / 4) {
            uchar *d = s.data;
            s = {};
            return d;
        }
        return static_cast<uchar *>(std::malloc(size));
    }
    static void give(void *data, size_t size)
    {
        std::lock_guard lock(mutex());
        Spare &s = spare();
        if (s.data && s.size >= size) {
            std::free(data);
            return;
        }
        std::free(s.data);
        s = {static_cast<uchar *>(data), size};
    }

private:
    struct Spare
    {
        uchar *data = nullptr;
        size_t size = 0;
    };
    static Spare &spare()
    {
        static Spare s;
        return s;
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
};

void releasePage(void *info)
{
    auto *b = static_cast<std::pair<void *, size_t> *>(info);
    PageBuffers::give(b->first, b->second);
    delete b;
}

// A page image of the given size whose memory comes from PageBuffers.
QImage newPageImage(quint32 w, quint32 h, QImage::Format format)
{
    const int depth = format == QImage::Format_Mono ? 1 : 8;
    const qsizetype bpl = (qsizetype(w) * depth + 31) / 32 * 4;
    const size_t size = size_t(bpl) * h;
    uchar *data = PageBuffers::take(size);
    if (!data)
        return {};
    return QImage(data, int(w), int(h), bpl, format, releasePage, new std::pair<void *, size_t>(data, size));
}

} // namespace

struct TiffFile::Impl
{
    QString name;
    std::unique_ptr<QFile> ownFile;
    QIODevice *device = nullptr;
    TIFF *tif = nullptr;
    int pages = 0;
    QString lastError;

    // Here rather than in ~TiffFile: a constructor that throws after libtiff opened the
    // file still closes it.
    ~Impl()
    {
        if (tif)
            TIFFClose(tif);
    }

    [[noreturn]] void fail(const QString &what) const
    {
        QString m = QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\n%2").arg(name, what);
        if (!lastError.isEmpty())
            m += QStringLiteral("\r\n(") + lastError + QLatin1Char(')');
        throw EImageError(m);
    }

    void open()
    {
        tif = openTiffDevice(device, name, "r", &lastError, g_memoryLimit);
        if (!tif)
            fail(QStringLiteral("TIFF形式ではないか、壊れています。"));
        pages = int(TIFFNumberOfDirectories(tif));
        if (pages < 1)
            fail(QStringLiteral("ページがありません。"));
    }

    void select(int index)
    {
        if (index < 0 || index >= pages)
            fail(QStringLiteral("ページ %1 はありません（全 %2 ページ）。").arg(index + 1).arg(pages));
        lastError.clear();
        if (!TIFFSetDirectory(tif, tdir_t(index)))
            fail(QStringLiteral("ページ %1 のディレクトリが壊れています。").arg(index + 1));
    }

    void checkSize(quint32 w, quint32 h, int bitsPerPixel, int page) const
    {
        const qint64 bytes = (qint64(w) * bitsPerPixel + 31) / 32 * 4 * qint64(h);
        if (w == 0 || h == 0 || w > 0x7fff'ffffu / 32 || h > 0x7fff'ffffu / 32 || bytes > g_memoryLimit)
            fail(QStringLiteral("ページ %1 の大きさ %2 x %3 は扱えません。").arg(page).arg(w).arg(h));
    }

    QImage readPage(int index);
    void readSamples(QImage &image, quint32 w, quint32 h, int bitsPerPixel, int page)
    {
        if (image.isNull())
            fail(QStringLiteral("ページ %1 のメモリが足りません。").arg(page));
        if (TIFFIsTiled(tif))
            readTiles(image, w, h, bitsPerPixel, page);
        else
            readStrips(image, w, h, bitsPerPixel, page);
    }
    void readStrips(QImage &image, quint32 w, quint32 h, int bitsPerPixel, int page);
    void readTiles(QImage &image, quint32 w, quint32 h, int bitsPerPixel, int page);
    QImage readRgba(quint32 w, quint32 h, int page);
};

bool TiffFile::hasSignature(const QByteArray &head)
{
    if (head.size() < 4)
        return false;
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4))
        || head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

TiffFile::TiffFile(const QString &path) : d(std::make_unique<Impl>())
{
    d->name = path;
    d->ownFile = std::make_unique<QFile>(path);
    if (!d->ownFile->open(QIODevice::ReadOnly))
        d->fail(d->ownFile->errorString());
    d->device = d->ownFile.get();
    d->open();
}

TiffFile::TiffFile(QIODevice *device, const QString &name) : d(std::make_unique<Impl>())
{
    d->name = name;
    d->device = device;
    d->open();
}

TiffFile::~TiffFile() = default;

int TiffFile::pageCount() const
{
    return d->pages;
}

int TiffFile::compression(int index)
{
    d->select(index);
    quint16 c = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(d->tif, TIFFTAG_COMPRESSION, &c);
    return c;
}

QImage TiffFile::readPage(int index)
{
    return d->readPage(index);
}

void TiffFile::setMemoryLimit(qint64 bytes)
{
    g_memoryLimit = bytes;
}

qint64 TiffFile::memoryLimit()
{
    return g_memoryLimit;
}

QImage TiffFile::Impl::readPage(int index)
{
    select(index);
    const int page = index + 1;
    quint32 w = 0, h = 0;
    quint16 bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;

    // One sample per pixel of 1 or 8 bits keeps its depth, in strips or tiles; every
    // other layout becomes 32-bit colour.
    const bool single = spp == 1 && planar == PLANARCONFIG_CONTIG;
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    QImage image;
    if (single && bps == 1 && grey) {
        checkSize(w, h, 1, page);
        image = newPageImage(w, h, QImage::Format_Mono);
        // The bits are used as stored; the colour table says which value is white.
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        image.setColorTable(photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb>{white, black}
                                                                    : QList<QRgb>{black, white});
        readSamples(image, w, h, 1, page);
    } else if (single && bps == 8 && grey) {
        checkSize(w, h, 8, page);
        image = newPageImage(w, h, QImage::Format_Grayscale8);
        readSamples(image, w, h, 8, page);
        if (photometric == PHOTOMETRIC_MINISWHITE)
            image.invertPixels();
    } else if (single && bps == 8 && photometric == PHOTOMETRIC_PALETTE) {
        quint16 *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
            fail(QStringLiteral("ページ %1 に色表がありません。").arg(page));
        checkSize(w, h, 8, page);
        image = newPageImage(w, h, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
        image.setColorTable(table);
        readSamples(image, w, h, 8, page);
    } else {
        image = readRgba(w, h, page);
    }

    float xres = 0, yres = 0;
    quint16 unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)
        && xres > 0 && yres > 0 && xres < 1e6 && yres < 1e6 && unit != RESUNIT_NONE) {
        const double perMetre = unit == RESUNIT_CENTIMETER ? 100.0 : 1000.0 / 25.4;
        image.setDotsPerMeterX(qRound(xres * perMetre));
        image.setDotsPerMeterY(qRound(yres * perMetre));
    }
    return image;
}

// Decodes every strip straight into the image's rows when a row of the image is as long
// as a row of the strip (as for most drawings), else through one strip buffer, copying
// each row (the rows of a QImage are padded to 32 bits, the rows of a strip are not).
void TiffFile::Impl::readStrips(QImage &image, quint32 w, quint32 h, int bitsPerPixel, int page)
{
    const tmsize_t rowBytes = (tmsize_t(w) * bitsPerPixel + 7) / 8;
    quint32 rowsPerStrip = h;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0 || rowsPerStrip > h)
        rowsPerStrip = h;
    const tmsize_t stripSize = TIFFStripSize(tif);
    if (stripSize <= 0 || stripSize < rowBytes)
        fail(QStringLiteral("ページ %1 のストリップが壊れています。").arg(page));
    const bool direct = image.bytesPerLine() == rowBytes;
    std::vector<uchar> buffer(direct ? 0 : static_cast<size_t>(stripSize));
    const quint32 strips = TIFFNumberOfStrips(tif);
    for (quint32 s = 0, y = 0; s < strips && y < h; ++s) {
        const quint32 rows = std::min<quint32>(rowsPerStrip, h - y);
        uchar *target = direct ? image.scanLine(int(y)) : buffer.data();
        const tmsize_t size = direct ? tmsize_t(rows) * rowBytes : stripSize;
        if (TIFFReadEncodedStrip(tif, s, target, size) < 0)
            fail(QStringLiteral("ページ %1 の %2 行目からのデータが壊れています。").arg(page).arg(y + 1));
        if (direct) {
            y += rows;
            continue;
        }
        for (quint32 r = 0; r < rows; ++r, ++y)
            std::memcpy(image.scanLine(int(y)), buffer.data() + r * rowBytes, size_t(rowBytes));
    }
}

// Tiles are at least 16 pixels wide and a multiple of 16 (TIFF 6.0, section 15), so each
// starts on a byte of the image's row.
void TiffFile::Impl::readTiles(QImage &image, quint32 w, quint32 h, int bitsPerPixel, int page)
{
    quint32 tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tileSize = TIFFTileSize(tif);
    if (tw == 0 || th == 0 || tw % 8 != 0 || tileSize < tmsize_t((qint64(tw) * bitsPerPixel + 7) / 8 * th))
        fail(QStringLiteral("ページ %1 のタイルが壊れています。").arg(page));
    const tmsize_t tileRowBytes = tmsize_t(tw) * bitsPerPixel / 8;
    std::vector<uchar> tile(static_cast<size_t>(tileSize));
    for (quint32 ty = 0; ty < h; ty += th) {
        for (quint32 tx = 0; tx < w; tx += tw) {
            if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0)
                fail(QStringLiteral("ページ %1 の (%2, %3) のタイルが壊れています。").arg(page).arg(tx).arg(ty));
            const size_t bytes = size_t((qint64(std::min(tw, w - tx)) * bitsPerPixel + 7) / 8);
            const size_t offset = size_t(qint64(tx) * bitsPerPixel / 8);
            for (quint32 r = 0; r < th && ty + r < h; ++r)
                std::memcpy(image.scanLine(int(ty + r)) + offset, tile.data() + r * tileRowBytes, bytes);
        }
    }
}

// Every other layout (colour, planes, 2 and 4 bits, CMYK, YCbCr...) through
// libtiff's RGBA reader.
QImage TiffFile::Impl::readRgba(quint32 w, quint32 h, int page)
{
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif, why))
        fail(QStringLiteral("ページ %1 の画像形式には対応していません（%2）。").arg(page).arg(QString::fromLocal8Bit(why)));
    checkSize(w, h, 32, page);
    QImage image(int(w), int(h), QImage::Format_RGBA8888);
    if (image.isNull())
        fail(QStringLiteral("ページ %1 のメモリが足りません。").arg(page));
    // libtiff packs R in the low byte: in memory R, G, B, A, which is Format_RGBA8888 here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    if (!TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<quint32 *>(image.bits()), ORIENTATION_TOPLEFT, 0))
        fail(QStringLiteral("ページ %1 のデータが壊れています。").arg(page));
    quint16 extra = 0;
    quint16 *extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    return image.convertToFormat(extra > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}
