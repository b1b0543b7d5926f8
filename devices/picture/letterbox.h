#pragma once
#include <cstdint>
#include <vector>

// Where the picture goes in the window, and which source pixels make each of
// its pixels. The screen is shown at 4:3, the largest such rectangle that
// fits, centred with black bars.
struct Letterbox {
    int x, y, width, height;  // the rectangle in window pixels
};

constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;

// For a window (drawable) of window_width x window_height pixels.
Letterbox letterbox_for(int window_width, int window_height);

// One axis of the enlargement from source pixels to picture pixels. A picture
// pixel that lies inside one source pixel shows it exactly; one that straddles
// the edge between two shows both, mixed by the share of its area each covers.
// So every source pixel stays a sharp block of even size, and an axis whose
// enlargement is a whole factor mixes nothing. (Shrunk, as the text mode's 640
// columns in the smallest window, a pixel may span more than two; everything
// past the first then counts as the second.)
struct AxisMap {
    std::vector<std::int32_t> first;   // per picture pixel: the source pixel it starts in
    std::vector<std::uint16_t> share;  // its share of the next source pixel, 0 to 255 of 256
};

AxisMap axis_map(int source_size, int picture_size);

// Whether picture pixel i shows any of the source pixels marked in `changed`.
inline bool shows_changed_source(const AxisMap& map, int i, const bool* changed) {
    const int first = map.first[i];
    return changed[first] || (map.share[i] != 0 && changed[first + 1]);
}
