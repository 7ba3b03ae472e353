// QuarnW from its start as a process until its main window is first shown, beside an empty Qt
// window, both as whole processes in one run (lower is better; the ratio is ours/peer). QuarnW
// runs from the assembled program folder in a temporary home (offline, no version check) with
// QUARN_QUIT_WHEN_SHOWN, which ends it once the window has been painted.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QProcessEnvironment g_env;

void prepareHome(const QString &base)
{
    g_env = QProcessEnvironment::systemEnvironment();
    const char *vars[][2] = { { "HOME", "" }, { "XDG_CONFIG_HOME", "/.config" }, { "XDG_DATA_HOME", "/.local/share" },
        { "XDG_CACHE_HOME", "/.cache" }, { "XDG_RUNTIME_DIR", "/runtime" } };
    for (const auto &v : vars) {
        QDir().mkpath(base + QLatin1String(v[1]));
        g_env.insert(QLatin1String(v[0]), base + QLatin1String(v[1]));
    }
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    g_env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    g_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    g_env.insert(QStringLiteral("QUARN_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    const QString user = base + QStringLiteral("/.local/share/KORVEL CORP/QuarnW");
    QDir().mkpath(user);
    QFile ini(user + QStringLiteral("/QuarnW.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[SETTING]\r\nVerCheck=0\r\nOFFLine=1\r\nMOVE_DONE=1\r\nPDF_CATALOG_MES_DISP_VER=0\r\n");
}

void runUntilShown(benchmark::State &state, const QString &program)
{
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(g_env);
        p.setProgram(program);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start();
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not end by itself once shown");
            return;
        }
    }
}

void BM_EmptyQtWindowShown(benchmark::State &state) { runUntilShown(state, QStringLiteral(QUARN_EMPTY_WINDOW)); }
BENCHMARK(BM_EmptyQtWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_EmptyQtWindowWithWebEngineLibsShown(benchmark::State &state)
{
    runUntilShown(state, QStringLiteral(QUARN_EMPTY_WINDOW_WEBENGINE_LIBS));
}
BENCHMARK(BM_EmptyQtWindowWithWebEngineLibsShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_QuarnWMainWindowShown(benchmark::State &state)
{
    runUntilShown(state, QStringLiteral(QUARN_PROGRAM_DIR "/QuarnW"));
}
BENCHMARK(BM_QuarnWMainWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quarn-bench-XXXXXX"));
    prepareHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
