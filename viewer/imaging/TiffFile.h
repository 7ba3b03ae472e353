#pragma once
// Reading TIFF files through libtiff. Callers see Qt types only: the page count (read
// from the directory chain without decoding anything) and one page at a time as a
// QImage. Black-and-white pages stay 1 bit per pixel (QImage::Format_Mono with a two-entry
// colour table), so an A0 drawing at 400 dpi costs 31 MB, not a gigabyte.

#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

class TiffFile
{
public:
    // True when the bytes start like a TIFF (classic or BigTIFF, either byte order).
    static bool hasSignature(const QByteArray &head);

    // Opens the file for reading; throws EImageError naming the file when it is not a TIFF
    // or its first directory is damaged.
    explicit TiffFile(const QString &path);
    // Reads from an open device (kept by the caller while this object lives); name is
    // used in messages.
    TiffFile(QIODevice *device, const QString &name);
    ~TiffFile();
    TiffFile(const TiffFile &) = delete;
    TiffFile &operator=(const TiffFile &) = delete;

    int pageCount() const;
    // Compression tag of a page (libtiff's COMPRESSION_* value).
    int compression(int index);
    // Decodes one page (0-based); throws EImageError on damaged data or a page too large.
    QImage readPage(int index);

    // Largest decoded page in bytes; pages above it are refused with a message.
    static void setMemoryLimit(qint64 bytes);
    static qint64 memoryLimit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
