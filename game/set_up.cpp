#include "game/set_up.h"

#include "devices/screen/screen.h"
#include "game/game_state.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "playfield/images.h"

void set_up_program() {
    enter_graphics_mode();
    clear_screen();
    flush_keys();
    reset_serve();
    make_images();
    game.left_key = SCAN_LEFT;
    game.right_key = SCAN_RIGHT;
    game.speed = 4;
}

void reset_serve() {
    game.ball_x = 130.0f;
    game.ball_y = 155.0f;
    game.ball_dx = 1.0f;
    game.ball_dy = 1.0f;
    game.ball_radius = 4;
    game.paddle_x = 160;
    game.paddle_y = 188;
    game.paddle_step = 2;
    game.paddle_half_width = 15;
    game.paddle_half_height = 2;
}

void shut_down() {
    enter_text_mode();
    clear_screen();
}
