#pragma once
// The viewer's test images (made by tests/data/viewer/make_fixtures.sh at build time).

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline QString fixture(const QString &name) { return QStringLiteral(VIEWER_FIXTURES "/") + name; }

// Skips the test when the outside tools were missing at build time.
#define REQUIRE_FIXTURES()                                                                                             \
    do {                                                                                                               \
        if (!QFile::exists(fixture(QStringLiteral("stamp"))))                                                          \
            GTEST_SKIP() << "ImageMagick, libtiff-tools or netpbm were not installed when the test images were made";  \
    } while (false)

// Where two images first differ, compared in 8-bit RGB; empty when they are the same.
inline std::string firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    const QImage ra = a.convertToFormat(QImage::Format_RGB888), rb = b.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < ra.height(); ++y) {
        if (std::memcmp(ra.constScanLine(y), rb.constScanLine(y), size_t(ra.width()) * 3) == 0)
            continue;
        for (int x = 0; x < ra.width(); ++x)
            if (ra.pixel(x, y) != rb.pixel(x, y))
                return QStringLiteral("at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(ra.pixel(x, y), 0, 16)
                    .arg(rb.pixel(x, y), 0, 16)
                    .toStdString();
    }
    return {};
}

inline bool samePixels(const QImage &a, const QImage &b) { return firstDifference(a, b).empty(); }

// A page as ImageMagick decodes it (index is the 0-based page).
inline QImage decodedByImageMagick(const QString &path, int index)
{
    QProcess p;
    p.start(QStringLiteral("convert"),
        { QStringLiteral("%1[%2]").arg(path).arg(index), QStringLiteral("-depth"), QStringLiteral("8"),
            QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("ppm:-") });
    p.waitForFinished(60000);
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PPM");
    return image;
}

// libtiff's own account of a file: how many pages and each page's compression scheme.
inline QStringList tiffinfoCompressions(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("tiffinfo"), { path });
    p.waitForFinished(60000);
    QStringList out;
    for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QLatin1String("Compression Scheme:")))
            out << line.section(QLatin1Char(':'), 1).trimmed();
    return out;
}

// A FIFO named like a drawing. Should a reader wait on it for more than a few seconds, a
// writer opens and closes it, so a reader that blocks makes its test fail, not hang.
class TestFifo
{
public:
    explicit TestFifo(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_thread = std::thread([this] {
            for (int i = 0; i < 50 && !m_stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~TestFifo()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.constData());
    }
    bool made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
