// The compressed part file: exact bytes against an independent writer, round trips, the
// reader's answers to damaged files, and writes that fail without harming the old file.

#include <sys/resource.h>

#include <csignal>

#include <zlib.h>

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include "PartFileFormat.h"
#include "PartFileTestSupport.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "RecordImage.h"
#include "TestHome.h"

namespace {

// Builds part files from goldenRecordSet, changes or damages them, and checks what TQuarnQMF
// returns, reports and leaves on disk. The expected bytes come from outside the code under test: a
// Python script for the golden file, and plain zlib through partFileOf and inflateWithZlib
// elsewhere. A payload is the uncompressed run of records; the file is a ten-byte header followed
// by that payload as a zlib stream. The parameterised suites run one test body over the rows of
// RoundTrip and Damage. FailedWrite starts from a good file and requires it to survive every write
// that throws.
TEST_F(PartFileTest, GoldenBytesMatchAnIndependentWriter)
{
    const QString dir = tempPath();
    QProcess py;
    // The script gets the output folder as its only argument, and the test then reads
    // golden.payload and golden.qmf from there.
    py.start(
        QStringLiteral("python3"), { QStringLiteral(QUARN_SOURCE_DIR "/tests/parts/files/golden_partfile.py"), dir });
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();

    const TVaskFILE golden = goldenRecordSet();
    const QByteArray expected = readAll(dir + QStringLiteral("/golden.payload"));
    const QByteArray ours = PartFileFormat::buildPayload(golden);
    // Sizes are asserted first because the loop indexes both arrays with one counter. Comparing
    // byte by byte names the first differing offset, which can be looked up in the record layout.
    ASSERT_EQ(ours.size(), expected.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        ASSERT_EQ(quint8(ours.at(i)), quint8(expected.at(i))) << "first difference at payload byte " << i;

    TQuarnQMF qmf;
    TVaskFILE read;
    ASSERT_EQ(qmf.ReadFileQMF(dir + QStringLiteral("/golden.qmf"), read), 1);
    // A read record differs from the one written in three places: the magic and version come back
    // filled in, and UserInfo.PW comes back empty. The expected record takes these values so that
    // the whole-record comparison below can be exact.
    TVaskFILE want = golden;
    want.CheckStr = PartFileFormat::Magic;
    want.Ver = 200;
    want.UserInfo.PW.clear();
    EXPECT_EQ(read.Prop.Title.toString().size(), 50);
    EXPECT_EQ(read.UserInfo.Company.toString(), QStringLiteral("株式会社サンプル"));
    EXPECT_EQ(read.UserInfo.Shukkaday, 46001.25);
    ASSERT_EQ(read.PartsRec.size(), 2);
    EXPECT_EQ(read.PartsRec[0].SinaCD.toString().size(), 255);
    EXPECT_EQ(read.PartsRec[0].PriceRange[0].Bikou.toString(), QStringLiteral("備考"));
    EXPECT_EQ(read.PartsRec[0].PriceRange[6].Uri, -1);
    EXPECT_EQ(read.PartsRec[0].PriceRange2[0].Bikou.toString(), QStringLiteral("二組目"));
    EXPECT_EQ(read.PartsRec[0].DrawData, golden.PartsRec[0].DrawData);
    EXPECT_EQ(read.PartsRec[1].Mate.toString(), QStringLiteral("SUS304"));
    EXPECT_TRUE(read.PartsRec[1].DrawData.isEmpty());
    EXPECT_TRUE(read == want);

    // What a list shows: the blocks up to the first part's record, its drawing left out.
    TVaskFILE info;
    ASSERT_EQ(qmf.ReadFileQMFInfo(dir + QStringLiteral("/golden.qmf"), info), 1);
    // ReadFileQMFInfo keeps one part although the file holds two, and keeps its DataSize of 8
    // while DrawData is empty. Code that uses such a record must not take DataSize as the length
    // of DrawData.
    TVaskFILE wantInfo = want;
    wantInfo.PartsRec.resize(1);
    wantInfo.PartsRec[0].DrawData.clear();
    EXPECT_EQ(info.PartsRec[0].DataSize, 8);
    EXPECT_TRUE(info == wantInfo);
}

// One row of the round-trip suite. The name becomes part of the test's name, so it must be unique
// and use only letters, digits and underscores. The drawing goes to the last part, so drawingBytes
// has no effect when parts is 0.
struct RoundTrip
{
    const char *name;
    int parts;
    bool isOrder;
    qsizetype drawingBytes;
    bool zeroDrawing = false; // a drawing that packs a thousandfold
};

// The payload of a file, inflated by plain zlib as the files of earlier versions were read.
QByteArray inflateWithZlib(const QByteArray &file, qsizetype payloadSize)
{
    QByteArray out(payloadSize, Qt::Uninitialized);
    // uncompress takes the buffer's capacity in size and returns the inflated length there. A
    // payload longer than payloadSize therefore gives an error instead of Z_OK, and a shorter one
    // shrinks the result.
    uLongf size = uLongf(out.size());
    // The stream starts after ten bytes: four magic characters of two bytes each, then the
    // two-byte version.
    const QByteArray stream = file.mid(10);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())),
        Z_OK);
    out.resize(qsizetype(size));
    return out;
}

