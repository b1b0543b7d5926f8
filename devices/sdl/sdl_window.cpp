#include "devices/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/host_support/shown_picture.h"
#include "devices/picture/frame_convert.h"
#include "devices/picture/letterbox.h"
#include "devices/screen/screen_host.h"
#include "devices/sdl/sdl_x11.h"
#include "devices/sdl/window_size.h"

namespace {

// The picture is enlarged by our own code, straight from the screen's colour
// indices to window pixels, and only the rows that changed since the last
// presentation are made again and sent on. Where the renderer would be drawn
// by the CPU anyway, those rows go into the window's own surface and only they
// are passed to the display; otherwise into a streaming texture of the
// picture's size, which the renderer copies to the window pixel for pixel.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // none: the window surface is drawn directly
    SDL_Texture* texture = nullptr;    // with a renderer: the enlarged picture
    int texture_width = 0, texture_height = 0;
    SDL_Surface* surface = nullptr;  // without: the surface last drawn to, and its size
    int surface_width = 0, surface_height = 0;
    int layout_width = 0, layout_height = 0;  // the part of it the window shows
    int max_texture = 4096;
    bool draws_through_opengl = false;  // the renderer's picture is kept from its bottom left
    bool fullscreen = false;
    WindowPalette palette{};
    Enlargement enlargement;
    Letterbox box{};
    // The source as last shown: the screen's colour indices, or the text
    // mode's cells made into colour indices.
    ShownPicture shown;
    std::uint8_t text_pixels[MOST_PICTURE_PIXELS];
    std::vector<SDL_Rect> rows_to_send;
};

WindowState win;

void destroy_texture() {
    if (win.texture) SDL_DestroyTexture(win.texture);
    win.texture = nullptr;
    win.texture_width = win.texture_height = 0;
}

// Calls draw(first, end) for each run of picture rows that shows a changed
// source row.
template <typename Draw>
void for_changed_runs(Draw draw) {
    const Enlargement& e = win.enlargement;
    int y = 0;
    while (y < e.height) {
        if (!shows_changed_source(e.rows, y, win.shown.changed)) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < e.height && shows_changed_source(e.rows, y, win.shown.changed)) ++y;
        draw(first, y);
    }
}

// Whether the enlargement still fits; when not it is made anew.
bool keep_enlargement(int source_width, int source_height, int width, int height) {
    const Enlargement& e = win.enlargement;
    if (e.source_width == source_width && e.source_height == source_height && e.width == width && e.height == height)
        return true;
    set_enlargement(win.enlargement, source_width, source_height, width, height);
    return false;
}

// Pixel formats of four bytes, one per channel: the only ones drawn to directly.
bool is_byte_per_channel(const SDL_PixelFormat* format) {
    return format->BytesPerPixel == 4 && SDL_PIXELTYPE(format->format) == SDL_PIXELTYPE_PACKED32 &&
           SDL_PIXELLAYOUT(format->format) == SDL_PACKEDLAYOUT_8888;
}

// The part of a surface of this size that the window shows, from its top
// left: all of it, unless the X server has the window smaller (full screen
// asked for and not given).
void shown_part(int& width, int& height) {
    int real_width = 0, real_height = 0;
    if (!x11_window_size(real_width, real_height)) return;
    width = std::min(width, real_width);
    height = std::min(height, real_height);
}

