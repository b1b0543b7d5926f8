/*
 * Feeds key presses and releases to the keyboard device and checks both ways a game sees them: the
 * typed keys that poll_typeahead takes from a queue, and the latest scan code at read_scan_port.
 * Most tests call the device directly and pass the time as a timer count; the typematic test runs
 * a script against the clock instead.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "devices/clock/clock.h"
#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard_host.h"
#include "tests/support/headless_fixture.h"

namespace {

using KeyboardTest = HeadlessTest;

// Empties the queue as it counts, so a second call reports only the keys typed since the first.
int typed_count() {
    int n = 0;
    while (poll_typeahead().length != 0) ++n;
    return n;
}

TEST_F(KeyboardTest, TypeAheadHoldsFifteenKeysAndDropsTheRest) {
    Key a = *key_for_name("a");
    for (int i = 0; i < 20; ++i) {
        keyboard_key_down(a, 0);
        keyboard_key_up(a);
    }
    EXPECT_EQ(typed_count(), 15) << "the PC's buffer";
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
    // The scan port still shows the key, so a key that types nothing is not lost to a game reading
    // the port.
    keyboard_key_down(key_for_make_code(42), 0);  // left shift types nothing
    EXPECT_EQ(poll_typeahead().length, 0);
    EXPECT_EQ(read_scan_port(), 42);
}

TEST_F(KeyboardTest, HeldKeyRepeatsAtTheTypematicRate) {
    // Pressed at 0 and released at 1 s: the first repeat after 500 ms, then
    // one every 1/10.9 s: 0.5, 0.59, 0.68, 0.78, 0.87, 0.96.
    start("press p\nat 1\nrelease p\n");
    single begin = read_clock();
    while (clock_elapsed(begin, read_clock()) < 1.2f) {
    }
    // The press itself and the six repeats; a seventh repeat would come at about 1.05 s, after the
    // release.
    EXPECT_EQ(typed_count(), 7);
    EXPECT_EQ(read_scan_port(), 25 + 128);
}

TEST_F(KeyboardTest, RepeatsComeAtTheCountTheyAreDue) {
    // 500 ms and 1/10.9 s of the 1193180 Hz timer, a repeat due at a count
    // delivered at that count and not one before.
    const Key a = *key_for_name("a");
    const std::int64_t pressed = 1000;
    keyboard_key_down(a, pressed);
    EXPECT_EQ(typed_count(), 1);
    // Half a second is 1193180 / 2 = 596590 counts.
    EXPECT_EQ(keyboard_next_repeat(), pressed + 596590);
    keyboard_update(pressed + 596589);
    EXPECT_EQ(typed_count(), 0);
    keyboard_update(pressed + 596590);
    EXPECT_EQ(typed_count(), 1);
    // The next repeat is timed from the one just delivered: 1193180 / 10.9 is 109466 whole counts.
    EXPECT_EQ(keyboard_next_repeat(), pressed + 596590 + 109466);
}

TEST_F(KeyboardTest, ScriptKeyNames) {
    struct Case {
        const char* name;
        int make;
        bool extended;
    };
    // A single digit names the key with that digit, so "1" is make code 2, while "01" is make code
    // 1 itself. A number gives a plain key: "75" shares its code with "left" but is not extended.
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

}  // namespace
