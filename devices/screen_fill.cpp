// The scan-line flood fill.
//
// A run is a horizontal stretch of pixels not of the border colour. The fill
// paints the run holding the start point, then looks for runs in the rows above
// and below within the span of each painted run, and further back where a new
// run reaches past its parent's span. A run whose pixels all held the paint
// colour already is not carried any further: that is what stops a fill whose
// paint differs from its border, and why a region already of the paint colour
// stays a barrier.
#include <array>

#include "devices/screen_state.h"

namespace {

struct Span {
    std::int16_t y, left, right, direction;
};

// Enough for any picture: every run that is carried turns at least one pixel
// into the paint colour and pushes at most three spans.
std::array<Span, 3 * SCREEN_WIDTH * SCREEN_HEIGHT + 2> pending;

}  // namespace

void fill_region(single x, single y, int16 paint, int16 border) {
    int sx = to_pixel(x), sy = to_pixel(y);
    if (border < 0) border = paint;
    move_to(sx, sy, paint);
    const auto paint_byte = static_cast<std::uint8_t>(paint);
    const int border_colour = border & 0xff;
    if (!on_screen(sx, sy) || screen.pixels[sy][sx] == border_colour) return;

    auto is_open = [&](int px, int py) { return screen.pixels[py][px] != border_colour; };
    int count = 0;
    auto push = [&](int py, int left, int right, int direction) {
        if (py < 0 || py >= SCREEN_HEIGHT || left > right) return;
        pending[count++] = {static_cast<std::int16_t>(py), static_cast<std::int16_t>(left),
                            static_cast<std::int16_t>(right), static_cast<std::int16_t>(direction)};
    };

    // The start run is always carried both ways.
    int left = sx, right = sx;
    while (left > 0 && is_open(left - 1, sy)) --left;
    while (right < SCREEN_WIDTH - 1 && is_open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) screen.pixels[sy][px] = paint_byte;
    push(sy - 1, left, right, -1);
    push(sy + 1, left, right, +1);

    while (count > 0) {
        const Span span = pending[--count];
        const int py = span.y;
        int px = span.left;
        while (px <= span.right) {
            if (!is_open(px, py)) {
                ++px;
                continue;
            }
            int run_left = px, run_right = px;
            while (run_left > 0 && is_open(run_left - 1, py)) --run_left;
            while (run_right < SCREEN_WIDTH - 1 && is_open(run_right + 1, py)) ++run_right;
            bool all_paint = true;
            for (int i = run_left; i <= run_right; ++i) {
                if (screen.pixels[py][i] != paint_byte) all_paint = false;
                screen.pixels[py][i] = paint_byte;
            }
            if (!all_paint) {
                push(py + span.direction, run_left, run_right, span.direction);
                push(py - span.direction, run_left, span.left - 1, -span.direction);
                push(py - span.direction, span.right + 1, run_right, -span.direction);
            }
            px = run_right + 1;
        }
    }
}
