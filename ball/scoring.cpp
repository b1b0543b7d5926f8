#include "ball/scoring.h"

#include "ball/tunes.h"
#include "devices/screen/screen.h"
#include "devices/sound/sound.h"
#include "playfield/status_bar.h"
#include "state/game_state.h"

namespace {

constexpr int32 HIGHEST_SCORE = 999999;
constexpr int32 BRICK_POINTS = 5;
constexpr int32 LOST_BALL_CHARGE = 100;
constexpr int16 MOST_BALLS = 7;
constexpr int32 EXTRA_BALL_EVERY = 1000;
constexpr int32 EXTRA_BALL_STEPS = 100;  // so no extra ball above 100000

}  // namespace

// The one-pixel background gap around every brick keeps the fill to the brick
// that was struck, edges included.
void hit_brick(single x, single y) {
    fill_region(x, y, BACKGROUND_COLOUR, BACKGROUND_COLOUR);
    play_music(BRICK_TUNE);
    --game.bricks_left;
    add_points();
    draw_status_bar();
}

void add_points() {
    if (game.score + BRICK_POINTS > HIGHEST_SCORE)
        game.score = HIGHEST_SCORE;
    else
        game.score = game.score + BRICK_POINTS;
    print_status_text();
    check_extra_ball();
}

// Points only ever come in fives and go in hundreds, so the score passes
// through every thousand on its way up.
void check_extra_ball() {
    for (int32 i = 1; i <= EXTRA_BALL_STEPS; ++i) {
        if (game.score == EXTRA_BALL_EVERY * i && game.balls < MOST_BALLS) {
            ++game.balls;
            play_music(EXTRA_BALL_TUNE);
        }
    }
}

void charge_lost_ball() {
    if (game.score - LOST_BALL_CHARGE > 0)
        game.score = game.score - LOST_BALL_CHARGE;
    else
        game.score = 0;
    print_status_text();
}
