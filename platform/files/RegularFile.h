#pragma once
// Opening a file for reading only when it is a regular file. A FIFO, a device or a socket
// named like a document would block the reader for ever or stream without end; it is refused
// before anything is read. The check and the open are one step (the descriptor is opened without
// blocking and then examined), so a file swapped for a FIFO in between is refused as well.

#include <QFile>
#include <QString>

enum class RegularFileOpen
{
    Opened,
    Missing, // no such file (or a dangling link)
    NotRegular, // a folder, FIFO, device or socket
    Failed // exists but cannot be opened (permissions, I/O); error says why
};

// Opens file (not yet open) for reading when path names a regular file; error (when given)
// receives the system's reason when it cannot be opened.
RegularFileOpen openRegularFile(QFile &file, const QString &path, QString *error = nullptr);
