/*
 * Decides from the file extension how a picture is read or written, and from its pixel format how
 * a TIFF page is compressed. The extension lists feed both the dialog filters and the readability
 * test, so a format added to a list appears in both. Saving takes one of two paths: TIFF pages go
 * to the TIFF writer, while other formats are encoded by Qt in memory and then written in one
 * step.
 */
#include "GraphicFormats.h"

#include "AtomicFile.h"
#include "ImageError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace GraphicFormats {

namespace {

// Names that differ only in case become one entry, and the order of first appearance is kept.
QStringList fromQt(const QList<QByteArray> &formats)
{
    QStringList out;
    for (const QByteArray &f : formats) {
        const QString e = QString::fromLatin1(f).toLower();
        if (!out.contains(e))
            out << e;
    }
    return out;
}

// Only the part after the last dot counts, so "scan.old.TIF" gives "tif"; a name without a dot
// gives an empty string.
QString extensionOf(const QString &path) { return QFileInfo(path).suffix().toLower(); }

} // namespace

// Goes by how the pixels are stored, not by what they show: a grey picture held in 32 bits counts
// as true colour and so gets JPEG in a TIFF.
ColorFormat colorFormat(const QImage &image)
{
    if (image.depth() == 1)
        return ColorFormat::BlackWhite;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return ColorFormat::Gray;
    if (image.format() == QImage::Format_Indexed8)
        return ColorFormat::Palette;
    return ColorFormat::TrueColor;
}

TiffWriter::Compression tiffCompression(const QImage &image)
{
    switch (colorFormat(image)) {
    case ColorFormat::BlackWhite:
        return TiffWriter::Compression::CcittGroup3;
    case ColorFormat::TrueColor:
        return TiffWriter::Compression::Jpeg;
    default:
        return TiffWriter::Compression::PackBits;
    }
}

QStringList readableExtensions()
{
    // TIFF is ours (libtiff); BMP and ICO are registered by the viewer itself, the rest
    // are whatever image readers the installation offers (PNG through libpng).
    QStringList out { QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("ico") };
    for (const QString &e : fromQt(QImageReader::supportedImageFormats()))
        if (!out.contains(e))
            out << e;
    return out;
}

QStringList writableExtensions()
{
    // TIFF does not depend on Qt, so it is listed unasked; the others appear only when the
    // installation has a writer for them.
    QStringList out { QStringLiteral("tif"), QStringLiteral("tiff") };
    for (const char *e : { "png", "bmp", "jpg", "jpeg" })
        if (QImageWriter::supportedImageFormats().contains(e))
            out << QString::fromLatin1(e);
    return out;
}

bool isReadable(const QString &path) { return readableExtensions().contains(extensionOf(path)); }

bool isTiff(const QString &path)
{
    const QString e = extensionOf(path);
    return e == QLatin1String("tif") || e == QLatin1String("tiff");
}

namespace {
// For tif and png with withAll set, the first filter is "すべての画像 (*.tif *.png)", followed by "TIF
// (*.tif)" and "PNG (*.png)".
QStringList filtersFor(const QStringList &extensions, bool withAll)
{
    QStringList out;
    QStringList all;
    for (const QString &e : extensions)
        all << QStringLiteral("*.") + e;
    if (withAll)
        out << QStringLiteral("すべての画像 (%1)").arg(all.join(QLatin1Char(' ')));
    for (const QString &e : extensions)
        out << QStringLiteral("%1 (*.%2)").arg(e.toUpper(), e);
    return out;
}
} // namespace

QStringList openFilters() { return filtersFor(readableExtensions(), true); }

QStringList saveFilters() { return filtersFor(writableExtensions(), false); }

void save(const QString &path, const QList<QImage> &pages)
{
    // Tested before either path starts, so nothing has been written when this throws.
    if (pages.isEmpty() || pages.first().isNull())
        throw EImageError(QStringLiteral("保存する画像がありません。"));
    if (isTiff(path)) {
        TiffWriter writer;
        // The compression is chosen page by page, so one file can mix black-and-white and colour
        // pages.
        for (const QImage &page : pages)
            writer.appendPage(page, tiffCompression(page));
        writer.save(path);
        return;
    }
    // Encoding into memory first means that a picture Qt cannot encode fails before the file at
    // path is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The extension doubles as Qt's format name; one that Qt cannot write makes write() fail and
    // ends in the exception below.
    QImageWriter writer(&buffer, extensionOf(path).toLatin1());
    if (!writer.write(pages.first()))
        throw EImageError(QStringLiteral("画像ファイルを書き込めません。\r\n%1\r\n%2").arg(path, writer.errorString()));
    QString error;
    if (!writeFileAtomically(path, bytes, &error))
        throw EImageError(QStringLiteral("画像ファイルを書き込めません。\r\n%1").arg(error));
}

} // namespace GraphicFormats
