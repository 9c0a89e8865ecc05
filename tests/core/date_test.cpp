/*
 * Checks Date in its three forms: year, month and day, an eight-character stored text, and a
 * running day number. Impossible input gives the empty date, not an error.
 */
#include "core/date.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(Date, PartsRoundTripAndImpossibleDaysAreEmpty)
{
    const Date d = Date::fromParts(2017, 9, 25);
    EXPECT_EQ(d.year(), 2017);
    EXPECT_EQ(d.month(), 9);
    EXPECT_EQ(d.day(), 25);
    EXPECT_EQ(d.toStored(), "20170925");
    // Days count from Sunday as 1.
    EXPECT_EQ(d.dayOfWeek(), 2);  // a Monday
    EXPECT_EQ(Date::fromStored("20170925"), d);
    EXPECT_EQ(Date::fromParts(2000, 2, 29).day(), 29);
    for (auto bad : {Date::fromParts(2017, 2, 29), Date::fromParts(2017, 13, 1), Date::fromParts(2017, 4, 31),
                     Date::fromParts(0, 1, 1), Date::fromStored("        "), Date::fromStored("2017AB01"),
                     Date::fromStored("201709")})
        EXPECT_TRUE(bad.isEmpty());
    // Eight blanks, which fromStored() reads back as empty.
    EXPECT_EQ(Date().toStored(), "        ");
    EXPECT_EQ(Date().year(), 0);
}

TEST(Date, DayNumbersAreContinuousAcrossMonthsAndYears)
{
    Date d = Date::fromParts(1999, 12, 31);
    d = Date::fromDayNumber(d.dayNumber() + 1);
    EXPECT_EQ(d.toStored(), "20000101");
    // 2016 is a leap year, so the day after 28 February is the 29th.
    d = Date::fromDayNumber(Date::fromParts(2016, 2, 28).dayNumber() + 1);
    EXPECT_EQ(d.toStored(), "20160229");
    EXPECT_EQ(Date::fromParts(1, 1, 1).dayNumber(), 1);
}

}  // namespace
}  // namespace qor
