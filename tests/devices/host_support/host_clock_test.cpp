#include "devices/host_support/host_clock.h"

#include <gtest/gtest.h>

#include "devices/clock/clock_host.h"
#include "devices/keyboard/keyboard_host.h"

namespace {

constexpr std::int64_t NS = 1000000000;

// Rounded up, a sleep of that many milliseconds ends at or after the moment;
// one millisecond less would end before it.
TEST(HostClock, MillisecondsUntilACountRoundUp) {
    struct Case {
        std::int64_t counts, now, ms;
    };
    const Case cases[] = {
        {100, 100, 0},                               // come
        {50, 100, 0},                                // passed
        {101, 100, 1},                               // one count: part of a millisecond
        {1193, 0, 1},                                // just under a millisecond (1193.18 counts)
        {1194, 0, 2},                                // just over
        {TIMER_HZ, 0, 1000},                         // one second exactly
        {TIMER_HZ + 1, 0, 1001},                     //
        {5 * TIMER_HZ + TIMER_HZ / 2, 0, 5500},      // 5.5 s
        {3 * TIMER_HZ + 7, 2 * TIMER_HZ + 7, 1000},  // from a later start
        {NO_REPEAT, 0, NO_REPEAT / TIMER_HZ * 1000 + (NO_REPEAT % TIMER_HZ * 1000 + TIMER_HZ - 1) / TIMER_HZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counts) + " from " + std::to_string(c.now));
        EXPECT_EQ(milliseconds_until(c.counts, c.now), c.ms);
    }
}

// Against the exact product for every count in the first few seconds.
TEST(HostClock, MillisecondsUntilIsTheSmallestSleepThatReachesTheMoment) {
    for (std::int64_t ahead = 1; ahead < 3 * TIMER_HZ; ahead += 997) {
        const std::int64_t ms = milliseconds_until(ahead, 0);
        ASSERT_GE(ms * TIMER_HZ, ahead * 1000) << ahead;
        ASSERT_LT((ms - 1) * TIMER_HZ, ahead * 1000) << ahead;
    }
}

TEST(HostClock, RealReadingsAsTimerCounts) {
    struct Case {
        std::int64_t counts, expected;
    };
    const Case from_nanoseconds[] = {
        {0, 0},
        {NS, TIMER_HZ},
        {NS / 2, TIMER_HZ / 2},
        {NS - 1, TIMER_HZ - 1},                    // rounded down
        {838, 0},                                  // under one count (838.1 ns)
        {839, 1},                                  //
        {1000000 * NS, 1000000 * TIMER_HZ},        // 11.6 days: no overflow
        {9000000000 * NS, 9000000000 * TIMER_HZ},  // 285 years: the product alone would overflow
    };
    for (const Case& c : from_nanoseconds) EXPECT_EQ(counts_from_nanoseconds(c.counts), c.expected) << c.counts;
    struct MsCase {
        double ms;
        std::int64_t expected;
    };
    const MsCase from_milliseconds[] = {
        {0.0, 0}, {1.0, 1193}, {0.5, 596}, {0.0008, 0}, {0.001, 1}, {2000.5, 2386956}, {86400000.25, 103090752298},
    };
    for (const MsCase& c : from_milliseconds) EXPECT_EQ(counts_from_milliseconds(c.ms), c.expected) << c.ms;
}

TEST(HostClock, TimeOfDayFromTheLocalClock) {
    struct Case {
        int hour, minute, second;
        std::int64_t ns, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {0, 0, 1, 0, TIMER_HZ},
        {12, 0, 0, 0, 43200 * TIMER_HZ},
        {12, 0, 0, NS / 2, 43200 * TIMER_HZ + TIMER_HZ / 2},
        {23, 59, 60, 0, 86399 * TIMER_HZ},  // a leap second counts as the 59th
        {1, 0, 0, -5, 3600 * TIMER_HZ},     // a fraction out of range is held to the second
        {1, 0, 0, 2 * NS, 3600 * TIMER_HZ + TIMER_HZ - 1},
        // The PC's day is 1,573,040 ticks, a little short of 86,400 s: the
        // last moments of the day come round to its start.
        {23, 59, 59, NS - 1, (86399 * TIMER_HZ + TIMER_HZ - 1) % COUNTS_PER_DAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second));
        const std::int64_t counts = time_of_day_counts(c.hour, c.minute, c.second, c.ns);
        EXPECT_EQ(counts, c.expected);
        EXPECT_LT(counts, COUNTS_PER_DAY);
    }
}

TEST(HostClock, GameTimeLeavesOutSuspensionsAndTheDayComesRound) {
    HostClock clock = host_clock_starting(COUNTS_PER_DAY - 100);
    EXPECT_EQ(host_clock_counts(clock, 40), 40);
    EXPECT_EQ(time_of_day_after(clock.start_of_day, host_clock_counts(clock, 40)), COUNTS_PER_DAY - 60);
    suspend_clock_stop(clock.suspension, 50);
    EXPECT_EQ(host_clock_counts(clock, 5000), 50);
    suspend_clock_resume(clock.suspension, 5000);
    EXPECT_EQ(host_clock_counts(clock, 5150), 200);
    EXPECT_EQ(time_of_day_after(clock.start_of_day, host_clock_counts(clock, 5150)), 100);  // past midnight
    // A fresh start forgets the suspensions.
    clock = host_clock_starting(7);
    EXPECT_EQ(host_clock_counts(clock, 5150), 5150);
    EXPECT_EQ(time_of_day_after(clock.start_of_day, 0), 7);
}

}  // namespace
