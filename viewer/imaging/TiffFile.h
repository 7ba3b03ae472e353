#pragma once
// Reading TIFF files through libtiff. Callers see Qt types only: the page count (read
// from the directory chain without decoding anything) and one page at a time as a
// QImage. Black-and-white pages stay 1 bit per pixel (QImage::Format_Mono with a two-entry
// colour table), so an A0 drawing at 400 dpi costs 31 MB, not a gigabyte; 8-bit grey and
// palette pages stay 8 bits. Rows are decoded straight into the page; the memory limit
// counts the page and every buffer beside it.

#include <QImage>
#include <QString>

#include <memory>

class PageRowSink;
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
    // sink, when given, is told of the page and of its rows as they are decoded.
    QImage readPage(int index, PageRowSink *sink = nullptr);
    // The memory the last page read took at most: the page, libtiff's buffers for the
    // compressed data and the codec, and any strip, tile or colour buffer.
    qint64 lastPageBytes() const;

    // The most memory one page may take, all buffers counted; pages above it are refused
    // with a message naming their size.
    static void setMemoryLimit(qint64 bytes);
    static qint64 memoryLimit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
