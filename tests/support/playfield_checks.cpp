/*
 * Puts the playfield into a known state before a test and reads the screen back pixel by pixel
 * afterwards. SetUp and the drawing helper write to the screen; the other functions only read it,
 * so they can be called in any order.
 */
#include "tests/support/playfield_checks.h"

#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"
#include "playfield/images.h"
#include "playfield/playfield.h"
#include "playfield/serve.h"
#include "state/game_state.h"

void draw_empty_playfield() {
    fill_box(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND_COLOUR);
    draw_walls();
}

void PlayfieldTest::SetUp() {
    HeadlessTest::SetUp();
    reset_serve();
    make_images();
    draw_empty_playfield();
}

bool status_cell_shows(int column, unsigned char character, int16 colour) {
    const std::uint8_t* pixels = screen_pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a font row is the leftmost pixel: x = 0 tests 0x80, x = 7 tests 0x01.
            const bool lit = (VGA_FONT[character][y] & (0x80 >> x)) != 0;
            if (pixels[y * SCREEN_WIDTH + 8 * (column - 1) + x] != (lit ? colour : 0)) return false;
        }
    return true;
}

std::vector<std::uint8_t> screen_copy() {
    const std::uint8_t* pixels = screen_pixels();
    return {pixels, pixels + SCREEN_WIDTH * SCREEN_HEIGHT};
}

int pixels_not_of(int x1, int y1, int x2, int y2, int16 colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (read_pixel(x, y) != colour) ++count;
    return count;
}
