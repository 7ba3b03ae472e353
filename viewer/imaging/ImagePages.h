#pragma once
// The pages of one image file, decoded one at a time when asked for: opening reads only
// the page count, so a large multi-page drawing shows its first page without decoding
// the others. TIFF goes through TiffFile, every other format through Qt's image readers
// (their frames are the pages). Only regular files are opened.

#include <QImage>
#include <QString>

#include <memory>

class PageRowSink;
class QFile;
class TiffFile;

class ImagePages
{
public:
    ImagePages();
    ~ImagePages();
    ImagePages(ImagePages &&) noexcept;
    ImagePages &operator=(ImagePages &&) noexcept;

    // Opens path; throws EImageError with the system's message when it cannot be read.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_pageCount > 0; }
    QString path() const { return m_path; }
    int pageCount() const { return m_pageCount; }
    // Decodes page index (0-based); throws EImageError. sink, when given, is told of the
    // page and its rows as they are decoded.
    QImage page(int index, PageRowSink *sink = nullptr);

private:
    QString m_path;
    int m_pageCount = 0;
    std::unique_ptr<QFile> m_file; // a TIFF file, open while its pages are read
    std::unique_ptr<TiffFile> m_tiff;
};
