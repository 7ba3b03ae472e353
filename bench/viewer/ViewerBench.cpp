// Opening an A0 drawing at 400 dpi (Group 4) and showing its first page fitted to the
// window, side by side with libtiff alone decoding the same page strip by strip.

#include "DisplayScaler.h"
#include "Main.h"
#include "MonoReduction.h"
#include "PageReduction.h"
#include "TiffFile.h"

#include <QApplication>
#include <QEvent>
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

// The same on a processor without the vector instructions the reduction uses where it can
// (the popcount of eight words at once): the plain code alone.
void GravelleOpensAndShowsThePageWithThePlainReduction(benchmark::State &state)
{
    MonoReduction::allowVectorCode(false);
    GravelleOpensAndShowsThePageFittedToTheWindow(state);
    MonoReduction::allowVectorCode(true);
}
BENCHMARK(GravelleOpensAndShowsThePageWithThePlainReduction)->Unit(benchmark::kMillisecond);

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The same with the window's own paint as the showing, as a user sees it: opening
// processes the window's pending events, so the page is painted once before openFile
// returns (the counter shows it), and the render above repeats that paint.
void GravelleOpensAndPaintsThePageFittedToTheWindow(benchmark::State &state)
{
    TfrmMain window({}, QStringLiteral("/dev/null"));
    window.resize(1280, 1000);
    window.show();
    PaintCounter counter;
    window.view()->viewport()->installEventFilter(&counter);
    for (auto _ : state)
        window.openFile(QString::fromLatin1(kDrawing));
    state.counters["paints per open"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(GravelleOpensAndPaintsThePageFittedToTheWindow)->Unit(benchmark::kMillisecond);

// The two parts of the above, each alone: decoding into the page image, and reducing the
// page to the window's size.
void GravelleDecodesThePage(benchmark::State &state)
{
    for (auto _ : state) {
        TiffFile tiff(QString::fromLatin1(kDrawing));
        const QImage page = tiff.readPage(0);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(GravelleDecodesThePage)->Unit(benchmark::kMillisecond);

void GravelleReducesThePageToTheWindow(benchmark::State &state)
{
    const QImage page = TiffFile(QString::fromLatin1(kDrawing)).readPage(0);
    for (auto _ : state) {
        const QImage shown = DisplayScaler::scaled(page, QSize(1264, 1787), true);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(GravelleReducesThePageToTheWindow)->Unit(benchmark::kMillisecond);

// The reduction alone as the window makes it: into the target of the page shown before.
void GravelleReducesThePageIntoTheLastTarget(benchmark::State &state)
{
    const QImage page = TiffFile(QString::fromLatin1(kDrawing)).readPage(0);
    QImage spare;
    for (auto _ : state) {
        const auto reduction = PageReduction::make(page, QSize(1264, 1787), true, std::move(spare));
        reduction->makeRows(0, reduction->size().height());
        benchmark::DoNotOptimize(reduction->image().constBits());
        spare = reduction->takeImage();
    }
}
BENCHMARK(GravelleReducesThePageIntoTheLastTarget)->Unit(benchmark::kMillisecond);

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
