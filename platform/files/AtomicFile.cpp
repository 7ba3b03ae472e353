#include "AtomicFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString systemErrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

int writeAllTo(int fd, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0)
            written += n;
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // The bytes go straight to the temporary's descriptor and are synced here, so that a full
    // disk is reported with the system's reason (Qt's own write says "Unknown error"), and a
    // short write never gets committed.
    int err = writeAllTo(f.handle(), bytes);
    if (err == 0 && ::fsync(f.handle()) != 0)
        err = errno;
    if (err != 0)
        return fail(systemErrorText(err));
    if (!f.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}
