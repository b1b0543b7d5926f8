/*
 * Turns colour indices or text cells into 32-bit pixels through a palette table that must be built
 * first. Both converters assemble a row in a local array, then copy it out. The output pointer
 * advances by the pitch, so bytes past a row's pixels stay untouched.
 */
#include "devices/sdl/frame_convert.h"

#include <cstring>

#include "devices/screen.h"
#include "devices/vga_tables.h"

WindowPalette make_window_palette() {
    WindowPalette palette{};
    for (int i = 0; i < 256; ++i)
        palette.colour[i] = std::uint32_t{VGA_PALETTE[i][0]} << 16 | std::uint32_t{VGA_PALETTE[i][1]} << 8 |
                            std::uint32_t{VGA_PALETTE[i][2]};
    return palette;
}

void convert_graphics_frame(const std::uint8_t* indexed, const WindowPalette& palette, void* out, int pitch_bytes) {
    auto* row_start = static_cast<unsigned char*>(out);
    for (int y = 0; y < SCREEN_HEIGHT; ++y, indexed += SCREEN_WIDTH, row_start += pitch_bytes) {
        std::uint32_t row[SCREEN_WIDTH];
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = palette.colour[indexed[x]];
        std::memcpy(row_start, row, sizeof row);
    }
}

void convert_text_frame(const std::uint16_t* cells, const WindowPalette& palette, void* out, int pitch_bytes) {
    auto* row_start = static_cast<unsigned char*>(out);
    for (int y = 0; y < TEXT_MODE_HEIGHT; ++y, row_start += pitch_bytes) {
        std::uint32_t row[TEXT_MODE_WIDTH];
        // Eight pixel rows share a cell row: y = 17 reads cell row 2 and glyph row 1.
        const std::uint16_t* cell_row = cells + (y / 8) * TEXT_MODE_COLUMNS;
        for (int column = 0; column < TEXT_MODE_COLUMNS; ++column) {
            std::uint16_t cell = cell_row[column];
            std::uint8_t bits = VGA_FONT[cell & 0xFF][y % 8];
            // Attribute 0x1E gives face 14 on back 1; the top bit is ignored.
            std::uint32_t face = palette.colour[cell >> 8 & 0x0F];
            std::uint32_t back = palette.colour[cell >> 12 & 0x07];
            for (int i = 0; i < 8; ++i) row[column * 8 + i] = bits & (0x80 >> i) ? face : back;
        }
        std::memcpy(row_start, row, sizeof row);
    }
}
