// Files made to hurt the reader: an inflation bomb, huge files that are no part files, a FIFO,
// an old text file above its size limit, and a read that runs out of memory. Each is refused
// with the reader's own message while memory and the bytes read stay small.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <QFile>

#include <gtest/gtest.h>

#include "PartFileFormat.h"
#include "PartFileTestSupport.h"
#include "QuarnMessageDlg.h"
#include "QuarnReadFile.h"
#include "Quarn_FileMan.h"
#include "TestHome.h"

namespace {

constexpr qint64 MB = qint64(1) << 20;

const QString Damaged = QStringLiteral("部品ファイルが壊れているため読み込めません：");
const QString NotPartFile = QStringLiteral("Quarn部品ファイルではありません：");

class HostileFileTest : public PartFileTest
{
protected:
    void TearDown() override
    {
        PartFileFormat::setDrawingSizeLimit(PartFileFormat::DefaultDrawingSizeLimit);
        QuarnReadFile::setSizeLimit(QuarnReadFile::DefaultSizeLimit);
        PartFileTest::TearDown();
    }
};

// One part claiming 2^31-1 bytes of zeros, which its 2 MB stream really holds.
const QByteArray &bombBytes()
{
    static const QByteArray bomb = inflationBomb(INT_MAX);
    return bomb;
}

TEST_F(HostileFileTest, InflationBombIsRefusedBeforeItsDrawingIsInflated)
{
    ASSERT_LT(bombBytes().size(), 3 * MB);
    const QString path = tempPath(QStringLiteral("bomb.qmf"));
    writeAll(path, bombBytes());

    struct Reader
    {
        const char *name;
        std::function<bool(TQuarnQMF &)> read;
    };
    TVaskFILE data;
    const std::vector<Reader> readers = {
        { "ReadFileQMF", [&](TQuarnQMF &q) { return q.ReadFileQMF(path, data) == 1; } },
        { "ReadFileQMFInfo", [&](TQuarnQMF &q) { return q.ReadFileQMFInfo(path, data) == 1; } },
        { "SetFilePath", [&](TQuarnQMF &q) { return q.SetFilePath(path); } },
        { "SetFilePathInfo", [&](TQuarnQMF &q) { return q.SetFilePathInfo(path); } },
    };
    for (const Reader &r : readers) {
        SCOPED_TRACE(r.name);
        const ResourceProbe probe;
        ASSERT_TRUE(probe.available()) << "the kernel's memory counters cannot be reset here";
        TQuarnQMF qmf;
        EXPECT_FALSE(r.read(qmf));
        EXPECT_EQ(qmf.MyMessage(), Damaged + path);
        EXPECT_LT(probe.peakGrowth(), 100 * MB);
        EXPECT_TRUE(data == TVaskFILE {});
    }
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());

    // The fixture is a well-formed file: a smaller one of its kind reads whole.
    TVaskFILE read;
    ASSERT_EQ(PartFileFormat::decode(inflationBomb(qint32(5 * MB)), read), PartFileFormat::Read);
    EXPECT_EQ(read.PartsRec[0].DrawData, QByteArray(5 * MB, '\0'));

    // In memory too, and with the limit raised the same stream is a drawing like any other.
    EXPECT_EQ(PartFileFormat::decode(bombBytes(), read), PartFileFormat::Damaged);
    EXPECT_EQ(PartFileFormat::decodeInfo(bombBytes().constData(), bombBytes().size(), read), PartFileFormat::Damaged);
    PartFileFormat::setDrawingSizeLimit(INT_MAX);
    ASSERT_EQ(PartFileFormat::decodeInfo(bombBytes().constData(), bombBytes().size(), read), PartFileFormat::Read);
    EXPECT_EQ(read.PartsRec.size(), 1);
    EXPECT_EQ(read.PartsRec[0].DataSize, INT_MAX);
    EXPECT_TRUE(read.PartsRec[0].DrawData.isEmpty());
}

TEST_F(HostileFileTest, DrawingLimitIsASettingForReaderAndWriter)
{
    TVaskFILE f = goldenRecordSet(); // its drawing holds 8 bytes
    const QString path = tempPath(QStringLiteral("limit.qmf"));
    TQuarnQMF qmf;
    ASSERT_EQ(qmf.WriteFileQMF(path, &f), 1);
    const QByteArray written = readAll(path);

    PartFileFormat::setDrawingSizeLimit(7);
    TVaskFILE read;
    EXPECT_EQ(qmf.ReadFileQMF(path, read), -99);
    EXPECT_EQ(qmf.MyMessage(), Damaged + path);
    // No file the reader would refuse is written, and the old one stays whole.
    EXPECT_THROW(qmf.WriteFileQMF(path, &f), EPartFileError);
    EXPECT_EQ(readAll(path), written);

    PartFileFormat::setDrawingSizeLimit(8);
    EXPECT_EQ(qmf.ReadFileQMF(path, read), 1);
}

