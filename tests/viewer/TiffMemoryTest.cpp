// What a page may cost: the page and every buffer beside it stay within the memory limit,
// a small file that unpacks to about the limit opens and shows within it, one above is
// refused; and files that are not regular files are refused at once. The TIFF files are
// written here with libtiff (and zlib for streams of zeros too long to compress quickly).

#include "ImageError.h"
#include "ImagePages.h"
#include "TestHome.h"
#include "TiffFile.h"
#include "ViewerFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <vector>

namespace {

// A zlib stream of n zero bytes. Deflate blocks ended by a full flush do not refer back
// past it, so the blocks of one MB are made once and repeated.
QByteArray zerosDeflated(qint64 n)
{
    const auto deflateZeros = [](qint64 count, int flush) {
        z_stream z = {};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::vector<Bytef> in(static_cast<size_t>(count));
        std::vector<Bytef> out(static_cast<size_t>(deflateBound(&z, uLong(count)) + 64));
        z.next_in = in.data();
        z.avail_in = uInt(count);
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        const QByteArray bytes(reinterpret_cast<const char *>(out.data()), qsizetype(z.total_out));
        deflateEnd(&z);
        return bytes;
    };
    const qint64 chunk = qint64(1) << 20;
    const QByteArray block = deflateZeros(chunk, Z_FULL_FLUSH);
    QByteArray stream("\x78\xda", 2);
    for (qint64 left = n; left > chunk; left -= chunk)
        stream += block;
    stream += deflateZeros(n - (n - 1) / chunk * chunk, Z_FINISH);
    // Adler-32 of zeros: the sum stays 1, and the sum of sums is n.
    const quint32 adler = quint32(n % 65521) << 16 | 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += char(adler >> shift);
    return stream;
}

// A new file with one page of 8-bit grey, Deflate, to be written.
TIFF *newGreyPage(const QString &path, quint32 w, quint32 h, quint16 photometric)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return nullptr;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    return tif;
}

// One page of 8-bit grey, all zeros: one strip of all rows, or one tile.
void writeZeroPage(const QString &path, quint32 w, quint32 h, bool oneTile = false)
{
    TIFF *tif = newGreyPage(path, w, h, PHOTOMETRIC_MINISBLACK);
    ASSERT_NE(tif, nullptr);
    QByteArray data = zerosDeflated(qint64(w) * h);
    if (oneTile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, h);
        EXPECT_GT(TIFFWriteRawTile(tif, 0, data.data(), data.size()), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
        EXPECT_GT(TIFFWriteRawStrip(tif, 0, data.data(), data.size()), 0);
    }
    TIFFClose(tif);
}

// Sets the page limit for one test.
class PageLimit
{
public:
    explicit PageLimit(qint64 bytes)
        : m_old(TiffFile::memoryLimit())
    {
        TiffFile::setMemoryLimit(bytes);
    }
    ~PageLimit() { TiffFile::setMemoryLimit(m_old); }

private:
    qint64 m_old;
};

using TiffMemory = TempDirTest;

