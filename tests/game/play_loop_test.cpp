/*
 * Plays the game frame by frame in virtual time and checks the effects on state, screen and clock.
 * The fixture starts with an empty script, so no key is pressed; a test that needs keys calls
 * begin again, which restarts the clock at 0 and sets the game up afresh. Tests then overwrite
 * fields of the shared game object, such as the ball's place or the brick count, to bring an event
 * about within a frame or two. Those writes must come after begin, which sets the game up again.
 */
#include <gtest/gtest.h>

#include "devices/clock/clock_host.h"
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

// A game set up as the main loop sets it up, before its first frame.
class PlayLoopTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        begin("");
    }
    void begin(const std::string& script) {
        start(script);
        set_up_program();
        set_up_game();
    }
    // Plays frames until `seconds` of virtual time have passed; false when the
    // game ended first.
    bool play_until(double seconds) {
        while (now_seconds() < seconds)
            if (!play_frame()) return false;
        return true;
    }
};

TEST_F(PlayLoopTest, FirstFrameDrawsBallAndPaddleThenMovesTheErasedBall) {
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.ball_x, 131.0f);
    EXPECT_EQ(game.ball_y, 156.0f);
    // The serve puts the ball's centre at (130, 155), so its 9 by 9 image spans x 126 to 134 and y
    // 151 to 159. The frame draws it there, erases it and only then adds the step of 1 each way.
    EXPECT_EQ(pixels_not_of(126, 151, 134, 159, BACKGROUND_COLOUR), 0) << "the ball is erased at its old place";
    EXPECT_EQ(read_pixel(160, 188), 32) << "the paddle is put";
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(read_pixel(131, 156), BACKGROUND_COLOUR);
}

TEST_F(PlayLoopTest, BallIsLostWhenItsCentreReaches195) {
    game.ball_x = 100;
    game.ball_y = 194;
    game.score = 250;
    ASSERT_TRUE(play_frame());
    // The loss is not handled in the frame that moves the ball to 195: that frame still ends with
    // 3 balls, and the next one finds the ball at the limit.
    EXPECT_EQ(game.ball_y, 195.0f);
    EXPECT_EQ(game.balls, 3);
    EXPECT_EQ(read_pixel(100, 199), BACKGROUND_COLOUR) << "the image at y 190 to 198 was on the screen and is erased";

    game.paddle_x = 200;
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.balls, 2);
    // A lost ball costs 100 points: 250 becomes 150.
    EXPECT_EQ(game.score, 150);
    EXPECT_EQ(game.ball_x, 131.0f) << "served again and moved one step";
    EXPECT_EQ(game.ball_y, 156.0f);
    EXPECT_EQ(game.paddle_x, 160);
    EXPECT_EQ(pixels_not_of(185, 186, 215, 190, BACKGROUND_COLOUR), 0) << "the old paddle is erased";
    EXPECT_EQ(read_pixel(160, 188), 32) << "the paddle stands at its serving place";
    EXPECT_GE(now_seconds(), 1.0) << "a get-ready pause";
    // The score's first digit stands in column 10, after "Score: " from column 3, so '1' proves
    // that 150 was printed again.
    EXPECT_TRUE(status_cell_shows(10, '1', 40));
}

TEST_F(PlayLoopTest, LosingTheLastBallEndsTheGameOnceAKeyIsTyped) {
    begin("at 2\ntap space\nat 3\ntap space\n");
    game.balls = 1;
    // Placed at the limit already, the ball is found lost by the very first frame, which then does
    // not return until the key typed at 2 seconds.
    game.ball_y = 195;
    EXPECT_FALSE(play_frame());
    EXPECT_EQ(game.balls, 0);
    EXPECT_GE(now_seconds(), 2.0);
}

TEST_F(PlayLoopTest, ClearedLevelBringsTheNextKeepingScoreAndBalls) {
    game.ball_x = 200;
    game.ball_y = 60;
    // A count of 0 is enough to trigger the change of level; no brick has to be hit in this frame.
    game.bricks_left = 0;
    game.score = 4321;
    game.balls = 5;
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.bricks_left, 90) << "level 2";
    EXPECT_EQ(game.score, 4321);
    EXPECT_EQ(game.balls, 5);
    EXPECT_EQ(game.ball_x, 131.0f);
    EXPECT_EQ(game.ball_y, 156.0f);
    EXPECT_EQ(read_pixel(11, 21), 1) << "level 2's first brick";
    EXPECT_TRUE(status_cell_shows(10, '4', 40));
    EXPECT_EQ(read_pixel(160, 188), 32);
}

