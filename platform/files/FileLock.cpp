#include "FileLock.h"

#include "AtomicFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString &file, int timeoutMs)
{
    const QString lockPath = file + QStringLiteral(".lock");
    auto fail = [&](const QString &reason) {
        m_error = lockPath + QStringLiteral(": ") + reason;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    };
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        fail(systemErrorText(errno));
        return;
    }
    // Polled rather than blocking, so that a holder that hangs costs a failure, not a frozen
    // program; the changes made under the lock take milliseconds.
    QElapsedTimer waited;
    waited.start();
    unsigned long pause = 50; // microseconds
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            fail(systemErrorText(errno));
            return;
        }
        if (waited.elapsed() >= timeoutMs) {
            fail(QStringLiteral("ほかのプログラムが使用中です"));
            return;
        }
        QThread::usleep(pause);
        pause = std::min(pause * 2, 2000UL);
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}
