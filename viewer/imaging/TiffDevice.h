#pragma once
// libtiff over a QIODevice: the read, write, seek and size procedures, and the first error
// libtiff reports for a handle kept as text. Shared by TiffFile and TiffWriter.

#include <QString>

#include <tiffio.h>

class QIODevice;

// Opens device with libtiff's mode ("r" or "w"); errors go to *firstError (which must
// outlive the handle). Returns null on failure. A writable device that is a QBuffer may
// be seeked past its end, as libtiff does while writing.
TIFF *openTiffDevice(QIODevice *device, const QString &name, const char *mode, QString *firstError, qint64 maxAlloc);
