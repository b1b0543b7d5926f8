/*
 * Fits the largest centred 4:3 rectangle into the window, then derives the source's whole
 * enlargement factors from its size.
 */
#include "devices/sdl/letterbox.h"

#include <algorithm>

namespace {

int whole_scale(int target, int source, int max_texture) {
    // Rounds up so the enlargement covers the target: 800 over 320 gives 3, unless max_texture
    // caps it lower.
    int scale = (target + source - 1) / source;
    return std::clamp(scale, 1, std::max(1, max_texture / source));
}

}  // namespace

Letterbox letterbox_for(int window_width, int window_height, int source_width, int source_height, int max_texture) {
    Letterbox box{};
    window_width = std::max(window_width, 1);
    window_height = std::max(window_height, 1);
    // Cross-multiplying compares the shapes without division: 1000 x 600 gives 3000 > 2400, so
    // height rules and width becomes 800.
    if (window_width * ASPECT_HEIGHT <= window_height * ASPECT_WIDTH) {
        box.width = window_width;
        box.height = std::max(1, (window_width * ASPECT_HEIGHT + ASPECT_WIDTH / 2) / ASPECT_WIDTH);
    } else {
        box.height = window_height;
        box.width = std::max(1, (window_height * ASPECT_WIDTH + ASPECT_HEIGHT / 2) / ASPECT_HEIGHT);
    }
    box.width = std::min(box.width, window_width);
    box.height = std::min(box.height, window_height);
    box.x = (window_width - box.width) / 2;
    box.y = (window_height - box.height) / 2;
    box.scale_x = whole_scale(box.width, source_width, max_texture);
    box.scale_y = whole_scale(box.height, source_height, max_texture);
    return box;
}
