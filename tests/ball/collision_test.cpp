#include <gtest/gtest.h>

#include "ball/collision.h"
#include "devices/screen/screen.h"
#include "playfield/images.h"
#include "playfield/levels.h"
#include "playfield/playfield.h"
#include "state/game_state.h"
#include "tests/support/playfield_checks.h"

namespace {

// An empty walled playfield with the paddle put at its serving place (160, 188).
class BounceTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        put_paddle();
    }
    // Puts the ball where bounce_ball expects it, on the screen, and bounces.
    void bounce_at(single x, single y, single dx, single dy) {
        game.ball_x = x;
        game.ball_y = y;
        game.ball_dx = dx;
        game.ball_dy = dy;
        put_ball();
        bounce_ball();
    }
};

struct Motion {
    single x, y, dx, dy;        // before
    single after_dx, after_dy;  // after
};

void PrintTo(const Motion& m, std::ostream* os) {
    *os << "ball (" << m.x << ", " << m.y << ") moving (" << m.dx << ", " << m.dy << ")";
}

class MotionTest : public BounceTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(MotionTest, ChangesDirectionAsExpected) {
    const Motion m = GetParam();
    bounce_at(m.x, m.y, m.dx, m.dy);
    EXPECT_EQ(game.ball_dx, m.after_dx);
    EXPECT_EQ(game.ball_dy, m.after_dy);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Walls, MotionTest, ::testing::Values(
    Motion{14, 160, -1, 1, 1, 1},        // (8, y) is the left wall
    Motion{15, 160, -1, 1, -1, 1},       // (9, y) is free
    Motion{14.5f, 160, -1.5f, 1, 1.5f, 1},  // 8.5 rounds to 8
    Motion{304, 160, 1, 1, -1, 1},       // (310, y) is the right wall
    Motion{303, 160, 1, 1, 1, 1},
    Motion{14, 160, 0.75f, 1, -0.75f, 1},  // no test of the direction of travel
    Motion{100, 15, 1, -1, 1, 1},        // top wall, by arithmetic
    Motion{100, 16, 1, -1, 1, -1},
    Motion{100, 15, 1, 1, 1, 1}));       // already going down
// clang-format on

// The paddle's centre is x 160 and its face y 186 to 190: where the ball lands
// decides the angle it leaves at.
// clang-format off
INSTANTIATE_TEST_SUITE_P(PaddleZones, MotionTest, ::testing::Values(
    Motion{160, 183, 1, 1, -0.75f, -1},      // o = 0 leaves to the left
    Motion{164.75f, 183, 1, 1, 0.75f, -1},
    Motion{165, 183, -1, 1, 1, -1},          // o = 5
    Motion{169.75f, 183, 1, 1, 1, -1},
    Motion{170, 183, 1, 1, 1.5f, -1},        // o = 10
    Motion{175, 183, 1, 1, 1.5f, -1},        // o = 15, the very end
    Motion{175.25f, 183, 1, 1, 1, 1},        // past the end
    Motion{159.25f, 183, 1, 1, -0.75f, -1},
    Motion{155, 183, 1, 1, -1, -1},          // o = -5
    Motion{150.25f, 183, 1, 1, -1, -1},
    Motion{150, 183, 1, 1, -1.5f, -1},       // o = -10
    Motion{145, 183, -1, 1, -1.5f, -1},      // o = -15
    Motion{144.75f, 183, -1, 1, -1, 1},
    Motion{160, 182, 1, 1, -0.75f, -1},      // cy + 4 = 186, the top of the face
    Motion{160, 181, 1, 1, 1, 1},
    Motion{160, 186, 1, 1, -0.75f, -1},      // cy + 4 = 190, its bottom
    Motion{160, 187, 1, 1, -1, 1},           // too late: only an end test sees the paddle
    Motion{160, 184, 1, -1, 1, -1}));        // rising through the paddle: not turned
// clang-format on

// The paddle covers x 145 to 175; the end probes look 6 pixels out at cy + 2
// and turn a ball level with the paddle that runs into its end.
// clang-format off
INSTANTIATE_TEST_SUITE_P(PaddleEnds, MotionTest, ::testing::Values(
    Motion{139, 186, 1, 1, -1, 1},           // (145, 188): left end, ball moving in
    Motion{139, 186, -1, 1, -1, 1},          // moving away
    Motion{181, 186, -1.5f, 1, 1.5f, 1},     // (175, 188): right end
    Motion{181, 186, 1, 1, 1, 1},
    Motion{139, 188, 1, 1, -1, 1},           // (145, 190): its bottom row
    Motion{139, 189, 1, 1, 1, 1},            // (145, 191) is below it
    Motion{139, 185, 1, 1, 1, 1},            // above the face's top row (186)
    Motion{138, 186, 1, 1, 1, 1}));          // (144, 188) is free
// clang-format on

// One solid pixel at each probe point of an empty playfield.
struct Probe {
    int x, y;       // offset from the ball's centre
    single dx, dy;  // ball direction
    single after_dx, after_dy;
};

class BrickProbeTest : public BounceTest, public ::testing::WithParamInterface<Probe> {};

