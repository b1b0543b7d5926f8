#pragma once
#include <cstdint>

// The game's icon as the window shows it: RGBA rows top first, made at build
// time by plinkvort-icon.
constexpr int WINDOW_ICON_SIZE = 64;
extern const std::uint8_t WINDOW_ICON_RGBA[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE * 4];
