#include "TiffFile.h"

#include "ImageError.h"
#include "ImageFileOpen.h"
#include "PageRowSink.h"
#include "TiffDevice.h"

#include <QFile>
#include <QIODevice>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

qint64 g_memoryLimit = qint64(1) << 30; // 1 GB for one page and its buffers

// Pixel memory of decoded pages. The buffer of the last page let go is kept for the next
// one: a fresh 31 MB buffer for an A0 drawing costs thousands of page faults, about as
// long as decoding the page, every time the page or the file changes. Only buffers up to
// kMaxSpare are kept, and a spare that does not fit is freed before the next page takes
// its memory, so an idle viewer never holds a large page it no longer shows.
class PageBuffers
{
public:
    static constexpr size_t kMaxSpare = size_t(64) << 20;

    static uchar *take(size_t size)
    {
        std::lock_guard lock(mutex());
        Spare &s = spare();
        if (s.data && s.size >= size && s.size <= size + size / 4) {
            uchar *d = s.data;
            s = {};
            return d;
        }
        std::free(s.data);
        s = {};
        return static_cast<uchar *>(std::malloc(size));
    }
    static void give(void *data, size_t size)
    {
        std::lock_guard lock(mutex());
        Spare &s = spare();
        if (size > kMaxSpare || (s.data && s.size >= size)) {
            std::free(data);
            return;
        }
        std::free(s.data);
        s = { static_cast<uchar *>(data), size };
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

qint64 bytesPerLine(quint32 w, int depth) { return (qint64(w) * depth + 31) / 32 * 4; }

// A page image of the given size whose memory comes from PageBuffers.
QImage newPageImage(quint32 w, quint32 h, QImage::Format format)
{
    const int depth = format == QImage::Format_Mono ? 1 : format == QImage::Format_RGBA8888 ? 32 : 8;
    const qsizetype bpl = qsizetype(bytesPerLine(w, depth));
    const size_t size = size_t(bpl) * h;
    uchar *data = PageBuffers::take(size);
    if (!data)
        return {};
    return QImage(data, int(w), int(h), bpl, format, releasePage, new std::pair<void *, size_t>(data, size));
}

// Tells the sink every kSinkRows rows: few enough to be still in the cache.
constexpr quint32 kSinkRows = 16;

} // namespace

struct TiffFile::Impl
{
    QString name;
    std::unique_ptr<QFile> ownFile;
    QIODevice *device = nullptr;
    TIFF *tif = nullptr;
    int pages = 0;
    QString lastError;
    qint64 lastPageBytes = 0;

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

    // What decoding the page at bitsPerPixel takes beside the page itself, in bytes.
    qint64 buffersBeside(quint32 w, int bitsPerPixel) const;
    // Refuses a page whose memory, pageBytes plus every buffer beside it, is above the
    // limit; else records it as the page's use.
    void checkSize(quint32 w, quint32 h, qint64 pageBytes, qint64 besides, int page)
    {
        if (w == 0 || h == 0 || w > 0x7fff'ffffu / 32 || h > 0x7fff'ffffu / 32 || pageBytes < 0 || besides < 0
            || pageBytes > g_memoryLimit - besides)
            fail(QStringLiteral("ページ %1 の大きさ %2 x %3 は扱えません。").arg(page).arg(w).arg(h));
        lastPageBytes = pageBytes + besides;
    }

    QImage readPage(int index, PageRowSink *sink);
    void readSamples(QImage &image, quint32 w, quint32 h, int bitsPerPixel, bool invert, int page, PageRowSink *sink)
    {
        if (image.isNull())
            fail(QStringLiteral("ページ %1 のメモリが足りません。").arg(page));
        // The rows are written through this pointer only: once the sink holds a copy of
        // the page, a non-const access to the image would copy all of it.
        uchar *bits = image.bits();
        const qsizetype bpl = image.bytesPerLine();
        if (sink)
            sink->pageStarted(image);
        if (TIFFIsTiled(tif))
            readTiles(bits, bpl, w, h, bitsPerPixel, invert, page, sink);
        else
            readStrips(bits, bpl, w, h, bitsPerPixel, invert, page, sink);
    }
    void readStrips(
        uchar *bits, qsizetype bpl, quint32 w, quint32 h, int bitsPerPixel, bool invert, int page, PageRowSink *sink);
    void readTiles(
        uchar *bits, qsizetype bpl, quint32 w, quint32 h, int bitsPerPixel, bool invert, int page, PageRowSink *sink);
    QImage readRgba(quint32 w, quint32 h, int page);
};

bool TiffFile::hasSignature(const QByteArray &head)
{
    if (head.size() < 4)
        return false;
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4))
        || head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

