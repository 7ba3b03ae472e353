// Opens one file in a Gravelle window fitted to 1280 x 1000 and shows it, then prints the
// process's peak memory before and after, in KB: "<before> <after>", or "refused" and the
// viewer's message. Run by the memory tests as a child, so that its peak is the viewer's own.
//   viewer_memory_probe <file> <settings file>

#include "ImageError.h"
#include "Main.h"
#include "ViewerDialogs.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <sys/resource.h>

namespace {

long peakKb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void show(TfrmMain &window, QImage &screen)
{
    QPainter p(&screen);
    window.view()->viewport()->render(&p);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: viewer_memory_probe <file> <settings file>\n");
        return 2;
    }
    ViewerDialogs::setTestMode(true);
    TfrmMain window({}, QString::fromLocal8Bit(argv[2]));
    window.resize(1280, 1000);
    window.show();
    QImage screen(window.view()->viewport()->size(), QImage::Format_RGB32);
    show(window, screen);
    const long before = peakKb();
    try {
        window.openFile(QString::fromLocal8Bit(argv[1]));
        show(window, screen);
    } catch (const EImageError &e) {
        std::printf("refused %s\n", e.message().toUtf8().constData());
        return 0;
    }
    std::printf("%ld %ld\n", before, peakKb());
    return 0;
}
