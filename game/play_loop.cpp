#include "game/play_loop.h"

#include "ball/collision.h"
#include "ball/scoring.h"
#include "ball/tunes.h"
#include "devices/process/process.h"
#include "devices/screen/screen.h"
#include "devices/sound/sound.h"
#include "input/keys.h"
#include "input/pace.h"
#include "input/paddle.h"
#include "input/scan_codes.h"
#include "playfield/images.h"
#include "playfield/new_game.h"
#include "playfield/playfield.h"
#include "playfield/serve.h"
#include "playfield/status_bar.h"
#include "screens/prompts.h"
#include "state/game_state.h"

namespace {

constexpr single LOST_BALL_LINE = 195.0f;

// False when the player confirmed quitting.
bool act_on_key() {
    const int16 key = read_key();
    if (key == game.left_key)
        paddle_left();
    else if (key == game.right_key)
        paddle_right();
    else if (key == SCAN_Q)
        return !ask_quit();
    else if (key == SCAN_P)
        pause_game();
    return true;
}

// False when that was the last ball.
bool lose_ball() {
    put_paddle();
    erase_ball();
    --game.balls;
    charge_lost_ball();
    play_music(LOST_BALL_TUNE);
    if (game.balls == 0) {
        game_over();
        return false;
    }
    draw_status_bar();
    erase_paddle();
    reset_serve();
    put_paddle();
    get_ready();
    return true;
}

// Score and balls carry over into the next level; the player gets the paddle
// back and a Get Ready.
void start_next_level() {
    clear_screen();
    set_up_level();
    draw_status_bar();
    put_paddle();
    get_ready();
}

}  // namespace

void play_game() {
    set_up_game();
    get_ready();
    while (play_frame()) {
    }
}

// The ball stays on the screen while bounce_ball reads the pixels around it,
// and is erased before it moves; the next frame puts it at its new place.
bool play_frame() {
    put_ball();
    put_paddle();
    flush_keys();
    pace(0.01f, game.speed);
    if (!act_on_key()) return false;
    if (game.ball_y >= LOST_BALL_LINE && !lose_ball()) return false;
    if (game.bricks_left == 0) start_next_level();
    note_bounce();
    bounce_ball();
    erase_ball();
    move_ball();
    return true;
}
