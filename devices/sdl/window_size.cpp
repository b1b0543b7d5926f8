/*
 * Works out window sizes in integers alone: the size to open with, a limit for later sizes, and a
 * size brought within that limit. The functions share no state.
 */
#include "devices/sdl/window_size.h"

#include <algorithm>

#include "devices/picture/letterbox.h"

namespace {

constexpr int BASE_WIDTH = 320;
constexpr int BASE_HEIGHT = 240;
constexpr Size UNKNOWN_DISPLAY_SIZE{960, 720};

}  // namespace

Size first_window_size(Size usable, Size display) {
    if (usable.width <= 0 || usable.height <= 0) usable = display;
    if (usable.width <= 0 || usable.height <= 0) return UNKNOWN_DISPLAY_SIZE;
    if (display.width > 0 && display.height > 0)
        usable = Size{std::min(usable.width, display.width), std::min(usable.height, display.height)};
    // The tighter side decides: a usable 1920 x 1040 gives min(1536 / 320 = 4, 832 / 240 = 3), so
    // 960 x 720.
    const int factor = std::min(usable.width * 4 / 5 / BASE_WIDTH, usable.height * 4 / 5 / BASE_HEIGHT);
    if (factor >= 1) return Size{factor * BASE_WIDTH, factor * BASE_HEIGHT};
    // A small display: 4:3 in 90 % of it, leaving room for the window's frame.
    int height = std::min(usable.height * 9 / 10, usable.width * 9 / 10 * ASPECT_HEIGHT / ASPECT_WIDTH);
    // A height that is a whole multiple of ASPECT_HEIGHT makes the width below divide exactly.
    height = std::max(ASPECT_HEIGHT, height / ASPECT_HEIGHT * ASPECT_HEIGHT);
    return Size{height * ASPECT_WIDTH / ASPECT_HEIGHT, height};
}

Size largest_window_size(Size display) {
    auto side = [](int display_side, int smallest) {
        // An unknown side leaves only the fixed limit.
        if (display_side <= 0) return LARGEST_WINDOW_SIDE;
        return std::clamp(display_side, smallest, LARGEST_WINDOW_SIDE);
    };
    return Size{side(display.width, BASE_WIDTH), side(display.height, BASE_HEIGHT)};
}

Size clamp_window_size(Size size, Size largest) {
    // std::clamp needs `largest` to be at least 1 on both sides, which largest_window_size
    // ensures.
    return Size{std::clamp(size.width, 1, largest.width), std::clamp(size.height, 1, largest.height)};
}
