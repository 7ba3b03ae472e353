/*
 * Checks how error codes pass through an exit status of eight bits and which texts they get. Codes
 * above 255 lose their high bits on the way and must be recovered from what is left. The bridge
 * and the console word the same code differently, so each has its own table of expected texts.
 */
#include "KeldErrors.h"

#include <gtest/gtest.h>

using namespace KeldErrors;

TEST(KeldErrors, EveryCodeSurvivesTheEightBitExitStatus)
{
    for (int code : { 0, 1, 4, 5, 13, 22, 24, 25, 800, 997, 998, 999 }) {
        const int status = exitStatusFor(code);
        EXPECT_LT(status, 256);
        EXPECT_EQ(codeFromExitStatus(status), code) << code;
    }
    // The status is the code modulo 256: 800 - 3 * 256 = 32 and 997 - 3 * 256 = 229. The way back
    // works only while no other code has the same remainder.
    EXPECT_EQ(exitStatusFor(800), 32);
    EXPECT_EQ(exitStatusFor(997), 229);
    EXPECT_EQ(exitStatusFor(999), 231);
}

TEST(KeldErrors, BridgeTexts)
{
    const struct
    {
        int code;
        const char *pdfMsg;
        const char *text;
    } cases[] = {
        { 0, "", "規格内です(Code=0)" },
        { 13, "", "COPYはヌル(Code=13)" },
        { 18, "", "/S /P両方指定する(Code=18)" },
        { 4, "パラメータBがありません", "パラメータBがありません(Code=4)" },
        { 22, "", "(Code=22)" },
        { 998, "", "タイムアウトエラー(Code=998)" },
        { 30, "", "想定外エラーコード(30)" },
        // Codes only the programs know reach QuarnW's unexpected-code text.
        { 24, "", "想定外エラーコード(24)" },
        { 800, "", "想定外エラーコード(800)" },
        { -1, "", "想定外エラーコード(-1)" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(bridgeText(c.code, QString::fromUtf8(c.pdfMsg)), QString::fromUtf8(c.text)) << c.code;
}

TEST(KeldErrors, ConsoleTexts)
{
    EXPECT_EQ(consoleText(18), QStringLiteral("/S /P /DXF 指定する"));
    EXPECT_EQ(consoleText(22), QStringLiteral("規格外：パラメータ値がカタログ範囲外"));
    // With the second argument true, the out-of-catalogue code gets an empty text.
    EXPECT_EQ(consoleText(22, true), QString());
    EXPECT_EQ(consoleText(800), QStringLiteral("ディスク容量がありません"));
    EXPECT_EQ(consoleText(12345), QStringLiteral("未定義のエラー"));
}
