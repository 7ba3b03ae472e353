// Lookups in the catalogue tables, each reading its table anew as the system does.
// Run: build/bench/catalog/bench_catalog (median of the repetitions is reported).
#include "Cp932.h"
#include "QuarnPaths.h"
#include "Quarn_CalcMan.h"
#include "RuleTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A program folder whose TB_TYPE_INFO.ini has the given number of product rows.
class GrownTypeInfo
{
public:
    explicit GrownTypeInfo(int rows)
    {
        QDir().mkpath(m_dir.path() + "/quarndb");
        QByteArray text = Cp932::encode(QStringLiteral("; 型式情報（ベンチマーク用）\r\n[DATA]\r\n"));
        for (int i = 0; i < rows; ++i)
            text += Cp932::encode(QStringLiteral("T%1=%2,P\\T%1,\"商品名称 %1 プレート\"\r\n")
                                      .arg(i, 5, 10, QChar('0'))
                                      .arg(100 + i % 900));
        text += "[W9_OPT]\r\nTPA=\r\nHLA=\r\n";
        QFile f(m_dir.path() + "/quarndb/TB_TYPE_INFO.ini");
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString folder() const { return m_dir.path() + '/'; }

private:
    QTemporaryDir m_dir;
};

void BM_GetSinaName_10000Rows(benchmark::State &state)
{
    static const GrownTypeInfo table(10000);
    const QString code = QStringLiteral("T%1-SS400-T10").arg(int(state.range(0)), 5, 10, QChar('0'));
    for (auto _ : state) {
        const QString name = GetSinaName(code, table.folder());
        benchmark::DoNotOptimize(name);
        if (name.isEmpty())
            state.SkipWithError("product not found");
    }
}
// A product near the start, in the middle and in the last row of the table.
BENCHMARK(BM_GetSinaName_10000Rows)
    ->Arg(10)
    ->Arg(5000)
    ->Arg(9999)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_WeightOfACode(benchmark::State &state)
{
    QuarnPaths::setProgramFolder(QStringLiteral(QUARN_SAMPLE_DIR "/"));
    TQuarnWtCalc calc;
    for (auto _ : state) {
        const int grams = calc.Execute(QStringLiteral("SFS-S45C-D20-L200-E12-F30"));
        benchmark::DoNotOptimize(grams);
        if (grams <= 0)
            state.SkipWithError("no weight");
    }
}
BENCHMARK(BM_WeightOfACode)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
