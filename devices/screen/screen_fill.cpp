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
#include <cstring>

#include "devices/screen/screen_state.h"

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

    int count = 0;
    auto push = [&](int py, int left, int right, int direction) {
        if (py < 0 || py >= SCREEN_HEIGHT || left > right) return;
        pending[count++] = {static_cast<std::int16_t>(py), static_cast<std::int16_t>(left),
                            static_cast<std::int16_t>(right), static_cast<std::int16_t>(direction)};
    };
    // The run through a column of a row: its ends, and whether every pixel of it
    // held the paint colour already. Painting works on a row pointer and local
    // copies, since byte stores may alias everything else.
    struct Run {
        int left, right;
        bool all_paint;
    };
    auto paint_run = [border_colour, paint_byte](std::uint8_t* row, int at) {
        // memchr and memrchr find the run's ends many bytes at a time.
        const void* after = std::memchr(row + at, border_colour, static_cast<std::size_t>(SCREEN_WIDTH - at));
        const void* before = memrchr(row, border_colour, static_cast<std::size_t>(at));
        const int right =
            after ? static_cast<int>(static_cast<const std::uint8_t*>(after) - row) - 1 : SCREEN_WIDTH - 1;
        const int left = before ? static_cast<int>(static_cast<const std::uint8_t*>(before) - row) + 1 : 0;
        bool all_paint = true;
        for (int i = left; i <= right; ++i) all_paint &= row[i] == paint_byte;
        std::memset(row + left, paint_byte, static_cast<std::size_t>(right - left + 1));
        return Run{left, right, all_paint};
    };

    // The start run is always carried both ways.
    const Run first = paint_run(screen.pixels[sy], sx);
    push(sy - 1, first.left, first.right, -1);
    push(sy + 1, first.left, first.right, +1);

    while (count > 0) {
        const Span span = pending[--count];
        std::uint8_t* row = screen.pixels[span.y];
        for (int px = span.left; px <= span.right; ++px) {
            if (row[px] == border_colour) continue;
            const Run run = paint_run(row, px);
            if (!run.all_paint) {
                push(span.y + span.direction, run.left, run.right, span.direction);
                push(span.y - span.direction, run.left, span.left - 1, -span.direction);
                push(span.y - span.direction, span.right + 1, run.right, -span.direction);
            }
            px = run.right + 1;
        }
    }
}
