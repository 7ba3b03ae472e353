/*
 * Opens prepared picture files through ImagePages or TiffFile and checks page counts, sizes,
 * colour formats and pixels. The reference pixels come from ImageMagick, run during the test or
 * stored beforehand as PPM files. Files that cannot be read must end in an EImageError, whose
 * message is checked where the wording matters. The tests need the fixtures and skip themselves
 * when these were not made.
 */
#include "GraphicFormats.h"
#include "ImageError.h"
#include "ImagePages.h"
#include "TiffFile.h"
#include "ViewerFixtures.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

struct ReadCase
{
    const char *file;
    int pages;
    int width;
    int height;
    ColorFormat format;
    bool lossless; // compared with ImageMagick's decoding of page 1
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Failures then show the file name instead of the raw bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.file; }

class TiffReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(TiffReadTest, OpensWithItsPageCountAndDecodesTheFirstPageAsImageMagickDoes)
{
    // The macro may return from the function it stands in, so it belongs in the test body, ahead
    // of any use of a fixture.
    REQUIRE_FIXTURES();
    const ReadCase c = GetParam();
    ImagePages pages;
    pages.open(fixture(QString::fromLatin1(c.file)));
    EXPECT_EQ(pages.pageCount(), c.pages);
    const QImage page = pages.page(0);
    EXPECT_EQ(page.size(), QSize(c.width, c.height));
    EXPECT_EQ(GraphicFormats::colorFormat(page), c.format);
    const QImage reference = decodedByImageMagick(fixture(QString::fromLatin1(c.file)), 0);
    // The reference is null when convert could not run or gave no picture; comparing pixels would
    // then say nothing about the reader.
    ASSERT_FALSE(reference.isNull());
    if (c.lossless) {
        EXPECT_EQ(firstDifference(page, reference), "");
    } else {
        // JPEG: decoders may differ by rounding; a wrong colour order or row would not.
        const QImage a = page.convertToFormat(QImage::Format_RGB32),
                     b = reference.convertToFormat(QImage::Format_RGB32);
        // The differences of red and blue are averaged over the samples: 300 x 200 x 2 = 120000,
        // so the sum must stay below 480000. Green is not counted; swapping red and blue would
        // leave it unchanged.
        qint64 diff = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                diff += std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y)))
                    + std::abs(qBlue(a.pixel(x, y)) - qBlue(b.pixel(x, y)));
        EXPECT_LT(double(diff) / (a.width() * a.height() * 2), 4.0);
    }
}

