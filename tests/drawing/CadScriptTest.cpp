#include "CadScript.h"

#include <QFile>

#include <gtest/gtest.h>

// The converter reads the error sheet's script as its writer means it: one command per
// line, several per line where a lone CR separates them.
TEST(CadScript, ReadsTheErrorSheetScript)
{
    QFile f(QStringLiteral(QUARN_TEST_DATA_DIR "/drawing/error_sheet.cad"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<CadCommand> commands = parseCadScript(f.readAll());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().name, QStringLiteral("OPEN_DATABASE"));
    EXPECT_EQ(commands.back().name, QStringLiteral("CLOSE_DATABASE"));
    int texts = 0;
    bool rotated = false;
    for (const CadCommand &c : commands) {
        if (c.name == QLatin1String("PUT_TEXT"))
            ++texts;
        if (c.name == QLatin1String("SET_TEXT_DEFAULT") && c.fields.value(1) == QLatin1String("90")) {
            rotated = true;
            EXPECT_EQ(c.fields.last(), QStringLiteral("90.0")); // the trailing backslash-n is no part of it
        }
        if (c.name == QLatin1String("PUT_TEXT") && c.fields.value(1) == QLatin1String("10,45")) {
            EXPECT_EQ(c.fields.value(0), QStringLiteral("パラメータLがありません"));
        }
    }
    EXPECT_TRUE(rotated);
    EXPECT_EQ(texts, 19); // A 6 (with the centre-hole note), B 7, C 5, E 1
}

TEST(CadScript, AScriptWithoutItsPdfIsRefused)
{
    QString error;
    EXPECT_FALSE(renderCadScript(parseCadScript("OPEN_DATABASE\r\nPUT_TEXT\tx\t1,1\r\nCLOSE_DATABASE\r\n"), &error));
    EXPECT_EQ(error, QStringLiteral("SAVE_PDF_FILE がありません"));
}
