// The special-order list's search over 1,000 requests of one customer: the list query as the
// form sends it and the filling of the form's list with every row's texts and hidden data.
// Runs offscreen on a fresh copy of the sample database with 1,000 requests added.

#include "CommFunction.h"
#include "MitumoriStatements.h"
#include "MitumoriTexts.h"
#include "OstrelInf.h"
#include "OstrelServer.h"
#include "QuarnAppContext.h"
#include "UnitKikakugaiList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// Queues two inserts for each request, one in each table, and sends the lot with a single
// SqlExecute: a count of 1000 makes 2000 statements. Both callers first point the connection at a
// database in their own temporary folder, so the rows go there.
void addRequests(int count)
{
    SqlClearSQL();
    for (int i = 0; i < count; ++i) {
        // Joins the list row to its detail row, so both inserts use the same quoted text. It runs
        // from 2512-1000 for i = 0 to 2512-1999 for i = 999 and never repeats.
        const QString uke = SqlQuote(QStringLiteral("2512-%1").arg(1000 + i));
        SqlAppendSQL(
            QStringLiteral(
                "INSERT INTO QUARN_ER_LIST (UKE_NO, ERKANRI_KEY, QUENO, VER, STATUS, IRAI_DAY, ANS_DAY, CST_CD, "
                "TOKUCD, TOKUNM, BUSHO, TANTOUNM, LOGINID, FAXFLG, DELFLG) VALUES (")
            + uke
            + QStringLiteral(", 'K%1', 'Q%1', 0, '%2', SYSDATE - %3, SYSDATE - %4, '10000001', '100001', "
                             "'株式会社見本機械', '設計部', '見本 太郎', 'zox-user', '0', '0')")
                  .arg(i)
                  .arg(QStringLiteral("12356").at(i % 5))
                  .arg(i % 300 + 1)
                  .arg(i % 200));
        // One arg() call fills all three %1 markers: i = 5 gives SEQ 105, T1-SFJ-26105 and
        // SFJ10-105-M5-SP.
        SqlAppendSQL(
            QStringLiteral(
                "INSERT INTO QUARN_ER_DETAIL (UKE_NO, SEQ, SINACD, CATALOGCODE, SINANM, R1_MIN, R1_MAX, R1_URI, "
                "R2_MIN, R2_MAX, R3_MIN, R3_MAX, BIKOU, DRAW_KIND, MUKOU, DRAW_ATTRIBUTE, DELFLG) VALUES (")
            + uke
            + QStringLiteral(", %1, 'T1-SFJ-26%1', 'SFJ10-%1-M5-SP', 'シャフト　特注', 1, 1, 5000, 2, 9, 10, 49, "
                             "'特記事項の一行目', '2', '0', '見本部品', '0')")
                  .arg(100 + i));
    }
    SqlExecute();
}

// The benchmark library may call this several times while it settles the number of passes, and
// each call builds its own database and form. Only the search click and the row count are timed.
void ListSearchOf1000(benchmark::State &state)
{
    QTemporaryDir dir;
    OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
    SqlInitialize();
    SqlSetHost(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("remote.sqlite")));
    addRequests(1000);
    TQuarnAppContext ctx;
    ctx.quarnwIni().rename(dir.filePath(QStringLiteral("QuarnW.ini")), false);
    TQuarnAppContext::setInstance(&ctx);
    {
        // The form lives in an inner block so that it is destroyed while the context is still the
        // current instance.
        TfrmKikakugaiList list;
        list.edtLoginID->setText(QStringLiteral("zox-user"));
        list.edtCST_CD->setText(QStringLiteral("10000001"));
        // The requests are dated 1 to 300 days back from SYSDATE, so the range has to end at the
        // current date; a fixed end would lose them as time passes.
        list.edtIraidayFrom->setText(QStringLiteral("2009/04/01"));
        list.edtIraidayTo->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        int rows = 0;
        for (auto _ : state) {
            list.sbtnKensakuClick();
            rows = list.RowCount();
        }
        // Only the last pass is checked, and more than 1000 rows are accepted.
        if (rows < 1000)
            state.SkipWithError(
                qPrintable(QStringLiteral("the list held %1 rows: ").arg(rows) + list.lblResult->text()));
        state.counters["rows"] = rows;
    }
    // ctx is a local, so the global pointer to it must be cleared before the function returns.
    TQuarnAppContext::setInstance(nullptr);
    SqlTerminate();
}
// The query alone (argument 0: executed, rows not read) and with the row texts (1), without
// the widget.
void ListQueryOf1000(benchmark::State &state)
{
    QTemporaryDir dir;
    OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
    SqlInitialize();
    SqlSetHost(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("remote.sqlite")));
    addRequests(1000);
    // Only the two dates and the customer code are given. The other fields stay empty, so the
    // login ID that the form search sets is not part of this query.
    TERSearch s { QStringLiteral("2009/04/01"), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")),
        QStringLiteral("10000001"), {}, {}, {}, {}, {} };
    int rows = 0;
    for (auto _ : state) {
        SqlClearSQL();
        SqlAppendSQL(ListQuery(s));
        SqlExecute();
        rows = 0;
        // With argument 0 the pass ends here, so the rows counter shows 0. The difference between
        // the two timings is the cost of stepping through the rows and building their texts.
        if (state.range(0) == 0)
            continue;
        for (; !SqlIsEof(0); SqlMoveNext(0), ++rows)
            benchmark::DoNotOptimize(ListRowTexts([](const QString &c) { return SqlGetValueAsString(0, c); }, false));
    }
    state.counters["rows"] = rows;
    SqlTerminate();
}
BENCHMARK(ListQueryOf1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(ListSearchOf1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLocalTimeZone(); // as QuarnW does at start
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
