/*
 * Checks brick removal, points, extra balls and the charge for a lost ball against both the game
 * record and the pixels of a headless screen. Before each test the fixture sets up the program and
 * then a game, so a drawn level is there to be hit. Tests that need a certain score or number of
 * balls write it straight into the record and call the scoring routine directly.
 */
#include <gtest/gtest.h>

#include "ball/scoring.h"
#include "devices/screen/screen.h"
#include "game/play_loop.h"
#include "game/set_up.h"
#include "playfield/images.h"
#include "playfield/levels.h"
#include "playfield/new_game.h"
#include "playfield/playfield.h"
#include "state/game_state.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/playfield_checks.h"

namespace {

class ScoringTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        set_up_program();
        set_up_game();
    }
};

TEST_F(ScoringTest, HitBrickRemovesExactlyTheStruckBrick) {
    const auto before = screen_copy();
    hit_brick(155, 74);  // face of row 5, column 7: x 150 to 168, y 70 to 78
    const auto after = screen_copy();
    EXPECT_EQ(pixels_not_of(150, 70, 168, 78, BACKGROUND_COLOUR), 0);
    int changed_elsewhere = 0;
    // Rows 0 to 9 are left out because the hit also prints the new score up there.
    for (int y = 10; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const bool in_brick = x >= 150 && x <= 168 && y >= 70 && y <= 78;
            if (!in_brick && before[y * SCREEN_WIDTH + x] != after[y * SCREEN_WIDTH + x]) ++changed_elsewhere;
        }
    EXPECT_EQ(changed_elsewhere, 0);
    EXPECT_EQ(game.bricks_left, 119);
    EXPECT_EQ(game.score, 5);
    EXPECT_TRUE(status_cell_shows(10, '5', 40));
    // Rows and columns count from 0 but the array from 1, so this is entry 83.
    EXPECT_EQ(game.bricks[1 + 15 * 5 + 7], 10) << "the array keeps the level as loaded";
}

TEST_F(ScoringTest, HitOnABevelEdgeRemovesTheWholeBrickToo) {
    hit_brick(168, 78);  // the bottom right corner, in the right edge's colour
    EXPECT_EQ(pixels_not_of(150, 70, 168, 78, BACKGROUND_COLOUR), 0);
    // One pixel column (169) and one row (79) separate the bricks, so a removal that ran over
    // would show here.
    EXPECT_EQ(read_pixel(170, 74), 24) << "the neighbour stands";
    EXPECT_EQ(read_pixel(160, 80), 25) << "the brick below stands";
}

TEST_F(ScoringTest, HitBrickRedrawsTheSpareBallGrantedByIt) {
    // 995 + 5 reaches 1000, which grants the fourth ball and with it a third icon.
    game.score = 995;
    game.balls = 3;
    hit_brick(155, 74);
    EXPECT_EQ(game.balls, 4);
    EXPECT_EQ(pixels_not_of(268, 0, 276, 0, BACKGROUND_COLOUR), 0) << "a third icon's top row";
    EXPECT_EQ(read_pixel(272, 4), 29) << "its centre";
}

struct ExtraBall {
    int32 score_before;
    int16 balls_before;
    int32 score_after;
    int16 balls_after;
};

// Googletest finds this by argument-dependent lookup and names a failing row with it instead of
// dumping its bytes.
void PrintTo(const ExtraBall& e, std::ostream* os) { *os << e.score_before << " with " << e.balls_before << " balls"; }

class AddPointsTest : public ScoringTest, public ::testing::WithParamInterface<ExtraBall> {};

TEST_P(AddPointsTest, FivePointsAndAnExtraBallAtEachThousandUpTo100000) {
    const ExtraBall e = GetParam();
    game.score = e.score_before;
    game.balls = e.balls_before;
    add_points();
    EXPECT_EQ(game.score, e.score_after);
    EXPECT_EQ(game.balls, e.balls_after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, AddPointsTest, ::testing::Values(
    ExtraBall{0, 3, 5, 3},
    ExtraBall{995, 6, 1000, 7},
    ExtraBall{995, 7, 1000, 7},        // never more than 7
    ExtraBall{1000, 3, 1005, 3},
    ExtraBall{1995, 1, 2000, 2},
    ExtraBall{99995, 3, 100000, 4},
    ExtraBall{100995, 3, 101000, 3},   // none above 100000
    ExtraBall{999990, 3, 999995, 3},
    ExtraBall{999994, 3, 999999, 3},   // five below the cap: exactly 999999
    ExtraBall{999995, 3, 999999, 3},
    ExtraBall{999999, 3, 999999, 3}));
// clang-format on

TEST_F(ScoringTest, TheScoreReachesEveryThousandAgainAfterALostBall) {
    // The charge takes 1000 down to 900; twenty bricks at 5 points bring it back to 1000, and the
    // ball is granted again.
    game.score = 1000;
    game.balls = 4;
    charge_lost_ball();
    for (int brick = 0; brick < 20; ++brick) add_points();
    EXPECT_EQ(game.score, 1000);
    EXPECT_EQ(game.balls, 5);
}

TEST_F(ScoringTest, LostBallCostsAHundredButNeverGoesBelowNothing) {
    const int32 cases[][2] = {{60, 0}, {100, 0}, {105, 5}, {0, 0}, {999999, 999899}};
    for (const auto& c : cases) {
        game.score = c[0];
        game.balls = 2;
        charge_lost_ball();
        EXPECT_EQ(game.score, c[1]) << "from " << c[0];
        EXPECT_EQ(game.balls, 2) << "the caller lowers balls";
    }
    game.score = 105;
    charge_lost_ball();
    // From 105 to 5 the score loses two digits, so the cell after the 5 must no longer show an old
    // one.
    EXPECT_TRUE(status_cell_shows(10, '5', 40));
    EXPECT_TRUE(status_cell_shows(11, 219, 3));
}

}  // namespace
