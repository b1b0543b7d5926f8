#pragma once
#include <cstdint>

#include "devices/screen/screen.h"

// The screen as the hosts read it, to show it.

enum class ScreenMode { graphics, text };
ScreenMode screen_mode();
const std::uint8_t* screen_pixels();     // SCREEN_WIDTH * SCREEN_HEIGHT colour indices, row-major
const std::uint16_t* text_mode_cells();  // 80 x 25 cells: character | attribute << 8
// Counts every operation that may have changed what is shown; a host compares
// readings to learn whether anything was drawn between two polls.
std::uint32_t screen_change_count();
