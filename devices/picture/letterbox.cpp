/*
 * Both routines work in whole numbers, rounding to the nearest by adding half the divisor before
 * dividing. The first fits the picture's rectangle into the window; the second maps one axis of it
 * and knows nothing of the other.
 */
#include "devices/picture/letterbox.h"

#include <algorithm>

Letterbox letterbox_for(int window_width, int window_height) {
    Letterbox box{};
    window_width = std::max(window_width, 1);
    window_height = std::max(window_height, 1);
    // Cross-multiplied to compare shapes without fractions. For 1920 x 1080, 5760 exceeds 4320, so
    // height rules: the width is 1440 and x is 240.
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
    return box;
}

// Measured in units of 1 / (source_size * picture_size) of the axis, picture
// pixel i spans [i * source_size, (i + 1) * source_size) and source pixel k
// spans [k * picture_size, (k + 1) * picture_size): all whole numbers.
AxisMap axis_map(int source_size, int picture_size) {
    AxisMap map;
    map.first.resize(static_cast<std::size_t>(std::max(picture_size, 0)));
    map.share.resize(map.first.size());
    for (int i = 0; i < picture_size; ++i) {
        const std::int64_t start = std::int64_t{i} * source_size;
        const std::int64_t end = start + source_size;
        auto first = static_cast<std::int32_t>(start / picture_size);
        const std::int64_t edge = std::int64_t{first + 1} * picture_size;
        std::int64_t share = 0;
        // Source 2 to picture 3: pixel 1 spans 2 to 4 across the edge at 3, so its share is 128.
        // The last source pixel never mixes, so a nonzero share guarantees that first + 1 exists.
        if (end > edge && first + 1 < source_size) share = ((end - edge) * 256 + source_size / 2) / source_size;
        // Rounding can reach a full 256, as for pixel 1 of 640 enlarged to 641; that pixel then
        // simply starts in the next source pixel.
        if (share >= 256) {
            ++first;
            share = 0;
        }
        map.first[static_cast<std::size_t>(i)] = first;
        map.share[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(share);
    }
    return map;
}
