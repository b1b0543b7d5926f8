/*
 * Resets ball and paddle; sizes count from the centre pixel, so half-width 15 spans 31 pixels.
 */
#include "playfield/serve.h"

#include "state/game_state.h"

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
