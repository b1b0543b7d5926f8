/*
 * Runs the self-playing demonstration to its end in virtual time and checks when it stops and what
 * it leaves in the game state and on the screen. A script supplies the keys and the clock can
 * start at a chosen time of day, while the measured time counts from the start of the run.
 */
#include <gtest/gtest.h>

#include "devices/screen/screen.h"
#include "screens/attract.h"
#include "state/game_state.h"
#include "tests/support/screens_fixture.h"

namespace {

class Attract : public ScreensTest {};

// The start is a time of day in seconds, and the end is counted from that start.
struct EndCase {
    const char* what;
    const char* script;
    double clock_start;
    double ends_at;
};

// A key held from the start does not end the run while its reading stays the same; letting it go
// changes the reading and does. The second and last cases cross midnight, at 50 seconds and at 1
// second, where the time of day falls back to 0.
const EndCase END_CASES[] = {
    {"no key: two minutes", "", 43200.0, 120.0},
    {"no key, across midnight", "", 86350.0, 120.0},
    {"a key pressed", "at 30\ntap z\n", 43200.0, 30.0},
    {"a key held from the start, let go", "at 0\npress a\nat 40\nrelease a\n", 43200.0, 40.0},
    {"an extended key held from the start, let go", "at 0\npress left\nat 25\nrelease left\n", 43200.0, 25.0},
    {"a key held from before the start, let go", "at 0\npress up\nat 10\nrelease up\n", 86399.0, 10.0},
};

TEST_F(Attract, EndsOnANewKeyReadingOrAfterTwoMinutes) {
    for (const auto& c : END_CASES) {
        SCOPED_TRACE(c.what);
        begin(c.script, c.clock_start);
        attract_mode();
        // The clock reads in ticks of about 55 ms; a frame lasts far less.
        EXPECT_GE(now_seconds(), c.ends_at - 0.06);
        EXPECT_LE(now_seconds(), c.ends_at + 0.06);
        EXPECT_EQ(game.balls, 3) << "the tracking paddle never loses the ball";
    }
}

TEST_F(Attract, StartsAtTheFirstLevelWithScoreZeroAndTwoSpareBalls) {
    begin("at 0.5\ntap z\n");
    game.score = 4321;
    game.balls = 1;
    // These leftovers of an earlier game must all be replaced when the demonstration starts.
    game.level_position = 900;
    attract_mode();
    // A level has 12 x 15 = 180 cells, so a position of 180 means that exactly one level has been
    // read from the start.
    EXPECT_EQ(game.level_position, 180) << "the first level";
    EXPECT_EQ(game.balls, 3);
    EXPECT_EQ(game.score, 0) << "the serve hits no brick in half a second";
    EXPECT_EQ(game.bricks_left, 120);
    // The spare-ball icons from x 250, 9 apart, centres in colour 29.
    EXPECT_EQ(read_pixel(254, 4), 29);
    EXPECT_EQ(read_pixel(263, 4), 29);
    // A third icon would have its centre here, at 250 + 2 x 9 + 4 = 272.
    EXPECT_EQ(read_pixel(272, 4), WALL_COLOUR);
    EXPECT_EQ(read_pixel(0, 100), WALL_COLOUR) << "the playfield stays on the screen";
}

}  // namespace
