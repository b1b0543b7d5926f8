// Circles by the midpoint algorithm, squashed vertically for the screen's tall
// pixels: every vertical offset v is drawn as (213 v + 128) div 256.
#include "devices/screen/screen_state.h"

namespace {

int squash(int v) { return (213 * v + 128) / 256; }

void plot_octants(int cx, int cy, int a, int b, std::uint8_t colour) {
    for (int h : {a, -a})
        for (int v : {squash(b), -squash(b)}) plot(cx + h, cy + v, colour);
    for (int h : {b, -b})
        for (int v : {squash(a), -squash(a)}) plot(cx + h, cy + v, colour);
}

}  // namespace

void draw_circle(single x, single y, single radius, int16 colour) {
    int cx = to_pixel(x), cy = to_pixel(y), r = to_pixel(radius);
    auto c = static_cast<std::uint8_t>(colour);
    if (r < 0) r = -r;
    int a = 0, b = r, d = 1 - r;
    while (a <= b) {
        plot_octants(cx, cy, a, b, c);
        if (d < 0) {
            d += 2 * a + 3;
        } else {
            d += 2 * (a - b) + 5;
            --b;
        }
        ++a;
    }
    move_to(cx, cy, colour);
}
