/*
 * Feeds job texts in code page 932 to parsePrintJob and job files to readPrintJob, then compares
 * the filled fields or the code of the KeldFailure thrown. Both error helpers turn the exception
 * into its code and return 0 when none came, so one comparison covers success and failure. The
 * tests also fix how keys find their fields and which line wins when several fit.
 */
#include "PrintJob.h"
#include "Cp932.h"
#include "KeldException.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray job(const QString &text) { return Cp932::encode(text); }

int errorOf(const QByteArray &bytes)
{
    // Only KeldFailure is turned into a code; an exception of another type leaves the helper and
    // fails the test.
    try {
        parsePrintJob(bytes, PrintJobFields::Drawing);
    } catch (const KeldFailure &e) {
        return e.code();
    }
    return 0;
}

} // namespace

// The job file QuarnW writes: a key fills the first field whose word it contains, the later
// line wins (USER_SINACD over SINACD, KETAOVER over VER); values keep commas and "=".
TEST(PrintJob, ReadsTheJobQuarnWWrites)
{
    // The text mixes section lines, a blank line, CR LF ends and a last line with a bare LF, all
    // of which the parser has to accept.
    const INIProperty p
        = parsePrintJob(job(QStringLiteral("[CONTROL]\r\nSIZE=A4\r\n\r\nCOPY= 2 \r\nTIMEOUT=60\r\nTEMP_PATH=/u/tmp\r\n"
                                           "[DATA]\r\nSINACD=PLA-SS400-T10\r\nUSER_SINACD=UP-001\r\nSINANAME=板\r\n"
                                           "VER=Quarn Ver1.00\r\nKETAOVER=※注文可能\r\nCOMMENT=a,b=c\r\nBIKOU=x=y,z\r\n"
                                           "SURYO=\r\nZAISITU=SS400\r\nZAISITU=S45C\n")),
            PrintJobFields::Drawing);
    EXPECT_EQ(p.SIZE, QStringLiteral("A4"));
    // The blanks around the 2 in "COPY= 2 " do not count.
    EXPECT_EQ(p.COPY, 2);
    EXPECT_EQ(p.TIMEOUT, 60);
    EXPECT_EQ(p.TEMP_PATH, QStringLiteral("/u/tmp"));
    EXPECT_EQ(p.SINACD, QStringLiteral("UP-001"));
    EXPECT_EQ(p.VER, QStringLiteral("※注文可能"));
    EXPECT_EQ(p.CM, QString()); // COMMENT holds no field word
    EXPECT_EQ(p.BIKOU, QStringLiteral("x=y,z"));
    // A number key with nothing after the "=" gives 0, not an error.
    EXPECT_EQ(p.SURYO, 0);
    EXPECT_EQ(p.ZAISITU, QStringLiteral("S45C")); // the later line wins
}

TEST(PrintJob, KeysContainingAFieldWordFillThatField)
{
    const INIProperty p = parsePrintJob(
        job(QStringLiteral("SIZE=A4\nCOPY=1\nUSER_SINACD=UP-1\nSINACD=S-2\nKETAOVER=K\nDXF_SAVE_PATH_X=/no\n"
                           "DXF_SAVE_PATH=/dxf\nXDXF_FILE_NAME=n\nMY_CATALOGNO=C\nSINANAME=名\n")),
        PrintJobFields::Drawing);
    // USER_SINACD stands before SINACD here, the reverse of the test above, so position decides
    // and not the closer match.
    EXPECT_EQ(p.SINACD, QStringLiteral("S-2")); // the later line of the field wins
    EXPECT_EQ(p.VER, QStringLiteral("K"));
    EXPECT_EQ(p.DXF_SAVE_PATH, QStringLiteral("/dxf")); // only the equal key
    // XDXF_FILE_NAME contains this field's name yet leaves it empty, while MY_CATALOGNO does fill
    // CATALOGNO.
    EXPECT_EQ(p.DXF_FILE_NAME, QString());
    EXPECT_EQ(p.CATALOGNO, QStringLiteral("C"));
}

TEST(PrintJob, NumbersAndRequiredFields)
{
    // A "-" gives the time-out of 60, but a job without the key gives 0.
    EXPECT_EQ(parsePrintJob(job(QStringLiteral("SIZE=A3\nCOPY=1\nTIMEOUT=-\n")), PrintJobFields::Drawing).TIMEOUT, 60);
    EXPECT_EQ(parsePrintJob(job(QStringLiteral("SIZE=A3\nCOPY=1\n")), PrintJobFields::Drawing).TIMEOUT, 0);
    // Code 12 stands for a SIZE that is missing or "-", 13 for a COPY that is missing, "-" or 0,
    // and 9 for a value that is no whole number, such as "x" or "1.5".
    const struct
    {
        const char *text;
        int code;
    } cases[] = {
        { "COPY=1\n", 12 },
        { "SIZE=-\nCOPY=1\n", 12 },
        { "SIZE=A4\nCOPY=0\n", 13 },
        { "SIZE=A4\nCOPY=-\n", 13 },
        { "SIZE=A4\n", 13 },
        { "SIZE=A4\nCOPY=x\n", 9 },
        { "SIZE=A4\nCOPY=1\nSURYO=1.5\n", 9 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(QByteArray(c.text)), c.code) << c.text;
}

class PrintJobFile : public TempDirTest
{
};

TEST_F(PrintJobFile, FileAndDxfFolderErrors)
{
    const auto codeOf = [](const QString &path, bool dxf) {
        try {
            readPrintJob(path, PrintJobFields::Drawing, dxf);
        } catch (const KeldFailure &e) {
            return e.code();
        }
        return 0;
    };
    // An empty path and a file that does not exist share one code.
    EXPECT_EQ(codeOf(QString(), false), 8);
    EXPECT_EQ(codeOf(tempPath(QStringLiteral("none.dat")), false), 8);
    const QString path = tempPath(QStringLiteral("Print.Dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SIZE=A4\r\nCOPY=1\r\nDXF_SAVE_PATH=" + tempPath(QStringLiteral("missing")).toUtf8() + "\r\n");
    // Closing writes the buffered bytes out before readPrintJob opens the same file.
    f.close();
    // The same file passes or fails by the flag alone: the missing DXF folder is an error only
    // when DXF output is asked for.
    EXPECT_EQ(codeOf(path, false), 0);
    EXPECT_EQ(codeOf(path, true), 25);
}
