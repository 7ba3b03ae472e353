/*
 * Checks how a request for a short code is appended to a queue kept in an ini file. A successful
 * call raises SEQ, CNT and MISHORI and stores the request as a quoted line under the new CNT. The
 * tests prepare the file, make the call and then read the file anew, so they judge what reached
 * the disk and not what the object holds in memory.
 */
#include "ShortCodeQueue.h"
#include "MemIniFile.h"
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

class ShortCodeQueue : public TempDirTest
{
protected:
    // Writes the text to disk as well as to memory. Every call uses the same path, so a later
    // queue in one test replaces the file of the earlier one.
    MemIniFile queueWith(const QString &text)
    {
        MemIniFile ini(tempPath("MirvTan_Data.ini"));
        ini.setText(text);
        EXPECT_TRUE(ini.updateFile());
        return ini;
    }
    // Supplies the values that the expected line is made of; Suryo 0 must be written as "0", not
    // left empty.
    static TShortCodeRequest request()
    {
        TShortCodeRequest r;
        r.SinaCD = "PLA-SS400-T10-A100-B50-HLA2";
        r.CatalogCD = "PLA-SS400-T10-A100-B50";
        r.QuarnCD = "MIRV-PLA";
        r.UserSinaNm = "ベース板";
        r.Suryo = 0;
        r.Sekkei = "山田";
        r.SaveDate = "261219043000";
        r.Kousinday = "261219050000";
        return r;
    }
};

TEST_F(ShortCodeQueue, AddsTheLineAndCounts)
{
    MemIniFile queue = queueWith("[SETTING]\r\nSEQ=5\r\n[DATA]\r\nCNT=2\r\n1=a\r\n2=b\r\n");
    QString error;
    EXPECT_EQ(QueueShortCodeRequest(request(), queue, error), 1);
    EXPECT_TRUE(error.isEmpty());
    const MemIniFile saved(tempPath("MirvTan_Data.ini"));
    EXPECT_EQ(saved.readInteger("SETTING", "SEQ", 0), 6);
    EXPECT_EQ(saved.readInteger("DATA", "CNT", 0), 3);
    EXPECT_EQ(saved.readInteger("DATA", "MISHORI", -1), 1); // missing before: 0 + 1
    // CNT was 2, so the line gets key 3. It has 16 quoted fields with fixed places: empty ones are
    // kept, the quantity is ninth and the two dates come last.
    EXPECT_EQ(saved.readString("DATA", "3"),
        QStringLiteral("\"1\",\"\",\"PLA-SS400-T10-A100-B50-HLA2\",\"PLA-SS400-T10-A100-B50\",\"MIRV-PLA\","
                       "\"ベース板\",\"\",\"\",\"0\",\"\",\"山田\",\"\",\"\",\"\",\"261219043000\",\"261219050000\""));
    // The same request is queued again through the same object and counted once more: equal
    // requests are not merged.
    EXPECT_EQ(QueueShortCodeRequest(request(), queue, error), 1);
    EXPECT_EQ(MemIniFile(tempPath("MirvTan_Data.ini")).readInteger("DATA", "MISHORI", -1), 2);
}

TEST_F(ShortCodeQueue, TakesTheValuesOfAPartRecord)
{
    TVaskParts parts;
    parts.SinaCD = QStringLiteral("PLA-SS400-T10-A100-B50-HLA2");
    parts.CatalogCD = QStringLiteral("PLA-SS400-T10-A100-B50");
    parts.QuarnCD = QStringLiteral("MIRV-PLA");
    parts.UserSinaNm = QStringLiteral("ベース板");
    parts.Sekkei = QStringLiteral("山田");
    parts.Suryo = 12;
    parts.SaveDate = QStringLiteral("261219043000");
    parts.Kousinday = QStringLiteral("261219050000");
    TShortCodeRequest expected = request();
    expected.Suryo = 12;
    // Compares the finished lines, so every value that reaches the queue is covered at once.
    EXPECT_EQ(ShortCodeRequestLine(ShortCodeRequestOf(parts)), ShortCodeRequestLine(expected));
    MemIniFile queue = queueWith("[SETTING]\r\nSEQ=0\r\n[DATA]\r\nCNT=0\r\n");
    QString error;
    EXPECT_EQ(QueueShortCodeRequest(parts, queue, error), 1);
    EXPECT_TRUE(MemIniFile(tempPath("MirvTan_Data.ini")).readString("DATA", "1").contains("\"12\""));
}

TEST_F(ShortCodeQueue, RefusesAFileWithoutCounters)
{
    QString error;
    // SEQ is raised and saved before CNT is looked at. That is why a missing CNT still leaves 6 on
    // disk, while a missing SEQ below leaves the file as it was.
    MemIniFile noCnt = queueWith("[SETTING]\r\nSEQ=5\r\n[DATA]\r\n");
    EXPECT_EQ(QueueShortCodeRequest(request(), noCnt, error), 0);
    EXPECT_EQ(error, QStringLiteral("カウントデータCNTが不正です"));
    const MemIniFile saved(tempPath("MirvTan_Data.ini"));
    EXPECT_EQ(saved.readInteger("SETTING", "SEQ", 0), 6); // the attempt is counted
    EXPECT_FALSE(saved.valueExists("DATA", "1"));

    MemIniFile noSeq = queueWith("[DATA]\r\nCNT=2\r\n");
    EXPECT_EQ(QueueShortCodeRequest(request(), noSeq, error), 0);
    EXPECT_EQ(error, QStringLiteral("シーケンスデータSEQが不正です"));
    EXPECT_EQ(MemIniFile(tempPath("MirvTan_Data.ini")).text(), QStringLiteral("[DATA]\r\nCNT=2\r\n"));
}

TEST_F(ShortCodeQueue, AFailedSaveIsReported)
{
    // The folder does not exist, so saving must fail. The text is set in memory only, with valid
    // counters, which leaves the save as the one step that can go wrong.
    MemIniFile queue(tempPath("missing-folder/MirvTan_Data.ini"));
    queue.setText("[SETTING]\r\nSEQ=1\r\n[DATA]\r\nCNT=0\r\n");
    QString error;
    EXPECT_EQ(QueueShortCodeRequest(request(), queue, error), 0);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
