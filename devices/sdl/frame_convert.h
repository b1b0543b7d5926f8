#pragma once
#include <cstdint>

// Turning the screen device's contents into 32-bit window pixels (XRGB8888:
// 0x00RRGGBB). Host-free, so it can be tested and timed on its own.

constexpr int TEXT_MODE_WIDTH = 640;   // 80 cells of 8 pixels
constexpr int TEXT_MODE_HEIGHT = 200;  // 25 cells of 8 pixels

struct WindowPalette {
    std::uint32_t colour[256];
};

// The VGA default palette in window pixels.
WindowPalette make_window_palette();

// The 320 x 200 indexed screen through the palette into `out`, whose rows are
// `pitch_bytes` apart.
void convert_graphics_frame(const std::uint8_t* indexed, const WindowPalette& palette, void* out, int pitch_bytes);

// The 80 x 25 text cells (character | attribute << 8) as 640 x 200 pixels: each
// glyph of the 8 x 8 font in the attribute's foreground colour (low four bits)
// on its background colour (next three bits).
void convert_text_frame(const std::uint16_t* cells, const WindowPalette& palette, void* out, int pitch_bytes);
