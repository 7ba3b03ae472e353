// A batch of 999 codes that all fail a rule check before the drawing program: the rule checks
// alone, and the whole batch run of the check tab offscreen (list, progress, results). No
// process is started for such codes.

#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "RakuRakuCheck.h"
#include "UnitRakuRaku.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// Unavailable shapes, discontinued materials and options, a code without a type.
QStringList failingCodes()
{
    QStringList codes;
    for (int i = 0; codes.size() < RakuMaxCodes; ++i) {
        switch (i % 4) {
        case 0:
            codes << QStringLiteral("PLX-SS400-T10-A%1").arg(i);
            break;
        case 1:
            codes << QStringLiteral("PLA-SS41-T10-A%1").arg(i);
            break;
        case 2:
            codes << QStringLiteral("SFS-S45C-D10-L%1-KC").arg(i);
            break;
        default:
            codes << QStringLiteral("-SS400-%1").arg(i);
            break;
        }
    }
    return codes;
}

void BM_PreCheck999(benchmark::State &state)
{
    const QStringList codes = failingCodes();
    const QString folder = QStringLiteral(QUARN_SAMPLE_DIR "/");
    for (auto _ : state) {
        int failed = 0;
        for (const QString &code : codes)
            failed += RakuPreCheck(code, folder).isEmpty() ? 0 : 1;
        if (failed != RakuMaxCodes)
            state.SkipWithError("a code passed the rules");
        benchmark::DoNotOptimize(failed);
    }
}
BENCHMARK(BM_PreCheck999)->Unit(benchmark::kMillisecond);

void BM_BatchRun999(benchmark::State &state)
{
    QuarnPaths::setProgramFolder(QStringLiteral(QUARN_SAMPLE_DIR "/"));
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TfrmRakuRaku form;
    form.show();
    QGuiApplication::clipboard()->setText(failingCodes().join(QStringLiteral("\r\n")));
    auto *list = form.findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    auto *start = form.findChild<QPushButton *>(QStringLiteral("btnStartCheck"));
    for (auto _ : state) {
        state.PauseTiming();
        form.findChild<QPushButton *>(QStringLiteral("btnClip"))->click();
        TQuarnMessageDlg::clearShownTexts();
        state.ResumeTiming();
        start->click();
        if (list->topLevelItemCount() != RakuMaxCodes
            || list->topLevelItem(RakuMaxCodes - 1)->text(1) != QStringLiteral("×"))
            state.SkipWithError("the batch did not check every code");
    }
    TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
}
BENCHMARK(BM_BatchRun999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user folder of the run is a throw-away one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
