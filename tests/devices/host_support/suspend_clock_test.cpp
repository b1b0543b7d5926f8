/*
 * Checks that game time follows real time less the time spent suspended, with repeated stops and
 * resumes having no effect.
 */
#include "devices/host_support/suspend_clock.h"

#include <gtest/gtest.h>

TEST(SuspendClock, GameTimeStandsStillWhileSuspendedAndCarriesOnAfter) {
    SuspendClock clock;
    EXPECT_EQ(suspend_clock_game_time(clock, 1000), 1000);
    suspend_clock_stop(clock, 1500);
    EXPECT_EQ(suspend_clock_game_time(clock, 1500), 1500);
    EXPECT_EQ(suspend_clock_game_time(clock, 90000), 1500);
    suspend_clock_stop(clock, 2000);  // already suspended: the first moment counts
    suspend_clock_resume(clock, 91500);
    EXPECT_EQ(suspend_clock_game_time(clock, 91500), 1500);
    EXPECT_EQ(suspend_clock_game_time(clock, 91600), 1600);
    suspend_clock_resume(clock, 95000);  // not suspended: nothing changes
    // Suspended from 1500 to 91500, which is 90000, so 95000 reads as 5000.
    EXPECT_EQ(suspend_clock_game_time(clock, 95000), 5000);
    // A second suspension adds to the first.
    suspend_clock_stop(clock, 95000);
    suspend_clock_resume(clock, 96000);
    // The second stop brings the total to 91000: 96000 - 91000 = 5000.
    EXPECT_EQ(suspend_clock_game_time(clock, 96000), 5000);
    EXPECT_EQ(suspend_clock_game_time(clock, 97000), 6000);
}
