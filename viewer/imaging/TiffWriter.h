#pragma once
// Writing multi-page TIFF files through libtiff. Pages are collected in memory and the
// whole file is written through a temporary file and a rename, so a failed save leaves
// the old file whole and a file may be saved over the one its pages were read from.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class TiffWriter
{
public:
    enum class Compression
    {
        None,
        CcittGroup3,
        CcittGroup4,
        Jpeg,
        PackBits,
        Lzw
    };

    TiffWriter();
    ~TiffWriter();
    TiffWriter(const TiffWriter &) = delete;
    TiffWriter &operator=(const TiffWriter &) = delete;

    // Adds a page. 1-bit images are written as they are (white is told by their colour
    // table); 8-bit grey and palette images keep their depth; others become 8-bit RGB.
    // CCITT compression needs a 1-bit page and JPEG an RGB or grey one: other pairings
    // fall back to PackBits. Throws EImageError.
    void appendPage(const QImage &image, Compression compression);
    int pageCount() const { return m_pages; }

    // The file's bytes so far.
    QByteArray bytes() const;
    // Writes the file atomically; throws EImageError naming the path on failure.
    void save(const QString &path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_pages = 0;
};
