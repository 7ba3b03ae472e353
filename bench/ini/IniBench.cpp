// Load a catalogue-sized table (1 MB, code page 932) and read one key near its end.
// MemIniFile parses the bytes into its sections; libinih parses the same bytes, and every
// section, name and value it reports is decoded from code page 932 the way ours is, with the
// same case-insensitive match.
// Then write N new keys into one section, each write followed by a read of that key, the way
// the short-code queue and the settings fill a section: the time per key must stay flat as N
// grows.
#include "Cp932.h"
#include "MemIniFile.h"

#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstring>

namespace {

const QString kSection = QStringLiteral("DATA");

QString keyOf(int i) { return QStringLiteral("KP%1-%2").arg(i % 97).arg(i, 6, 10, QLatin1Char('0')); }

// The table: a few small sections around one large [DATA] section of product rows.
struct Table
{
    QByteArray bytes;
    QString lastKey;
    int rows = 0;
};

const Table &table()
{
    static const Table t = [] {
        Table out;
        QString text = QStringLiteral("; 製品情報テーブル\r\n[INFO]\r\nVERSION=1.52\r\n\r\n[W9_OPT]\r\n");
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("OP%1=追加工%1\r\n").arg(i);
        text += QStringLiteral("\r\n[DATA]\r\n");
        const QString names[] = { QStringLiteral("リニアシャフト　片端段付"), QStringLiteral("ブラケット（Ｌ形）"),
            QStringLiteral("位置決めピン　ストレート"), QStringLiteral("ｽﾄｯﾊﾟｰﾎﾞﾙﾄ") };
        out.bytes = Cp932::encode(text);
        int i = 0;
        while (out.bytes.size() < 1024 * 1024 - 64) {
            out.lastKey = keyOf(i);
            out.bytes += Cp932::encode(out.lastKey
                + QStringLiteral("=M%1,catalog/%2/page.pdf,%3\r\n").arg(i % 1500).arg(i % 40).arg(names[i % 4]));
            ++i;
        }
        out.rows = i;
        out.bytes += Cp932::encode(QStringLiteral("\r\n[END]\r\nCNT=%1\r\n").arg(i));
        return out;
    }();
    return t;
}

void BM_MemIniFile_LoadAndLookup(benchmark::State &state)
{
    const Table &t = table();
    for (auto _ : state) {
        MemIniFile ini;
        ini.setBytes(t.bytes);
        QString value = ini.readString(kSection, t.lastKey);
        benchmark::DoNotOptimize(value);
        if (value.isEmpty())
            state.SkipWithError("key not found");
    }
    state.SetBytesProcessed(state.iterations() * t.bytes.size());
    state.counters["rows"] = t.rows;
}

struct Lookup
{
    QString key;
    QString value;
    bool found = false;
};

int onEntry(void *user, const char *section, const char *name, const char *value)
{
    auto *l = static_cast<Lookup *>(user);
    const QString s = Cp932::decode(section, qsizetype(std::strlen(section)));
    const QString n = Cp932::decode(name, qsizetype(std::strlen(name)));
    const QString v = Cp932::decode(value, qsizetype(std::strlen(value)));
    if (!l->found && s.compare(kSection, Qt::CaseInsensitive) == 0 && n.compare(l->key, Qt::CaseInsensitive) == 0) {
        l->value = v;
        l->found = true;
    }
    return 1;
}

void BM_Inih_LoadAndLookup(benchmark::State &state)
{
    const Table &t = table();
    for (auto _ : state) {
        Lookup l { t.lastKey, {}, false };
        ini_parse_string(t.bytes.constData(), onEntry, &l);
        benchmark::DoNotOptimize(l.value);
        if (!l.found)
            state.SkipWithError("key not found");
    }
    state.SetBytesProcessed(state.iterations() * t.bytes.size());
    state.counters["rows"] = t.rows;
}

void BM_MemIniFile_WriteNewKeys(benchmark::State &state)
{
    const int n = int(state.range(0));
    QStringList keys;
    for (int i = 0; i < n; ++i)
        keys << keyOf(i);
    const QString value = QStringLiteral("M1,catalog/1/page.pdf,ブラケット");
    for (auto _ : state) {
        MemIniFile ini;
        ini.setText(QStringLiteral("[INFO]\r\nVERSION=1.52\r\n\r\n[DATA]\r\n\r\n[END]\r\nCNT=0\r\n"));
        for (const QString &k : keys) {
            ini.writeString(kSection, k, value);
            if (ini.readString(kSection, k).isEmpty()) {
                state.SkipWithError("key not found");
                break;
            }
        }
        benchmark::DoNotOptimize(ini);
    }
    state.counters["keys"] = n;
    // Time per key, shown with its unit (us, ms).
    state.counters["per_key"]
        = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MemIniFile_WriteNewKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemIniFile_LoadAndLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inih_LoadAndLookup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