class PartFileRoundTrip : public PartFileTest, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(PartFileRoundTrip, WrittenFileReadsBackTheSame)
{
    const RoundTrip &c = GetParam();
    TVaskFILE f = goldenRecordSet();
    f.Prop.isOrder = c.isOrder;
    // The count is one byte in the record, so the row with 255 parts tests its highest value.
    f.Prop.PrtCount = quint8(c.parts);
    // This must be a copy, because the list it comes from is cleared on the next line.
    const TVaskParts model = f.PartsRec[0];
    f.PartsRec.clear();
    for (int i = 0; i < c.parts; ++i) {
        TVaskParts p = model;
        // Each part gets its own index, so parts read back in the wrong order would fail the
        // comparison.
        p.IDX = quint8(i);
        f.PartsRec.append(p);
    }
    // With no parts there is no last element to give a drawing to.
    if (c.parts > 0) {
        QByteArray drawing(c.drawingBytes, Qt::Uninitialized);
        // The varied pattern keeps the drawing from collapsing to almost nothing when packed. For
        // i = 1, 7919 >> 3 is 989, whose low byte is 221; for i = 2 it is 187.
        for (qsizetype i = 0; i < drawing.size(); ++i)
            drawing[i] = c.zeroDrawing ? '\0' : char((i * 7919) >> 3);
        f.PartsRec.last().DrawData = drawing;
        // DataSize has to follow the new drawing, since the writer throws when it claims more
        // bytes than DrawData holds.
        f.PartsRec.last().DataSize = qint32(drawing.size());
    }

    const QString path = tempPath(QStringLiteral("部品.qmf"));
    TQuarnQMF qmf;
    ASSERT_EQ(qmf.WriteFileQMF(path, &f), 1);
    // WriteFileQMF stamps the version and magic into the caller's record. The expected record is
    // copied from f after the write and so already has both.
    EXPECT_EQ(f.Ver, 200);
    EXPECT_EQ(f.CheckStr, PartFileFormat::Magic);

