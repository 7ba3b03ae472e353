// Our reader of old text part files: which files it takes and how it hands the lines over.

#include <QFile>

#include <gtest/gtest.h>

#include "Cp932.h"
#include "QuarnReadFile.h"
#include "TestHome.h"

namespace {

class ReadFileTest : public TempDirTest
{
protected:
    // Returns the path in code page 932, the form Quarn_ReadFile takes. The file is closed when f
    // goes out of scope, so the bytes are on disk before the reader runs.
    QByteArray write(const QString &name, const QByteArray &bytes)
    {
        const QString path = tempPath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that gives one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Cp932::encode(path);
    }
    // Gives null a text of its own, so that it cannot pass for an empty result.
    static QString text(const char16_t *t) { return t ? QString::fromUtf16(t) : QStringLiteral("<null>"); }
};

TEST_F(ReadFileTest, HandsOverTheNameValueLines)
{
    const QByteArray path = write(QStringLiteral("旧部品.qmf"),
        Cp932::encode(QStringLiteral("CheckStr=FQMF\r\nTitle=題名\n[no value]\r\n\r\nMemo=a=b\rLast=～")));
    // CR LF, LF and CR all end a line on input and become CR LF between lines. Lines without "="
    // are dropped.
    EXPECT_EQ(
        text(Quarn_ReadFile(path.constData())), QStringLiteral("CheckStr=FQMF\r\nTitle=題名\r\nMemo=a=b\r\nLast=～"));
}

TEST_F(ReadFileTest, OtherFilesGiveEmptyOrNull)
{
    // The length of 10 is given because the literal would otherwise end at its first zero byte.
    const QByteArray binary = write(QStringLiteral("bin.qmf"), QByteArray("F\0Q\0M\0F\0\xc8\0", 10));
    EXPECT_EQ(text(Quarn_ReadFile(binary.constData())), QString());
    QByteArray late(10000, 'a');
    // With the 15 bytes of the first line the zero lies at offset 9015, so checking just the start
    // of the file would miss it.
    late[9000] = '\0';
    const QByteArray lateZero = write(QStringLiteral("late.qmf"), "CheckStr=FQMF\r\n" + late);
    EXPECT_EQ(text(Quarn_ReadFile(lateZero.constData())), QString());
    // A file that cannot be read gives null, while one that is refused for its content gives an
    // empty text.
    EXPECT_EQ(Quarn_ReadFile(Cp932::encode(tempPath(QStringLiteral("none.qmf"))).constData()), nullptr);
    EXPECT_EQ(Quarn_ReadFile(nullptr), nullptr);
}

} // namespace
