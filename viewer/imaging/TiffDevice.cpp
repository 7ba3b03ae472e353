/*
 * Bridges libtiff's client callbacks to a QIODevice. openTiffDevice passes the device as the
 * opaque handle, and the callbacks that touch it cast it back, so both sides share the device's
 * one position. Errors go through onError into the caller's string, while warnings are dropped.
 */
#include "TiffDevice.h"

#include <QBuffer>

#include <cstdarg>
#include <cstdio>

namespace {

tmsize_t readProc(thandle_t h, void *buf, tmsize_t size)
{
    return static_cast<QIODevice *>(h)->read(static_cast<char *>(buf), size);
}

// A device open only for reading reports 0 bytes written, which libtiff takes as a failed write.
tmsize_t writeProc(thandle_t h, void *buf, tmsize_t size)
{
    auto *dev = static_cast<QIODevice *>(h);
    return dev->isWritable() ? dev->write(static_cast<const char *>(buf), size) : 0;
}

toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    auto *dev = static_cast<QIODevice *>(h);
    // Backward moves arrive as huge unsigned offsets, and the cast makes them negative again: 2^64
    // - 4 with SEEK_CUR at position 10 becomes 6.
    qint64 pos = qint64(off);
    if (whence == SEEK_CUR)
        pos += dev->pos();
    else if (whence == SEEK_END)
        pos += dev->size();
    if (pos < 0)
        return toff_t(-1);
    // Position 100 in a writable 80-byte QBuffer grows it to 100 bytes before the seek.
    if (pos > dev->size()) {
        auto *buffer = qobject_cast<QBuffer *>(dev);
        if (!dev->isWritable() || !buffer)
            return toff_t(-1); // a damaged offset; libtiff reports it
        buffer->buffer().resize(pos);
    }
    return dev->seek(pos) ? toff_t(dev->pos()) : toff_t(-1);
}

// The caller owns the device, so TIFFClose leaves it open.
int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t h) { return toff_t(static_cast<QIODevice *>(h)->size()); }

int mapProc(thandle_t, void **, toff_t *) { return 0; }

void unmapProc(thandle_t, void *, toff_t) { }

int onError(TIFF *, void *user, const char *module, const char *fmt, va_list ap)
{
    auto *first = static_cast<QString *>(user);
    if (!first->isEmpty()) // the first complaint names the cause
        return 1;
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    *first = QString::fromLocal8Bit(text);
    if (module && *module)
        *first = QString::fromLocal8Bit(module) + QStringLiteral(": ") + *first;
    // Nonzero keeps libtiff from passing the message on to its global handler.
    return 1;
}

int onWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1; // unknown tags and the like do not stop a drawing from showing
}

} // namespace

TIFF *openTiffDevice(QIODevice *device, const QString &name, const char *mode, QString *firstError, qint64 maxAlloc)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, &onError, firstError);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, &onWarning, nullptr);
    if (maxAlloc > 0)
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(maxAlloc));
    const QByteArray n = name.toLocal8Bit();
    // "m": no memory mapping; everything goes through the procedures above.
    const QByteArray m = QByteArray(mode) + 'm';
    TIFF *tif = TIFFClientOpenExt(n.constData(), m.constData(), device, readProc, writeProc, seekProc, closeProc,
        sizeProc, mapProc, unmapProc, opts);
    // The handle has its own copy of the options by now.
    TIFFOpenOptionsFree(opts);
    return tif;
}
