// The name search over a generated catalogue of 10,000 pages and 100,000 products in the
// tables' own format (goal: under 50 ms), and a page of 100 product cells laid out and painted
// offscreen in the mini-HTML grid (goal: under 30 ms).

#include "Cp932.h"
#include "MiniHtmlGrid.h"
#include "PageCells.h"
#include "PartsFindLogic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void writeTable(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Cp932::encode(text));
}

// Pages "0001".."9999" and "A000": ten products each, one name in a hundred holding the word.
const QString &generatedCatalogue()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QDir().mkpath(dir.path() + QStringLiteral("/quarndb"));
        QString pages = QStringLiteral("[PAGE_NAME]\r\nCNT=10000\r\n");
        QString codes = QStringLiteral("[MIRVCODE]\r\n");
        for (int p = 1; p <= 10000; ++p) {
            const QString page = p < 10000 ? QString::asprintf("%04d", p) : QStringLiteral("A000");
            pages += QStringLiteral("%1=\"%2\",\"%3\",\"標準プレート第%1号\",,,0,%4,\"シリーズ\",\"標準3日目出荷\"\r\n")
                         .arg(p)
                         .arg(page, QStringLiteral("10101%1").arg(p % 90, 2, 10, QLatin1Char('0')))
                         .arg(p % 50 == 0 ? 1 : 0);
            for (int i = 0; i < 10; ++i) {
                const int n = p * 10 + i;
                const QString name = n % 100 == 7 ? QStringLiteral("段付きｶﾗｰ") : QStringLiteral("平板プレート");
                codes += QStringLiteral("PRD-%1=%2,0,0,G%2,0,MG%2,1,%3,前置き,%4,\"鉄 黒皮 %1\",0,0,0,C.pdf,P.pdf\r\n")
                             .arg(n)
                             .arg(page)
                             .arg(i + 1)
                             .arg(name);
            }
        }
        writeTable(dir.path() + QStringLiteral("/quarndb/PARTS_PAGE_TBL.ini"), pages);
        writeTable(dir.path() + QStringLiteral("/quarndb/PARTS_MIRVCODE_TBL.ini"), codes);
    }
    static const QString folder = dir.path() + u'/';
    return folder;
}

void BM_NameSearch(benchmark::State &state)
{
    const QString folder = generatedCatalogue();
    for (auto _ : state) {
        const PartsFind::TNameSearch r
            = PartsFind::FindAtName(QStringLiteral("からー"), QStringLiteral("/doc/"), folder);
        benchmark::DoNotOptimize(r.Pages.size());
        if (r.Pages.size() != 800) // every tenth page holds the word, one in five of those is hidden
        {
            state.SkipWithError(qPrintable(QString::number(r.Pages.size()) + r.Error));
            break;
        }
    }
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);

// A 10 x 10 matrix of single product cells with the sample's pictures, every document new.
void BM_PageOf100Cells(benchmark::State &state)
{
    const PageCells::TPictures pictures { QStringLiteral(QUARN_SAMPLE_DIR "/Doc/") };
    TQuarnHtmlGrid grid;
    grid.resize(11 * 170 + 40, 11 * 255 + 40);
    grid.setDefaultSizes(170, 255);
    QImage image(grid.size(), QImage::Format_RGB32); // as a window's backing store
    QStringList cells;
    for (int i = 0; i < 100; ++i) {
        TMirvCDInfo c;
        c.MirvCD = i % 2 ? QStringLiteral("PLA-SS400") : QStringLiteral("SPC-SS400");
        c.PartsName = QStringLiteral("平板プレート");
        c.Spec = QStringLiteral("鉄 黒皮");
        c.Kind = i % 5 ? QStringLiteral("0") : QStringLiteral("1");
        cells << PageCells::SingleCell(c, pictures);
    }
    for (auto _ : state) {
        grid.Clear(11, 11);
        grid.setFixed(1, 1);
        for (int i = 0; i < 100; ++i)
            grid.setCell(1 + i % 10, 1 + i / 10, cells[i]);
        QPainter painter(&image);
        grid.render(&painter);
    }
}
BENCHMARK(BM_PageOf100Cells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