TEST_P(BrickProbeTest, SolidProbeReversesItsComponentAndRemovesWhatItFound) {
    const Probe p = GetParam();
    const int cx = 150, cy = 100;
    set_pixel(cx + p.x, cy + p.y, 1);
    bounce_at(cx, cy, p.dx, p.dy);
    EXPECT_EQ(game.ball_dx, p.after_dx);
    EXPECT_EQ(game.ball_dy, p.after_dy);
    EXPECT_EQ(read_pixel(cx + p.x, cy + p.y), BACKGROUND_COLOUR);
}

TEST_P(BrickProbeTest, ProbeIsIgnoredWhileTheBallMovesAway) {
    const Probe p = GetParam();
    const int cx = 150, cy = 100;
    set_pixel(cx + p.x, cy + p.y, 1);
    const bool reverses_dx = p.after_dx != p.dx;
    const single dx = reverses_dx ? -p.dx : p.dx, dy = reverses_dx ? p.dy : -p.dy;
    bounce_at(cx, cy, dx, dy);
    EXPECT_EQ(game.ball_dx, dx);
    EXPECT_EQ(game.ball_dy, dy);
    EXPECT_EQ(read_pixel(cx + p.x, cy + p.y), 1);
}

INSTANTIATE_TEST_SUITE_P(Probes, BrickProbeTest,
                         ::testing::Values(Probe{-6, 3, -1, 1, 1, 1}, Probe{-6, -3, -1, 1, 1, 1},
                                           Probe{6, 3, 1, 1, -1, 1}, Probe{6, -3, 1, 1, -1, 1},
                                           Probe{3, -6, 1, -1, 1, 1}, Probe{-3, -6, 1, -1, 1, 1},
                                           Probe{3, 6, 1, 1, 1, -1}, Probe{-3, 6, 1, 1, 1, -1}));

TEST_F(BounceTest, NoBrickIsLookedForBelowY150) {
    set_pixel(144, 154, 1);  // probe 1 of a ball at (150, 151)
    bounce_at(150, 151, -1, 1);
    EXPECT_EQ(game.ball_dx, -1);
    EXPECT_EQ(read_pixel(144, 154), 1);
    erase_ball();
    set_pixel(144, 153, 1);  // probe 1 of a ball at (150, 150)
    bounce_at(150, 150, -1, 1);
    EXPECT_EQ(game.ball_dx, 1);
    EXPECT_EQ(read_pixel(144, 153), BACKGROUND_COLOUR);
}

TEST_F(BounceTest, WallAndFreeSpaceAreNotSolid) {
    set_pixel(150 - 6, 100 + 3, WALL_COLOUR);
    bounce_at(150, 100, -1, 1);
    EXPECT_EQ(game.ball_dx, -1);
    EXPECT_EQ(game.ball_dy, 1);
}

TEST_F(BounceTest, TheBallDoesNotSeeItself) {
    bounce_at(150, 100, -1.5f, 1);
    bounce_at(150.5f, 100, 1.5f, -1);
    EXPECT_EQ(game.ball_dx, 1.5f);
    EXPECT_EQ(game.ball_dy, -1);
}

// Level 1 with the brick of row 9, column 5 knocked out, and the ball in that
// gap against the brick to its left (row 9, column 4) and below the one above
// (row 8, column 5).
class TwoProbesTest : public BounceTest {
protected:
    void SetUp() override {
        BounceTest::SetUp();
        rewind_levels();
        set_up_level();
        fill_region(115, 114, BACKGROUND_COLOUR, BACKGROUND_COLOUR);
    }
};

TEST_F(TwoProbesTest, OnlyTheFirstSolidProbeActs) {
    game.bricks_left = 120;
    bounce_at(114, 114, -1, -1);  // probes 1 (108, 117) and 5 (117, 108) are both solid
    EXPECT_EQ(game.ball_dx, 1);
    EXPECT_EQ(game.ball_dy, -1);
    EXPECT_EQ(pixels_not_of(90, 110, 108, 118, BACKGROUND_COLOUR), 0) << "row 9, column 4 is gone";
    EXPECT_EQ(read_pixel(117, 108), 28) << "row 8, column 5 stands";
    EXPECT_EQ(game.bricks_left, 119);
}

TEST_F(TwoProbesTest, AProbeWhoseDirectionDoesNotHoldLetsTheNextAct) {
    game.bricks_left = 120;
    bounce_at(114, 114, 1, -1);
    EXPECT_EQ(game.ball_dx, 1);
    EXPECT_EQ(game.ball_dy, 1);
    EXPECT_EQ(read_pixel(107, 117), 9) << "row 9, column 4 stands";
    EXPECT_EQ(pixels_not_of(110, 100, 128, 108, BACKGROUND_COLOUR), 0) << "row 8, column 5 is gone";
    EXPECT_EQ(game.bricks_left, 119);
}

TEST_F(BounceTest, MoveBallAddsTheStepInSinglePrecision) {
    game.ball_x = 130;
    game.ball_y = 155;
    game.ball_dx = 1;
    game.ball_dy = 1;
    move_ball();
    EXPECT_EQ(game.ball_x, 131.0f);
    EXPECT_EQ(game.ball_y, 156.0f);
    game.ball_x = 100000.0f;
    game.ball_dx = 0.75f;
    move_ball();
    EXPECT_EQ(game.ball_x, 100000.75f);
    game.ball_x = 16777216.0f;
    move_ball();
    EXPECT_EQ(game.ball_x, 16777216.0f) << "a double sum would have moved it";
}

}  // namespace
