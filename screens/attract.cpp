// The demonstration: the game's own routines play from the first level with
// the paddle steered towards the ball, until the key probe reads something
// new or two minutes have passed.
#include "screens/attract.h"

#include "ball/collision.h"
#include "devices/clock/clock.h"
#include "devices/process/process.h"
#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/pace.h"
#include "input/paddle.h"
#include "playfield/images.h"
#include "playfield/new_game.h"
#include "playfield/playfield.h"
#include "playfield/status_bar.h"
#include "state/game_state.h"

namespace {

constexpr int16 TRACKING_MARGIN = 5;  // pixels inside each end of the paddle
constexpr single RUNNING_SECONDS = 120.0f;

// The paddle moves only while the ball's centre is beyond the margin at either end.
void steer_paddle() {
    if (static_cast<single>(game.paddle_x + game.paddle_half_width - TRACKING_MARGIN) < game.ball_x) paddle_right();
    if (static_cast<single>(game.paddle_x - game.paddle_half_width + TRACKING_MARGIN) > game.ball_x) paddle_left();
}

// The demonstration's next level: no Get Ready, only a second's pause.
void next_demonstration_level() {
    clear_screen();
    set_up_level();
    draw_status_bar();
    pace(1.0f, 0);
}

}  // namespace

void attract_mode() {
    set_up_game();
    flush_keys();
    const int16 start_key = read_key();
    const single start_time = read_clock();
    for (;;) {
        put_ball();
        put_paddle();
        pace(0.01f, 6);
        note_bounce();
        bounce_ball();
        erase_ball();
        move_ball();
        steer_paddle();
        if (game.bricks_left == 0) next_demonstration_level();
        const bool key_changed = read_key() != start_key;
        const bool time_up = clock_elapsed(start_time, read_clock()) >= RUNNING_SECONDS;
        if (key_changed || time_up) return;
    }
}
