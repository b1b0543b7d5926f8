#include "devices/host_support/touch_press.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/keyboard/keyboard_host.h"

namespace {

constexpr int DOWN = 80 + 256, ENTER = 28, RIGHT = 77 + 256;

std::unique_ptr<TouchPresses> fresh() { return std::make_unique<TouchPresses>(); }

// The ticks of the clock the polls see after a press, and after which of
// them its release may go to the game: the second new tick seen, however far
// apart the polls come (the host held back by the browser).
struct LastingCase {
    const char* what;
    std::vector<std::int64_t> polls;  // the tick each poll after the press sees
    int lasted_from;                  // the first poll at which it has lasted, -1 never
};

TEST(TouchPress, APressLastsUntilThePollsHaveSeenTwoNewTicks) {
    const LastingCase cases[] = {
        {"polls through the tick of the press and the next", {10, 10, 11, 11, 12, 12}, 4},
        {"a poll per tick", {11, 12, 13}, 1},
        {"the host held back three ticks, then polling on", {13, 13, 13, 14}, 3},
        {"the clock standing still (the page away)", {10, 10, 10, 10}, -1},
    };
    for (const LastingCase& c : cases) {
        auto presses = fresh();
        touch_saw_clock(*presses, 10);
        touch_key_pressed(*presses, DOWN);
        EXPECT_FALSE(touch_press_lasted(*presses, DOWN)) << c.what;
        for (int i = 0; i < static_cast<int>(c.polls.size()); ++i) {
            touch_saw_clock(*presses, c.polls[i]);
            const bool lasted = c.lasted_from >= 0 && i >= c.lasted_from;
            EXPECT_EQ(touch_press_lasted(*presses, DOWN), lasted) << c.what << ", poll " << i;
        }
    }
}

TEST(TouchPress, EachKeyLastsFromItsOwnPress) {
    auto presses = fresh();
    touch_saw_clock(*presses, 1);
    touch_key_pressed(*presses, DOWN);
    touch_saw_clock(*presses, 2);
    touch_key_pressed(*presses, ENTER);
    touch_saw_clock(*presses, 3);
    EXPECT_TRUE(touch_press_lasted(*presses, DOWN));
    EXPECT_FALSE(touch_press_lasted(*presses, ENTER));
    touch_saw_clock(*presses, 4);
    EXPECT_TRUE(touch_press_lasted(*presses, ENTER));
}

// What is due for a finger that stays down, poll by poll: a tap and a step
// let go once their press has lasted; a step held half a second presses
// again and holds from then on; a held press never lets go by itself.
TEST(TouchPress, AFingerThatStaysDown) {
    struct Case {
        TouchHow how;
        TouchDue lasted, half_a_second_later;
        bool finger_up_lets_go;  // whether the finger's lifting still lets go of the key
    };
    const Case cases[] = {
        {TouchHow::tap, TouchDue::let_go, TouchDue::nothing, false},
        {TouchHow::step, TouchDue::let_go, TouchDue::press, true},
        {TouchHow::hold, TouchDue::nothing, TouchDue::nothing, true},
    };
    for (const Case& c : cases) {
        auto presses = fresh();
        const std::int64_t start = 1000;
        touch_saw_clock(*presses, 10);
        touch_finger_down(*presses, DOWN, c.how, start);
        touch_key_pressed(*presses, DOWN);
        EXPECT_EQ(touch_due(*presses, DOWN, start), TouchDue::nothing) << static_cast<int>(c.how);
        touch_saw_clock(*presses, 11);
        EXPECT_EQ(touch_due(*presses, DOWN, start), TouchDue::nothing) << static_cast<int>(c.how);
        touch_saw_clock(*presses, 12);
        const TouchDue lasted = touch_due(*presses, DOWN, start + 2 * 65536);
        EXPECT_EQ(lasted, c.lasted) << static_cast<int>(c.how);
        touch_done(*presses, DOWN, lasted);
        EXPECT_EQ(touch_due(*presses, DOWN, start + TYPEMATIC_DELAY - 1), TouchDue::nothing) << static_cast<int>(c.how);
        const TouchDue later = touch_due(*presses, DOWN, start + TYPEMATIC_DELAY);
        EXPECT_EQ(later, c.half_a_second_later) << static_cast<int>(c.how);
        touch_done(*presses, DOWN, later);
        if (later == TouchDue::press) touch_key_pressed(*presses, DOWN);
        // Held on from then on: nothing more until the finger lifts.
        touch_saw_clock(*presses, 30);
        EXPECT_EQ(touch_due(*presses, DOWN, start + 4 * TYPEMATIC_DELAY), TouchDue::nothing) << static_cast<int>(c.how);
        EXPECT_EQ(touch_finger_up(*presses, DOWN), c.finger_up_lets_go) << static_cast<int>(c.how);
        EXPECT_EQ(presses->fingers, 0);
    }
}

// A finger lifted before its press has lasted: the release is the caller's
// to hold back, and nothing more is due for the key.
TEST(TouchPress, AFingerLiftedEarlyLeavesTheReleaseToWait) {
    auto presses = fresh();
    touch_saw_clock(*presses, 10);
    touch_finger_down(*presses, ENTER, TouchHow::tap, 0);
    touch_key_pressed(*presses, ENTER);
    EXPECT_TRUE(touch_finger_up(*presses, ENTER));
    EXPECT_FALSE(touch_press_lasted(*presses, ENTER));
    touch_saw_clock(*presses, 12);
    EXPECT_EQ(touch_due(*presses, ENTER, 0), TouchDue::nothing);
    EXPECT_FALSE(touch_finger_up(*presses, ENTER)) << "a finger lifts once";
}

TEST(TouchPress, ASecondFingerDownOnTheSameKeyChangesNothing) {
    auto presses = fresh();
    touch_finger_down(*presses, RIGHT, TouchHow::hold, 5);
    touch_finger_down(*presses, RIGHT, TouchHow::tap, 9);
    EXPECT_EQ(presses->fingers, 1);
    EXPECT_EQ(presses->finger[RIGHT].how, TouchHow::hold);
    EXPECT_EQ(presses->finger[RIGHT].since, 5);
}

// The keys fingers hold are listed for the host's polls; a finger beyond
// the most the list holds is held as long as the finger, without timing.
TEST(TouchPress, TheFingersDownAreListed) {
    auto presses = fresh();
    for (int key = 1; key <= MOST_TOUCH_FINGERS + 1; ++key) touch_finger_down(*presses, key, TouchHow::tap, 0);
    EXPECT_EQ(presses->fingers, MOST_TOUCH_FINGERS);
    EXPECT_EQ(presses->finger[MOST_TOUCH_FINGERS + 1].how, TouchHow::hold);
    EXPECT_TRUE(touch_finger_up(*presses, 3));
    EXPECT_EQ(presses->fingers, MOST_TOUCH_FINGERS - 1);
    for (int i = 0; i < presses->fingers; ++i) EXPECT_NE(presses->finger_key[i], 3);
    EXPECT_TRUE(touch_finger_up(*presses, MOST_TOUCH_FINGERS + 1));
    EXPECT_EQ(presses->fingers, MOST_TOUCH_FINGERS - 1);
}

TEST(TouchPress, ForgettingLiftsEveryFingerWithoutLettingGo) {
    auto presses = fresh();
    touch_finger_down(*presses, RIGHT, TouchHow::hold, 0);
    touch_finger_down(*presses, DOWN, TouchHow::step, 0);
    touch_forget(*presses);
    EXPECT_EQ(presses->fingers, 0);
    EXPECT_FALSE(touch_finger_up(*presses, RIGHT));
    EXPECT_EQ(touch_due(*presses, DOWN, TYPEMATIC_DELAY), TouchDue::nothing);
}

}  // namespace
