// Text output: opaque 8 x 8 cells from the cursor, the font's lit pixels in the
// text colour and the rest 0. Printing wraps after the last column; a line
// break moves to column 1 of the next row; going below row 24 scrolls rows
// 1 to 24 up by one.
#include <algorithm>
#include <cstring>

#include "devices/screen/screen_host.h"
#include "devices/screen/screen_state.h"
#include "devices/screen/vga_tables.h"

namespace {

constexpr int SCROLL_ROWS = 24;

int columns() { return screen.mode == ScreenMode::graphics ? TEXT_COLUMNS : TEXT_MODE_COLUMNS; }

void scroll_up() {
    if (screen.mode == ScreenMode::graphics) {
        std::memmove(screen.pixels[0], screen.pixels[8],
                     static_cast<std::size_t>(SCREEN_WIDTH * 8 * (SCROLL_ROWS - 1)));
        std::memset(screen.pixels[8 * (SCROLL_ROWS - 1)], 0, static_cast<std::size_t>(SCREEN_WIDTH * 8));
    } else {
        std::memmove(screen.text_cells[0], screen.text_cells[1], sizeof screen.text_cells[0] * (SCROLL_ROWS - 1));
        for (auto& cell : screen.text_cells[SCROLL_ROWS - 1]) cell = BLANK_TEXT_CELL;
    }
}

void next_line() {
    screen.cursor_column = 1;
    if (screen.cursor_row >= SCROLL_ROWS) {
        scroll_up();
        screen.cursor_row = SCROLL_ROWS;
    } else {
        ++screen.cursor_row;
    }
}

void put_character(unsigned char character) {
    int row = screen.cursor_row - 1, column = screen.cursor_column - 1;
    if (screen.mode == ScreenMode::graphics) {
        const std::uint8_t* glyph = VGA_FONT[character];
        for (int y = 0; y < 8; ++y) {
            std::uint8_t* line = &screen.pixels[8 * row + y][8 * column];
            for (int x = 0; x < 8; ++x) line[x] = (glyph[y] & (0x80 >> x)) ? screen.text_colour : 0;
        }
    } else {
        screen.text_cells[row][column] = static_cast<std::uint16_t>(character | ((screen.text_colour & 15) << 8));
    }
}

}  // namespace

void set_text_colour(int16 colour) { screen.text_colour = static_cast<std::uint8_t>(colour); }

void set_text_cursor(int16 row, int16 column) {
    screen.cursor_row = std::clamp<int>(row, 1, TEXT_ROWS);
    screen.cursor_column = std::clamp<int>(column, 1, columns());
}

void print_text(std::string_view text, bool line_break) {
    for (char c : text) {
        if (screen.cursor_column > columns()) next_line();
        put_character(static_cast<unsigned char>(c));
        ++screen.cursor_column;
    }
    if (line_break) next_line();
    ++screen.change_count;
}
