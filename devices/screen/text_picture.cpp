// The 80 x 25 text screen as a picture of colour indices, for the hosts that
// show it or take a shot of it.
#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"

void text_mode_picture(const std::uint16_t* cells, std::uint8_t* indices) {
    for (int y = 0; y < TEXT_PICTURE_HEIGHT; ++y, indices += TEXT_PICTURE_WIDTH) {
        const std::uint16_t* cell_row = cells + (y / 8) * TEXT_MODE_COLUMNS;
        for (int column = 0; column < TEXT_MODE_COLUMNS; ++column) {
            const std::uint16_t cell = cell_row[column];
            const std::uint8_t bits = VGA_FONT[cell & 0xFF][y % 8];
            const auto face = static_cast<std::uint8_t>(cell >> 8 & 0x0F);
            const auto back = static_cast<std::uint8_t>(cell >> 12 & 0x07);
            for (int i = 0; i < 8; ++i) indices[column * 8 + i] = bits & (0x80 >> i) ? face : back;
        }
    }
}
