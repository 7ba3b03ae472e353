#include "ImagePages.h"

#include "ImageError.h"
#include "TiffFile.h"

#include <QFile>
#include <QImageReader>

ImagePages::ImagePages() = default;
ImagePages::~ImagePages() = default;
ImagePages::ImagePages(ImagePages &&) noexcept = default;
ImagePages &ImagePages::operator=(ImagePages &&) noexcept = default;

void ImagePages::close()
{
    m_tiff.reset();
    m_path.clear();
    m_pageCount = 0;
}

void ImagePages::open(const QString &path)
{
    close();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EImageError(QStringLiteral("画像ファイルを開けません。\r\n%1\r\n%2").arg(path, probe.errorString()));
    const QByteArray head = probe.read(4);
    probe.close();
    // The signature decides, not the extension: a drawing saved as .tif by another
    // program may be anything.
    if (TiffFile::hasSignature(head)) {
        m_tiff = std::make_unique<TiffFile>(path);
        m_pageCount = m_tiff->pageCount();
    } else {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead())
            throw EImageError(QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\n対応していない形式か、壊れています。").arg(path));
        m_pageCount = std::max(1, reader.imageCount());
    }
    m_path = path;
}

QImage ImagePages::page(int index)
{
    if (index < 0 || index >= m_pageCount)
        throw EImageError(QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\nページ %2 はありません。").arg(m_path).arg(index + 1));
    if (m_tiff)
        return m_tiff->readPage(index);
    QImageReader reader(m_path);
    reader.setDecideFormatFromContent(true);
    if (index > 0 && !reader.jumpToImage(index)) {
        for (int i = 0; i < index; ++i)
            if (reader.read().isNull())
                break;
    }
    QImage image = reader.read();
    if (image.isNull())
        throw EImageError(QStringLiteral("画像ファイルを読み込めません。\r\n%1\r\n%2").arg(m_path, reader.errorString()));
    return image;
}
