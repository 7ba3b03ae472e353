// Page requests of the sample design page answered by the bridge, through the web engine.
#include "PageHost.h"
#include "QuarnPaths.h"
#include "QuarnWebEngine.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

const QString Sample = QStringLiteral(QUARN_SAMPLE_DIR);
PageHost *host = nullptr;

void roundTrip(benchmark::State &state, const char *fname, const char *params)
{
    const QString call = QStringLiteral("window.__a = undefined; VaskFlash.request('%1', %2, function (a) { window.__a = !!a; });")
                             .arg(QString::fromLatin1(fname), QString::fromLatin1(params));
    for (auto _ : state) {
        host->js(call);
        if (!host->waitFor(QStringLiteral("window.__a !== undefined"), 5000) || !host->js(QStringLiteral("window.__a")).toBool()) {
            state.SkipWithError("no answer");
            break;
        }
    }
}

void InitialParameters(benchmark::State &state) { roundTrip(state, "VASK_GetInitParam", "{}"); }
void Weight(benchmark::State &state) { roundTrip(state, "VASK_CalcWeight", "{sinacd: 'PLA-SS400-T10-A100-B50'}"); }
void TypeInformation(benchmark::State &state) { roundTrip(state, "VASK_GetTypeInfo", "{mirvcd: 'PLA-SS400'}"); }
void PartShapeFile(benchmark::State &state) { roundTrip(state, "VASK_GetB64File", "{filepath: '../select-parts/P/PLA/parts_PLA.xml'}"); }

} // namespace

BENCHMARK(InitialParameters)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Weight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TypeInformation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PartShapeFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList extra;
    if (geteuid() == 0)
        extra << QStringLiteral("--disable-gpu");
    QuarnWebEngine::prepare(extra);
    QApplication app(argc, argv);
    QuarnPaths::setProgramFolder(Sample);
    PageHost page(Sample);
    host = &page;
    page.pollMs = 1;
    if (!page.open(Sample + QStringLiteral("/vask/VASK.html")) || !page.waitFor(QStringLiteral("VaskPage.page.init !== undefined")))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