TiffFile::TiffFile(const QString &path)
    : d(std::make_unique<Impl>())
{
    d->name = path;
    d->ownFile = std::make_unique<QFile>();
    openImageFile(*d->ownFile, path);
    d->device = d->ownFile.get();
    d->open();
}

TiffFile::TiffFile(QIODevice *device, const QString &name)
    : d(std::make_unique<Impl>())
{
    d->name = name;
    d->device = device;
    d->open();
}

TiffFile::~TiffFile() = default;

int TiffFile::pageCount() const { return d->pages; }

int TiffFile::compression(int index)
{
    d->select(index);
    quint16 c = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(d->tif, TIFFTAG_COMPRESSION, &c);
    return c;
}

QImage TiffFile::readPage(int index, PageRowSink *sink) { return d->readPage(index, sink); }

qint64 TiffFile::lastPageBytes() const { return d->lastPageBytes; }

void TiffFile::setMemoryLimit(qint64 bytes) { g_memoryLimit = bytes; }

qint64 TiffFile::memoryLimit() { return g_memoryLimit; }

QImage TiffFile::Impl::readPage(int index, PageRowSink *sink)
{
    select(index);
    lastPageBytes = 0;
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

    // Set on the page before any row is decoded: once a sink holds the page, changing it
    // would copy it.
    int dpmX = 0, dpmY = 0;
    float xres = 0, yres = 0;
    quint16 unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && xres > 0
        && yres > 0 && xres < 1e6 && yres < 1e6 && unit != RESUNIT_NONE) {
        const double perMetre = unit == RESUNIT_CENTIMETER ? 100.0 : 1000.0 / 25.4;
        dpmX = qRound(xres * perMetre);
        dpmY = qRound(yres * perMetre);
    }
    const auto setResolution = [&](QImage &image) {
        if (dpmX > 0 && !image.isNull()) {
            image.setDotsPerMeterX(dpmX);
            image.setDotsPerMeterY(dpmY);
        }
    };

    // One sample per pixel of 1 or 8 bits keeps its depth, in strips or tiles; every
    // other layout becomes 32-bit colour.
    const bool single = spp == 1 && planar == PLANARCONFIG_CONTIG;
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    QImage image;
    if (single && bps == 1 && grey) {
        checkSize(w, h, bytesPerLine(w, 1) * h, buffersBeside(w, 1), page);
        image = newPageImage(w, h, QImage::Format_Mono);
        // The bits are used as stored; the colour table says which value is white.
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        image.setColorTable(
            photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb> { white, black } : QList<QRgb> { black, white });
        setResolution(image);
        readSamples(image, w, h, 1, false, page, sink);
    } else if (single && bps == 8 && grey) {
        checkSize(w, h, bytesPerLine(w, 8) * h, buffersBeside(w, 8), page);
        image = newPageImage(w, h, QImage::Format_Grayscale8);
        setResolution(image);
        readSamples(image, w, h, 8, photometric == PHOTOMETRIC_MINISWHITE, page, sink);
    } else if (single && bps == 8 && photometric == PHOTOMETRIC_PALETTE) {
        quint16 *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
            fail(QStringLiteral("ページ %1 に色表がありません。").arg(page));
        checkSize(w, h, bytesPerLine(w, 8) * h, buffersBeside(w, 8), page);
        image = newPageImage(w, h, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
        image.setColorTable(table);
        setResolution(image);
        readSamples(image, w, h, 8, false, page, sink);
    } else {
        image = readRgba(w, h, page);
        setResolution(image);
        if (sink) {
            sink->pageStarted(image);
            sink->rowsDecoded(int(h));
        }
    }
    return image;
}

qint64 TiffFile::Impl::buffersBeside(quint32 w, int bitsPerPixel) const
{
    // libtiff reads each strip's or tile's compressed bytes whole, growing its buffer only
    // as far as the file really goes.
    qint64 raw = 0;
    const quint32 striles = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const qint64 fileSize = device->size();
    for (quint32 i = 0; i < striles && raw < fileSize; ++i)
        raw = std::max(raw, qint64(std::min<uint64_t>(TIFFGetStrileByteCount(tif, i), uint64_t(fileSize))));
    // The codecs' own state: the CCITT decoders keep two run arrays of 4 bytes a pixel,
    // JPEG some rows of samples; 16 bytes a pixel of the row covers them.
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const qint64 codec = compression == COMPRESSION_NONE ? 0 : qint64(w) * 16;
    // Strips are decoded row by row straight into the page; tiles through one tile.
    qint64 tile = 0;
    if (TIFFIsTiled(tif) && bitsPerPixel > 0)
        tile = qint64(TIFFTileSize64(tif));
    return raw + codec + tile;
}

