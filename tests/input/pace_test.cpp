/*
 * Checks the pacing call in its two modes, against a clock whose reading moves only in ticks of
 * about 0.055 seconds. A count of 0 waits out the given time; a count of n waits only on some
 * calls, using a counter in the shared game state that carries over from call to call.
 */
#include <gtest/gtest.h>

#include "devices/clock/clock.h"
#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard.h"
#include "input/keys.h"
#include "input/pace.h"
#include "state/game_state.h"
#include "tests/support/headless_fixture.h"

namespace {

using PaceTest = HeadlessTest;

TEST_F(PaceTest, PlainWaitEndsAtTheFirstTickASecondOrMoreLater) {
    single begin = read_clock();
    pace(1.0f, 0);
    single end = read_clock();
    EXPECT_GE(clock_elapsed(begin, end), 1.0f);
    // The wait can overshoot by up to one tick, about 0.055 seconds, because the reading cannot
    // change in between.
    EXPECT_LT(clock_elapsed(begin, end), 1.0f + 0.056f);
    EXPECT_EQ(game.pace_counter, 0);
}

TEST_F(PaceTest, EveryNthCallWaitsForTheNextTick) {
    // The counter starts at 0: the first call does not wait, every later one does.
    single begin = read_clock();
    pace(0.01f, 1);
    EXPECT_EQ(read_clock(), begin);
    for (int i = 1; i <= 5; ++i) {
        pace(0.01f, 1);
        // Five waits come to 5 x 0.0549 = 0.2745 seconds. The tolerance is a fifth of a tick, so
        // one tick too many or too few fails.
        EXPECT_NEAR(clock_elapsed(begin, read_clock()), 0.0549f * static_cast<float>(i), 0.011f) << i;
    }
    // Every 4th: three calls pass without a tick.
    game.pace_counter = 0;
    begin = read_clock();
    int waits = 0;
    for (int i = 0; i < 12; ++i) {
        single before = read_clock();
        pace(0.01f, 4);
        if (read_clock() != before) ++waits;
    }
    // Waits on calls 4, 8 and 12 would make 3; the count is 2 because the first four calls pass
    // without one.
    EXPECT_EQ(waits, 2);
}

TEST_F(PaceTest, KeysTypedDuringAWaitAreDiscarded) {
    start("at 0.3\ntap a\ntap b\n");
    pace(1.0f, 0);
    EXPECT_EQ(poll_typeahead().length, 0);
}

TEST_F(PaceTest, WaitSpanningMidnightEndsOnTime) {
    start("", 86399.5);
    double begin = now_seconds();
    pace(1.0f, 0);
    EXPECT_NEAR(now_seconds() - begin, 1.0, 0.06);
    // The time of day starts again at 0 after 86400 seconds, so 86399.5 plus 1 reads about 0.5. A
    // plain difference of readings would be negative here and the wait would not end.
    EXPECT_LT(read_clock(), 2.0f);
}

}  // namespace
