/*
 * Opens a path without blocking, checks the descriptor with fstat, and hands it to the QFile only
 * for a regular file.
 */
#include "RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileOpen openRegularFile(QFile &file, const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, as later calls may change errno.
        const int e = errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(e));
        return e == ENOENT || e == ENOTDIR ? RegularFileOpen::Missing : RegularFileOpen::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // A failed fstat ends here too, and error stays unset.
        return RegularFileOpen::NotRegular;
    }
    // Non-blocking mode served only the open; reads go back to normal.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file.errorString();
        ::close(fd);
        return RegularFileOpen::Failed;
    }
    return RegularFileOpen::Opened;
}