// Decodes the rows one after another straight into the page's rows (padded to 32 bits, as
// a strip's rows are not), so no strip buffer stands beside the page.
void TiffFile::Impl::readStrips(
    uchar *bits, qsizetype bpl, quint32 w, quint32 h, int bitsPerPixel, bool invert, int page, PageRowSink *sink)
{
    const tmsize_t rowBytes = (tmsize_t(w) * bitsPerPixel + 7) / 8;
    if (TIFFScanlineSize(tif) != rowBytes)
        fail(QStringLiteral("ページ %1 のストリップが壊れています。").arg(page));
    for (quint32 y = 0; y < h; ++y) {
        uchar *row = bits + qsizetype(y) * bpl;
        if (TIFFReadScanline(tif, row, y, 0) < 0)
            fail(QStringLiteral("ページ %1 の %2 行目からのデータが壊れています。").arg(page).arg(y + 1));
        if (invert)
            for (tmsize_t i = 0; i < rowBytes; ++i)
                row[i] = uchar(~row[i]);
        if (sink && ((y + 1) % kSinkRows == 0 || y + 1 == h))
            sink->rowsDecoded(int(y + 1));
    }
}

// Tiles are at least 16 pixels wide and a multiple of 16 (TIFF 6.0, section 15), so each
// starts on a byte of the image's row.
void TiffFile::Impl::readTiles(
    uchar *bits, qsizetype bpl, quint32 w, quint32 h, int bitsPerPixel, bool invert, int page, PageRowSink *sink)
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
        const quint32 rows = std::min(th, h - ty);
        for (quint32 tx = 0; tx < w; tx += tw) {
            if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0)
                fail(QStringLiteral("ページ %1 の (%2, %3) のタイルが壊れています。").arg(page).arg(tx).arg(ty));
            const size_t bytes = size_t((qint64(std::min(tw, w - tx)) * bitsPerPixel + 7) / 8);
            const size_t offset = size_t(qint64(tx) * bitsPerPixel / 8);
            for (quint32 r = 0; r < rows; ++r)
                std::memcpy(bits + qsizetype(ty + r) * bpl + offset, tile.data() + r * tileRowBytes, bytes);
        }
        if (invert)
            for (quint32 r = 0; r < rows; ++r)
                for (uchar *p = bits + qsizetype(ty + r) * bpl, *e = p + (qint64(w) * bitsPerPixel + 7) / 8; p < e; ++p)
                    *p = uchar(~*p);
        if (sink)
            sink->rowsDecoded(int(ty + rows));
    }
}

// Every other layout (colour, planes, 2 and 4 bits, CMYK, YCbCr...) through
// libtiff's RGBA reader.
QImage TiffFile::Impl::readRgba(quint32 w, quint32 h, int page)
{
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif, why))
        fail(QStringLiteral("ページ %1 の画像形式には対応していません（%2）。")
                 .arg(page)
                 .arg(QString::fromLocal8Bit(why)));
    // Beside the raster, libtiff's reader decodes one strip or tile of every plane.
    quint16 spp = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const qint64 planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    const qint64 piece = qint64(TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
    const qint64 besides = buffersBeside(w, 0) + (piece > 0 && piece < g_memoryLimit ? piece * planes : g_memoryLimit);
    checkSize(w, h, qint64(w) * 4 * h, besides, page);
    QImage image = newPageImage(w, h, QImage::Format_RGBA8888);
    if (image.isNull())
        fail(QStringLiteral("ページ %1 のメモリが足りません。").arg(page));
    // libtiff packs R in the low byte: in memory R, G, B, A, which is Format_RGBA8888 here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    if (!TIFFReadRGBAImageOriented(tif, w, h, pixels, ORIENTATION_TOPLEFT, 0))
        fail(QStringLiteral("ページ %1 のデータが壊れています。").arg(page));
    quint16 extra = 0;
    quint16 *extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    // To (A)RGB32 in place, red and blue swapped: a converted copy would double the page.
    for (qint64 i = 0, n = qint64(w) * h; i < n; ++i) {
        const quint32 p = pixels[i];
        pixels[i] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    }
    image.reinterpretAsFormat(extra > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}
