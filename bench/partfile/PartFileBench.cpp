// Writing and reading a part file of 100 parts with 1 MB of drawing data, beside plain zlib
// compress and uncompress of the same payload, in one run: the file form packs and inflates with
// libdeflate into the same zlib stream. Then what a list of files costs per file, and the
// refusal of an inflation bomb (one part claiming 2^31-1 bytes, 2 MB on disk).

#include <climits>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "InflationBomb.h"
#include "PartFileFormat.h"
#include "Quarn_FileMan.h"

namespace {

const TVaskFILE &benchFile()
{
    static const TVaskFILE file = [] {
        TVaskFILE f;
        f.Prop.Title = QStringLiteral("ベンチマーク用の部品ファイル");
        f.Prop.PrtCount = 100;
        f.Prop.isOrder = true;
        f.UserInfo.Company = QStringLiteral("株式会社見本");
        quint32 seed = 12345;
        for (int i = 0; i < 100; ++i) {
            TVaskParts p;
            p.Sysver = 1500;
            p.SinaCD = QStringLiteral("ABC-%1-L100-M8-N%2").arg(i * 10).arg(i % 7);
            p.CatalogCD = p.SinaCD.toString();
            p.SinaNm = QStringLiteral("六角穴付きボルト");
            p.Position = QStringLiteral("x=10,y=20;").repeated(40);
            p.Suryo = 10;
            // drawing bytes of a page description: compressible, not trivially so
            QByteArray d(10486, Qt::Uninitialized);
            for (char &c : d) {
                seed = seed * 1103515245u + 12345u;
                c = "0123456789 .-mlcS\n"[(seed >> 16) % 19];
            }
            p.DrawData = d;
            p.DataSize = qint32(d.size());
            f.PartsRec.append(p);
        }
        return f;
    }();
    return file;
}

const QByteArray &benchPayload()
{
    static const QByteArray payload = PartFileFormat::buildPayload(benchFile());
    return payload;
}

const QByteArray &benchCompressed()
{
    static const QByteArray stream = [] {
        const QByteArray &p = benchPayload();
        uLongf size = compressBound(uLong(p.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(p.constData()),
            uLong(p.size()), Z_DEFAULT_COMPRESSION);
        out.resize(qsizetype(size));
        return out;
    }();
    return stream;
}

void PartFileWrite(benchmark::State &state)
{
    const TVaskFILE &f = benchFile();
    qsizetype packed = 0;
    for (auto _ : state) {
        const QByteArray file = PartFileFormat::encode(f);
        packed = file.size() - PartFileFormat::HeaderSize;
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(state.iterations() * benchPayload().size());
    state.counters["packed"] = double(packed);
}

void ZlibCompress(benchmark::State &state)
{
    const QByteArray &p = benchPayload();
    for (auto _ : state) {
        uLongf size = compressBound(uLong(p.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(p.constData()),
            uLong(p.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * p.size());
    state.counters["packed"] = double(benchCompressed().size());
}

void PartFileRead(benchmark::State &state)
{
    const QByteArray file = PartFileFormat::encode(benchFile());
    for (auto _ : state) {
        TVaskFILE f;
        if (PartFileFormat::decode(file, f) != PartFileFormat::Read)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(f);
    }
    state.SetBytesProcessed(state.iterations() * benchPayload().size());
}

void ZlibUncompress(benchmark::State &state)
{
    const QByteArray &stream = benchCompressed();
    for (auto _ : state) {
        uLongf size = uLongf(benchPayload().size());
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(stream.constData()),
            uLong(stream.size()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * benchPayload().size());
}

// The same through the file classes: the atomic save and the read of a file on disk.
void WriteFileQMF(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qmf"));
    TVaskFILE f = benchFile();
    TQuarnQMF qmf;
    for (auto _ : state)
        qmf.WriteFileQMF(path, &f);
}

// Reads the bench file from disk with the given read of the part-file class.
void readFromDisk(benchmark::State &state, int (TQuarnQMF::*read)(const QString &, TVaskFILE &))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qmf"));
    TVaskFILE f = benchFile();
    TQuarnQMF qmf;
    qmf.WriteFileQMF(path, &f);
    for (auto _ : state) {
        TVaskFILE data;
        if ((qmf.*read)(path, data) != 1)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(data);
    }
}

void ReadFileQMF(benchmark::State &state) { readFromDisk(state, &TQuarnQMF::ReadFileQMF); }

// A row of the part list: the blocks up to the first part's record.
void ReadFileQMFInfo(benchmark::State &state) { readFromDisk(state, &TQuarnQMF::ReadFileQMFInfo); }

void ReadBombRefused(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.qmf"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(inflationBomb(INT_MAX));
    }
    TQuarnQMF qmf;
    for (auto _ : state) {
        TVaskFILE read;
        if (qmf.ReadFileQMF(path, read) != -99)
            state.SkipWithError("not refused");
    }
    state.counters["file"] = double(QFileInfo(path).size());
}

} // namespace

BENCHMARK(PartFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(PartFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFileQMF)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFileQMF)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFileQMFInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBombRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
