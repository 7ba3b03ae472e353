#include "RegularFile.h"

#include "ImageError.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw EImageError(QStringLiteral("画像ファイルを開けません。\r\n%1\r\n%2").arg(path, why));
}

} // namespace

void openRegularFile(QFile &file, const QString &path)
{
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting; the
    // type is then read from the open descriptor, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, QStringLiteral("通常のファイルではありません。"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(path, file.errorString());
    }
}