    TVaskFILE read;
    ASSERT_EQ(qmf.ReadFileQMF(path, read), 1);
    TVaskFILE want = f;
    want.UserInfo.PW.clear();
    // Without isOrder the customer block is not stored, so the reader returns a default UserInfo
    // whatever the written record held.
    if (!c.isOrder)
        want.UserInfo = {};
    EXPECT_TRUE(read == want);
    EXPECT_EQ(read.PartsRec.size(), c.parts);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());

    // Byte-compatible both ways with the files of earlier versions, which zlib wrote and read:
    // zlib inflates the new file to the exact payload, and a file zlib packed reads the same.
    const QByteArray payload = PartFileFormat::buildPayload(f);
    // The exact payload size is the buffer's capacity, so one surplus byte in the written stream
    // would already fail here.
    EXPECT_TRUE(inflateWithZlib(readAll(path), payload.size()) == payload);
    const QString old = tempPath(QStringLiteral("zlib.qmf"));
    writeAll(old, partFileOf(payload));
    TVaskFILE readOld;
    ASSERT_EQ(qmf.ReadFileQMF(old, readOld), 1);
    EXPECT_TRUE(readOld == want);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartFileRoundTrip,
    ::testing::Values(RoundTrip { "NoParts", 0, false, 0 }, RoundTrip { "NoPartsWithCustomer", 0, true, 0 },
        RoundTrip { "OnePartWithoutDrawing", 1, false, 0 }, RoundTrip { "OnePartWithCustomerAndDrawing", 1, true, 100 },
        RoundTrip { "FullFileWithFiveMegabyteDrawing", 255, true, 5 * 1024 * 1024 },
        // parts unlike the first: more than the first part lets the reader foresee
        RoundTrip { "LastPartHoldsADrawingThatPacksWell", 3, false, 3 * 1024 * 1024, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PartFileTest, EmptyFileHoldsThePropertyBlockOnly)
{
    TVaskFILE f;
    f.Prop.Title = QStringLiteral("空");
    const QString path = tempPath(QStringLiteral("empty.qmf"));
    TQuarnQMF qmf;
    qmf.WriteFileQMF(path, &f);
    const QByteArray bytes = readAll(path);
    // The magic is stored as two-byte characters, low byte first, and the version 200 follows as
    // c8 00.
    EXPECT_EQ(bytes.left(10), QByteArray("F\0Q\0M\0F\0\xc8\0", 10));
    // With no order and no parts the payload is the property record alone. Comparing whole files
    // also requires the writer's compressed stream to equal the one partFileOf makes.
    EXPECT_EQ(partFileOf(RecordImage::toBytes(f.Prop)), bytes);
    TVaskFILE read;
    ASSERT_EQ(qmf.ReadFileQMF(path, read), 1);
    EXPECT_TRUE(read.PartsRec.isEmpty());
}

// Damaged files, each made from a good one.
struct Damage
{
    const char *name;
    // Rows that cut or alter the file work on good. Rows that change the contents start from
    // payload and pack it again, so the stream stays valid and only the records inside are wrong.
    std::function<QByteArray(const QByteArray &good, const QByteArray &payload)> make;
    int expected;
};

// Overwrites the four bytes of the field, low byte first: 9 becomes 09 00 00 00 and 1 << 30
// becomes 00 00 00 40. The payload is taken by value, so the caller's good copy stays intact for
// other uses.
QByteArray withDataSize(QByteArray payload, qint32 size)
{
    // DataSize of the first part, after the property and customer blocks
    const qsizetype at = RecordSize::Property + RecordSize::UserInfo + 6363;
    for (int i = 0; i < 4; ++i)
        payload[at + i] = char(size >> (8 * i));
    return payload;
}

class PartFileDamage : public PartFileTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(PartFileDamage, ReaderAnswersWithItsCode)
{
    const TVaskFILE golden = goldenRecordSet();
    const QByteArray payload = PartFileFormat::buildPayload(golden);
    const QByteArray good = partFileOf(payload);
    const QString path = tempPath(QStringLiteral("damaged.qmf"));
    writeAll(path, GetParam().make(good, payload));

    TQuarnQMF qmf;
    TVaskFILE read;
    // Old content is put in first, to show that a refused file leaves an empty record and not the
    // previous one.
    read.Prop.Title = QStringLiteral("前の内容");
    EXPECT_EQ(qmf.ReadFileQMF(path, read), GetParam().expected);
    if (GetParam().expected != 1) {
        EXPECT_TRUE(read == TVaskFILE {});
    }
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << qPrintable(TQuarnMessageDlg::shownTexts().join(u'\n'));
}

// Expected codes are 1 for read, 0 for a file of another kind and -99 for a damaged one. An older
// version number is accepted and a newer one refused. The last four bytes of a zlib stream are its
// checksum, so cutting them must count as damage. DataSizeLargerByOne also drops the second part's
// record, so the payload ends with the 8 drawing bytes while 9 are claimed. Surplus bytes after
// the last part do no harm.
INSTANTIATE_TEST_SUITE_P(Cases, PartFileDamage,
    ::testing::Values(Damage { "EightBytesOfMagic", [](auto &g, auto &) { return g.left(8); }, -99 },
        Damage { "NineBytes", [](auto &g, auto &) { return g.left(9); }, -99 },
        Damage { "OtherMagic", [](auto &g, auto &) { return QByteArray("FQMG") + g.mid(4); }, 0 },
        Damage { "Version201", [](auto &, auto &p) { return partFileOf(p, 201); }, -99 },
        Damage { "Version199IsRead", [](auto &, auto &p) { return partFileOf(p, 199); }, 1 },
        Damage { "NoStream", [](auto &g, auto &) { return g.left(10); }, -99 },
        Damage { "TruncatedStream", [](auto &g, auto &) { return g.left(g.size() - 30); }, -99 },
        Damage { "StreamWithoutChecksum", [](auto &g, auto &) { return g.left(g.size() - 4); }, -99 },
        Damage { "CorruptedStream",
            [](auto &g, auto &) {
                QByteArray b = g;
                // XOR with a nonzero value is sure to change the byte, whatever it was.
                b[b.size() / 2] = char(b.at(b.size() / 2) ^ 0x55);
                return b;
            },
            -99 },
        Damage { "NotZlib", [](auto &g, auto &) { return g.left(10) + QByteArray(200, 'x'); }, -99 },
        Damage {
            "DataSizeLargerThanTheData", [](auto &, auto &p) { return partFileOf(withDataSize(p, 1 << 30)); }, -99 },
        Damage { "DataSizeLargerByOne",
            [](auto &, auto &p) { return partFileOf(withDataSize(p, 9).left(p.size() - RecordSize::Parts)); }, -99 },
        Damage { "FewerPartsThanCounted", [](auto &, auto &p) { return partFileOf(p.left(p.size() - 1)); }, -99 },
        Damage { "TrailingPayloadIsIgnored", [](auto &, auto &p) { return partFileOf(p + "extra"); }, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PartFileTest, MissingAndShortFiles)
{
    TQuarnQMF qmf;
    TVaskFILE read;
    const QString missing = tempPath(QStringLiteral("なし.qmf"));
    EXPECT_EQ(qmf.ReadFileQMF(missing, read), -1);
    EXPECT_EQ(qmf.MyMessage(), QStringLiteral("ファイルが見つかりません：") + missing);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());

    const QString shortFile = tempPath(QStringLiteral("short.qmf"));
    // Six bytes are less than the eight of the magic. This case returns 0 and shows a box, whereas
    // a file with the full magic and nothing more gives -99 without one.
    writeAll(shortFile, QByteArray("F\0Q\0M\0", 6));
    EXPECT_EQ(qmf.ReadFileQMF(shortFile, read), 0);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("I/O Error : ") + shortFile });
}

