#pragma once
#include <cmath>
#include <cstdint>

#include "devices/screen/screen_host.h"

// The screen device's own record, shared by its source files only.
struct ScreenState {
    ScreenMode mode;
    std::uint8_t pixels[SCREEN_HEIGHT][SCREEN_WIDTH];
    std::uint16_t text_cells[TEXT_MODE_ROWS][TEXT_MODE_COLUMNS];
    int current_x, current_y;  // may lie off screen
    std::uint8_t drawing_colour;
    std::uint8_t text_colour;
    int cursor_row, cursor_column;  // from 1
    std::uint32_t change_count;
};

extern ScreenState screen;

// A coordinate in singles to a pixel: nearest, halves to even.
inline int to_pixel(single value) { return static_cast<int>(std::nearbyint(value)); }

inline bool on_screen(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

inline void plot(int x, int y, std::uint8_t colour) {
    if (on_screen(x, y)) screen.pixels[y][x] = colour;
}

inline void move_to(int x, int y, int16 colour) {
    screen.current_x = x;
    screen.current_y = y;
    screen.drawing_colour = static_cast<std::uint8_t>(colour);
    ++screen.change_count;
}

// Draws a line between two pixels, both ends included, clipped to the screen.
void plot_line(int x1, int y1, int x2, int y2, std::uint8_t colour);