void present_to_surface(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(win.window);
    if (!surface) return;
    bool remake = false;
    int layout_width = surface->w, layout_height = surface->h;
    shown_part(layout_width, layout_height);
    if (surface != win.surface || surface->w != win.surface_width || surface->h != win.surface_height ||
        layout_width != win.layout_width || layout_height != win.layout_height) {
        win.surface = surface;
        win.surface_width = surface->w;
        win.surface_height = surface->h;
        win.layout_width = layout_width;
        win.layout_height = layout_height;
        const SDL_PixelFormat* f = surface->format;
        win.palette = make_window_palette(f->Rshift, f->Gshift, f->Bshift, f->Amask);
        win.box = letterbox_for(layout_width, layout_height);
        remake = true;
    }
    const Picture source = current_picture(win.text_pixels);
    if (!keep_enlargement(source.width, source.height, win.box.width, win.box.height)) remake = true;
    // Whole, every row is drawn again, and the letterbox too: after a change
    // of mode or size the window's surface may be new and black, even where
    // SDL hands back a surface of the same size at the same address.
    if (whole) remake = true;
    if (!mark_changed_rows(win.shown, source, remake)) return;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (remake)
        std::memset(surface->pixels, 0,
                    static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    win.rows_to_send.clear();
    auto* top_left = static_cast<unsigned char*>(surface->pixels) +
                     static_cast<std::ptrdiff_t>(win.box.y) * surface->pitch +
                     static_cast<std::ptrdiff_t>(win.box.x) * 4;
    for_changed_runs([&](int first, int end) {
        enlarge_rows(win.enlargement, source.pixels, win.palette, first, end,
                     top_left + static_cast<std::ptrdiff_t>(first) * surface->pitch, surface->pitch);
        win.rows_to_send.push_back(SDL_Rect{win.box.x, win.box.y + first, win.box.width, end - first});
    });
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (remake)
        SDL_UpdateWindowSurface(win.window);
    else
        SDL_UpdateWindowSurfaceRects(win.window, win.rows_to_send.data(), static_cast<int>(win.rows_to_send.size()));
}

// The picture's texture, remade when its size changes (remade then true);
// false when there is none.
bool keep_texture(int width, int height, bool& remade) {
    if (win.texture && win.texture_width == width && win.texture_height == height) return true;
    destroy_texture();
    win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!win.texture) return false;
    // Copied pixel for pixel, unless the renderer's size limit made it smaller.
    const bool full_size = width == win.box.width && height == win.box.height;
    SDL_SetTextureScaleMode(win.texture, full_size ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    win.texture_width = width;
    win.texture_height = height;
    remade = true;
    return true;
}

void present_with_renderer(bool whole) {
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(win.renderer, &output_width, &output_height);
    int shown_width = output_width, shown_height = output_height;
    shown_part(shown_width, shown_height);
    win.box = letterbox_for(shown_width, shown_height);
    // Drawn larger than the window, OpenGL's picture is cut from its bottom
    // left (where its rows start); the software renderer's from its top left.
    if (win.draws_through_opengl) win.box.y += output_height - shown_height;
    const int width = std::min(win.box.width, win.max_texture);
    const int height = std::min(win.box.height, win.max_texture);
    bool remake = false;
    if (!keep_texture(width, height, remake)) return;
    const Picture source = current_picture(win.text_pixels);
    if (!keep_enlargement(source.width, source.height, width, height)) remake = true;
    if (whole) remake = true;
    // Nothing new: the display still shows the last presentation.
    if (!mark_changed_rows(win.shown, source, remake)) return;
    for_changed_runs([&](int first, int end) {
        SDL_Rect rows{0, first, width, end - first};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(win.texture, &rows, &pixels, &pitch) != 0) return;
        enlarge_rows(win.enlargement, source.pixels, win.palette, first, end, pixels, pitch);
        SDL_UnlockTexture(win.texture);
    });
    // The back buffer holds nothing after a presentation: it is drawn whole.
    SDL_Rect place{win.box.x, win.box.y, win.box.width, win.box.height};
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderCopy(win.renderer, win.texture, nullptr, &place);
    SDL_RenderPresent(win.renderer);
}

Size display_size(int display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return Size{0, 0};
    return Size{bounds.w, bounds.h};
}

Size window_display_size() { return display_size(std::max(SDL_GetWindowDisplayIndex(win.window), 0)); }

// The first window's size, from the first display's.
Size initial_size() {
    SDL_Rect usable;
    Size usable_size{0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) usable_size = Size{usable.w, usable.h};
    return first_window_size(usable_size, display_size(0));
}

void use_renderer(SDL_Renderer* renderer) {
    win.renderer = renderer;
    win.palette = make_window_palette();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return;
    if (info.max_texture_width > 0) win.max_texture = std::min(info.max_texture_width, info.max_texture_height);
    win.draws_through_opengl = info.name && std::strncmp(info.name, "opengl", 6) == 0;
}