// A width whose rows are not a multiple of 4 bytes: the page's rows are padded, the
// strips' rows are not, and min-is-white grey is turned round row by row.
TEST_F(TiffMemory, RowsOfAnyWidthAreDecodedStraightIntoThePage)
{
    const QString path = tempPath(QStringLiteral("odd.tif"));
    const quint32 w = 1001, h = 37;
    TIFF *tif = newGreyPage(path, w, h, PHOTOMETRIC_MINISWHITE);
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
    std::vector<uchar> row(w);
    for (quint32 y = 0; y < h; ++y) {
        for (quint32 x = 0; x < w; ++x)
            row[x] = uchar(x * 7 + y * 3);
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    TIFFClose(tif);

    TiffFile tiff(path);
    const QImage page = tiff.readPage(0);
    ASSERT_EQ(page.format(), QImage::Format_Grayscale8);
    for (quint32 y = 0; y < h; ++y)
        for (quint32 x = 0; x < w; ++x)
            ASSERT_EQ(page.constScanLine(int(y))[x], uchar(255 - uchar(x * 7 + y * 3))) << x << "," << y;
    // The page, the compressed bytes and the codec: no second copy of the rows.
    EXPECT_GE(tiff.lastPageBytes(), page.sizeInBytes());
    EXPECT_LT(tiff.lastPageBytes(), page.sizeInBytes() + QFileInfo(path).size() + 16 * w + 1);
}

TEST_F(TiffMemory, BuffersBesideThePageCountAgainstTheLimit)
{
    const PageLimit limit(8 << 20);
    // One strip of 6 MB: read row by row into the page, within 8 MB.
    const QString strip = tempPath(QStringLiteral("strip.tif"));
    writeZeroPage(strip, 2001, 3000);
    TiffFile stripped(strip);
    EXPECT_EQ(stripped.readPage(0).size(), QSize(2001, 3000));
    EXPECT_LE(stripped.lastPageBytes(), 8 << 20);
    // One tile of 6 MB beside a page of 6 MB: above 8 MB, refused before anything is taken.
    const QString tile = tempPath(QStringLiteral("tile.tif"));
    writeZeroPage(tile, 2048, 3072, true);
    TiffFile tiled(tile);
    try {
        tiled.readPage(0);
        ADD_FAILURE() << "no error";
    } catch (const EImageError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ページ 1 の大きさ 2048 x 3072 は扱えません。")))
            << e.message().toStdString();
    }
}

// Gravelle in a child process opens the file and shows it fitted to its window; its peak
// memory grows by what the page and its display took.
QString probe(const QString &file, const QString &settings)
{
    QProcess p;
    p.start(QStringLiteral(VIEWER_MEMORY_PROBE), { file, settings });
    if (!p.waitForFinished(120000))
        return QStringLiteral("no answer");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_F(TiffMemory, AOneMegabyteDeflatePageOpensAndShowsWithinTheLimitAndALargerOneIsRefused)
{
    const qint64 limit = TiffFile::memoryLimit();
    ASSERT_EQ(limit, qint64(1) << 30);
    // 960 MB of pixels in under 1 MB of file, in one strip, its rows not a multiple of 4.
    const QString path = tempPath(QStringLiteral("bomb.tif"));
    writeZeroPage(path, 30001, 32000);
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    const QStringList peaks = probe(path, tempPath(QStringLiteral("Gravelle.ini"))).split(QLatin1Char(' '));
    ASSERT_EQ(peaks.size(), 2) << peaks.join(QLatin1Char(' ')).toStdString();
    const qint64 grownKb = peaks[1].toLongLong() - peaks[0].toLongLong();
    RecordProperty("peak_growth_kb", std::to_string(grownKb));
    EXPECT_GT(grownKb, 30001LL * 32000 / 1024); // the page itself
    EXPECT_LE(grownKb, limit / 1024);

    const QString larger = tempPath(QStringLiteral("larger.tif"));
    writeZeroPage(larger, 33000, 33000);
    ASSERT_LT(QFileInfo(larger).size(), 2 << 20);
    const QString answer = probe(larger, tempPath(QStringLiteral("Gravelle.ini")));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("refused 画像ファイルを読み込めません。"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("ページ 1 の大きさ 33000 x 33000 は扱えません。")))
        << answer.toStdString();
}

TEST_F(TiffMemory, AFifoOrAFolderNamedLikeADrawingIsRefusedAtOnce)
{
    const QString fifo = tempPath(QStringLiteral("drawing.tif"));
    const TestFifo made(fifo);
    ASSERT_TRUE(made.made());
    const QString folder = tempPath(QStringLiteral("folder.tif"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : { fifo, folder }) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        for (int reader = 0; reader < 2; ++reader) {
            try {
                if (reader == 0) {
                    ImagePages pages;
                    pages.open(path);
                } else {
                    TiffFile tiff(path);
                }
                ADD_FAILURE() << "no error";
            } catch (const EImageError &e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral("画像ファイルを開けません。\r\n%1\r\n通常のファイルではありません。").arg(path));
            }
        }
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

} // namespace
