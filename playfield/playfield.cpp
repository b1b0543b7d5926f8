#include "playfield/playfield.h"

#include "devices/screen/screen.h"
#include "playfield/levels.h"
#include "playfield/serve.h"
#include "state/game_state.h"

// Bevel greys of a raised brick.
constexpr int16 BRICK_TOP_EDGE = 25;
constexpr int16 BRICK_LEFT_EDGE = 24;
constexpr int16 BRICK_RIGHT_EDGE = 27;
constexpr int16 BRICK_BOTTOM_EDGE = 28;

void set_up_level() {
    clear_screen();
    clear_bricks();
    load_level();
    fill_region(160, 100, BACKGROUND_COLOUR, -1);
    draw_bricks();
    draw_walls();
    count_bricks();
    reset_serve();
}

// Cells of 20 x 10 pixels from (10, 20): a 19 x 9 brick and a one-pixel gap of
// background on its right and below, which keeps every brick's flood fill to itself.
void draw_bricks() {
    int16 cell = 1;
    for (single y = 20; y <= 130; y += 10) {
        for (single x = 10; x <= 290; x += 20) {
            int16 colour = game.bricks[cell++];
            if (colour == BACKGROUND_COLOUR) continue;
            draw_line(x, y, x + 17, y, BRICK_TOP_EDGE);
            draw_line(x, y, x, y + 8, BRICK_LEFT_EDGE);
            draw_line(x + 18, y, x + 18, y + 8, BRICK_RIGHT_EDGE);
            draw_line(x, y + 8, x + 17, y + 8, BRICK_BOTTOM_EDGE);
            fill_box(x + 1, y + 1, x + 17, y + 7, colour);
        }
    }
}

// Left, top and right; the corners run past the screen edge and are clipped.
void draw_walls() {
    fill_box(0, 0, 8, 200, WALL_COLOUR);
    fill_box(0, 0, 320, 9, WALL_COLOUR);
    fill_box(320, 0, 310, 200, WALL_COLOUR);
}
