// The order history screen's search over 1,000 orders of one customer: the statement over both
// order tables, every row read and listed in the screen's list, as the search button does.
// Runs on a fresh copy of the sample database, offscreen.

#include "UnitOrderedGet.h"

#include "MemIniFile.h"
#include "OstrelInf.h"
#include "OstrelServer.h"
#include "QuarnMessageDlg.h"
#include "Quarn_Setting.h"
#include "RegistryStore.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// The work status over files in a temporary folder, online without probing.
class BenchHost : public TWorkStatusHost
{
public:
    // The ini file, both registry stores and the program folder all lie under dir, so that folder
    // must exist before the host is made and outlive it.
    explicit BenchHost(const QString &dir)
        : ini(dir + QStringLiteral("/QuarnW.ini"))
        , user(dir + QStringLiteral("/registry.ini"), false)
        , machine(dir + QStringLiteral("/machine.ini"), true)
        , program(dir)
    {
        ini.writeString(QStringLiteral("USER_V2"), QStringLiteral("UPDATE"), QStringLiteral("20260101000000"));
        ini.updateFile();
    }
    // This and the two registry getters hand out references to the host's own members, so the host
    // must outlive the TWorkStatus built on it.
    MemIniFile &QuarnIni() override { return ini; }
    RegistryStore &UserRegistry() override { return user; }
    const RegistryStore &MachineRegistry() override { return machine; }
    QString ProgramFolder() const override { return program; }
    bool OFFLine() const override { return false; }
    bool OnlineCheck() const override { return false; }
    bool UseProxy() const override { return false; }
    QString ProxyAddress() const override { return {}; }
    int ProxyPort() const override { return 0; }
    // Both setters drop their value: OnlineCheck() still returns false after setOnlineCheck(true),
    // which keeps every pass under the same conditions.
    void setIsVerCheck(bool) override { }
    void setOnlineCheck(bool) override { }

    MemIniFile ini;
    RegistryStore user;
    RegistryStore machine;
    QString program;
};

// Fills the two order tables once, then times only the search click and the item count. Host,
// status and form are made in that order, so they are destroyed in reverse and nothing outlives
// what it refers to.
void HistoryOf1000RowsQueriedAndListed(benchmark::State &state)
{
    QTemporaryDir dir;
    OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
    SqlInitialize();
    SqlSetHost(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("remote.sqlite")));
    SqlClearSQL();
    for (int i = 0; i < 1000; ++i) {
        // Days run back from a fixed 2026-01-20 to 2025-03-27 (i = 299) and then start over, so
        // the fixed search range below covers every order whatever today's date is.
        const QString day = QDate(2026, 1, 20).addDays(-(i % 300)).toString(QStringLiteral("yyyyMMdd"));
        const QString code = QStringLiteral("SFJ%1-%2-M5").arg(6 + i % 20).arg(50 + i);
        // Odd i goes to CHUMON20 and even i to CHUMON21, 500 rows each. There is no column list,
        // so the values must match the tables' columns in number and order. For i = 25 the row
        // holds M0000025, PO-25, SFJ11-75-M5 twice, quantity 26, 20251226 twice and
        // 20251226101500.
        SqlAppendSQL(
            QStringLiteral("INSERT INTO %1 VALUES ('022', '6', '100009', %2, %3, %4, %4, %5, %6, %6, '1', %7, '110')")
                .arg(i % 2 ? QStringLiteral("CHUMON20") : QStringLiteral("CHUMON21"),
                    SqlQuote(QStringLiteral("M%1").arg(i, 7, 10, QLatin1Char('0'))),
                    SqlQuote(QStringLiteral("PO-%1").arg(i)), SqlQuote(code), QString::number(1 + i % 50),
                    SqlQuote(day), SqlQuote(day + QStringLiteral("101500"))));
    }
    SqlExecute();

    TQuarnMessageDlg::setDefaultAnswer(cmrOK); // no box may wait for an answer
    BenchHost host(dir.path());
    TWorkStatus status(host);
    // The global points at a local; it is set before the form is made and cleared again before the
    // function returns.
    WorkStatus = &status;
    TfrmOrderedGet form;
    // findChild gives null if no child has this type and object name, so renaming one of these
    // three fields in the form would crash here.
    form.findChild<QLineEdit *>(QStringLiteral("edtTokucd"))->setText(QStringLiteral("100009"));
    form.findChild<QLineEdit *>(QStringLiteral("edtMisdayFrom"))->setText(QStringLiteral("2025/01/01"));
    form.findChild<QLineEdit *>(QStringLiteral("edtMisdayTo"))->setText(QStringLiteral("2026/01/20"));
    int listed = 0;
    for (auto _ : state) {
        form.sbtnKensakuClick();
        listed = form.List()->topLevelItemCount();
    }
    // The count must match exactly: if the statement read only one of the two tables, 500 rows
    // would be listed and the run would be reported as an error.
    if (listed != 1000)
        state.SkipWithError(QStringLiteral("%1 rows listed, not 1000").arg(listed).toUtf8().constData());
    WorkStatus = nullptr;
    SqlTerminate();
}
BENCHMARK(HistoryOf1000RowsQueriedAndListed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
