// Page requests of the sample design page answered by the bridge, through the web engine, beside
// their peers in the same page: the bare polling by which the bench sees an answer (one script
// sets the flag, one look finds it), a bare script call of the program seen the same way, and
// the page's message alone until the program has it. The counters split a round trip: the
// message reaches the program (to_program_ms), the answer's script call is made (answered_ms).
// The page sends each message by a navigation of a new hidden frame: most of a round trip is
// that navigation in the engine (PageMessageOnly), which the program cannot shorten.
#include "PageHost.h"
#include "QuarnPaths.h"
#include "QuarnWebEngine.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

const QString Sample = QStringLiteral(QUARN_SAMPLE_DIR);
PageHost *host = nullptr;
QElapsedTimer g_clock;
qint64 g_toProgram = 0, g_answered = 0;

void roundTrip(benchmark::State &state, const char *fname, const char *params)
{
    const QString call
        = QStringLiteral("window.__a = undefined; VaskFlash.request('%1', %2, function (a) { window.__a = !!a; });")
              .arg(QString::fromLatin1(fname), QString::fromLatin1(params));
    qint64 toProgram = 0, answered = 0, n = 0;
    for (auto _ : state) {
        // The page removes each message's frame 2 s after it; a user's requests come seconds
        // apart, so frames of earlier requests are gone (in a tight loop they would pile up
        // by the hundred and slow every new one).
        state.PauseTiming();
        host->js(QStringLiteral("document.querySelectorAll('iframe').forEach(function (f) { f.remove(); })"));
        state.ResumeTiming();
        g_clock.start();
        host->js(call);
        if (!host->waitFor(QStringLiteral("window.__a !== undefined"), 5000)
            || !host->js(QStringLiteral("window.__a")).toBool()) {
            state.SkipWithError("no answer");
            break;
        }
        toProgram += g_toProgram;
        answered += g_answered;
        ++n;
    }
    if (n) {
        state.counters["to_program_ms"] = double(toProgram) / n / 1e6;
        state.counters["answered_ms"] = double(answered) / n / 1e6;
    }
}

void Polling(benchmark::State &state)
{
    for (auto _ : state) {
        host->js(QStringLiteral("window.__a = true"));
        host->waitFor(QStringLiteral("window.__a !== undefined"), 5000);
    }
}

void ScriptCall(benchmark::State &state)
{
    for (auto _ : state) {
        host->js(QStringLiteral("window.__a = undefined"));
        host->view.runScript(QStringLiteral("window.__a = true;"));
        host->waitFor(QStringLiteral("window.__a !== undefined"), 5000);
    }
}

void PageMessageOnly(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        host->js(QStringLiteral("document.querySelectorAll('iframe').forEach(function (f) { f.remove(); })"));
        state.ResumeTiming();
        const int before = host->flashNavigations;
        host->js(QStringLiteral("VaskFlash.send('<x/>')"));
        while (host->flashNavigations == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void InitialParameters(benchmark::State &state) { roundTrip(state, "VASK_GetInitParam", "{}"); }
void Weight(benchmark::State &state) { roundTrip(state, "VASK_CalcWeight", "{sinacd: 'PLA-SS400-T10-A100-B50'}"); }
void TypeInformation(benchmark::State &state) { roundTrip(state, "VASK_GetTypeInfo", "{mirvcd: 'PLA-SS400'}"); }
void PartShapeFile(benchmark::State &state)
{
    roundTrip(state, "VASK_GetB64File", "{filepath: '../select-parts/P/PLA/parts_PLA.xml'}");
}

} // namespace

BENCHMARK(Polling)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ScriptCall)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PageMessageOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
    QObject::connect(&page.view, &QuarnWebView::navigationStarting,
        [](const QUrl &, bool *) { g_toProgram = g_clock.nsecsElapsed(); });
    const auto answer = page.channel.onRequest;
    page.channel.onRequest = [answer](TFlashData &data) {
        answer(data);
        g_answered = g_clock.nsecsElapsed();
    };
    if (!page.open(Sample + QStringLiteral("/vask/VASK.html"))
        || !page.waitFor(QStringLiteral("VaskPage.page.init !== undefined")))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
