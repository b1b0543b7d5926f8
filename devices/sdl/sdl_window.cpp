#include "devices/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devices/screen.h"
#include "devices/sdl/frame_convert.h"
#include "devices/sdl/letterbox.h"

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;  // 320 x 200 streaming, the converted screen
    SDL_Texture* text = nullptr;      // 640 x 200 streaming, the text mode
    SDL_Texture* enlarged = nullptr;  // whole-factor enlargement, render target
    int enlarged_width = 0, enlarged_height = 0;
    int max_texture = 4096;
    bool fullscreen = false;
    WindowPalette palette{};
};

WindowState win;

void destroy_texture(SDL_Texture*& texture) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
}

void destroy_textures() {
    destroy_texture(win.graphics);
    destroy_texture(win.text);
    destroy_texture(win.enlarged);
    win.enlarged_width = win.enlarged_height = 0;
}

SDL_Texture* streaming_texture(int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

// The source picture, converted from the screen device: the graphics screen
// or, after the game has gone back to text mode, the text cells.
SDL_Texture* converted_picture(int& width, int& height) {
    bool graphics = screen_mode() == ScreenMode::graphics;
    SDL_Texture*& texture = graphics ? win.graphics : win.text;
    width = graphics ? SCREEN_WIDTH : TEXT_MODE_WIDTH;
    height = graphics ? SCREEN_HEIGHT : TEXT_MODE_HEIGHT;
    if (!texture) texture = streaming_texture(width, height);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    if (graphics)
        convert_graphics_frame(screen_pixels(), win.palette, pixels, pitch);
    else
        convert_text_frame(text_mode_cells(), win.palette, pixels, pitch);
    SDL_UnlockTexture(texture);
    return texture;
}

// The render target for a whole-factor enlargement, remade when the size changes.
SDL_Texture* enlargement(int width, int height) {
    if (!SDL_RenderTargetSupported(win.renderer)) return nullptr;
    if (win.enlarged && win.enlarged_width == width && win.enlarged_height == height) return win.enlarged;
    destroy_texture(win.enlarged);
    win.enlarged = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!win.enlarged) return nullptr;
    SDL_SetTextureScaleMode(win.enlarged, SDL_ScaleModeLinear);
    win.enlarged_width = width;
    win.enlarged_height = height;
    return win.enlarged;
}

// A first size that fits the display: 960 x 720 or, on a small display, the
// largest 4:3 size that leaves room for the window's frame.
void initial_size(int& width, int& height) {
    width = DEFAULT_WINDOW_WIDTH;
    height = DEFAULT_WINDOW_HEIGHT;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int fit_height = std::min(height, usable.h * 9 / 10);
    fit_height = std::min(fit_height, usable.w * 9 / 10 * ASPECT_HEIGHT / ASPECT_WIDTH);
    if (fit_height >= 240 && fit_height < height) {
        height = fit_height;
        width = height * ASPECT_WIDTH / ASPECT_HEIGHT;
    }
}

// Whether the renderer is OpenGL drawn by the CPU (Mesa's llvmpipe and the
// like, as on machines without a graphics card and under Xvfb): there SDL's
// own software renderer, putting its pixels straight to the X server, costs a
// fraction of the time.
bool is_software_opengl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// No vertical sync: presenting must never hold the game up.
SDL_Renderer* create_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer && !std::getenv("SDL_RENDER_DRIVER") && is_software_opengl(renderer)) {
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = nullptr;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace

bool window_open(std::string& error) {
    int width = 0, height = 0;
    initial_size(width, height);
    win.palette = make_window_palette();
    win.window = SDL_CreateWindow("PlinkVORT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(win.window, 320, 240);
    // Keys are read as keys, never as composed text.
    SDL_StopTextInput();
    win.renderer = create_renderer(win.window);
    if (!win.renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(win.window);
        win.window = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(win.renderer, &info) == 0 && info.max_texture_width > 0)
        win.max_texture = std::min(info.max_texture_width, info.max_texture_height);
    return true;
}

void window_close() {
    destroy_textures();
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    if (win.window) SDL_DestroyWindow(win.window);
    win.renderer = nullptr;
    win.window = nullptr;
}

void window_present() {
    if (!win.renderer) return;
    int source_width = 0, source_height = 0;
    SDL_Texture* picture = converted_picture(source_width, source_height);
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(win.renderer, &output_width, &output_height);
    Letterbox box = letterbox_for(output_width, output_height, source_width, source_height, win.max_texture);
    SDL_Rect place{box.x, box.y, box.width, box.height};

    SDL_SetRenderTarget(win.renderer, nullptr);
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    if (picture) {
        SDL_Texture* enlarged = enlargement(source_width * box.scale_x, source_height * box.scale_y);
        if (enlarged && SDL_SetRenderTarget(win.renderer, enlarged) == 0) {
            SDL_RenderCopy(win.renderer, picture, nullptr, nullptr);
            SDL_SetRenderTarget(win.renderer, nullptr);
            SDL_RenderCopy(win.renderer, enlarged, nullptr, &place);
        } else {
            SDL_RenderCopy(win.renderer, picture, nullptr, &place);
        }
    }
    SDL_RenderPresent(win.renderer);
}

void window_toggle_fullscreen() {
    if (!win.window) return;
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void window_textures_lost() { destroy_textures(); }

int window_refresh_rate() {
    SDL_DisplayMode mode;
    int display = win.window ? SDL_GetWindowDisplayIndex(win.window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}
