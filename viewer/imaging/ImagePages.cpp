/*
 * Picks one of two decoding paths on open and follows it for each page. A TIFF keeps its QFile and
 * TiffFile alive between calls to page, while for other formats only the path and the count are
 * kept and page opens the file afresh. m_pageCount is set after the checks have passed, so a
 * failed open leaves the object closed.
 */
#include "ImagePages.h"

#include "ImageError.h"
#include "ImageFileOpen.h"
#include "PageRowSink.h"
#include "TiffFile.h"

#include <QFile>
#include <QImageReader>

ImagePages::ImagePages() = default;
ImagePages::~ImagePages() = default;
ImagePages::ImagePages(ImagePages &&) noexcept = default;
ImagePages &ImagePages::operator=(ImagePages &&) noexcept = default;

void ImagePages::close()
{
    // Goes before m_file, because the TiffFile was built on the raw pointer to that QFile.
    m_tiff.reset();
    m_file.reset();
    m_path.clear();
    m_pageCount = 0;
}

void ImagePages::open(const QString &path)
{
    close();
    auto file = std::make_unique<QFile>();
    openImageFile(*file, path);
    // peek leaves the read position at the start for whichever reader follows.
    const QByteArray head = file->peek(4);
    // The signature decides, not the extension: a drawing saved as .tif by another
    // program may be anything.
    if (TiffFile::hasSignature(head)) {
        m_tiff = std::make_unique<TiffFile>(file.get(), path);
        m_file = std::move(file);
        m_pageCount = m_tiff->pageCount();
    } else {
        QImageReader reader(file.get());
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead())
            throw EImageError(
                QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\n対応していない形式か、壊れています。")
                    .arg(path));
        // Qt gives 0 or less when a format cannot tell its number of frames; such a file counts as
        // one page.
        m_pageCount = std::max(1, reader.imageCount());
    }
    m_path = path;
}

QImage ImagePages::page(int index, PageRowSink *sink)
{
    // A closed object has a count of 0, so it ends here for any index.
    if (index < 0 || index >= m_pageCount)
        throw EImageError(QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\nページ %2 はありません。")
                              .arg(m_path)
                              .arg(index + 1));
    if (m_tiff)
        return m_tiff->readPage(index, sink);
    QFile file;
    openImageFile(file, m_path);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Where the format cannot jump, the frames before the wanted one are decoded and dropped: for
    // index 2, frames 0 and 1.
    if (index > 0 && !reader.jumpToImage(index)) {
        for (int i = 0; i < index; ++i)
            if (reader.read().isNull())
                break;
    }
    QImage image = reader.read();
    if (image.isNull())
        throw EImageError(
            QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\n%2").arg(m_path, reader.errorString()));
    // Qt hands over the page complete, so the sink gets the start and all rows at once.
    if (sink) {
        sink->pageStarted(image);
        sink->rowsDecoded(image.height());
    }
    return image;
}
