#pragma once
#include "devices/numeric_types.h"

// The make codes the menus and prompts compare key readings with, and the
// paddle's keys until the options change them.
constexpr int16 SCAN_Q = 16;
constexpr int16 SCAN_Y = 21;
constexpr int16 SCAN_P = 25;
constexpr int16 SCAN_ENTER = 28;
constexpr int16 SCAN_N = 49;
constexpr int16 SCAN_UP = 72;
constexpr int16 SCAN_LEFT = 75;
constexpr int16 SCAN_RIGHT = 77;
constexpr int16 SCAN_DOWN = 80;
// A reading above this is a key being let go.
constexpr int16 RELEASED_ABOVE = 100;