TEST_F(PlayLoopTest, AfterTheFifteenthLevelTheFirstComesAgain) {
    // The setup has already loaded level 1, so these 14 calls leave level 15 as the current one,
    // and the frame below has to wrap round.
    for (int level = 2; level <= 15; ++level) load_level();
    game.bricks_left = 0;
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.bricks_left, 120);
    EXPECT_EQ(read_pixel(11, 41), 1);
}

TEST_F(PlayLoopTest, HeldPaddleKeyMovesThePaddleEveryFrame) {
    begin("press right\n");
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.paddle_x, 162);
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.paddle_x, 164);
    begin("press left\n");
    ASSERT_TRUE(play_frame());
    // The new begin put the paddle back at 160, so one step left gives 158 and not 162.
    EXPECT_EQ(game.paddle_x, 158);
}

TEST_F(PlayLoopTest, APaddleKeyBoundToQOrPMovesInsteadOfPromptingTheQuitOrPause) {
    begin("press q\n");
    // 16 is the make code of Q, and 25 below that of P. Had the prompt come first, the frame would
    // have waited for an answer and the paddle would still be at 160.
    game.left_key = 16;
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.paddle_x, 158);
    begin("press p\n");
    game.right_key = 25;
    ASSERT_TRUE(play_frame());
    EXPECT_EQ(game.paddle_x, 162);
}

TEST_F(PlayLoopTest, QuitAnsweredWithYesEndsTheGameAnsweredWithNoPlaysOn) {
    begin("at 0.5\npress q\nat 0.6\nrelease q\nat 1\npress n\nat 1.1\nrelease n\n");
    single x_at_prompt = 0;
    while (now_seconds() < 0.5) ASSERT_TRUE(play_frame());
    x_at_prompt = game.ball_x;
    ASSERT_TRUE(play_frame()) << "N plays on";
    // The prompt is answered inside a single play_frame call: it starts near 0.5 and returns after
    // N goes down at 1. The ball then moves exactly one step, so the time spent waiting does not
    // count as play.
    EXPECT_GE(now_seconds(), 1.0);
    EXPECT_EQ(game.ball_x, x_at_prompt + game.ball_dx) << "with the ball where it was";
    EXPECT_TRUE(play_until(2.0));

    begin("at 0.5\npress q\nat 0.6\nrelease q\nat 1\npress y\n");
    // The limit of 10 seconds only stops a failing run; the checks below want the end soon after Y
    // at 1 second.
    EXPECT_FALSE(play_until(10.0));
    EXPECT_GE(now_seconds(), 1.0);
    EXPECT_LT(now_seconds(), 2.0);
}

TEST_F(PlayLoopTest, SpeedSetsHowManyFramesRunPerClockTick) {
    const double tick = static_cast<double>(COUNTS_PER_TICK) / TIMER_HZ;
    for (int16 speed : {1, 4, 10}) {
        begin("");
        game.speed = speed;
        // Starting the count at 0 gives each speed the same starting point, so the tick counts can
        // be compared.
        game.pace_counter = 0;
        const double start = now_seconds();
        for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(play_frame());
        const double ticks = (now_seconds() - start) / tick;
        // At speed 4, 40 frames should take about 10 ticks, and anything between 8.5 and 10.5
        // passes. The range reaches further down because the first frames run before any wait is
        // due.
        EXPECT_GT(ticks, 40.0 / speed - 1.5) << "speed " << speed;
        EXPECT_LT(ticks, 40.0 / speed + 0.5) << "speed " << speed;
    }
}

TEST_F(PlayLoopTest, PlayGameStartsAtLevelOneWithThreeBallsAndGetReady) {
    begin("at 3\npress q\nat 3.5\npress y\n");
    // This load and the two writes below leave a game at level 2 with the wrong score and balls,
    // so the checks fail unless play_game resets them itself.
    load_level();
    game.score = 777;
    game.balls = 1;
    play_game();
    EXPECT_EQ(game.balls, 3);
    EXPECT_GT(game.score, 0);
    // Level 1 has 120 bricks; fewer at the end means that real play went on before Q at 3 seconds.
    EXPECT_LT(game.bricks_left, 120);
    EXPECT_TRUE(status_cell_shows(3, 'S', 40));
}

}  // namespace
