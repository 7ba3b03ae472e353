// A part-design tab from the click until its page (the sample design page) is loaded: the first
// tab after the start, and the tabs after it. The program starts the web engine and a spare
// page once its main window is on screen; the user clicks a while later (modelled here as 1.5 s
// of the event loop). With QUARN_BENCH_COLD set, nothing is prepared: the first tab starts
// the engine itself, as before the spare page. Run each way in a process of its own:
//   build/bench/flash/bench_designtab
//   QUARN_BENCH_COLD=1 build/bench/flash/bench_designtab

#include "QuarnPaths.h"
#include "QuarnWebEngine.h"
#include "QuarnWebView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {

const QString Page = QStringLiteral(QUARN_SAMPLE_DIR "/vask/VASK.html");

void serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool openTab(std::vector<std::unique_ptr<QuarnWebView>> &tabs)
{
    auto view = std::make_unique<QuarnWebView>();
    view->resize(1000, 700);
    view->show();
    view->navigate(Page);
    const bool loaded = view->waitLoaded(30000);
    tabs.push_back(std::move(view));
    return loaded;
}

std::vector<std::unique_ptr<QuarnWebView>> g_tabs;

void BM_FirstDesignTab(benchmark::State &state)
{
    for (auto _ : state)
        if (!openTab(g_tabs))
            state.SkipWithError("the page did not load");
}
BENCHMARK(BM_FirstDesignTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Each further tab is clicked a second after the one before.
void BM_NextDesignTab(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        serve(1000);
        state.ResumeTiming();
        if (!openTab(g_tabs))
            state.SkipWithError("the page did not load");
    }
}
BENCHMARK(BM_NextDesignTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quarn-bench-XXXXXX"));
    for (const char *v : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(v, home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuarnWebEngine::prepare(geteuid() == 0 ? QStringList { QStringLiteral("--disable-gpu") } : QStringList {});
    QApplication app(argc, argv);
    QuarnPaths::setProgramFolder(QStringLiteral(QUARN_SAMPLE_DIR));
    if (!qEnvironmentVariableIsSet("QUARN_BENCH_COLD")) {
        QuarnWebView::prepareSparePage();
        serve(1500);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_tabs.clear();
    return 0;
}
