/*
 * Checks the picture turns, the negative and the reduction for the screen against results worked
 * out a slower, plainer way from the same pixels. Quarter turns are held against Qt's own
 * transform, and reductions against loops that visit the source pixels of an area one by one. The
 * pictures are random but made from fixed seeds, so a failure comes back on the next run. Pixels
 * are compared as colours, which lets a 1-bit result be held against a 32-bit one; formats and
 * depths are therefore checked separately.
 */
#include "ImageTransforms.h"
#include "DisplayScaler.h"
#include "MonoReduction.h"
#include "ViewerFixtures.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <random>

namespace {

// Index 0 is white and 1 is black, and about one pixel in three becomes black. The standard fixes
// the output of mt19937, so a seed gives the same picture everywhere.
QImage randomMono(int w, int h, unsigned seed)
{
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random() % 3 == 0 ? 1 : 0);
    return image;
}

// The 1-bit quarter turns against Qt's own turn of the same picture in 32 bits.
TEST(ImageTransforms, QuarterTurnsOfADrawingMatchAGeneralTurnAndStayOneBit)
{
    for (int degrees : { 90, 180, 270 }) {
        // Widths 13 and 1 leave the last byte of a 1-bit row partly filled, while 64 fills whole
        // bytes. A turn by 90 or 270 makes the height the width, so 33 rows become rows of 33
        // bits.
        for (QSize size : { QSize(13, 7), QSize(64, 33), QSize(1, 9) }) {
            SCOPED_TRACE(testing::Message() << degrees << " " << size.width() << "x" << size.height());
            const QImage image = randomMono(size.width(), size.height(), unsigned(degrees + size.width()));
            // Starting at -1 makes the check for 100 fail if the progress callback is never
            // called.
            int last = -1;
            const QImage turned = ImageTransforms::rotate(image, degrees, [&](int p) { last = p; });
            EXPECT_EQ(turned.format(), QImage::Format_Mono);
            EXPECT_EQ(last, 100);
            const QImage expected
                = image.convertToFormat(QImage::Format_RGB32).transformed(QTransform().rotate(degrees));
            EXPECT_EQ(firstDifference(turned, expected), "");
        }
    }
}

