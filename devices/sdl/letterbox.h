#pragma once

// Where the picture goes in the window. The screen is shown at 4:3, the largest
// such rectangle that fits, centred with black bars. The source is first
// enlarged by whole factors (nearest pixel, so every source pixel stays a sharp
// block) to at least the rectangle's size; that enlargement is then smoothly
// scaled to the rectangle, which keeps all rows and columns the same size and
// leaves an axis untouched where the rectangle is an exact multiple.
struct Letterbox {
    int x, y, width, height;    // the rectangle in window pixels
    int scale_x, scale_y;       // whole enlargement factors of the source
};

constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;

// For a window (drawable) of window_width x window_height pixels and a source
// picture of source_width x source_height, with enlargements no wider or taller
// than max_texture pixels.
Letterbox letterbox_for(int window_width, int window_height, int source_width, int source_height, int max_texture);
