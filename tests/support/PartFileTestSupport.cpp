/*
 * Builds input for the part-file tests and measures what work on such files costs the process.
 * goldenRecordSet supplies records with known values, partFileOf wraps a payload in the file
 * header, and readAll and writeAll report failed file access through GoogleTest. ResourceProbe
 * takes its baseline in the constructor, so it has to be created right before the work to measure;
 * its getters subtract that baseline from fresh /proc readings.
 */
#include "PartFileTestSupport.h"

#include <zlib.h>

#include <gtest/gtest.h>

TVaskFILE goldenRecordSet()
{
    // These values have to match what golden_partfile.py writes, so a change here needs the same
    // change there. Fields not set keep the defaults of their record types.
    TVaskFILE f;
    // 8 characters and 42 more make a title of 50.
    f.Prop.Title = QStringLiteral("部品ファイル見本") + QString(42, u'あ');
    f.Prop.Owner = QStringLiteral("設計課");
    f.Prop.PrtCount = 2;
    f.Prop.Memo = QStringLiteral("メモ\r\n二行目");
    f.Prop.isOrder = true;

    TQuarnUserInfo &u = f.UserInfo;
    u.TokuCD = QStringLiteral("123456");
    u.Company = QStringLiteral("株式会社サンプル");
    u.Tel1 = QStringLiteral("03-1234-5678");
    u.ChokuAddr = QStringLiteral("東京都千代田区１－２－３");
    u.Hachuday = 46000.5;
    u.Shukkaday = 46001.25;
    u.MC = QStringLiteral("A1");
    u.LoginID = QStringLiteral("user01");
    u.PW = QStringLiteral("secret"); // never written
    u.CST_CD = 987654;

    TVaskParts p1;
    p1.Sysver = 1500;
    p1.IDX = 1;
    p1.ERNO = QStringLiteral("ER0000000001");
    p1.MirvCode = QStringLiteral("ABC");
    // 7 + 248 = 255 characters.
    p1.SinaCD = QStringLiteral("ABC-10-") + QString(248, u'X');
    p1.CatalogCD = QStringLiteral("XYZ-20-30");
    p1.SinaNm = QStringLiteral("六角穴付きボルト");
    p1.Page = QStringLiteral("P12");
    p1.Suryo = 65535;
    p1.Mate = QStringLiteral("SS400");
    p1.BktInfo = QStringLiteral("ブラケット");
    p1.PriceRange[0] = { 1, 9, 1200, 800, 5, u'1', QStringLiteral("S01"), QStringLiteral("備考") };
    p1.PriceRange[6].NUMMIN = 100;
    p1.PriceRange[6].Uri = -1;
    p1.SaveDate = QStringLiteral("261219103000");
    p1.Kousinday = QStringLiteral("261219103059");
    p1.isOrnix = true;
    p1.Mode = u'0';
    p1.Kind = u'1';
    p1.DrawKind = u'3';
    p1.DataPath = QStringLiteral("/tmp/図面.pdf");
    // The explicit length keeps the zero byte: 5 characters of "%PDF-" and 3 binary bytes are 8,
    // the same number as DataSize.
    p1.DrawData = QByteArray("%PDF-\x00\x01\xff", 8);
    p1.DataSize = 8;
    p1.Position = QStringLiteral("位置").repeated(1000);
    p1.Weight = 1234;
    p1.NBK_Flg = u'0';
    p1.PriceRange2[0].Bikou = QStringLiteral("二組目");

    TVaskParts p2;
    p2.SinaCD = QStringLiteral("J8-QQ");
    p2.Mate = QStringLiteral("SUS304");
    p2.isDelete = true;

    f.PartsRec = { p1, p2 };
    return f;
}

QByteArray partFileOf(const QByteArray &payload, quint16 version)
{
    // The length 8 keeps the zero bytes of the signature. The version follows with its low byte
    // first: 200 becomes C8 00.
    QByteArray out("F\0Q\0M\0F\0", 8);
    out.append(char(version & 0xFF));
    out.append(char(version >> 8));
    // size goes into compress2 as the capacity of the buffer and comes back as the packed length;
    // the resize below cuts off the unused rest.
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(payload.constData()),
        uLong(payload.size()), 6);
    packed.resize(qsizetype(size));
    return out + packed;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed open
    // the caller gets empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

namespace {

qint64 statusKilobytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The key includes its colon: "VmRSS:   1234 kB" leaves "1234 kB", and the first word
        // gives 1234.
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 bytesReadSoFar()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

ResourceProbe::ResourceProbe()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // "5" resets the peak resident size to the current one.
    m_available = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    // Closing flushes the buffered "5" to the kernel, so it has to come before the baseline is
    // read.
    clear.close();
    // A failed reading gives -1 * 1024 = -1024, still negative, so the check below notices it.
    m_rss = statusKilobytes("VmRSS:") * 1024;
    m_read = bytesReadSoFar();
    m_available = m_available && m_rss >= 0 && m_read >= 0;
}

// Memory that was freed again before this call still counts, because VmHWM keeps the peak.
qint64 ResourceProbe::peakGrowth() const { return statusKilobytes("VmHWM:") * 1024 - m_rss; }

qint64 ResourceProbe::bytesRead() const { return bytesReadSoFar() - m_read; }