// Each test gets a valid old.qmf in an otherwise empty folder, tries to overwrite it with a record
// that cannot be saved, and ends with expectOldFileWhole.
class FailedWrite : public PartFileTest
{
protected:
    void SetUp() override
    {
        PartFileTest::SetUp();
        path = tempPath(QStringLiteral("old.qmf"));
        TVaskFILE old = goldenRecordSet();
        TQuarnQMF().WriteFileQMF(path, &old);
        oldBytes = readAll(path);
    }
    void expectOldFileWhole()
    {
        EXPECT_EQ(readAll(path), oldBytes);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // show up even under a dotted name.
        EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("old.qmf") });
    }
    QString path;
    QByteArray oldBytes;
};

TEST_F(FailedWrite, TooFewPartsThrowAndKeepTheOldFile)
{
    TVaskFILE f = goldenRecordSet();
    // The count promises three parts while the list holds two.
    f.Prop.PrtCount = 3;
    EXPECT_THROW(TQuarnQMF().WriteFileQMF(path, &f), EPartFileError);
    expectOldFileWhole();
}

TEST_F(FailedWrite, ShortDrawingThrowsAndKeepsTheOldFile)
{
    TVaskFILE f = goldenRecordSet();
    // The second part has no drawing, so a claim of one byte is already one too many.
    f.PartsRec[1].DataSize = 1;
    EXPECT_THROW(TQuarnQMF().WriteFileQMF(path, &f), EPartFileError);
    expectOldFileWhole();
}

TEST_F(FailedWrite, DiskFullKeepsTheOldFile)
{
    // A file size limit makes the write fail the way a full disk does, even for root.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write call returns an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    TVaskFILE f = goldenRecordSet();
    f.PartsRec[0].DrawData = QByteArray(200000, 'z');
    // A run of one letter would pack to far less than 4096 bytes and the write would succeed. The
    // multiplier scatters the values: i = 1 gives 0x9E and i = 2 gives 0x3C.
    for (qsizetype i = 0; i < f.PartsRec[0].DrawData.size(); ++i)
        f.PartsRec[0].DrawData[i] = char(i * 2654435761u >> 24);
    f.PartsRec[0].DataSize = 200000;
    bool threw = false;
    try {
        TQuarnQMF().WriteFileQMF(path, &f);
    } catch (const EPartFileError &e) {
        threw = true;
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ファイルを保存できません："))) << e.what();
    }
    // Limit and handler belong to the whole process, so they are put back before the checks and
    // before later tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    expectOldFileWhole();
}

} // namespace