// A claim within the limit that the stream does not hold: the reader follows what the stream
// gives, so memory stays with the real data.
TEST_F(HostileFileTest, ClaimAboveWhatTheStreamHoldsCostsNoMemory)
{
    QByteArray bomb = inflationBomb(200 * qint32(MB));
    // The same file cut after a tenth of its stream: it claims 200 MB and ends at 20.
    bomb.truncate(bomb.size() / 10);
    const QString path = tempPath(QStringLiteral("short.qmf"));
    writeAll(path, bomb);
    const ResourceProbe probe;
    ASSERT_TRUE(probe.available());
    TQuarnQMF qmf;
    TVaskFILE read;
    EXPECT_EQ(qmf.ReadFileQMF(path, read), -99);
    EXPECT_LT(probe.peakGrowth(), 100 * MB);
}

TEST_F(HostileFileTest, HugeFilesAreRefusedAfterTheirFirstBytes)
{
    struct Row
    {
        const char *name;
        QByteArray head;
        int expected;
        QString message;
    };
    const std::vector<Row> rows = {
        { "NotAPartFile", QByteArray("NOT A PART FILE"), 0, NotPartFile },
        { "MagicThenNoStream", QByteArray("F\0Q\0M\0F\0\xc8\0", 10), -99, Damaged },
        { "OldTextThatIsTooLarge", QByteArray("CheckStr=FQMF\r\nTitle=x\r\n"), 0, NotPartFile },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = tempPath(QString::fromLatin1(row.name) + QStringLiteral(".qmf"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.head);
            // 3 GB, sparse: no disk is used and every byte after the head reads as zero.
            ASSERT_TRUE(f.resize(3 * 1024 * MB));
        }
        const ResourceProbe probe;
        ASSERT_TRUE(probe.available());
        TQuarnQMF qmf;
        EXPECT_FALSE(qmf.SetFilePath(path));
        EXPECT_EQ(qmf.MyMessage(), row.message + path);
        TVaskFILE read;
        EXPECT_EQ(qmf.ReadFileQMF(path, read), row.expected);
        EXPECT_LT(probe.bytesRead(), 1 * MB);
        EXPECT_LT(probe.peakGrowth(), 16 * MB);
    }
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(HostileFileTest, FifoIsRefusedAtOnce)
{
    const QString path = tempPath(QStringLiteral("pipe.qmf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // A reader that opened the FIFO would wait for a writer for ever: the alarm ends the test.
    alarm(20);
    TQuarnQMF qmf;
    TVaskFILE read;
    EXPECT_EQ(qmf.ReadQMFOld(path, read), QStringLiteral("NG"));
    EXPECT_EQ(qmf.ReadFileQMF(path, read), 0);
    EXPECT_EQ(qmf.MyMessage(), NotPartFile + path);
    EXPECT_EQ(qmf.ReadFileQMFInfo(path, read), 0);
    EXPECT_FALSE(qmf.SetFilePath(path));
    EXPECT_EQ(qmf.MyMessage(), NotPartFile + path);
    alarm(0);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(HostileFileTest, OldTextFormHasASizeLimit)
{
    const QString path = QStringLiteral(QUARN_TEST_DATA_DIR "/parts/files/OldTextPart.qmf");
    const qint64 size = QFileInfo(path).size();
    TQuarnQMF qmf;
    TVaskFILE read;
    QuarnReadFile::setSizeLimit(size);
    EXPECT_EQ(qmf.ReadQMFOld(path, read), QStringLiteral("OK"));
    QuarnReadFile::setSizeLimit(size - 1);
    EXPECT_EQ(qmf.ReadQMFOld(path, read), QStringLiteral("対象外のファイルです"));
    EXPECT_FALSE(qmf.SetFilePath(path));
    EXPECT_EQ(qmf.MyMessage(), NotPartFile + path);
}

// Under a memory limit a file whose drawing does not fit is refused with the reader's message;
// the raw exception text never reaches a box. Run in a child process, whose address space is
// limited to a little more than it already uses.
TEST_F(HostileFileTest, OutOfMemoryGivesTheSystemsMessage)
{
    TVaskFILE f = goldenRecordSet();
    f.PartsRec[0].DrawData = QByteArray(96 * MB, 'z');
    f.PartsRec[0].DataSize = qint32(f.PartsRec[0].DrawData.size());
    const QString path = tempPath(QStringLiteral("large.qmf"));
    TQuarnQMF().WriteFileQMF(path, &f);
    f = TVaskFILE {};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 vm = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    vm = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        struct rlimit lim
        {
            rlim_t(vm + 32 * MB), rlim_t(vm + 32 * MB)
        };
        setrlimit(RLIMIT_AS, &lim);
        int code = 0;
        TQuarnQMF qmf;
        TVaskFILE read;
        if (qmf.ReadFileQMF(path, read) != -99)
            code |= 1;
        const QString expected = QStringLiteral("メモリが不足しているため部品ファイルを読み込めません：") + path;
        if (qmf.MyMessage() != expected)
            code |= 2;
        if (qmf.SetFilePath(path) || qmf.MyMessage() != expected)
            code |= 4;
        for (const QString &shown : TQuarnMessageDlg::shownTexts())
            if (shown.contains(QStringLiteral("bad_alloc")))
                code |= 8;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: result, 2: message of the read, 4: SetFilePath, 8: raw text shown";
}

} // namespace
