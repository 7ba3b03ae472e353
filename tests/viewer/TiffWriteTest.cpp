/*
 * Saves small drawings as TIFF files in a temporary folder and reads them back to see that nothing
 * was lost. Files come from GraphicFormats::save, which is given no compression, or from
 * TiffWriter with a named one. They are read again with TiffFile or ImagePages, and in the
 * parameterised test with ImageMagick too, so a fault shared by our writer and reader would still
 * show.
 */
#include "GraphicFormats.h"
#include "ImageError.h"
#include "ImagePages.h"
#include "TestHome.h"
#include "TiffFile.h"
#include "TiffWriter.h"
#include "ViewerFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The picture is painted in 32 bits and converted last. Thresholding sends each pixel to black or
// white without a dot pattern, so the 1-bit shapes stay solid.
QImage drawing(QImage::Format format)
{
    // At one bit each, 97 pixels fill 13 bytes, while QImage pads the row to 16.
    QImage rgb(97, 61, QImage::Format_RGB32); // odd sizes catch row padding faults
    rgb.fill(Qt::white);
    QPainter p(&rgb);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(5, 5, 80, 40);
    p.drawLine(0, 60, 96, 0);
    p.fillRect(50, 30, 20, 20, QColor(200, 40, 90));
    p.end();
    if (format == QImage::Format_Mono)
        return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (format == QImage::Format_Indexed8)
        return rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return rgb.convertToFormat(format);
}

struct SaveCase
{
    const char *name;
    QImage::Format format;
    const char *compression; // as tiffinfo names it
    bool lossless;
};

// TempDirTest is already a test fixture, so the parameter is added through WithParamInterface
// rather than TestWithParam.
class TiffSaveTest : public TempDirTest, public ::testing::WithParamInterface<SaveCase>
{
};

// What we write must read back the same in ImageMagick, with the compression of the
// image's colour format: black and white Group 3, true colour JPEG, the rest PackBits.
TEST_P(TiffSaveTest, WritesTheCompressionOfItsColourFormatReadableByOtherTools)
{
    REQUIRE_FIXTURES();
    const SaveCase c = GetParam();
    const QImage image = drawing(c.format);
    const QString path = tempPath(QStringLiteral("out.tif"));
    GraphicFormats::save(path, { image });
    // Comparing whole lists also proves that the file has exactly one page.
    EXPECT_EQ(tiffinfoCompressions(path), QStringList { QString::fromLatin1(c.compression) });
    const QImage back = decodedByImageMagick(path, 0);
    ASSERT_EQ(back.size(), image.size());
    // JPEG changes pixels, so for true colour only the size and the colour format are checked.
    if (c.lossless) {
        EXPECT_EQ(firstDifference(back, image), "");
    }
    ImagePages ours;
    ours.open(path);
    EXPECT_EQ(GraphicFormats::colorFormat(ours.page(0)), GraphicFormats::colorFormat(image));
    if (c.lossless) {
        EXPECT_EQ(firstDifference(ours.page(0), image), "");
    }
}

INSTANTIATE_TEST_SUITE_P(ColourFormats, TiffSaveTest,
    ::testing::Values(SaveCase { "BlackWhite", QImage::Format_Mono, "CCITT Group 3", true },
        SaveCase { "Grey", QImage::Format_Grayscale8, "PackBits", true },
        SaveCase { "Palette", QImage::Format_Indexed8, "PackBits", true },
        SaveCase { "TrueColour", QImage::Format_RGB32, "JPEG", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TempDirTest, BlackOnWhiteStaysBlackOnWhiteWhicheverValueMeansWhite)
{
    // The same picture with the bits inverted and the colour table swapped.
    const QImage image1 = drawing(QImage::Format_Mono);
    QImage image2 = image1.copy();
    image2.invertPixels();
    // Inverting turns bit 1 into 0, so entry 0 must now hold the colour that entry 1 had.
    image2.setColorTable({ image1.color(1), image1.color(0) });
    ASSERT_TRUE(samePixels(image1, image2));
    for (const QImage &image : { image1, image2 }) {
        TiffWriter writer;
        writer.appendPage(image, TiffWriter::Compression::CcittGroup4);
        writer.save(tempPath(QStringLiteral("g4.tif")));
        TiffFile back(tempPath(QStringLiteral("g4.tif")));
        EXPECT_EQ(firstDifference(back.readPage(0), image), "");
    }
}

TEST_F(TempDirTest, EveryPageOfAMultiPageSaveIsKeptInOrder)
{
    // The drawing is not symmetrical, so the mirrored page differs from the first and a swap would
    // be noticed. The grey page puts two formats into one file.
    QList<QImage> pages { drawing(QImage::Format_Mono), drawing(QImage::Format_Mono).mirrored(true, false),
        drawing(QImage::Format_Grayscale8) };
    const QString path = tempPath(QStringLiteral("three.tif"));
    GraphicFormats::save(path, pages);
    TiffFile back(path);
    ASSERT_EQ(back.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(samePixels(back.readPage(i), pages[i])) << i;
}

} // namespace
