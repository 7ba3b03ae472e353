/*
 * Checks the conversion between version texts and numbers in thousandths, in both directions.
 */
#include "CommFunction.h"

#include <gtest/gtest.h>

TEST(VersionText, NumbersAndDisplay)
{
    const struct
    {
        const char *text;
        // The fraction is filled up to three digits, so 1.5 is 1500; without a dot, 152 and 1520
        // both give 1520.
        int number;
    } cases[] = {
        { "1.52", 1520 },
        { "1.520", 1520 },
        { "1.5", 1500 },
        { "1.50", 1500 },
        { "2.0", 2000 },
        { "1.525", 1525 },
        { "10.01", 10010 },
        { "", 0 },
        { "abc", 0 },
        { "152", 1520 },
        { "1520", 1520 },
        { "0.15", 150 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(VersionTextToNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    // Two decimals are kept at least; a third appears when it isn't zero.
    EXPECT_EQ(VersionNumberToText(1520), "1.52");
    EXPECT_EQ(VersionNumberToText(1525), "1.525");
    EXPECT_EQ(VersionNumberToText(2000), "2.00");
    EXPECT_EQ(VersionNumberToText(0), "0.00");
}
