// Writing an estimate of 50, 500, 5,000 and 10,000 lines (six a page) to a PDF file, as the
// estimate screen does. per_page (time per page, with its unit) must stay flat as it grows.
#include "SheetLayouts.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static TEstimateData estimateOf(int lines)
{
    // Names and codes differ from line to line because the index goes into them, so no two lines
    // of the estimate are the same.
    TEstimateData d;
    d.ERNO = QStringLiteral("CPM26-000123");
    d.Company = QStringLiteral("株式会社テスト機械");
    for (int i = 0; i < lines; ++i) {
        TEstimateLine l;
        l.ChuNO = QStringLiteral("ORD-%1").arg(i);
        l.SinaNm = QStringLiteral("プレート");
        l.SinaCD = QStringLiteral("KZPLT-A%1-B20-C30").arg(i);
        l.Suryo = 2;
        l.Urine = (i % 5 == 0 ? 0 : 1200) * 10000LL;
        l.Stoke = QStringLiteral("S");
        l.Nouki = 3;
        d.lines << l;
    }
    return d;
}

static void Estimate(benchmark::State &state)
{
    const int lines = int(state.range(0));
    // Data, settings and path are prepared before the loop, so the timing covers only building the
    // document and writing it. Each pass writes to the same path.
    const TEstimateData d = estimateOf(lines);
    const TSheetSettings s = TSheetSettings::load();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("estimate.pdf"));
    for (auto _ : state) {
        QString error;
        if (!BuildMitumoriDocument(d, s, QDate(2026, 12, 19)).write(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    const int pages = EstimatePageCount(lines);
    state.counters["pages"] = pages;
    // The rate flag gives pages times iterations over elapsed time, and kInvert turns that into
    // time per page: 10 pages written in 2 s are 5 pages/s, shown as 0.2 s.
    state.counters["per_page"]
        = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Estimate)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must be
    // set first for the run to need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
