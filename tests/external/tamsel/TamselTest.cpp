/*
 * Checks the working-day calendar that InitTamsel loads from an INI file and that TamselIsWorkDay
 * and TamselAddWorkDays consult. The calendar outlives the call and is shared by the tests, so
 * each one loads its own before asking about dates. A failed load returns a code and sets an error
 * text but leaves the calendar in force.
 */
#include "Tamsel.h"

#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
const QString dataDir = QStringLiteral(QUARN_TEST_DATA_DIR "/tamsel/");
}

TEST(Tamsel, SampleInstallationCalendarInitialises)
{
    EXPECT_EQ(InitTamsel(QStringLiteral(QUARN_SAMPLE_DIR "/TAMSEL.INI"), 8), TAMSEL_OK);
    EXPECT_TRUE(TamselLastError().isEmpty());
    // The sample has no holidays: weekends only.
    EXPECT_TRUE(TamselIsWorkDay(QDate(2026, 12, 18))); // Friday
    EXPECT_FALSE(TamselIsWorkDay(QDate(2026, 12, 19))); // Saturday
}

TEST(Tamsel, FailuresKeepThePreviousCalendar)
{
    // Loaded first so that there is a calendar with a known holiday to lose.
    ASSERT_EQ(InitTamsel(dataDir + "holiday_and_workday.ini", 8), TAMSEL_OK);
    const struct
    {
        QString path;
        int level;
        int expected;
    } cases[] = {
        { dataDir + "missing.ini", 8, TAMSEL_FILE_ERROR },
        { QString(), 8, TAMSEL_FILE_ERROR },
        { dataDir + "bad_date.ini", 8, TAMSEL_FORMAT_ERROR },
        { QStringLiteral(QUARN_TEST_DATA_DIR "/tamsel"), 8, TAMSEL_FILE_ERROR }, // a folder
        { QStringLiteral(QUARN_SAMPLE_DIR "/Browser.ini"), 8, TAMSEL_FORMAT_ERROR }, // no VERSION
        { QStringLiteral(QUARN_SAMPLE_DIR "/TAMSEL.INI"), 9, TAMSEL_LEVEL_ERROR },
        { QStringLiteral(QUARN_SAMPLE_DIR "/TAMSEL.INI"), 0, TAMSEL_LEVEL_ERROR },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InitTamsel(c.path, c.level), c.expected) << c.path.toStdString() << " " << c.level;
        EXPECT_FALSE(TamselLastError().isEmpty());
        // 30 December 2026 is a Wednesday, which a calendar of weekends alone would count as open.
        // It stays closed only while the first calendar is in force, even after the rows where a
        // good file comes with a bad level.
        EXPECT_FALSE(TamselIsWorkDay(QDate(2026, 12, 30))) << "holiday of the earlier calendar lost";
    }
}

TEST(Tamsel, WorkDaysSkipWeekendsAndHolidaysAndHonourWorkingSaturdays)
{
    ASSERT_EQ(InitTamsel(dataDir + "holiday_and_workday.ini", 8), TAMSEL_OK);
    EXPECT_FALSE(TamselIsWorkDay(QDate(2026, 12, 30))); // holiday, Wednesday
    EXPECT_TRUE(TamselIsWorkDay(QDate(2027, 1, 2))); // working Saturday
    // An invalid date is not a working day.
    EXPECT_FALSE(TamselIsWorkDay(QDate()));

    // Five days from Monday 28 December count 29, 31, 1, 2 and 4: the holiday on the 30th and
    // Sunday the 3rd are passed over, the working Saturday is not.
    const struct
    {
        QDate from;
        int days;
        QDate expected;
    } cases[] = {
        { QDate(2026, 12, 29), 1, QDate(2026, 12, 31) }, // Tue + 1 skips the Wednesday holiday
        { QDate(2026, 12, 31), 1, QDate(2027, 1, 1) },
        { QDate(2027, 1, 1), 1, QDate(2027, 1, 2) }, // working Saturday
        { QDate(2027, 1, 2), 1, QDate(2027, 1, 4) }, // Sunday skipped
        { QDate(2026, 12, 28), 5, QDate(2027, 1, 4) },
        { QDate(2026, 12, 30), 0, QDate(2026, 12, 31) }, // 0 on a closed day: next working day
        { QDate(2026, 12, 29), 0, QDate(2026, 12, 29) },
        { QDate(), 3, QDate() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TamselAddWorkDays(c.from, c.days), c.expected) << c.from.toString().toStdString() << " +" << c.days;
}

class TamselFile : public TempDirTest
{
};

TEST_F(TamselFile, CalendarWithoutAnyWorkingDayEndsTheSearch)
{
    const QString path = tempPath(QStringLiteral("TAMSEL.INI"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // All seven weekdays are closed, so no date can satisfy the search.
    f.write("[SETTING]\r\nVERSION=1\r\nCLOSED_WEEKDAYS=1,2,3,4,5,6,7\r\n");
    f.close();
    ASSERT_EQ(InitTamsel(path, 8), TAMSEL_OK);
    // The search has to give up with an invalid date instead of running on for ever.
    EXPECT_FALSE(TamselAddWorkDays(QDate(2026, 1, 1), 1).isValid());
}