// The PNG goes through the same ImagePages calls as the TIFF files.
INSTANTIATE_TEST_SUITE_P(Fixtures, TiffReadTest,
    ::testing::Values(ReadCase { "bw_g4.tif", 1, 640, 480, ColorFormat::BlackWhite, true },
        ReadCase { "bw_g3.tif", 1, 640, 480, ColorFormat::BlackWhite, true },
        ReadCase { "bw_tiled.tif", 1, 640, 480, ColorFormat::BlackWhite, true },
        ReadCase { "rgb_lzw.tif", 1, 300, 200, ColorFormat::TrueColor, true },
        ReadCase { "rgb_jpeg.tif", 1, 300, 200, ColorFormat::TrueColor, false },
        ReadCase { "gray8.tif", 1, 256, 100, ColorFormat::Gray, true },
        ReadCase { "palette8.tif", 1, 200, 100, ColorFormat::Palette, true },
        ReadCase { "multi3_g3.tif", 3, 640, 480, ColorFormat::BlackWhite, true },
        ReadCase { "multi2_rgb.tif", 2, 120, 80, ColorFormat::TrueColor, true },
        ReadCase { "picture.png", 1, 64, 48, ColorFormat::TrueColor, true }),
    [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores in these names, so bw_g4.tif
        // becomes bw_g4_tif.
        return QString::fromLatin1(info.param.file).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

TEST(TiffPages, EachPageDecodesOnItsOwnInAnyOrder)
{
    REQUIRE_FIXTURES();
    ImagePages pages;
    pages.open(fixture(QStringLiteral("multi3_g4.tif")));
    ASSERT_EQ(pages.pageCount(), 3);
    // Starting at the last page and then going back shows up a reader that relies on pages being
    // read in sequence.
    for (int index : { 2, 0, 1 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(
            firstDifference(pages.page(index), QImage(fixture(QStringLiteral("ref_multi3_g4_%1.ppm").arg(index)))), "");
    }
    EXPECT_FALSE(samePixels(pages.page(0), pages.page(1))); // the pages really differ
}

TEST(TiffPages, UnreadableFilesGiveAMessageNamingTheFile)
{
    REQUIRE_FIXTURES();
    for (const char *name : { "damaged.tif", "not_an_image.tif", "missing.tif" }) {
        SCOPED_TRACE(name);
        const QString path = fixture(QString::fromLatin1(name));
        // Either open or page may throw, and the test accepts both. If neither does, the failure
        // is recorded and the loop goes on to the next file.
        try {
            ImagePages pages;
            pages.open(path);
            pages.page(0);
            ADD_FAILURE() << "no error";
        } catch (const EImageError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("画像ファイルを"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST(TiffPages, AnA0DrawingStaysOneBitPerPixelAndKeepsItsResolution)
{
    REQUIRE_FIXTURES();
    TiffFile tiff(fixture(QStringLiteral("a0_g4.tif")));
    const QImage page = tiff.readPage(0);
    EXPECT_EQ(page.size(), QSize(13244, 18725));
    EXPECT_EQ(page.format(), QImage::Format_Mono);
    // QImage keeps whole dots per metre: 400 dpi is stored as 15748, which converts back to
    // 399.999, hence the rounding.
    EXPECT_EQ(qRound(page.dotsPerMeterX() * 0.0254), 400);
    // At one bit per pixel a row takes 1656 bytes, and 18725 rows about 31 million, just under
    // this bound. At 8 bits the page would need about 248 million.
    EXPECT_LT(page.sizeInBytes(), 32 * 1024 * 1024);
}

TEST(TiffPages, APageAboveTheMemoryLimitIsRefusedWithItsSize)
{
    REQUIRE_FIXTURES();
    // The limit is shared by all TiffFile objects, so the old value is put back at the end for the
    // tests that follow.
    const qint64 old = TiffFile::memoryLimit();
    TiffFile::setMemoryLimit(1 << 20);
    // Opening is outside the try block because the refusal is expected from readPage, when the
    // page's size is held against the limit of 1 MB.
    TiffFile tiff(fixture(QStringLiteral("a0_g4.tif")));
    try {
        tiff.readPage(0);
        ADD_FAILURE() << "no error";
    } catch (const EImageError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("13244 x 18725"))) << e.message().toStdString();
    }
    TiffFile::setMemoryLimit(old);
}

// Damaged copies of every TIFF fixture (cut short, bytes changed) must give a page or a
// message, never a crash. A failure names the seed that made the copy.
TEST(TiffPages, DamagedCopiesGiveAPageOrAMessage)
{
    REQUIRE_FIXTURES();
    // The seed is new on each run. To repeat a failure, put the reported seed here and keep the
    // order of files and random draws, since one generator serves the whole test.
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (const char *name : { "bw_g4.tif", "bw_g3.tif", "bw_tiled.tif", "rgb_lzw.tif", "rgb_jpeg.tif", "gray8.tif",
             "palette8.tif", "multi3_g4.tif" }) {
        QFile f(fixture(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (int round = 0; round < 40; ++round) {
            QByteArray bytes = original;
            if (round % 2)
                bytes.truncate(int(random() % bytes.size()));
            // Between 1 and 8 bytes are changed: one in round 0, eight in round 7, then one again.
            // Odd rounds have first been cut short, perhaps to nothing, and an empty copy must be
            // left alone because a remainder by zero is undefined.
            for (int i = 0; i < 1 + round % 8 && !bytes.isEmpty(); ++i)
                bytes[int(random() % bytes.size())] = char(random());
            // The buffer works on bytes itself, not on a copy, so bytes must outlive it.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            try {
                TiffFile tiff(&buffer, QString::fromLatin1(name));
                // Damage can alter the page count, so at most four pages are read to keep the time
                // bounded.
                for (int p = 0; p < tiff.pageCount() && p < 4; ++p)
                    tiff.readPage(p);
            } catch (const EImageError &) {
            }
        }
    }
}

} // namespace
