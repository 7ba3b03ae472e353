// Writing a FAX order sheet of 100 lines (10 pages) to a PDF file, as the estimate and order
// screen does before showing it.
#include "OrderRepSheet.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void FaxOrderSheetOf100Lines(benchmark::State &state)
{
    TOrderRepData d;
    d.MC = QStringLiteral("T5");
    d.TokuCD = QStringLiteral("100001");
    d.TokuNM = QStringLiteral("株式会社見本機械");
    d.SysVer = 1520;
    for (int i = 0; i < 100; ++i)
        d.Parts << TOrderRepLine { QStringLiteral("PO-%1").arg(i), QStringLiteral("SFJ10-%1-M5-KC5").arg(100 + i),
            i + 1, i % 3 ? QString() : QStringLiteral("B") };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fax.pdf"));
    for (auto _ : state) {
        QString error;
        if (!BuildOrderRepDocument(d, QStringLiteral("0120-000-002")).write(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(FaxOrderSheetOf100Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
