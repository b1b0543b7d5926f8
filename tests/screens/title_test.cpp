/*
 * Tests the title screen at two levels: draw_title and title_menu_pass called by hand, one pass at
 * a time, and title_screen run as a whole. Single passes let a test read the outline's colour, the
 * current item and the time taken after each step. draw_title has to come before the first pass,
 * since the passes add the outline to its picture. The whole-screen tests cover the two ways out:
 * starting a game, which returns, and Exit, which ends the program and arrives here as a
 * HeadlessStop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen_host.h"
#include "screens/title.h"
#include "state/game_state.h"
#include "tests/support/screens_fixture.h"

namespace {

class Title : public ScreensTest {};

struct Rect {
    int x1, y1, x2, y2;
};
// In menu order from the top, so index 0 is item 1.
constexpr Rect ITEM_OUTLINES[] = {{113, 128, 212, 139}, {123, 145, 193, 157}, {136, 162, 177, 173}};

// The item whose outline shows, 1 to 3; 0 when none or several do.
int current_item() {
    int item = 0;
    for (int i = 0; i < 3; ++i) {
        const Rect& r = ITEM_OUTLINES[i];
        // An outline counts as absent only when it is entirely in the background colour, so one
        // that was partly erased is still seen as showing.
        if (outline_is(r.x1, r.y1, r.x2, r.y2, MENU_BACKGROUND_COLOUR)) continue;
        if (item != 0) return 0;
        item = i + 1;
    }
    return item;
}

TEST_F(Title, PictureHasItsColoursAtTellingPixels) {
    begin("");
    draw_title();
    struct Probe {
        int x, y, colour;
        const char* where;
    };
    // Neighbouring points pin the frame to one pixel: (9, 10) is outside, (10, 10) on it and (11,
    // 11) inside. The left diagonal runs from (10, 110) to (80, 180), so it passes through (45,
    // 145), with (12, 111) just inside and (11, 112) just outside.
    const Probe probes[] = {
        {10, 10, 80, "frame corner"},      {10, 110, 80, "frame corner"},      {80, 180, 80, "frame corner"},
        {240, 180, 80, "frame corner"},    {310, 110, 80, "frame corner"},     {310, 10, 80, "frame corner"},
        {160, 180, 80, "frame bottom"},    {45, 145, 80, "frame diagonal"},    {275, 145, 80, "frame diagonal"},
        {11, 11, 200, "inside"},           {309, 109, 200, "inside"},          {160, 179, 200, "inside"},
        {12, 111, 200, "inside diagonal"}, {11, 112, 111, "outside diagonal"}, {9, 10, 111, "outside"},
        {311, 10, 111, "outside"},         {160, 181, 111, "outside"},         {0, 199, 111, "outside"},
        {319, 199, 111, "outside"},        {13, 29, 5, "title word face"},
    };
    for (const auto& p : probes) EXPECT_EQ(read_pixel(p.x, p.y), p.colour) << p.where << " " << p.x << "," << p.y;
    EXPECT_TRUE(area_is(0, 0, 319, 9, 111)) << "text row 1 and the rows above the frame";
    EXPECT_EQ(current_item(), 0) << "no outline before the first pass";
}

TEST_F(Title, OutlinePulsesUpToTwentyEightAndDownToSixteen) {
    begin("");
    draw_title();
    std::vector<int> seen;
    // 26 passes cover both turning points: 11 values from 18 up to 28, 12 from 27 down to 16, and
    // 3 going up again.
    for (int pass = 0; pass < 26; ++pass) {
        ASSERT_EQ(title_menu_pass(), TitlePass::stay);
        seen.push_back(read_pixel(113, 128));
        const Rect& r = ITEM_OUTLINES[0];
        ASSERT_TRUE(outline_is(r.x1, r.y1, r.x2, r.y2, seen.back()));
    }
    const std::vector<int> want = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 27, 26,
                                   25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 17, 18, 19};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(current_item(), 1);
}

// Each held arrow reading moves one item after a 0.1 s wait; at either end
// the menu stays put without waiting.
TEST_F(Title, HeldArrowsMoveOneItemPerPassAndStopAtTheEnds) {
    begin("at 0.2\npress up\nat 0.5\nrelease up\nat 1\npress down\nat 2\nrelease down\nat 2.5\ntap up\n");
    draw_title();
    // The up arrow held at item 1 moves nothing, the down arrow held for a second goes 1, 2, 3 and
    // stops, and the last tap goes back to 2. That makes three moves, ending on item 2.
    int item = 1, moves = 0;
    while (now_seconds() < 3.0) {
        double before = now_seconds();
        ASSERT_EQ(title_menu_pass(), TitlePass::stay);
        double took = now_seconds() - before;
        int now_item = current_item();
        ASSERT_NE(now_item, 0);
        // A single pass may not skip an item, even while the arrow stays down.
        ASSERT_LE(std::abs(now_item - item), 1);
        if (now_item != item) {
            ++moves;
            EXPECT_GE(took, 0.1) << "a move waits 0.1 s";
        } else {
            EXPECT_LT(took, 0.06) << "no wait at " << before << " s on item " << item;
        }
        item = now_item;
    }
    EXPECT_EQ(item, 2);
    EXPECT_EQ(moves, 3);
}

struct IdleCase {
    const char* script;
    // Seconds since midnight: 43200 is noon, and 86390 is 10 s before the day ends, so there the
    // clock wraps to zero during the 15 s wait.
    double clock_start;
    // Holding down until 20 s puts the start off to 20 + 15 = 35, while holding a key the menu
    // does not use leaves it at 15.
    double attract_at;  // seconds after the title was drawn
    const char* what;
};

const IdleCase IDLE_CASES[] = {
    {"at 16\ntap z\n", 43200.0, 15.0, "no key"},
    {"at 16\ntap z\n", 86390.0, 15.0, "across midnight"},
    {"at 1\npress a\nat 40\nrelease a\n", 43200.0, 15.0, "another key held"},
    {"at 5\npress down\nat 20\nrelease down\nat 36\ntap z\n", 43200.0, 35.0, "down held until 20 s"},
};

TEST_F(Title, AttractModeStartsAfterFifteenIdleSecondsAndNotBefore) {
    for (const auto& c : IDLE_CASES) {
        begin(c.script, c.clock_start);
        draw_title();
        double pass_start = 0;
        TitlePass pass;
        do {
            // Taken before the pass because the last pass contains the whole demonstration; the
            // time after it would tell when that ended, not when it began.
            pass_start = now_seconds();
            // Stops the loop if the demonstration does not start.
            ASSERT_LT(pass_start, 60.0) << c.what;
            pass = title_menu_pass();
        } while (pass == TitlePass::stay);
        EXPECT_EQ(pass, TitlePass::redraw) << c.what;
        // The clock reads in ticks of about 55 ms.
        EXPECT_GE(pass_start, c.attract_at - 0.06) << c.what;
        EXPECT_LE(pass_start, c.attract_at + 0.06) << c.what;
        // It was the demonstration: the first level on the screen, three balls.
        EXPECT_EQ(game.balls, 3) << c.what;
        EXPECT_EQ(game.level_position, 180) << c.what;
        EXPECT_EQ(read_pixel(0, 100), WALL_COLOUR) << c.what;
    }
}

// The Enter that ends the demonstration is still held when the title is back:
// it starts the game at once.
TEST_F(Title, EnterThatEndsTheAttractModeStartsAGame) {
    // Enter is not released in this script, so it is still down when the menu comes back.
    begin("at 20\npress enter\n");
    title_screen();
    EXPECT_GE(now_seconds(), 20.0);
    EXPECT_LT(now_seconds(), 20.1);
    EXPECT_EQ(read_pixel(3, 3), 111) << "the title picture was drawn again";
}

TEST_F(Title, ExitEndsInTextModeWithStatusZeroAndNothingTyped) {
    // Two steps down reach Exit. The a arrives 0.05 s after Enter, to check that a late key is not
    // left in the buffer.
    begin("at 0.5\ntap down\ntap down\npress enter\nwait 0.05\ntap a\n");
    try {
        title_screen();
        FAIL() << "Exit returned";
    } catch (const HeadlessStop& stop) {
        EXPECT_EQ(stop.status, 0);
    }
    EXPECT_EQ(screen_mode(), ScreenMode::text);
    const std::uint16_t* cells = text_mode_cells();
    // A cell holds a character and its colours, so this comparison also catches a blank in the
    // wrong colour.
    for (int i = 0; i < TEXT_MODE_COLUMNS * TEXT_MODE_ROWS; ++i) ASSERT_EQ(cells[i], BLANK_TEXT_CELL) << i;
    EXPECT_EQ(poll_typeahead().length, 0);
}

}  // namespace
