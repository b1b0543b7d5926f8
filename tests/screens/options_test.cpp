/*
 * Plays scripted key presses through options_screen on a virtual clock, then checks the chosen
 * keys, the speed and the pixels left behind. The cases share one loop: begin arms a script,
 * options_screen runs until its script walks to Exit, and the results are read from the global
 * game record. The label check draws over the screen it examines, so it has to come last in a
 * case. The second test looks at the fixed parts of the picture and at the outline of the item
 * that was current on leaving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen.h"
#include "screens/big_text.h"
#include "screens/options.h"
#include "state/game_state.h"
#include "state/number_text.h"
#include "tests/support/screens_fixture.h"

namespace {

class Options : public ScreensTest {};

// One visit to the screen and the settings expected after it. In the last case of the table the
// left key becomes A, so holding the left arrow for a second must leave the speed at 4, and one
// tap of A then takes it to 3.
struct OptionsCase {
    const char* what;
    const char* script;  // the screen is up from 0.2 s, Left Key current
    // Keys are keyboard scan codes: 75 and 77 are the left and right arrows, 30 is A and 32 is D.
    int left_key, right_key, speed;
};

// Menu moves are taps of 0.2 s; "to exit" walks down from Speed.
const OptionsCase CASES[] = {
    {"first visit, straight out", "at 0.5\ntap down\ntap down\ntap down\ntap enter\n", 75, 77, 4},
    {"left key: release, other key, up and down refused, then a",
     "at 0.5\npress enter\nat 1\nrelease enter\nat 1.5\ntap right\nat 2\ntap up\nat 2.5\ntap down\n"
     "at 3\ntap a\nat 4\ntap down\ntap down\ntap down\ntap enter\n",
     30, 77, 4},
    {"left key: Enter gives up and keeps the key",
     "at 0.5\ntap enter\nat 1.5\ntap enter\nat 2.5\ntap a\nat 3\ntap down\ntap down\ntap down\ntap enter\n", 75, 77, 4},
    {"right key: the left key refused, then d",
     "at 0.5\ntap down\nat 1\ntap enter\nat 2\ntap left\nat 2.5\ntap d\nat 3.5\ntap down\ntap down\ntap enter\n", 75,
     32, 4},
    {"left key chosen again: nothing changes",
     "at 0.5\ntap enter\nat 1.5\ntap left\nat 2.5\ntap down\ntap down\ntap down\ntap enter\n", 75, 77, 4},
    {"speed held down stops at 1",
     "at 0.5\ntap down\ntap down\ntap enter\nwait 0.3\npress left\nwait 2.5\nrelease left\nwait 0.3\ntap enter\n"
     "tap down\ntap enter\n",
     75, 77, 1},
    {"speed held up stops at 10",
     "at 0.5\ntap down\ntap down\ntap enter\nwait 0.3\npress right\nwait 3\nrelease right\nwait 0.3\ntap enter\n"
     "tap down\ntap enter\n",
     75, 77, 10},
    {"speed follows the key just captured",
     "at 0.5\ntap enter\nat 1.5\ntap a\nat 2.5\ntap down\ntap down\ntap enter\nwait 0.3\npress left\nwait 1\n"
     "release left\nwait 0.3\ntap a\nwait 0.3\ntap enter\ntap down\ntap enter\n",
     30, 77, 3},
};

// The text is copied into a string within the same expression, so the result does not depend on
// how long number_text's return value lives.
std::string label(const char* name, int value) { return name + std::string(number_text(value).view()); }

// Positions, scale and wording must match the screen's own drawing to the pixel, or the comparison
// in expect_labels_show fails. Passing one colour as both shadow and face gives the erasing form.
void draw_labels(int left_key, int right_key, int speed, int shadow, int face) {
    draw_big_text(label("Left Key: ", left_key), 65, 61, 1.2f, 1.0f, shadow, face);
    draw_big_text(label("Right Key: ", right_key), 65, 81, 1.2f, 1.0f, shadow, face);
    draw_big_text(label("Speed: ", speed), 65, 101, 1.2f, 1.0f, shadow, face);
    draw_big_text("Exit", 68, 121, 1.2f, 1.0f, shadow, face);
}

struct Rect {
    int x1, y1, x2, y2;
    // True on the four edges, corners included, and false inside. For the Exit outline, (66, 120)
    // is on it, (67, 119) is inside, and (66, 130) is on the line of the left edge but below its
    // end.
    bool on_outline(int x, int y) const {
        return (x == x1 || x == x2 || y == y1 || y == y2) && x >= x1 && x <= x2 && y >= y1 && y <= y2;
    }
};
// In menu order: Left Key, Right Key, Speed, Exit. expect_labels_show picks Exit by index 3, so
// the order matters.
constexpr Rect OUTLINES[] = {{64, 58, 190, 70}, {63, 78, 200, 90}, {63, 98, 163, 110}, {66, 118, 107, 129}};

bool on_any_outline(int x, int y) {
    for (const auto& r : OUTLINES)
        if (r.on_outline(x, y)) return true;
    return false;
}

// The labels show exactly these values: drawing them again changes no pixel
// of the band, and erasing them as the screen does, by drawing them in the
// background colour, leaves it bare but for the Exit item's outline. (The
// Left Key outline runs through the first column of its L, so outlines are
// left out of the first comparison.)
void expect_labels_show(int left_key, int right_key, int speed) {
    auto before = screen_copy();
    draw_labels(left_key, right_key, speed, 138, 14);
    for (int y = 30; y <= 170; ++y)
        for (int x = 0; x <= 319; ++x)
            if (!on_any_outline(x, y)) {
                ASSERT_EQ(read_pixel(x, y), before[y * SCREEN_WIDTH + x]) << x << "," << y;
            }
    draw_labels(left_key, right_key, speed, BACKGROUND_COLOUR, BACKGROUND_COLOUR);
    for (int y = 30; y <= 170; ++y)
        for (int x = 0; x <= 319; ++x)
            if (!OUTLINES[3].on_outline(x, y)) {
                ASSERT_EQ(read_pixel(x, y), BACKGROUND_COLOUR) << x << "," << y;
            }
}

TEST_F(Options, KeyCaptureRefusalsAndSpeedLimits) {
    // Settings must be back at 75, 77 and 4 for each case: the fifth expects a right key of 77
    // straight after the fourth has set it to 32.
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.what);
        begin(c.script);
        options_screen();
        EXPECT_LT(now_seconds(), 15.0) << "Exit was reached";
        EXPECT_EQ(game.left_key, c.left_key);
        EXPECT_EQ(game.right_key, c.right_key);
        EXPECT_EQ(game.speed, c.speed);
        // A key left in the buffer would be taken as input by whatever reads the keyboard next.
        EXPECT_EQ(poll_typeahead().length, 0);
        expect_labels_show(c.left_key, c.right_key, c.speed);
    }
}

TEST_F(Options, ScreenHasItsBandRulesAndTitleAndOnlyTheCurrentOutline) {
    begin("at 0.5\ntap down\ntap down\ntap down\ntap enter\n");
    options_screen();
    EXPECT_TRUE(area_is(0, 8, 319, 13, 0)) << "black above the title";
    EXPECT_EQ(read_pixel(121, 14), 14) << "the O of OPTIONS";
    EXPECT_TRUE(area_is(0, 29, 319, 29, 76));
    EXPECT_TRUE(area_is(0, 171, 319, 171, 76));
    EXPECT_TRUE(area_is(0, 172, 319, 199, 0));
    EXPECT_TRUE(area_is(44, 58, 60, 110, BACKGROUND_COLOUR)) << "no marker after the visit";
    // The outline's colour depends on when the visit ended, so it is sampled at one corner,
    // checked for range, and then required along the whole outline.
    const int highlight = read_pixel(66, 118);
    EXPECT_GE(highlight, 17);
    EXPECT_LE(highlight, 28);
    EXPECT_TRUE(outline_is(66, 118, 107, 129, highlight));
    // Speed is the item passed just before Exit, so its outline is the last one that had to be
    // erased.
    EXPECT_TRUE(outline_is(63, 98, 163, 110, BACKGROUND_COLOUR)) << "the Speed outline was cleared";
}

}  // namespace
