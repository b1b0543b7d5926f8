/*
 * Feeds key events and raw bytes to the emulated keyboard and checks what the game's key reading
 * makes of them. Reading is a state, not a queue: the last accepted byte is returned again until
 * another replaces it. Waiting for a key works on typed keys instead, and starts by throwing away
 * the ones already there.
 */
#include <gtest/gtest.h>

#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard_host.h"
#include "input/keys.h"
#include "state/game_state.h"
#include "tests/support/headless_fixture.h"

namespace {

using KeyProbeTest = HeadlessTest;

TEST_F(KeyProbeTest, HeldKeyReadsItsMakeCodeThenItsReleaseCode) {
    keyboard_key_down(KEY_LEFT, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_key(), 75);
    keyboard_key_up(KEY_LEFT);
    // A release code is the make code plus 128: 75 + 128 = 203.
    EXPECT_EQ(read_scan_port(), 203);
    EXPECT_EQ(read_key(), 203);
    EXPECT_EQ(read_key(), 203);  // stays until the keyboard sends again
}

TEST_F(KeyProbeTest, PrefixAndHighBytesLeaveTheLastMakeCodeInPlace) {
    keyboard_send_byte(16);
    EXPECT_EQ(read_key(), 16);
    for (std::uint8_t byte : {224, 250, 216}) {
        keyboard_send_byte(byte);
        EXPECT_EQ(read_key(), 16);
        // The raw byte is recorded even when it is refused; only the make code, which read_key
        // returns, keeps its old value of 16.
        EXPECT_EQ(game.last_scan, byte);
        EXPECT_EQ(game.last_make_code, 16);
    }
    keyboard_send_byte(215);  // the highest byte passed on
    EXPECT_EQ(read_key(), 215);
}

using WaitAnyKeyTest = HeadlessTest;

TEST_F(WaitAnyKeyTest, WaitsForANewlyTypedKeyAndDropsOlderOnes) {
    start("at 2\ntap b\ntap c\n");
    keyboard_key_down(key_for_make_code(30), 0);  // typed before the wait: dropped
    keyboard_key_up(key_for_make_code(30));
    wait_any_key();
    // The scripted tap of 'b' at 2 seconds ends the wait; had the earlier key counted, it would
    // have ended at 0.
    EXPECT_NEAR(now_seconds(), 2.0, 0.01);
    TypedKey rest = poll_typeahead();
    EXPECT_EQ(rest.length, 0);  // 'c' has not been typed yet
}

}  // namespace
