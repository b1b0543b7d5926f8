/*
 * Pins down how timer counts become seconds of the day and how two readings are subtracted, with
 * counts and readings passed in, so the results don't depend on when the tests run.
 */
#include <gtest/gtest.h>

#include "devices/clock/clock_host.h"

namespace {

TEST(ClockTest, ReadingsAdvancePerTickInHundredthsAndWrapAtMidnight) {
    EXPECT_EQ(clock_reading(0), 0.0f);
    EXPECT_EQ(clock_reading(COUNTS_PER_TICK - 1), 0.0f);
    EXPECT_EQ(clock_reading(COUNTS_PER_TICK), 0.05f);                  // 54.9 ms
    EXPECT_EQ(clock_reading(2 * COUNTS_PER_TICK), 0.11f);              // 109.8 ms
    EXPECT_EQ(clock_reading(43200 * TIMER_HZ), 43200.0f);              // tick 786520 began 4 ms before noon
    EXPECT_NEAR(clock_reading(COUNTS_PER_DAY - 1), 86399.94f, 0.01f);  // the last tick of the day
    EXPECT_EQ(clock_reading(COUNTS_PER_DAY), 0.0f);
}

TEST(ClockTest, ElapsedTimeAcrossMidnightAddsADay) {
    EXPECT_FLOAT_EQ(clock_elapsed(100.0f, 101.5f), 1.5f);
    // Midnight lies between: 86400 - 86399.87 + 0.11 = 0.24.
    EXPECT_NEAR(clock_elapsed(86399.87f, 0.11f), 0.24f, 0.01f);
    EXPECT_EQ(clock_elapsed(5.0f, 5.0f), 0.0f);
}

}  // namespace
