// A price request of 100 parts as the program sends it: the estimate number from the
// sequence, one batch of 100 inserts, then the read-back of the rows the server filled,
// every column the reader takes. Runs on a fresh copy of the sample database.

#include <OstrelInf.h>
#include <OstrelServer.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each pass takes a new estimate number, inserts 100 rows under it and reads back just those.
// Nothing is deleted, so the table grows by 100 rows a pass, and the filter on ERNO keeps the
// read-back at the same size.
void PriceBatchOf100(benchmark::State &state)
{
    QTemporaryDir dir;
    OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
    SqlInitialize();
    SqlSetHost(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("remote.sqlite")));
    QStringList columns { QStringLiteral("STATUS"), QStringLiteral("ERRMES"), QStringLiteral("Siirecd"),
        QStringLiteral("STOK_V3"), QStringLiteral("PRICE_BIKOU"), QStringLiteral("MITUMORI_MES") };
    // Adds NUMMIN1 to Nouki7, 35 names, to the six above: 41 columns for each row. They are built
    // before the loop so that making the names is not timed.
    for (int k = 1; k <= 7; ++k)
        for (const char *c : { "NUMMIN", "NUMMAX", "Uri", "Sitanka", "Nouki" })
            columns << QLatin1String(c) + QString::number(k);
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Select * From DUAL"));
    SqlExecute(); // the database is made before the timing starts

    qint64 filled = 0;
    for (auto _ : state) {
        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select QUARN_CALC_PRICE_SEQ.NEXTVAL SEQ From DUAL"));
        SqlExecute();
        // The sequence value is padded to six digits, so 42 becomes CPM26-000042; a longer number
        // is not cut.
        const QString erno = QStringLiteral("CPM26-%1")
                                 .arg(SqlGetValueAsString(0, QStringLiteral("SEQ")).toInt(), 6, 10, QLatin1Char('0'));
        SqlClearSQL();
        for (int i = 0; i < 100; ++i) {
            const QString code = QStringLiteral("SFJ%1-%2").arg(6 + i % 20).arg(50 + i);
            // Nine values for the nine named columns, joined in the same order; the part code goes
            // in twice, as SINACD and SCATALOG. For i = 25 it is SFJ11-75.
            SqlAppendSQL(QStringLiteral("INSERT INTO QUARN_CALC_PRICE_TBL (ERNO, IDX, CST_CD, KIND, SINACD, SCATALOG, "
                                        "HAKKOUDAY, TOROKUDAY, "
                                        "BAITAI_KBN) VALUES (")
                + QStringList { SqlQuote(erno), QString::number(i), SqlQuote(QStringLiteral("10000001")),
                    SqlQuote(QStringLiteral("1")), SqlQuote(code), SqlQuote(code), SqlQuote(QStringLiteral("20260120")),
                    SqlQuote(QStringLiteral("202601201030")), SqlQuote(QStringLiteral("C")) }
                      .join(QStringLiteral(", "))
                + u')');
        }
        // All 100 inserts go out in this one call, which is the batch being measured.
        SqlExecute();
        SqlClearSQL();
        SqlAppendSQL(QStringLiteral("Select * from QUARN_CALC_PRICE_TBL Where ERNO = ") + SqlQuote(erno)
            + QStringLiteral(" order by IDX"));
        SqlExecute();
        for (; !SqlIsEof(0); SqlMoveNext(0)) {
            for (const QString &c : columns)
                benchmark::DoNotOptimize(SqlGetValueAsString(0, c));
            ++filled;
        }
    }
    // filled adds up over all passes, so it is compared with 100 times their number: 50 passes
    // must have read 5000 rows.
    if (filled != 100 * qint64(state.iterations()))
        state.SkipWithError("the read-back did not give 100 rows");
    // Closes the connection before dir goes out of scope and removes the folder holding the
    // database.
    SqlTerminate();
}

} // namespace

BENCHMARK(PriceBatchOf100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // No widget is used here, so a core application is enough and no platform plugin has to be
    // chosen.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
