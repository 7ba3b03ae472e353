/*
 * Checks the conversion between QString and code page 932 bytes. Each table row is encoded,
 * compared with fixed hex and with the output of a python3 process, then decoded again where
 * nothing was lost. The remaining tests cover clipping to a byte limit, invalid input and size
 * extremes. python3 must be on the path, or the table tests fail.
 */
#include "Cp932.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Python's cp932 codec is an independent implementation of Microsoft's mapping.
QByteArray pythonCp932(const QString &text)
{
    QProcess p;
    // The text is composed to NFC first because the codec doesn't do so itself: カ followed by a
    // combining voiced mark has to become ガ, 834b.
    p.start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "import sys,unicodedata;t=sys.stdin.buffer.read().decode('utf-8');"
                "sys.stdout.buffer.write(unicodedata.normalize('NFC',t).encode('cp932',errors='replace'))") });
    p.write(text.toUtf8());
    // Python's read() returns only at end of input, so the channel must be closed before waiting.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

struct Case
{
    const char *name;
    const char *utf8;
    const char *cp932Hex;
};

// The "b" after the emoji is a separate literal because \x80b would be read as one hex escape. The
// emoji is two QChars but gives a single question mark: 61 3f 62.
const Case kCases[] = {
    { "Ascii", "ABC-123 xyz", "4142432d3132332078797a" },
    { "Kanji", "部品図面", "95949569907d96ca" },
    { "HalfWidthKana", "ｶﾀｶﾅ", "b6c0b6c5" },
    { "WaveDashIsFullWidthTilde", "～", "8160" },
    { "FullWidthHyphenMinus", "－", "817c" },
    { "CircledDigitOne", "①", "8740" },
    { "ParallelTo", "∥", "8161" },
    { "FullWidthNotSign", "￢", "81ca" },
    { "DecomposedVoicedKanaIsComposed", "\xe3\x82\xab\xe3\x82\x99", "834b" },
    { "OutsideTheCodePageBecomesQuestionMark",
        "a\xf0\x9f\x98\x80"
        "b",
        "613f62" },
    { "LatinLetterOutsideTheCodePage", "\xc3\xa9", "3f" },
};

class Cp932Cases : public ::testing::TestWithParam<Case>
{
};

TEST_P(Cp932Cases, EncodesLikeMicrosoftMappingAndRoundTrips)
{
    const Case &c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    const QByteArray ours = Cp932::encode(text);
    EXPECT_EQ(ours.toHex(), QByteArray(c.cp932Hex));
    EXPECT_EQ(ours, pythonCp932(text)) << "python3 cp932 disagrees";
    // A question mark stands for a lost character, which can't come back. The byte 3f can't be the
    // second half of a double-byte character, so this search is exact.
    if (!ours.contains('?')) {
        EXPECT_EQ(Cp932::decode(ours), text.normalized(QString::NormalizationForm_C));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932Cases, ::testing::ValuesIn(kCases), [](const auto &info) { return std::string(info.param.name); });

// With a limit of 4, A and 部 take 3 bytes and 品 needs 2 more, so the result stays at 3 bytes.
TEST(Cp932, ClippingNeverSplitsADoubleByteCharacter)
{
    const QString text = QStringLiteral("A部品B");
    // A=1 byte, 部=2, 品=2, B=1
    const struct
    {
        int max;
        const char *hex;
    } rows[] = { { 0, "" }, { 1, "41" }, { 2, "41" }, { 3, "419594" }, { 4, "419594" }, { 5, "4195949569" },
        { 6, "419594956942" }, { 50, "419594956942" } };
    for (const auto &r : rows)
        EXPECT_EQ(Cp932::encodeClipped(text, r.max).toHex(), QByteArray(r.hex)) << "max " << r.max;
}

TEST(Cp932, InvalidBytesDecodeToQuestionMarks)
{
    EXPECT_EQ(Cp932::decode(QByteArray("a\x81", 2)), QStringLiteral("a?")); // cut-off lead byte
    EXPECT_EQ(Cp932::decode(QByteArray("\x85\x40z", 3)), QStringLiteral("?z")); // unassigned double-byte character
    EXPECT_EQ(Cp932::decodeZeroTerminated("ab\0cd", 5), QStringLiteral("ab"));
}

TEST(Cp932, EmptyAndLargeTexts)
{
    EXPECT_TRUE(Cp932::encode(QString()).isEmpty());
    EXPECT_TRUE(Cp932::decode(QByteArray()).isEmpty());
    const QString big = QString(QStringLiteral("図")).repeated(100000);
    const QByteArray bytes = Cp932::encode(big);
    EXPECT_EQ(bytes.size(), 200000);
    EXPECT_EQ(Cp932::decode(bytes), big);
}

} // namespace
