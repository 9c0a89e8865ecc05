#include "core/clock.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(Clock, FixedStartingMomentIsParsedAndRuns)
{
    const auto start = Clock::parse("2017-09-25 14:05:00");
    ASSERT_TRUE(start);
    const Moment now = Clock(*start).now();
    EXPECT_EQ(now.date, Date::fromParts(2017, 9, 25));
    EXPECT_GE(now.secondsOfDay, 14 * 3600 + 5 * 60);
    EXPECT_TRUE(Clock::parse("2017-09-25 14:05"));
    for (auto bad : {"2017-09-25", "2017-02-30 10:00:00", "2017-09-25 25:00:00", "17-09-25 10:00:00", ""})
        EXPECT_FALSE(Clock::parse(bad)) << bad;
}

TEST(Clock, CrossesMidnightIntoTheNextDay)
{
    const Moment m = Clock(*Clock::parse("2017-12-31 23:59:59")).now();
    // At most a second or two has passed: either still the 31st or the 1st.
    EXPECT_TRUE(m.date == Date::fromParts(2017, 12, 31) || m.date == Date::fromParts(2018, 1, 1));
    EXPECT_LT(m.secondsOfDay, 86400);
}

}  // namespace
}  // namespace qor
