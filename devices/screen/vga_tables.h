#pragma once
#include <cstdint>

// The VGA BIOS defaults: the 256-colour palette of the 320 x 200 mode as 8-bit
// RGB, and the 8 x 8 code page 437 font (rows top first, bit 7 leftmost).
extern const std::uint8_t VGA_PALETTE[256][3];
extern const std::uint8_t VGA_FONT[256][8];
