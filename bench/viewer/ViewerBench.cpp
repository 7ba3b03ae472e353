// Opening an A0 drawing at 400 dpi (Group 4) and showing its first page fitted to the
// window, side by side with libtiff alone decoding the same page strip by strip.

#include "Main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <vector>

namespace {

const char *const kDrawing = VIEWER_A0;

void LibtiffAloneDecodesThePage(benchmark::State &state)
{
    for (auto _ : state) {
        TIFF *tif = TIFFOpen(kDrawing, "r");
        if (!tif) {
            state.SkipWithError("no A0 drawing (make the viewer's test images first)");
            return;
        }
        std::vector<unsigned char> strip(size_t(TIFFStripSize(tif)));
        tmsize_t total = 0;
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            total += TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
        benchmark::DoNotOptimize(total);
        TIFFClose(tif);
    }
}
BENCHMARK(LibtiffAloneDecodesThePage)->Unit(benchmark::kMillisecond);

void GravelleOpensAndShowsThePageFittedToTheWindow(benchmark::State &state)
{
    TfrmMain window({}, QStringLiteral("/dev/null"));
    window.resize(1280, 1000);
    window.show();
    QImage screen(window.view()->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window.openFile(QString::fromLatin1(kDrawing));
        QPainter p(&screen);
        window.view()->viewport()->render(&p);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["zoom %"] = window.view()->zoom();
}
BENCHMARK(GravelleOpensAndShowsThePageFittedToTheWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
#include "DisplayScaler.h"
#include "TiffFile.h"
namespace {
void TmpRead(benchmark::State &state)
{
    for (auto _ : state) {
        TiffFile t(QString::fromLatin1(kDrawing));
        QImage i = t.readPage(0);
        benchmark::DoNotOptimize(i.constBits());
    }
}
BENCHMARK(TmpRead)->Unit(benchmark::kMillisecond);
void TmpReduce(benchmark::State &state)
{
    TiffFile t(QString::fromLatin1(kDrawing));
    QImage i = t.readPage(0);
    for (auto _ : state) {
        QImage r = DisplayScaler::scaled(i, QSize(1250, 1767), true);
        benchmark::DoNotOptimize(r.constBits());
    }
}
BENCHMARK(TmpReduce)->Unit(benchmark::kMillisecond);
}
