#include "input/paddle.h"

#include "devices/screen/screen.h"
#include "state/game_state.h"

// Centre limits that keep the paddle between the walls (x 9 to 309).
constexpr int16 LEFTMOST_PADDLE_X = 24;
constexpr int16 RIGHTMOST_PADDLE_X = 294;

// Each pixel step erases the column the paddle uncovers at its trailing end;
// the whole image is put again on the next frame.
void paddle_left() {
    for (int16 step = 0; step < game.paddle_step; ++step) {
        if (game.paddle_x <= LEFTMOST_PADDLE_X) return;
        const int16 right_end = static_cast<int16>(game.paddle_x + game.paddle_half_width);
        draw_line(right_end, game.paddle_y - game.paddle_half_height, right_end,
                  game.paddle_y + game.paddle_half_height, BACKGROUND_COLOUR);
        --game.paddle_x;
    }
}

void paddle_right() {
    for (int16 step = 0; step < game.paddle_step; ++step) {
        if (game.paddle_x >= RIGHTMOST_PADDLE_X) return;
        const int16 left_end = static_cast<int16>(game.paddle_x - game.paddle_half_width);
        draw_line(left_end, game.paddle_y - game.paddle_half_height, left_end, game.paddle_y + game.paddle_half_height,
                  BACKGROUND_COLOUR);
        ++game.paddle_x;
    }
}
