/*
 * Checks how the association tool sets and removes the .qmf file type, by its status text and by
 * what QueryFileAssoc then finds. Most cases drive TfrmQuarnMente inside the test process through
 * run(); the last one starts the built program. The associations live in the XDG folders, so the
 * cases share them and SetUp clears them each time.
 */
#include "QuarnMenteMain.h"

#include "CommFunction.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class QuarnMenteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts without any association in the temporary XDG home.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // These removals hit whatever folders the XDG variables name, so the suite depends on a
        // TestHome that has redirected them first.
        QDir(data + QStringLiteral("/mime")).removeRecursively();
        QDir(data + QStringLiteral("/applications")).removeRecursively();
        QFile::remove(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list"));
        // The space in the path shows whether the registered command is quoted.
        program = QStringLiteral("/opt/Quarn W/QuarnW");
    }

    QString run(const QString &command)
    {
        // Each command gets a new window. FormActivate is called directly and the pauses are
        // replaced by nothing, so the final status is there when it returns.
        TfrmQuarnMente w(command);
        w.programPath = program;
        w.waitMs = [](int) {};
        w.FormActivate();
        return w.status();
    }
    QString program;
};

TEST_F(QuarnMenteTest, SetAndDeleteRoundTripInLowerCaseToo)
{
    // "Error" is the answer for an extension without an association.
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), QStringLiteral("Error"));
    EXPECT_EQ(run(QStringLiteral("/set_ext")), QStringLiteral("関連付けが正常に終了しました"));
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), QStringLiteral("\"/opt/Quarn W/QuarnW\" "));
    EXPECT_EQ(run(QStringLiteral("/DEL_EXT")), QStringLiteral("拡張子.qmfの関連付けを解除しました"));
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), QStringLiteral("Error"));
}

TEST_F(QuarnMenteTest, AnotherProgramsAssociationIsLeftAlone)
{
    ASSERT_TRUE(RegisterFileAssoc(QStringLiteral("/usr/bin/othereditor"), QStringLiteral("qmf"),
        QStringLiteral("OtherQMF"), QStringLiteral("other")));
    const QString before = QueryFileAssoc(QStringLiteral(".qmf"));
    // The status reports success even though the other program's entry stays; only the query
    // afterwards shows that nothing was replaced.
    EXPECT_EQ(run(QStringLiteral("/SET_EXT")), QStringLiteral("関連付けが正常に終了しました"));
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), before);
    EXPECT_EQ(run(QStringLiteral("/DEL_EXT")), QStringLiteral("拡張子.qmfは、「Quarn」に関連付けされていません！"));
    EXPECT_EQ(QueryFileAssoc(QStringLiteral(".qmf")), before);
}

TEST_F(QuarnMenteTest, DeleteWithoutAssociationKeepsTheStartText)
{
    // With nothing to remove, the status stays at the text shown when the work begins.
    EXPECT_EQ(run(QStringLiteral("/DEL_EXT")), QStringLiteral("拡張子(.qmf)の関連付けを解除しています..."));
    EXPECT_FALSE(TfrmQuarnMente::IsKnownCommand(QStringLiteral("/OTHER")));
    EXPECT_FALSE(TfrmQuarnMente::IsKnownCommand(QString()));
}

// The program itself ends once its work is done and its window has closed.
TEST_F(QuarnMenteTest, TheProgramEndsWhenItsWorkIsDone)
{
    for (const char *command : { "/SET_EXT", "/DEL_EXT" }) {
        QProcess tool;
        tool.start(QStringLiteral(QUARN_MENTE_EXE), { QLatin1String(command) });
        ASSERT_TRUE(tool.waitForStarted()) << command;
        // EXPECT lets a timeout run on to the kill below, so no process is left behind.
        EXPECT_TRUE(tool.waitForFinished(15000)) << command;
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << command;
        EXPECT_EQ(tool.exitCode(), 0) << command;
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished();
        }
    }
}

} // namespace
