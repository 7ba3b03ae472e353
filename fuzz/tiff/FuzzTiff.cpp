// Arbitrary bytes as a TIFF file: every page must decode or give EImageError, and a page
// that decodes must come back the same after our writer has written it. While a page is
// decoded, its reduction for the screen is made from the rows decoded so far, as the
// window does.

#include "ImageError.h"
#include "PageReduction.h"
#include "PageRowSink.h"
#include "TiffFile.h"
#include "TiffWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace {

class ReducingSink : public PageRowSink
{
public:
    void pageStarted(const QImage &page) override
    {
        const QSize size(std::max(1, page.width() / 3), std::max(1, page.height() / 3));
        m_reduction = PageReduction::make(page, size, page.width() % 2 == 0);
    }
    void rowsDecoded(int rows) override
    {
        if (m_reduction)
            m_reduction->makeRowsWithin(rows, 0, m_reduction->size().height());
    }

private:
    std::unique_ptr<PageReduction> m_reduction;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Pages above 4 MB are refused, so one run stays fast and small.
    TiffFile::setMemoryLimit(4 << 20);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        TiffFile tiff(&buffer, QStringLiteral("fuzz.tif"));
        for (int page = 0; page < tiff.pageCount() && page < 4; ++page) {
            ReducingSink sink;
            const QImage image = tiff.readPage(page, &sink);
            if (image.isNull() || qint64(image.width()) * image.height() > 256 * 1024)
                continue;
            const bool lossless = image.depth() == 1 || image.format() == QImage::Format_Grayscale8
                || image.format() == QImage::Format_Indexed8;
            if (!lossless)
                continue;
            TiffWriter writer;
            writer.appendPage(
                image, image.depth() == 1 ? TiffWriter::Compression::CcittGroup4 : TiffWriter::Compression::PackBits);
            QByteArray written = writer.bytes();
            QBuffer back(&written);
            back.open(QIODevice::ReadOnly);
            const QImage again = TiffFile(&back, QStringLiteral("written.tif")).readPage(0);
            if (again.convertToFormat(QImage::Format_RGB32) != image.convertToFormat(QImage::Format_RGB32))
                std::abort(); // our writer lost what our reader read
        }
    } catch (const EImageError &) {
    }
    return 0;
}