TEST(ImageTransforms, AnyAngleGrowsThePageWithBlackCornersAndKeepsTheFormat)
{
    QImage white = randomMono(40, 20, 1);
    white.fill(0); // index 0 is white
    const QImage turned = ImageTransforms::rotateByAngle(white, 45);
    EXPECT_EQ(turned.format(), QImage::Format_Mono);
    // At 45 degrees a 40 x 20 page spans (40 + 20) x 0.707, about 42 pixels, both ways. Its
    // corners then lie outside the old page, while the middle still shows it.
    EXPECT_GT(turned.width(), 40);
    EXPECT_GT(turned.height(), 20);
    EXPECT_EQ(qGray(turned.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(turned.pixel(turned.width() / 2, turned.height() / 2)), 255);

    QImage grey(30, 30, QImage::Format_Grayscale8);
    grey.fill(200);
    const QImage greyTurned = ImageTransforms::rotateByAngle(grey, 30);
    EXPECT_EQ(greyTurned.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(greyTurned.pixel(0, 0)), 0);
}

TEST(ImageTransforms, NegativeInvertsColoursNotPaletteIndices)
{
    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({ qRgb(10, 20, 30), qRgb(250, 0, 128) });
    palette.setPixel(0, 0, 0);
    palette.setPixel(1, 0, 1);
    const QImage neg = ImageTransforms::negative(palette);
    // Each channel becomes 255 minus itself: 10, 20, 30 gives 245, 235, 225. Inverting the stored
    // index instead would point outside this table of two colours.
    EXPECT_EQ(neg.pixel(0, 0), qRgb(245, 235, 225));
    EXPECT_EQ(neg.pixel(1, 0), qRgb(5, 255, 127));

    const QImage mono = randomMono(9, 3, 4);
    // Nine pixels need a second byte in a 1-bit row, so the loop also covers the single pixel in
    // that byte.
    const QImage monoNeg = ImageTransforms::negative(mono);
    for (int x = 0; x < 9; ++x)
        EXPECT_NE(mono.pixel(x, 1), monoNeg.pixel(x, 1));
}

// The reduction for the screen against a plain average of the same pixels, with the
// processor's vector code (where it has it) and without.
TEST(DisplayScaler, ReducingADrawingAveragesEachAreaAsAPlainLoopWould)
{
    const auto reduce = [](const QImage &image, QSize to, bool vector) {
        // The switch is static and outlives the call, so it is turned on again after the reduction
        // and later reductions do not inherit the plain path.
        MonoReduction::allowVectorCode(vector);
        const QImage reduced = DisplayScaler::scaled(image, to, true);
        MonoReduction::allowVectorCode(true);
        return reduced;
    };
    for (QSize from : { QSize(103, 57), QSize(640, 480), QSize(17, 300), QSize(1001, 40) }) {
        for (QSize to : { QSize(10, 7), QSize(64, 48), QSize(17, 30), QSize(95, 4) }) {
            // Only reductions are compared. 17 x 300 to 64 x 48 is skipped, for instance; without
            // this an area could hold no source pixel and the average would divide by zero.
            if (to.width() > from.width() || to.height() > from.height())
                continue;
            SCOPED_TRACE(testing::Message()
                << from.width() << "x" << from.height() << " -> " << to.width() << "x" << to.height());
            const QImage image = randomMono(from.width(), from.height(), unsigned(from.width() * to.width()));
            const QImage reduced = reduce(image, to, false);
            // The two code paths must agree exactly, though either may differ by 1 from the
            // average below.
            EXPECT_EQ(firstDifference(reduce(image, to, true), reduced), "");
            ASSERT_EQ(reduced.size(), to);
            for (int y = 0; y < to.height(); ++y) {
                // The end of one band is the start of the next, so no row is lost or counted
                // twice. From 57 rows to 7, the first bands are rows 0 to 7 and 8 to 15, and the
                // last is 48 to 56.
                const int y0 = int(qint64(y) * from.height() / to.height()),
                          y1 = int(qint64(y + 1) * from.height() / to.height());
                for (int x = 0; x < to.width(); ++x) {
                    // Columns are shared out by another rounding than rows: a source column goes
                    // to sx * to / from, rounded down. From 103 to 10, column 10 still gives 0 and
                    // column 11 gives 1, so the first area is 11 columns wide, not 10.
                    int black = 0, all = 0;
                    for (int sy = y0; sy < y1; ++sy)
                        for (int sx = 0; sx < from.width(); ++sx)
                            if (int(qint64(sx) * to.width() / from.width()) == x) {
                                ++all;
                                black += qGray(image.pixel(sx, sy)) == 0;
                            }
                    // Adding half the count rounds to nearest. With 30 black pixels of 88 this is
                    // (255 * 58 + 44) / 88 = 168.
                    const int expected = (255 * (all - black) + all / 2) / all;
                    ASSERT_NEAR(qGray(reduced.pixel(x, y)), expected, 1) << x << "," << y;
                }
            }
        }
    }
}

// Grey and palette pages are reduced from their 8 bits: each channel the plain average of
// the area, and the nearest pixel without anti-aliasing.
TEST(DisplayScaler, ReducingAGreyOrPalettePageAveragesEachAreaAsAPlainLoopWould)
{
    for (QImage::Format format : { QImage::Format_Grayscale8, QImage::Format_Indexed8 }) {
        QImage image(103, 57, format);
        std::mt19937 random { unsigned(format) };
        if (format == QImage::Format_Indexed8) {
            QList<QRgb> table;
            for (int i = 0; i < 40; ++i)
                table << qRgb(int(random() % 256), int(random() % 256), int(random() % 256));
            image.setColorTable(table);
        }
        // Both formats hold one byte per pixel, so the row can be written directly. Palette
        // indices stay below 40, the size of the table.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = uchar(random() % (format == QImage::Format_Indexed8 ? 40 : 256));
        // The last size keeps the width and folds all 57 rows into one.
        for (QSize to : { QSize(10, 7), QSize(64, 48), QSize(103, 1) }) {
            SCOPED_TRACE(testing::Message() << format << " -> " << to.width() << "x" << to.height());
            const QImage reduced = DisplayScaler::scaled(image, to, true);
            ASSERT_EQ(reduced.size(), to);
            EXPECT_EQ(reduced.depth(), 32);
            for (int y = 0; y < to.height(); ++y) {
                const int y0 = int(qint64(y) * image.height() / to.height()),
                          y1 = int(qint64(y + 1) * image.height() / to.height());
                for (int x = 0; x < to.width(); ++x) {
                    int sum[3] = { 0, 0, 0 }, all = 0;
                    for (int sy = y0; sy < y1; ++sy)
                        for (int sx = 0; sx < image.width(); ++sx)
                            if (int(qint64(sx) * to.width() / image.width()) == x) {
                                // The colour is looked up before summing, since an average of
                                // palette indices would mean nothing.
                                const QRgb c = image.pixel(sx, sy);
                                sum[0] += qRed(c);
                                sum[1] += qGreen(c);
                                sum[2] += qBlue(c);
                                ++all;
                            }
                    const QRgb got = reduced.pixel(x, y);
                    ASSERT_NEAR(qRed(got), (sum[0] + all / 2) / all, 1) << x << "," << y;
                    ASSERT_NEAR(qGreen(got), (sum[1] + all / 2) / all, 1) << x << "," << y;
                    ASSERT_NEAR(qBlue(got), (sum[2] + all / 2) / all, 1) << x << "," << y;
                }
            }
            const QImage nearest = DisplayScaler::scaled(image, to, false);
            for (int y = 0; y < to.height(); ++y)
                for (int x = 0; x < to.width(); ++x) {
                    // The source pixel is taken from about the middle of the area: from 103 to 10,
                    // x = 0 reads column 5 and x = 9 reads column 97. With equal widths it gives x
                    // itself.
                    const int sx = (x * image.width() + image.width() / 2) / to.width();
                    const int sy = (y * image.height() + image.height() / 2) / to.height();
                    ASSERT_EQ(nearest.pixel(x, y), image.pixel(sx, sy)) << x << "," << y;
                }
        }
    }
}

} // namespace
