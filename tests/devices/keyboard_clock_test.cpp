/*
 * Checks keyboard reading, the clock and the game's pacing, which meet in pace: it waits by the
 * clock and throws away keys typed meanwhile. read_key works on the last byte the keyboard sent
 * and keeps its state in game, as pace does with its counter, so results depend on the calls made
 * before. Clock readings move in ticks of about 55 ms and start again at midnight, which is why
 * the time bounds allow for a tick or for rounding.
 */
#include <gtest/gtest.h>

#include "devices/clock.h"
#include "devices/key_table.h"
#include "devices/keyboard.h"
#include "game/game_state.h"
#include "input/keys.h"
#include "input/pace.h"
#include "tests/support/headless_fixture.h"

namespace {

using KeyboardTest = HeadlessTest;

int typed_count() {
    // Each poll removes a key, so the buffer is empty afterwards.
    int n = 0;
    while (poll_typeahead().length != 0) ++n;
    return n;
}

TEST_F(KeyboardTest, HeldKeyReadsItsMakeCodeThenItsReleaseCode) {
    keyboard_key_down(KEY_LEFT, 0);
    // Reading does not use the code up: a held key gives 75 every time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_key(), 75);
    keyboard_key_up(KEY_LEFT);
    // The release code is the make code plus 128: 75 + 128 = 203.
    EXPECT_EQ(read_scan_port(), 203);
    EXPECT_EQ(read_key(), 203);
    EXPECT_EQ(read_key(), 203);  // stays until the keyboard sends again
}

TEST_F(KeyboardTest, PrefixAndHighBytesLeaveTheLastMakeCodeInPlace) {
    keyboard_send_byte(16);
    EXPECT_EQ(read_key(), 16);
    // All three lie above 215, the highest byte read_key passes on. Each is still recorded in
    // last_scan, but the result remains the earlier 16.
    for (std::uint8_t byte : {224, 250, 216}) {
        keyboard_send_byte(byte);
        EXPECT_EQ(read_key(), 16);
        EXPECT_EQ(game.last_scan, byte);
        EXPECT_EQ(game.last_make_code, 16);
    }
    keyboard_send_byte(215);  // the highest byte passed on
    EXPECT_EQ(read_key(), 215);
}

TEST_F(KeyboardTest, TypeAheadHoldsFifteenKeysAndDropsTheRest) {
    Key a = *key_for_name("a");
    for (int i = 0; i < 20; ++i) {
        keyboard_key_down(a, 0);
        keyboard_key_up(a);
    }
    EXPECT_EQ(typed_count(), TYPEAHEAD_CAPACITY);
    EXPECT_EQ(poll_typeahead().length, 0);  // empty: returns at once
}

TEST_F(KeyboardTest, TypedKeysAreOneCharacterOrZeroAndTheScanCode) {
    keyboard_key_down(*key_for_name("y"), 0);
    TypedKey y = poll_typeahead();
    ASSERT_EQ(y.length, 1);
    EXPECT_EQ(y.text[0], 'y');
    keyboard_key_down(KEY_DOWN, 0);
    TypedKey down = poll_typeahead();
    ASSERT_EQ(down.length, 2);
    EXPECT_EQ(down.text[0], 0);
    EXPECT_EQ(down.text[1], 80);
    keyboard_key_down(key_for_make_code(42), 0);  // left shift types nothing
    EXPECT_EQ(poll_typeahead().length, 0);
    EXPECT_EQ(read_scan_port(), 42);
}

TEST_F(KeyboardTest, HeldKeyRepeatsAtTheTypematicRate) {
    // Pressed at 0 and released at 1 s: the first repeat after 500 ms, then
    // one every 1/10.9 s: 0.5, 0.59, 0.68, 0.78, 0.87, 0.96.
    start("press p\nat 1\nrelease p\n");
    single begin = read_clock();
    // Runs past the release at 1 s, so a repeat coming after it would spoil the count.
    while (clock_elapsed(begin, read_clock()) < 1.2f) {
    }
    // One press and six repeats.
    EXPECT_EQ(typed_count(), 7);
    EXPECT_EQ(read_key(), 25 + 128);
}

TEST_F(KeyboardTest, ScriptKeyNames) {
    struct Case {
        const char* name;
        int make;
        bool extended;
    };
    // "1" is the digit key, make code 2, but "01" is read as the make code 1. Likewise "75" is the
    // plain key and "left" the extended one.
    const Case cases[] = {{"left", 75, true},   {"right", 77, true}, {"up", 72, true},     {"down", 80, true},
                          {"enter", 28, false}, {"esc", 1, false},   {"space", 57, false}, {"q", 16, false},
                          {"Y", 21, false},     {"n", 49, false},    {"p", 25, false},     {"1", 2, false},
                          {"0", 11, false},     {"f1", 59, false},   {"f10", 68, false},   {"f12", 88, false},
                          {"75", 75, false},    {"01", 1, false},    {"127", 127, false}};
    for (const Case& c : cases) {
        auto key = key_for_name(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->make, c.make) << c.name;
        EXPECT_EQ(key->extended, c.extended) << c.name;
    }
    for (const char* bad : {"", "128", "0x10", "f13", "f0", "leftt", "-1", "ab"})
        EXPECT_FALSE(key_for_name(bad)) << bad;
}

TEST(ClockTest, ReadingsAdvancePerTickInHundredthsAndWrapAtMidnight) {
    EXPECT_EQ(clock_reading(0), 0.0f);
    // One count short of a tick still reads 0: time within a tick does not show.
    EXPECT_EQ(clock_reading(COUNTS_PER_TICK - 1), 0.0f);
    EXPECT_EQ(clock_reading(COUNTS_PER_TICK), 0.05f);                  // 54.9 ms
    // Rounded to the nearest hundredth, not cut off, which would give 0.10.
    EXPECT_EQ(clock_reading(2 * COUNTS_PER_TICK), 0.11f);              // 109.8 ms
    EXPECT_EQ(clock_reading(43200 * TIMER_HZ), 43200.0f);              // tick 786520 began 4 ms before noon
    EXPECT_NEAR(clock_reading(COUNTS_PER_DAY - 1), 86399.94f, 0.01f);  // the last tick of the day
    EXPECT_EQ(clock_reading(COUNTS_PER_DAY), 0.0f);
}

TEST(ClockTest, ElapsedTimeAcrossMidnightAddsADay) {
    EXPECT_FLOAT_EQ(clock_elapsed(100.0f, 101.5f), 1.5f);
    // 0.13 s up to midnight and 0.11 s after it. The tolerance is needed because floats this large
    // lie almost 0.008 apart.
    EXPECT_NEAR(clock_elapsed(86399.87f, 0.11f), 0.24f, 0.01f);
    // Equal readings count as no time, not as a whole day.
    EXPECT_EQ(clock_elapsed(5.0f, 5.0f), 0.0f);
}

using PaceTest = HeadlessTest;

TEST_F(PaceTest, PlainWaitEndsAtTheFirstTickASecondOrMoreLater) {
    single begin = read_clock();
    pace(1.0f, 0);
    single end = read_clock();
    EXPECT_GE(clock_elapsed(begin, end), 1.0f);
    // The wait can overshoot by at most about one tick, 0.0549 s.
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
        // Each waiting call adds one tick; the margin covers the rounding of both readings to
        // hundredths.
        EXPECT_NEAR(clock_elapsed(begin, read_clock()), 0.0549f * static_cast<float>(i), 0.011f) << i;
    }
    // Every 4th: three calls pass without a tick.
    game.pace_counter = 0;
    // The counter lives in game and outlasts each call, so the second part needs it back at 0 for
    // a known start.
    begin = read_clock();
    int waits = 0;
    for (int i = 0; i < 12; ++i) {
        single before = read_clock();
        pace(0.01f, 4);
        // A reading changes only when a tick passes, so a different one means this call waited.
        if (read_clock() != before) ++waits;
    }
    // Two and not three in twelve calls, because the count starts from 0 and the first wait comes
    // late, as the first call above did not wait either.
    EXPECT_EQ(waits, 2);
}

TEST_F(PaceTest, KeysTypedDuringAWaitAreDiscarded) {
    start("at 0.3\ntap a\ntap b\n");
    // The script types both keys at 0.3 s, well inside the one-second wait.
    pace(1.0f, 0);
    EXPECT_EQ(poll_typeahead().length, 0);
}

TEST_F(PaceTest, WaitSpanningMidnightEndsOnTime) {
    // Starts half a second before midnight, so the one-second wait ends about half a second into
    // the new day.
    start("", 86399.5);
    // Taken from now_seconds, which runs on across midnight, where read_clock falls back to 0.
    double begin = now_seconds();
    pace(1.0f, 0);
    EXPECT_NEAR(now_seconds() - begin, 1.0, 0.06);
    EXPECT_LT(read_clock(), 2.0f);
}

}  // namespace
