// Start-up of QuarnW's windows: the data module made and the main window shown with its
// top-menu page, in a temporary home on the sample installation, offscreen. The web engine is
// not started by the show: its pages load right after, when the event loop first runs; the
// second benchmark includes that first page load.

#include "MemIniFile.h"
#include "QuarnAppContext.h"
#include "QuarnMain.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWebEngine.h"
#include "QuarnWebView.h"
#include "QuarnwMainWindowFactory.h"
#include "TopMenu.h"
#include "UnitCommDataM.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {

void prepareHome(const QString &base)
{
    const char *vars[][2] = { { "HOME", "" }, { "XDG_CONFIG_HOME", "/.config" }, { "XDG_DATA_HOME", "/.local/share" },
        { "XDG_CACHE_HOME", "/.cache" }, { "XDG_RUNTIME_DIR", "/runtime" } };
    for (const auto &v : vars) {
        QDir().mkpath(base + QLatin1String(v[1]));
        qputenv(v[0], (base + QLatin1String(v[1])).toLocal8Bit());
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Offline, no version check: the start makes no connection.
void writeSettings()
{
    MemIniFile ini(QuarnPaths::userFolder() + QStringLiteral("QuarnW.ini"));
    ini.writeBool(QStringLiteral("SETTING"), QStringLiteral("VerCheck"), false);
    ini.writeBool(QStringLiteral("SETTING"), QStringLiteral("OFFLine"), true);
    ini.writeBool(QStringLiteral("SETTING"), QStringLiteral("MOVE_DONE"), true);
    ini.writeBool(QStringLiteral("SETTING"), QStringLiteral("PDF_CATALOG_MES_DISP_VER"), false);
    ini.updateFile();
}

void BM_DataModuleAndMainWindowShown(benchmark::State &state)
{
    int engineStartedByShow = 0;
    for (auto _ : state) {
        CommDataM = new TCommDataM;
        std::unique_ptr<QWidget> main(CreateQuarnwMainWindow());
        main->show();
        engineStartedByShow += QuarnWebEngine::isStarted() ? 1 : 0;
        state.PauseTiming();
        main.reset();
        delete CommDataM;
        CommDataM = nullptr;
        state.ResumeTiming();
    }
    state.counters["engine_started_by_show"] = engineStartedByShow;
}
BENCHMARK(BM_DataModuleAndMainWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The main window alone, the data module made beforehand.
void BM_MainWindowShown(benchmark::State &state)
{
    CommDataM = new TCommDataM;
    for (auto _ : state) {
        std::unique_ptr<QWidget> main(CreateQuarnwMainWindow());
        main->show();
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
    delete CommDataM;
    CommDataM = nullptr;
}
BENCHMARK(BM_MainWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A fresh user, who is asked to sign up 100 ms after the show: the wizard is answered at once
// (cancelled), as a person would later, so that the page load is what is measured.
void BM_MainWindowUntilPartsListLoaded(benchmark::State &state)
{
    int signUpAsked = 0;
    for (auto _ : state) {
        CommDataM = new TCommDataM;
        std::unique_ptr<QWidget> main(CreateQuarnwMainWindow());
        TQuarnAppContext::instance()->showSignUp = [&signUpAsked](QWidget *, int, const QString &, const QString &) {
            ++signUpAsked;
            return false;
        };
        main->show();
        QuarnWebView *parts = static_cast<TfrmQuarnwMain *>(main.get())->topMenu()->PartsListBrowser;
        while (!parts->hasView())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        parts->waitLoaded(30000);
        state.PauseTiming();
        main.reset();
        delete CommDataM;
        CommDataM = nullptr;
        state.ResumeTiming();
    }
    state.counters["sign_up_asked"] = signUpAsked;
}
BENCHMARK(BM_MainWindowUntilPartsListLoaded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quarn-bench-XXXXXX"));
    prepareHome(home.path());
    QuarnWebEngine::prepare(geteuid() == 0 ? QStringList { QStringLiteral("--disable-gpu") } : QStringList {});
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("アプリ版Quarn"));
    QuarnPaths::setProgramFolder(QStringLiteral(QUARN_SAMPLE_DIR));
    writeSettings();
    TQuarnMessageDlg::setDefaultAnswer(cmrNo); // no box may wait for a person
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
