// Writing a 50-line estimate (9 pages) to a PDF file, as the estimate screen does.
#include "SheetLayouts.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void EstimateOf50Lines(benchmark::State &state)
{
    TEstimateData d;
    d.ERNO = QStringLiteral("CPM26-000123");
    d.Company = QStringLiteral("株式会社テスト機械");
    for (int i = 0; i < 50; ++i) {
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
    const TSheetSettings s = TSheetSettings::load();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("estimate.pdf"));
    for (auto _ : state) {
        QString error;
        if (!BuildMitumoriDocument(d, s, QDate(2026, 12, 19)).write(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(EstimateOf50Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
