// The window's presentation, in-process under a virtual X server: after a
// change of the window (its mode or size), SDL may hand back a window surface
// that is new and black yet of the same size, even at the same address, and
// the next whole presentation must then draw every row again, not only those
// that changed. The surface is blackened by hand here, as such a change
// leaves it, and must show the whole picture after one whole presentation.
//   present_window   status 0 when every check held
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/screen/screen.h"
#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"
#include "devices/sdl/sdl_window.h"

namespace {

int failures = 0;

// The window's pixel at the middle of screen pixel (x, y) (each screen pixel
// is 3 window pixels wide and 3.6 tall) against palette colour `colour`.
void expect_colour(SDL_Surface* surface, int x, int y, int colour, const char* when) {
    const int wx = 3 * x + 1, wy = (36 * y + 18) / 10;
    SDL_LockSurface(surface);
    Uint32 seen = 0;
    std::memcpy(&seen,
                static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(wy) * surface->pitch + wx * 4,
                4);
    SDL_UnlockSurface(surface);
    const std::uint8_t* rgb = VGA_PALETTE[colour];
    const Uint32 want = SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2]);
    if ((seen & 0xffffff) == (want & 0xffffff)) return;
    if (failures++ < 5) std::fprintf(stderr, "FAIL %s: (%d,%d) is %06x, not colour %d\n", when, x, y, seen, colour);
}

void expect_picture(SDL_Surface* surface, const char* when) {
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 11) expect_colour(surface, x, y, (x / 40 + y / 25) % 16, when);
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "present_window: no display (%s)\n", SDL_GetError());
        return 1;
    }
    WindowOptions options;
    options.width = 960;
    options.height = 720;
    std::string error;
    if (!window_open(options, error)) {
        std::fprintf(stderr, "present_window: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    enter_graphics_mode();
    for (int16 y = 0; y < 200; ++y)
        for (int16 x = 0; x < 320; ++x) set_pixel(x, y, static_cast<int16>((x / 40 + y / 25) % 16));
    SDL_Window* window = SDL_GetWindowFromID(1);
    window_present(true);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!window || !surface) {
        std::fprintf(stderr, "present_window: the window has no surface to read (%s)\n", SDL_GetError());
        return 1;
    }
    expect_picture(surface, "first shown");
    // The surface black, as after a change of mode, and nothing drawn since:
    // a whole presentation draws it all again.
    SDL_LockSurface(surface);
    std::memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    SDL_UnlockSurface(surface);
    window_present(true);
    expect_picture(surface, "shown whole again");
    // One row drawn since: a presentation that is not whole shows it too.
    for (int16 x = 0; x < 320; ++x) set_pixel(x, 100, 15);
    window_present(false);
    expect_colour(surface, 160, 100, 15, "a row drawn since");
    expect_colour(surface, 160, 101, (160 / 40 + 101 / 25) % 16, "a row drawn since");
    if (failures) return 1;
    std::printf("present test passed\n");
    return 0;
}
