// The window host. Every keyboard and clock poll gives it a turn: it takes the
// pending SDL events, feeds keys to the keyboard device and presents the screen
// at the display's rate when something was drawn. When the game is waiting (a
// run of polls with nothing drawn) it sleeps until the next moment that can
// change what a poll answers: a clock tick, a typematic repeat, an input event
// or the next presentation.
#include "devices/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_support/idle_watch.h"
#include "devices/keyboard/keyboard_host.h"
#include "devices/screen/screen_host.h"
#include "devices/sdl/sdl_audio.h"
#include "devices/sdl/sdl_keys.h"
#include "devices/sdl/sdl_window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest single sleep, so that nothing can hold the host for long.
constexpr std::int64_t LONGEST_WAIT_MS = 100;
constexpr std::int64_t NS_PER_SECOND = 1000000000;

struct HostState {
    SteadyClock::time_point start;
    std::int64_t start_of_day = 0;  // time of day at `start`, timer counts
    IdleWatch idle;
    std::uint32_t presented_change_count = 0;
    bool redraw = true;             // the window needs its picture again
    std::int64_t next_present = 0;  // counts since start
    std::int64_t present_interval = TIMER_HZ / 60;
    // The PC key each SDL scancode sent when it went down, so that its release
    // matches even if the layout changed meanwhile; host keys are swallowed.
    std::optional<Key> held[SDL_NUM_SCANCODES];
    bool swallowed[SDL_NUM_SCANCODES];
    bool open = false;
};

HostState host;

// Timer counts since the host started.
std::int64_t counts_now() {
    std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - host.start).count();
    return ns / NS_PER_SECOND * TIMER_HZ + ns % NS_PER_SECOND * TIMER_HZ / NS_PER_SECOND;
}

// Whole milliseconds until `counts` (since start), rounded up so the sleep
// ends at or after that moment.
std::int64_t milliseconds_until(std::int64_t counts) {
    std::int64_t ahead = counts - counts_now();
    if (ahead <= 0) return 0;
    return (ahead / TIMER_HZ) * 1000 + ((ahead % TIMER_HZ) * 1000 + TIMER_HZ - 1) / TIMER_HZ;
}

std::int64_t local_time_of_day_counts() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(fraction).count();
    std::int64_t second_of_day = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    return (second_of_day * TIMER_HZ + std::clamp<std::int64_t>(ns, 0, NS_PER_SECOND - 1) * TIMER_HZ / NS_PER_SECOND) %
           COUNTS_PER_DAY;
}

// F11 and Alt+Enter switch between window and full screen; the game never
// sees them.
bool is_host_key(const SDL_Keysym& key) {
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    return key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT));
}

void key_down(const SDL_KeyboardEvent& event) {
    // The keyboard device makes the typematic repeats itself.
    if (event.repeat) return;
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    if (is_host_key(event.keysym)) {
        host.swallowed[scancode] = true;
        window_toggle_fullscreen();
        host.redraw = true;
        return;
    }
    std::optional<Key> key = pc_key_for_sdl(scancode, event.keysym.sym);
    if (!key) return;
    host.held[scancode] = key;
    keyboard_key_down(*key, counts_now());
}

void key_up(const SDL_KeyboardEvent& event) {
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    if (host.swallowed[scancode]) {
        host.swallowed[scancode] = false;
        return;
    }
    if (!host.held[scancode]) return;
    keyboard_key_up(*host.held[scancode]);
    host.held[scancode].reset();
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: host_exit(0);
        case SDL_KEYDOWN: key_down(event.key); break;
        case SDL_KEYUP: key_up(event.key); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                host.present_interval = TIMER_HZ / window_refresh_rate();
            host.redraw = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            window_textures_lost();
            host.redraw = true;
            break;
        case SDL_RENDER_TARGETS_RESET: host.redraw = true; break;
        default: break;
    }
}

void take_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

bool picture_pending() { return host.redraw || screen_change_count() != host.presented_change_count; }

void present_if_due() {
    if (!picture_pending()) return;
    std::int64_t now = counts_now();
    if (now < host.next_present) return;
    host.presented_change_count = screen_change_count();
    const bool whole = host.redraw;
    host.redraw = false;
    window_present(whole);
    // Where presenting is slow (a large window drawn by the CPU) it is spaced
    // out so that it never takes more than a third of the game's time.
    std::int64_t took = counts_now() - now;
    host.next_present = now + std::max(host.present_interval, 3 * took);
}

// The game is waiting: sleep until something could change its next poll.
void wait_for_something() {
    std::int64_t next_tick = counts_now() + counts_to_next_tick(host_time_of_day());
    std::int64_t until = std::min(next_tick, keyboard_next_repeat());
    if (picture_pending()) until = std::min(until, host.next_present);
    std::int64_t ms = std::min(milliseconds_until(until), LONGEST_WAIT_MS);
    if (ms <= 0) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) handle(event);
    take_events();
}

}  // namespace

bool sdl_host_open(const WindowOptions& options, std::string& error) {
    // SDL falls back to its offscreen driver when no display can be reached;
    // the game needs a real one, so unless the user chose a driver, only those
    // that show a picture are tried.
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    // The desktop matches the window to its entry by the X11 class or the
    // Wayland app id; a class the user set is left alone.
    if (options.app_id) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.app_id, 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id, 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    if (!window_open(options, error)) {
        SDL_Quit();
        return false;
    }
    host.start = SteadyClock::now();
    host.start_of_day = local_time_of_day_counts();
    host.present_interval = TIMER_HZ / window_refresh_rate();
    keyboard_reset();
    sdl_audio_open();
    host.open = true;
    host.idle.last_change_count = screen_change_count();
    return true;
}

void host_pump() {
    take_events();
    bool waiting = game_is_waiting(host.idle, screen_change_count());
    present_if_due();
    // Frames that draw never wait; a game that polls without drawing does.
    if (waiting) {
        wait_for_something();
        present_if_due();
    }
    keyboard_update(counts_now());
}

std::int64_t host_time_of_day() { return (host.start_of_day + counts_now()) % COUNTS_PER_DAY; }

void host_note_bounce() {}

// A tune holds the game: the window still shows the last frame and takes its events.
void host_wait_for_player() {
    take_events();
    present_if_due();
    sdl_audio_wait_for_player();
}

// On X11 the window and SDL are left for the end of the process to take down:
// SDL wakes its own event wait with a message sent to the window over a second
// connection, and when the window has just been closed that message may reach
// the X server after the window is destroyed; SDL_Quit would then meet the X
// server's error and Xlib would end the program with status 1. The server
// frees the window, and everything else the program holds there, when the
// program's connections close.
void host_exit(int status) {
    if (host.open) {
        sdl_audio_close();
        host.open = false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) {
            window_close();
            SDL_Quit();
        }
    }
    std::exit(status);
}
