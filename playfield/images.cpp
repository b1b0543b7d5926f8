/*
 * Draws the ball and paddle on the screen, captures them from there as images, then puts or blanks
 * them at the position the game record holds. make_images needs graphics mode and the values from
 * reset_serve first. Positions are centres, so each routine subtracts a radius or half-size to
 * reach the top left corner.
 */
#include "playfield/images.h"

#include "devices/screen/screen.h"
#include "state/game_state.h"

void make_images() {
    // The ball: a grey sphere in rings, lit in the middle.
    const single cx = game.ball_x, cy = game.ball_y;
    const single r = game.ball_radius;
    fill_box(cx - r, cy - r, cx + r, cy + r, BACKGROUND_COLOUR);
    draw_circle(cx, cy, r, 19);
    // The fill spreads from the centre until it meets colour 19, so the outline has to be drawn
    // first.
    fill_region(cx, cy, 29, 19);
    draw_circle(cx, cy, r - 1, 23);
    draw_circle(cx, cy, r - 2, 26);
    draw_circle(cx, cy, r - 3, 28);
    draw_circle(cx, cy, r - 4, 29);
    set_pixel(cx - 2, cy - 2, 23);
    set_pixel(cx + 2, cy - 2, 23);
    set_pixel(cx - 2, cy + 2, 23);
    set_pixel(cx + 2, cy + 2, 23);
    // Both edges count: radius 4 captures 9 x 9 pixels.
    capture_block(cx - r, cy - r, cx + r, cy + r, game.ball_image);

    // The paddle: a bevelled bar with a mark at its centre.
    const int16 px = game.paddle_x, py = game.paddle_y;
    const int16 hw = game.paddle_half_width, hh = game.paddle_half_height;
    fill_box(px - hw, py - hh, px + hw, py + hh, 22);
    draw_box(px - hw + 1, py - hh + 1, px + hw - 1, py + hh - 1, 25);
    draw_line(px - hw + 2, py, px + hw - 2, py, 27);
    draw_line(px, py - hh, px, py + hh, 32);
    draw_line(px - 1, py - hh, px - 1, py + hh, 34);
    draw_line(px + 1, py - hh, px + 1, py + hh, 34);
    capture_block(px - hw, py - hh, px + hw, py + hh, game.paddle_image);
}

void put_ball() { put_block(game.ball_x - game.ball_radius, game.ball_y - game.ball_radius, game.ball_image); }

void put_paddle() {
    put_block(game.paddle_x - game.paddle_half_width, game.paddle_y - game.paddle_half_height, game.paddle_image);
}

void erase_ball() {
    fill_box(game.ball_x - game.ball_radius, game.ball_y - game.ball_radius, game.ball_x + game.ball_radius,
             game.ball_y + game.ball_radius, BACKGROUND_COLOUR);
}

// Reads the current position, so it must run before reset_serve moves the paddle.
void erase_paddle() {
    fill_box(game.paddle_x - game.paddle_half_width, game.paddle_y - game.paddle_half_height,
             game.paddle_x + game.paddle_half_width, game.paddle_y + game.paddle_half_height, BACKGROUND_COLOUR);
}
