/*
 * Checks WaitMsec with waits nested in timer handlers, and starts small system programs through
 * ExecProgramWait and RunProgram to check results and time taken. The timers fire because the
 * waits serve the event loop. A failed start shows up as an exception from ExecProgramWait but as
 * false from RunProgram.
 */
#include "CommFunction.h"

#include "TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

// The first handler starts at about 10 ms inside the outer wait, the second at about 20 ms inside
// WaitMsec(20), and its own 60 ms end near 80 ms. The outer waits are due sooner but can't return
// before the handler they are running has returned.
TEST(CommWait, WaitsNestThreeDeepAndOuterWaitsOutlastInnerOnes)
{
    QStringList ended;
    QElapsedTimer clock;
    clock.start();
    qint64 innermostEnd = 0;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] {
            WaitMsec(60);
            innermostEnd = clock.elapsed();
            ended << QStringLiteral("third");
        });
        WaitMsec(20);
        ended << QStringLiteral("second");
    });
    WaitMsec(30);
    ended << QStringLiteral("first");
    EXPECT_EQ(ended, (QStringList { QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first") }));
    // 10 + 10 + 60 is 80; the 5 ms less allow for timers that fire early.
    EXPECT_GE(innermostEnd, 75);
    EXPECT_GE(clock.elapsed(), innermostEnd);

    clock.restart();
    WaitMsec(-5);
    WaitMsec(0);
    EXPECT_LT(clock.elapsed(), 1000);
}

class ExecTest : public TempDirTest
{
};

TEST_F(ExecTest, ReportsWhetherTheProgramStillRunsAndServesEventsMeanwhile)
{
    // ms = 40000 gives one slice (15000 / 40000 rounds to 0); the program ends long before.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ExecProgramWait(QStringLiteral("sleep"), { QStringLiteral("0.3") }, 40000, true, false));
    EXPECT_LT(clock.elapsed(), 10000);
    // 0.3 s at 20 ms a tick has room for about 15 ticks; a wait that didn't serve events would
    // give none.
    EXPECT_GT(ticks, 3);

    // Still running: ms = 0 must not divide by zero; a negative time gives true at once. The
    // program is not stopped when the wait gives up.
    const QString marker = tempPath(QStringLiteral("done"));
    // The sh after the script text fills $0, so that marker arrives as $1.
    const QStringList writeLater
        = { QStringLiteral("-c"), QStringLiteral("sleep 1.5; echo x > \"$1\""), QStringLiteral("sh"), marker };
    struct Row
    {
        const char *name;
        QString program;
        QStringList args;
        int ms;
        bool wait;
        bool stillRuns;
    } rows[] = {
        { "ms 0 looks once", QStringLiteral("sh"), writeLater, 0, true, true },
        { "negative ms", QStringLiteral("sleep"), { QStringLiteral("3") }, -1, true, true },
        { "no wait", QStringLiteral("sleep"), { QStringLiteral("3") }, 100, false, false },
    };
    for (const Row &r : rows) {
        clock.restart();
        EXPECT_EQ(ExecProgramWait(r.program, r.args, r.ms, r.wait, false), r.stillRuns) << r.name;
        EXPECT_LT(clock.elapsed(), 1200) << r.name; // none of them waits for the program
    }
    // Polls for about 5 s at most (100 times 50 ms) for the file that the first row's script
    // writes after 1.5 s.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
        WaitMsec(50);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(ExecTest, AProgramThatDoesNotStartRaisesThePrintError)
{
    struct Row
    {
        QString program;
        // The number after the colon is the system's errno: 2 for a program that isn't found, 13
        // for a folder, which can't be executed.
        QString message;
    } rows[] = {
        { tempPath(QStringLiteral("missing")), QStringLiteral("印刷実行エラー:2") },
        { QStringLiteral("no-such-program-here"), QStringLiteral("印刷実行エラー:2") },
        { tempPath(), QStringLiteral("印刷実行エラー:13") },
    };
    for (const Row &r : rows) {
        try {
            ExecProgramWait(r.program, {}, 100, true, false);
            ADD_FAILURE() << "started " << qPrintable(r.program);
        } catch (const EQuarnError &e) {
            EXPECT_EQ(e.message(), r.message) << qPrintable(r.program);
        }
    }
    EXPECT_FALSE(RunProgram(QString()));
    EXPECT_FALSE(RunProgram(tempPath(QStringLiteral("missing"))));
    EXPECT_TRUE(RunProgram(QStringLiteral("true")));
}
