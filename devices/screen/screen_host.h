#pragma once
#include <cstdint>

#include "devices/screen/screen.h"

// The screen as the hosts read it, to show it.

enum class ScreenMode { graphics, text };
ScreenMode screen_mode();
const std::uint8_t* screen_pixels();     // SCREEN_WIDTH * SCREEN_HEIGHT colour indices, row-major
const std::uint16_t* text_mode_cells();  // 80 x 25 cells: character | attribute << 8
// What a cleared or newly scrolled-in text cell holds: a blank, light grey on black.
constexpr std::uint16_t BLANK_TEXT_CELL = ' ' | 7 << 8;
// Counts every operation that may have changed what is shown; a host compares
// readings to learn whether anything was drawn between two polls.
std::uint32_t screen_change_count();

// The text screen drawn in its 8 x 8 font: 640 x 200 colour indices.
constexpr int TEXT_PICTURE_WIDTH = TEXT_MODE_COLUMNS * 8;
constexpr int TEXT_PICTURE_HEIGHT = TEXT_MODE_ROWS * 8;

// The 80 x 25 text cells (character | attribute << 8) as colour indices, row
// by row: each glyph in the attribute's foreground colour (low four bits) on
// its background colour (next three bits).
void text_mode_picture(const std::uint16_t* cells, std::uint8_t* indices);
