/*
 * Checks the drawing sheet from the script that describes it to the finished PDF. The fixture
 * draws a job, saves it and returns the script as text, with a fixed random number so that file
 * names and content can be foreseen. One test compares the script file byte for byte with a golden
 * file, others look for single commands in it, and one lets the converter render a sheet and reads
 * the text back. The barcode bitmap is checked apart from the sheet, through its header fields.
 */
#include "CadServerWrap.h"
#include "Barcode.h"
#include "Cp932.h"
#include "KeldException.h"
#include "KeldTestRoot.h"
#include "TestHome.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

class CadServerWrapTest : public TempDirTest
{
protected:
    // The script for a job, with 42 as every random number.
    QString script(const INIProperty &job)
    {
        // The callback ignores its argument and returns 42, so the names below are tmp42.tmp and
        // pdf42.pdf in every run.
        CadServerWrap cad(
            QStringLiteral("MFRAME-A3.DP1"), 420, 297, QStringLiteral("/r/"), tempPath(), [](int) { return 42; });
        cad.DrawSheet(DrawPaper(420, 297, job));
        // Comes before the script is read: the golden test opens the file at the path kept here
        // and needs it complete by then.
        m_pdf = cad.SavePdf(QStringLiteral("PDF"));
        m_scriptPath = cad.scriptPath();
        return Cp932::decode(cad.scriptBytes());
    }
    QString m_pdf, m_scriptPath;
};

// Gives the command as it stands inside a group: a lone CR before it, then tab-separated fields.
// Groups end with CR LF, so splitting the script there keeps a group's texts together with its
// SET_TEXT_DEFAULT.
QString put(const QString &text, const char *at)
{
    return QStringLiteral("\rPUT_TEXT\t") + text + QLatin1Char('\t') + QLatin1String(at);
}

} // namespace

