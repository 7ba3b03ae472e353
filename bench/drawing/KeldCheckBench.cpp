// Runs KeldCheck on a good code and, side by side, the bare check script through php on
// the same job: the difference is what the console program adds (its start, the job
// reading, the pipe and the decision).

#include "KeldTestRoot.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<KeldTestRoot> install;
    QString job;
};

Setup &setup()
{
    static Setup s = [] {
        Setup x;
        x.install = std::make_unique<KeldTestRoot>(x.dir.path());
        x.job = x.install->writeJob(
            QStringLiteral("Print.Dat"), x.install->jobLines(QStringLiteral("PLH-SS400-T10-A100-B50-D10")));
        return x;
    }();
    return s;
}

void runOnce(benchmark::State &state, const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        state.SkipWithError("the run failed");
        return;
    }
    p.readAll();
}

void KeldCheckGoodCode(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        runOnce(state, s.install->programDir + QStringLiteral("KeldCheck"), { QStringLiteral("/C"), s.job });
}

void BarePhpCheckScript(benchmark::State &state)
{
    Setup &s = setup();
    const QStringList args { QStringLiteral("-d"), QStringLiteral("max_execution_time=120"), QStringLiteral("-q"),
        s.install->programDir + QStringLiteral("pdf_check.php"), QStringLiteral("FLAG=") + s.job,
        QStringLiteral("BARCODE=-") };
    for (auto _ : state)
        runOnce(state, QStringLiteral("php"), args);
}

} // namespace

BENCHMARK(BarePhpCheckScript)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(KeldCheckGoodCode)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