// On X11 the window's own surface is drawn: the picture is enlarged by our
// code either way, and the surface sends only the changed rows to the X
// server (through shared memory when the server is local), where a renderer
// would upload them and copy the whole window every frame. Asking SDL for a
// renderer there would also load the OpenGL driver stack (Mesa and LLVM when
// there is no graphics card: tens of threads and megabytes) for nothing, and
// make SDL recreate the window. Other video drivers have no surface of their
// own: there, and when SDL_RENDER_DRIVER names a renderer, SDL's default
// renderer draws, or failing that its software one. No vertical sync:
// presenting must never hold the game up.
bool set_up_drawing(std::string& error) {
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    const char* video = SDL_GetCurrentVideoDriver();
    if (!(chosen && *chosen) && video && std::strcmp(video, "x11") == 0) {
        // The surface's pixels go to the display as they are, not through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(win.window);
        if (surface && is_byte_per_channel(surface->format)) return true;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(win.window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        return false;
    }
    use_renderer(renderer);
    return true;
}

// The window must stay within what SDL can draw: bigger than the display (as
// another program may make it) it is brought back to the largest size, and
// nothing is drawn until it is there.
bool keep_window_in_bounds() {
    Size largest = largest_window_size(window_display_size());
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(win.window, &width, &height);
    if (width <= largest.width && height <= largest.height) return true;
    Size fit = clamp_window_size(Size{width, height}, largest);
    int points_width = 0, points_height = 0;
    SDL_GetWindowSize(win.window, &points_width, &points_height);
    // The window's size in SDL's units, which may differ from pixels.
    fit.width = static_cast<int>(static_cast<long long>(fit.width) * points_width / std::max(width, 1));
    fit.height = static_cast<int>(static_cast<long long>(fit.height) * points_height / std::max(height, 1));
    SDL_SetWindowSize(win.window, std::max(fit.width, 1), std::max(fit.height, 1));
    return false;
}

// The icon the desktop shows for the window, from RGBA bytes.
void set_icon(const WindowOptions& options) {
    if (!options.icon || options.icon_size <= 0) return;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(options.icon), options.icon_size,
                                           options.icon_size, 32, options.icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(win.window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

bool window_open(const WindowOptions& options, std::string& error) {
    // The size asked for, within the display; none asked for: one that fits it.
    Size size = clamp_window_size(Size{options.width, options.height}, largest_window_size(display_size(0)));
    if (options.width <= 0 || options.height <= 0) size = initial_size();
    win.fullscreen = options.fullscreen;
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.window =
        SDL_CreateWindow("PlinkVORT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!win.window) {
        error = SDL_GetError();
        return false;
    }
    set_icon(options);
    SDL_SetWindowMinimumSize(win.window, std::min(size.width, 320), std::min(size.height, 240));
    window_display_changed();
    // Keys are read as keys, never as composed text.
    SDL_StopTextInput();
    if (!set_up_drawing(error)) {
        SDL_DestroyWindow(win.window);
        win.window = nullptr;
        return false;
    }
    x11_watch_window(win.window);
    return true;
}

void window_display_changed() {
    if (!win.window) return;
    const Size largest = largest_window_size(window_display_size());
    SDL_SetWindowMaximumSize(win.window, largest.width, largest.height);
}

void window_close() {
    destroy_texture();
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    if (win.window) SDL_DestroyWindow(win.window);
    win.renderer = nullptr;
    win.window = nullptr;
    win.surface = nullptr;
}

bool window_present(bool whole) {
    if (!win.window || x11_window_gone() || !keep_window_in_bounds()) return false;
    if (win.renderer)
        present_with_renderer(whole);
    else
        present_to_surface(whole);
    return true;
}

void window_toggle_fullscreen() {
    if (!win.window) return;
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void window_textures_lost() { destroy_texture(); }

int window_refresh_rate() {
    SDL_DisplayMode mode;
    int display = win.window ? SDL_GetWindowDisplayIndex(win.window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}
