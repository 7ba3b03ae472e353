#pragma once
// The registry of graphic formats the viewer reads and writes, by file-name extension,
// and saving an image (or the pages of a multi-page TIFF) with the compression its colour
// format calls for.

#include "TiffWriter.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

enum class ColorFormat
{
    BlackWhite,
    Palette,
    Gray,
    TrueColor
};

namespace GraphicFormats {

ColorFormat colorFormat(const QImage &image);

// Black and white: CCITT Group 3 one-dimensional; true colour: JPEG; others: PackBits.
TiffWriter::Compression tiffCompression(const QImage &image);

// Lower-case extensions without the dot.
QStringList readableExtensions();
QStringList writableExtensions();
bool isReadable(const QString &path);
bool isTiff(const QString &path);

// Name filters for the open and save dialogs ("TIFF (*.tif *.tiff)" ...), the first one
// offering every readable format at once.
QStringList openFilters();
QStringList saveFilters();

// Saves pages to path (atomically). A TIFF gets every page, each with the compression of
// its colour format; other formats get the first page only. Throws EImageError.
void save(const QString &path, const QList<QImage> &pages);

} // namespace GraphicFormats
