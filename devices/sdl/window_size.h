#pragma once

// Window sizes, worked out without SDL.

struct Size {
    int width;
    int height;
};

// The first window: the largest whole multiple of 320 x 240 that fits in 80 %
// of the display's usable area (960 x 720 on a 1280 x 1024 display); on a
// display too small for that, the largest 4:3 size that fits in 90 % of the
// usable area; never larger than the display. `usable` and `display` of zero
// size are unknown: 960 x 720.
Size first_window_size(Size usable, Size display);

// Sizes beyond any display: SDL cannot allocate the window's picture for
// them (its byte count overflows), so the host never asks for more.
constexpr int LARGEST_WINDOW_SIDE = 8192;

// The largest size the host lets the window have: the display's, but at
// least the smallest window and at most LARGEST_WINDOW_SIDE on each side.
Size largest_window_size(Size display);

// `size` brought within `largest`.
Size clamp_window_size(Size size, Size largest);
