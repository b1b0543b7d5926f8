/*
 * Checks how text_mode_picture turns a page of character and attribute cells into one colour
 * number per pixel, eight by eight pixels to a cell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"

namespace {

TEST(TextPicture, CellsShowTheirGlyphsInTheirColours) {
    std::vector<std::uint16_t> cells(TEXT_MODE_COLUMNS * TEXT_MODE_ROWS, 7 << 8 | ' ');
    cells[0] = 0x1E << 8 | 'A';                            // yellow on blue, top left
    cells[24 * TEXT_MODE_COLUMNS + 79] = 0x07 << 8 | 219;  // full block, bottom right
    cells[1] = 0xFC << 8 | 219;                            // the blink bit is no colour
    // Filled with a value no colour has, so a pixel left undrawn fails.
    std::vector<std::uint8_t> out(TEXT_PICTURE_WIDTH * TEXT_PICTURE_HEIGHT, 0xEE);
    text_mode_picture(cells.data(), out.data());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool lit = VGA_FONT[static_cast<unsigned char>('A')][y] & (0x80 >> x);
            // Attribute 0x1E splits into foreground 14 and background 1.
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + x], lit ? 14 : 1) << x << "," << y;
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + 8 + x], 12);
            // Row 24 starts at pixel 24 * 8 = 192 and column 79 at 632.
            ASSERT_EQ(out[(192 + y) * TEXT_PICTURE_WIDTH + 632 + x], 7);
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + 16 + x], 0);  // a blank
        }
}

}  // namespace
