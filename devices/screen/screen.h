#pragma once
#include <cstdint>
#include <string_view>

#include "devices/numeric_types.h"

// The 320 x 200, 256-colour screen with a 40 x 25 grid of 8 x 8 text cells.
// Coordinates are singles rounded to the nearest pixel, halves to even; int16
// values convert exactly. Drawing clips silently at the screen edge; only block
// capture and put insist on the whole rectangle being on screen.

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int TEXT_COLUMNS = 40;
constexpr int TEXT_ROWS = 25;
constexpr int TEXT_MODE_COLUMNS = 80;
constexpr int TEXT_MODE_ROWS = 25;

// A rectangle of pixels: width x 8 (as the hardware's block format keeps it),
// height, then the rows top first, one colour byte per pixel. Fixed capacity,
// so capturing never allocates.
struct BlockImage {
    static constexpr int CAPACITY = 64 * 64;
    int16 width_bits;
    int16 height;
    std::uint8_t pixels[CAPACITY];
};

void enter_graphics_mode();
void enter_text_mode();
void clear_screen();

void set_pixel(single x, single y, int16 colour);
int16 read_pixel(single x, single y);  // -1 off screen
void draw_line(single x1, single y1, single x2, single y2, int16 colour);
void draw_box(single x1, single y1, single x2, single y2, int16 colour);
void fill_box(single x1, single y1, single x2, single y2, int16 colour);
// A filled box whose second corner is an offset from the first: each is rounded
// on its own and the rounded offset added to the rounded first corner.
void fill_box_step(single x1, single y1, single dx, single dy, int16 colour);
void fill_region(single x, single y, int16 paint, int16 border);  // border -1: the paint colour
void draw_circle(single x, single y, single radius, int16 colour);
void draw_path(std::string_view path);

void capture_block(single x1, single y1, single x2, single y2, BlockImage& image);
void put_block(single x, single y, const BlockImage& image);

void set_text_colour(int16 colour);
void set_text_cursor(int16 row, int16 column);
void print_text(std::string_view text, bool line_break);
