#include "programs/icon/icon_art.h"

#include <algorithm>

#include "devices/screen/screen.h"
#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"
#include "playfield/images.h"
#include "playfield/playfield.h"
#include "playfield/serve.h"
#include "state/game_state.h"

namespace {

// The part of the screen the icon shows: the second brick cell of the first
// two rows with parts of its neighbours, and the space below them down to the
// paddle; 48 x 40 at the screen's 1.2 : 1 pixel shape make a square.
constexpr int SCENE_X = 15;
constexpr int SCENE_Y = 20;
constexpr int SCENE_WIDTH = 48;
constexpr int SCENE_HEIGHT = 40;

constexpr int BRICK_ROW_CELLS = 15;
constexpr int BRICK_ROWS = 2, BRICK_COLUMNS = 3;
constexpr int16 ROW_COLOURS[BRICK_ROWS] = {12, 14};  // light red, yellow

// Weight of screen pixel `s` in icon pixel `i` when `scene` pixels are spread
// over `size`: the overlap of [s * size, (s + 1) * size) and
// [i * scene, (i + 1) * scene), in 1 / size of a screen pixel. Each icon
// pixel's weights add up to `scene`.
int overlap(int s, int i, int scene, int size) {
    const int begin = std::max(s * size, i * scene);
    const int end = std::min((s + 1) * size, (i + 1) * scene);
    return std::max(end - begin, 0);
}

}  // namespace

void draw_icon_scene() {
    enter_graphics_mode();
    fill_box(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND_COLOUR);
    for (int16 cell = 1; cell <= BRICK_CELLS; ++cell) game.bricks[cell] = BACKGROUND_COLOUR;
    for (int row = 0; row < BRICK_ROWS; ++row)
        for (int column = 0; column < BRICK_COLUMNS; ++column)
            game.bricks[1 + row * BRICK_ROW_CELLS + column] = ROW_COLOURS[row];
    game.bricks[1 + BRICK_ROW_CELLS + 1] = BACKGROUND_COLOUR;  // the one just hit
    draw_bricks();

    // The game's own ball and paddle, moved into the scene.
    reset_serve();
    game.ball_x = 37;
    game.ball_y = 46;
    game.paddle_x = 43;
    game.paddle_y = 56;
    make_images();
    put_ball();
    put_paddle();
}

std::vector<std::uint8_t> icon_pixels(int size) {
    const std::uint8_t* screen = screen_pixels();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int iy = 0; iy < size; ++iy) {
        for (int ix = 0; ix < size; ++ix) {
            // Colours weighted by coverage, only where there is picture.
            long long red = 0, green = 0, blue = 0, opaque = 0;
            for (int sy = iy * SCENE_HEIGHT / size; sy < SCENE_HEIGHT; ++sy) {
                const int wy = overlap(sy, iy, SCENE_HEIGHT, size);
                if (wy == 0) break;
                for (int sx = ix * SCENE_WIDTH / size; sx < SCENE_WIDTH; ++sx) {
                    const int wx = overlap(sx, ix, SCENE_WIDTH, size);
                    if (wx == 0) break;
                    const int index = screen[(SCENE_Y + sy) * SCREEN_WIDTH + SCENE_X + sx];
                    if (index == BACKGROUND_COLOUR) continue;
                    const long long w = static_cast<long long>(wx) * wy;
                    red += w * VGA_PALETTE[index][0];
                    green += w * VGA_PALETTE[index][1];
                    blue += w * VGA_PALETTE[index][2];
                    opaque += w;
                }
            }
            const long long whole = static_cast<long long>(SCENE_WIDTH) * SCENE_HEIGHT;
            std::uint8_t* out =
                &rgba[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) + static_cast<std::size_t>(ix)) *
                      4];
            if (opaque == 0) continue;  // clear: all zero
            out[0] = static_cast<std::uint8_t>((red + opaque / 2) / opaque);
            out[1] = static_cast<std::uint8_t>((green + opaque / 2) / opaque);
            out[2] = static_cast<std::uint8_t>((blue + opaque / 2) / opaque);
            out[3] = static_cast<std::uint8_t>((opaque * 255 + whole / 2) / whole);
        }
    }
    return rgba;
}