TEST_F(CadServerWrapTest, ErrorSheetMatchesTheGoldenScript)
{
    INIProperty job;
    job.SINACD = QStringLiteral("SFTA20-S45C-L200");
    job.TOKUNAME = QStringLiteral("株式会社Korvel");
    job.MENSHORI = QStringLiteral("黒染め");
    job.ZAISITU = QStringLiteral("S45C");
    job.SURYO = 3;
    job.VER = QStringLiteral("Quarn Ver1.00");
    job.BARCODE = QStringLiteral("ABC123");
    job.BarcodePath = QStringLiteral("/r/tmp/bmp41.bmp");
    job.ErrorMessage = QStringLiteral("パラメータLがありません");
    const QString text = script(job);
    QFile golden(QStringLiteral(QUARN_TEST_DATA_DIR "/drawing/error_sheet.cad"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray written = [&] {
        QFile f(m_scriptPath);
        f.open(QIODevice::ReadOnly);
        // The work folder differs per run.
        return f.readAll().replace(tempPath().toUtf8(), "@WORK@");
    }();
    // Compares bytes, so line ends and encoding count too; the decoded script is printed only on
    // failure.
    EXPECT_EQ(written, golden.readAll()) << qPrintable(text);
    EXPECT_TRUE(m_scriptPath.endsWith(QLatin1String("/tmp42.tmp")));
    EXPECT_TRUE(m_pdf.endsWith(QLatin1String("/pdf42.pdf")));
}

TEST_F(CadServerWrapTest, LongTextsChangeGroupOrAreLeftOut)
{
    INIProperty job;
    job.SINACD = QString(100, QLatin1Char('S'));
    job.TOKUNAME = QString(200, QLatin1Char('T'));
    job.CHUNO = QString(300, QLatin1Char('C'));
    job.NETUSHORI = QString(20, QChar(0x713C)); // 40 bytes
    job.MENSHORI = QStringLiteral("黒");
    job.VER = QStringLiteral("1.0");
    const QString text = script(job);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A group's texts follow its SET_TEXT_DEFAULT on the same line, so the filtered line contains
    // them all. The first match is taken here and the last one for groupG.
    const QString groupF
        = lines.filter(QStringLiteral("SET_TEXT_DEFAULT\tLEFT_CENTER\t0\tMS_MINCHO\tOFF\tOFF\tOFF\t3")).value(0);
    const QString groupG
        = lines.filter(QStringLiteral("SET_TEXT_DEFAULT\tCENTER_CENTER\t0\tMS_MINCHO\tOFF\tOFF\tOFF\t4\t4"))
              .constLast();
    EXPECT_TRUE(groupF.contains(put(job.SINACD, "82,33")));
    // The 200 characters are split over two lines, 158 at y 27 and the remaining 42 at y 23.
    EXPECT_TRUE(groupF.contains(put(QString(158, QLatin1Char('T')), "82,27")));
    EXPECT_TRUE(groupF.contains(put(QString(42, QLatin1Char('T')), "82,23")));
    // One and 299 more make the whole text of 300, which is too long and must not appear.
    EXPECT_FALSE(text.contains(QLatin1Char('C') + QString(299, QLatin1Char('C'))));
    EXPECT_TRUE(groupG.contains(put(job.NETUSHORI, "67.5,265")));
    EXPECT_TRUE(text.contains(put(QStringLiteral("1.0"), "383,282.5")));
    // No barcode: an empty rotated text and no bitmap.
    EXPECT_TRUE(text.contains(QStringLiteral("90.0\\n\rPUT_TEXT\t\t7,215")));
    EXPECT_FALSE(text.contains(QStringLiteral("PUT_BITMAP_FILE")));

    // Each of these characters takes two bytes, so the 20 above make 40 and fit, while 45 make 90
    // and are dropped rather than cut.
    job.NETUSHORI = QString(45, QChar(0x713C)); // 90 bytes: left out
    EXPECT_FALSE(script(job).contains(job.NETUSHORI));
}

TEST(CadServerWrapNames, BlanksOfThePaddedNumberAreRemoved)
{
    // %4d pads 42 with two blanks and %5d with three; both must be gone from the name.
    EXPECT_EQ(CadServerWrap::numberedName("tmp%4d.tmp", 42), QStringLiteral("tmp42.tmp"));
    EXPECT_EQ(CadServerWrap::numberedName("pdf%5d.pdf", 42), QStringLiteral("pdf42.pdf"));
    EXPECT_TRUE(CadServerWrap::hasCentreHoleNote(QStringLiteral("SFTA20-S45C-L200")));
    EXPECT_FALSE(CadServerWrap::hasCentreHoleNote(QStringLiteral("PLA-SS400-T10-A100-B50")));
}

TEST_F(CadServerWrapTest, ConverterRendersTheSheet)
{
    const KeldTestRoot install(tempPath(QStringLiteral("root")));
    INIProperty job;
    job.SINACD = QStringLiteral("PLH-SS400-T10-A100");
    job.TOKUNAME = QStringLiteral("株式会社Korvel");
    job.ErrorMessage = QStringLiteral("パラメータBがありません");
    const QString pdf = TPdftemp::make(job, install.root, install.userTmp);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("PLH-SS400-T10-A100"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("パラメータBがありません")));
    EXPECT_TRUE(text.contains(QStringLiteral("株式会社Korvel")));
}

TEST_F(CadServerWrapTest, BarcodeBitmapIsATurnedCode39Of24Bits)
{
    const QString path = tempPath(barcodeBitmapName());
    EXPECT_EQ(barcodeBitmapName(), QStringLiteral("bmp41.bmp"));
    makeBarcodeBitmap(QStringLiteral("ABC-123"), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // 54 bytes are the two BMP headers, 14 and 40. The fields below are read at fixed offsets, so
    // a shorter file has to stop the test here.
    ASSERT_GE(b.size(), 54);
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(u32(18), 32u); // width: the bar length
    EXPECT_GT(u32(22), 100u); // height: the code's length, 9 modules and more per character
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28), 24);
    // Offset 2 holds the file size that the header claims; it must equal the real one.
    EXPECT_EQ(quint32(b.size()), u32(2));

    // Code 39 has no Japanese characters, so this text must raise failure 11. Without the
    // ADD_FAILURE a call that doesn't throw would pass unnoticed.
    try {
        makeBarcodeBitmap(QStringLiteral("コード"), tempPath(QStringLiteral("bad.bmp")));
        ADD_FAILURE() << "a text outside Code 39 was drawn";
    } catch (const KeldFailure &e) {
        EXPECT_EQ(e.code(), 11);
    }
}
