// The window host: SDL2's window, keys and controllers, the real clock and
// the speaker's sound device, as the host driver's port (host_port.h). The
// driver runs the game's polls; the host's part is to read its clock, sleep
// until a time or an event, take the window's events, show the picture and
// end the program.
//
// The picture: the game draws its frames in bursts between two waits (at
// speed 4, four frames after each clock tick); what it drew is shown when it
// starts to wait, so a burst costs one presentation and no extra wake-up. A
// game that keeps drawing is shown at the display's rate. After anything
// happens to the window (a change of size or of full screen, an expose, a
// move to another display) the next presentation shows it whole.
//
// Window events are taken at most once a millisecond while the game polls,
// so a run of polls microseconds apart does not call into the display server
// each time. When the window loses focus every held key is released and the
// player counts as away: the driver sits it out, the game's clock standing
// still, and the sound waits with it.
#include "devices/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_driver/host_port.h"
#include "devices/host_support/alt_rule.h"
#include "devices/host_support/host_clock.h"
#include "devices/replay/recorder.h"
#include "devices/screen/screen_host.h"
#include "devices/sdl/sdl_audio.h"
#include "devices/sdl/sdl_keys.h"
#include "devices/sdl/sdl_pad.h"
#include "devices/sdl/sdl_window.h"
#include "devices/sdl/sdl_x11.h"
#include "devices/sound/sound_host.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest single sleep, so that nothing can hold the host for long.
constexpr std::int64_t LONGEST_WAIT_MS = 100;
// While the player is away: SDL settles a focus change a little after the X
// event, so the wait looks again now and then (four times a second, no CPU
// to speak of).
constexpr std::int64_t AWAY_WAIT_MS = 250;
// Window events are taken at most this often while the game polls.
constexpr std::int64_t PUMP_INTERVAL = TIMER_HZ / 1000;

struct HostState {
    SteadyClock::time_point start;
    std::uint32_t presented_change_count = 0;
    bool redraw = true;              // the window needs its whole picture again
    bool pending = false;            // something new to show since the last presentation
    std::int64_t pending_since = 0;  // real counts, since when
    std::int64_t next_present = 0;   // real counts: no presentation before
    std::int64_t present_interval = TIMER_HZ / 60;
    bool sound_opened = false;
    // The PC key each SDL scancode sent when it went down, so that its release
    // matches even if the layout changed meanwhile.
    std::optional<Key> held[SDL_NUM_SCANCODES];
    SDL_Keycode keycode[SDL_NUM_SCANCODES];  // of each key as it went down
    HostKeys keys;                           // F11, Alt and Enter: the host's or the game's
    std::int64_t last_pump = 0;              // real counts
    bool pumped = false;
    bool open = false;
    WindowOptions options;
    std::int64_t last_save = 0;  // real counts, when the recording was last written
    bool save_failed = false;    // said once until a save succeeds again
    bool window_gone_said = false;
    // The run is over and its last picture stays until the window is closed
    // or a key is pressed; the program then ends with this status.
    std::optional<int> over_status;
};

// SIGHUP while recording: the program ends as a closed window does, the
// recording ended and written first, at the next turn of the host.
volatile std::sig_atomic_t ending_signal = 0;
void on_ending_signal(int number) { ending_signal = number; }

HostState host;
static_assert(SDL_NUM_SCANCODES <= HOST_KEY_COUNT, "every scancode has a place in the host's keys");

// The local time of day now, in timer counts: the one reading of the time of
// day, at the start.
std::int64_t local_time_of_day_counts() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    return time_of_day_counts(local.tm_hour, local.tm_min, local.tm_sec,
                              std::chrono::duration_cast<std::chrono::nanoseconds>(fraction).count());
}

[[noreturn]] void close_program(int status);

// Writes the recording so far (the end, when there is one): `now`, at the
// end (`last`), or once a second when something new was recorded. Does
// nothing unless the program records.
bool save_recording(bool now, bool last = false) {
    if (!host.options.save_recording) return true;
    const std::int64_t real = port_clock();
    if (!now && (!recorder_has_news() || real - host.last_save < TIMER_HZ)) return true;
    host.last_save = real;
    std::string error;
    if (host.options.save_recording(last, error)) {
        host.save_failed = false;
        return true;
    }
    if (!host.save_failed) std::fprintf(stderr, "plinkvort: cannot write the recording: %s\n", error.c_str());
    host.save_failed = true;
    return false;
}

// An end asked for from outside the game: the window closed, a signal, the
// window destroyed. Once the run is over it ends the program at once.
void end_asked() {
    if (host.over_status) close_program(*host.over_status);
    driver_stop(0);
}

KeyKind kind_of(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) return KeyKind::alt;
    if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) return KeyKind::enter;
    if (scancode == SDL_SCANCODE_F11) return KeyKind::full_screen;
    return KeyKind::other;
}

void toggle_fullscreen() {
    window_toggle_fullscreen();
    host.redraw = true;
}

void press(SDL_Scancode scancode) {
    if (host.over_status) close_program(*host.over_status);
    std::optional<Key> key = pc_key_for_sdl(scancode, host.keycode[scancode]);
    if (!key) return;
    host.held[scancode] = key;
    driver_hold_key(*key);
}

void release(SDL_Scancode scancode) {
    if (!host.held[scancode]) return;
    driver_let_go_key(*host.held[scancode]);
    host.held[scancode].reset();
}

void carry_out(const KeySteps& steps) {
    for (int i = 0; i < steps.count; ++i) {
        const auto scancode = static_cast<SDL_Scancode>(steps.step[i].key);
        switch (steps.step[i].action) {
            case KeyAction::press: press(scancode); break;
            case KeyAction::release: release(scancode); break;
            case KeyAction::toggle_full_screen: toggle_fullscreen(); break;
        }
    }
}

// F11 and Alt+Enter switch between window and full screen; the game never
// sees them. Alt itself follows the rule of alt_rule.h.
void key_down(const SDL_KeyboardEvent& event) {
    // The keyboard device makes the typematic repeats itself.
    if (event.repeat) return;
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    if (kind_of(scancode) != KeyKind::full_screen) host.keycode[scancode] = event.keysym.sym;
    carry_out(host_key_down(host.keys, scancode, kind_of(scancode)));
}

void key_up(const SDL_KeyboardEvent& event) {
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    carry_out(host_key_up(host.keys, scancode, kind_of(scancode)));
}

// Every held key goes up at once, so the paddle never runs on by itself.
void release_every_key() {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) release(static_cast<SDL_Scancode>(scancode));
    host_keys_reset(host.keys);
}

// The display went away: the program ends with it, there and then. Inside a
// tune's wait the picture of the next poll is never drawn, so the recording
// is left as it stands, without an end, and replays to there.
void end_recording_at_display_gone() {
    if (!driver_finish_recording_now(0))
        std::fprintf(stderr,
                     "plinkvort: the display went away while a tune held the game: the recording is kept without "
                     "its end\n");
    save_recording(true, true);
}

void window_gone() {
    if (!host.window_gone_said) std::fprintf(stderr, "plinkvort: the window was closed by another program\n");
    host.window_gone_said = true;
    end_asked();
}

void focus(bool focused) {
    if (!focused) release_every_key();
    pad_focus(focused);
    sdl_audio_suspend(!focused);
    driver_away(!focused);
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: end_asked(); break;
        case SDL_KEYDOWN: key_down(event.key); break;
        case SDL_KEYUP: key_up(event.key); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    host.present_interval = TIMER_HZ / window_refresh_rate();
                    window_display_changed();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: focus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focus(true); break;
                default: break;
            }
            host.redraw = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            window_textures_lost();
            host.redraw = true;
            break;
        case SDL_RENDER_TARGETS_RESET: host.redraw = true; break;
        case SDL_SYSWMEVENT:
            // The X server's own word on the window's size and exposure, which
            // may come before or after SDL's.
            if (x11_note_event(event)) host.redraw = true;
            if (x11_window_destroyed(event)) window_gone();
            break;
        default:
            if (!host.over_status) pad_handle(event);
            break;
    }
}

void take_pumped_events() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (x11_window_gone()) window_gone();
    if (ending_signal) end_asked();
}

// Sleeps until window events arrive or `ms` milliseconds have passed; the
// events stay queued for port_take_input.
void wait_for_events(std::int64_t ms) {
    const int wait = static_cast<int>(std::clamp<std::int64_t>(ms, 0, AWAY_WAIT_MS));
    if (x11_wait_for_events(wait))
        SDL_PumpEvents();
    else
        SDL_WaitEventTimeout(nullptr, wait);
    host.last_pump = port_clock();
    host.pumped = true;
}

bool picture_pending() { return host.redraw || screen_change_count() != host.presented_change_count; }

void note_pending(std::int64_t now) {
    if (host.pending || !picture_pending()) return;
    host.pending = true;
    host.pending_since = now;
}

void present_if_due() {
    if (!picture_pending()) return;
    const std::int64_t now = port_clock();
    if (now < host.next_present) return;
    host.presented_change_count = screen_change_count();
    const bool whole = host.redraw;
    host.redraw = false;
    host.pending = false;
    if (!window_present(whole)) host.redraw = true;
    // Where presenting is slow (a large window drawn by the CPU) it is spaced
    // out so that it never takes more than a third of the game's time.
    const std::int64_t took = port_clock() - now;
    host.next_present = now + std::max(host.present_interval, 3 * took);
    // The sound device and the controllers take a while to open (or to fail
    // to): after the first picture.
    if (!host.sound_opened && !host.redraw) {
        host.sound_opened = true;
        sdl_audio_open();
        pad_open();
    }
}

// The run is over: its last picture stays until the window is closed or a
// key pressed, and the program then ends with `status`.
[[noreturn]] void stay_on_last_picture(int status) {
    host.over_status = status;
    sound_stop();
    host.redraw = true;
    for (;;) {
        present_if_due();
        wait_for_events(AWAY_WAIT_MS);
        take_pumped_events();
    }
}

void close_program(int status) {
    bool sound_ended = true;
    if (host.open) {
        sound_ended = sdl_audio_close();
        host.open = false;
        // On X11 the window and SDL are left for the end of the process to
        // take down: SDL wakes its own event wait with a message sent to the
        // window over a second connection, and when the window has just been
        // closed that message may reach the X server after the window is
        // destroyed; SDL_Quit would then meet the X server's error and Xlib
        // would end the program with status 1. The server frees the window,
        // and everything else the program holds there, when the program's
        // connections close.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) {
            window_close();
            SDL_Quit();
        }
    }
    // A sound thread held by its driver is left behind: the process ends
    // without the destructors, which it might still be using.
    if (!sound_ended) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    std::exit(status);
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
    host.present_interval = TIMER_HZ / window_refresh_rate();
    host.options = options;
    sdl_audio_set_verbose(options.verbose);
    RunStart run;
    run.start_of_day = local_time_of_day_counts();
    run.record = options.record;
    run.record_header = options.record_header;
    run.replay = options.replay;
    run.speed = options.replay ? std::clamp(options.replay_speed, 1, 16) : 1;
    // Faster than real time the tunes would pile up: the speaker plays on
    // SDL's silent device, on time, and nothing is heard.
    if (run.speed > 1) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    driver_start(run);
    save_recording(true);
    // A recording ends properly when the display goes away, and on the
    // signals that ask the program to end: SDL makes SIGINT and SIGTERM a
    // closed window; SIGHUP (the terminal gone) is taken here to do the same.
    if (options.record) {
        x11_on_display_gone(end_recording_at_display_gone);
        struct sigaction action {};
        if (sigaction(SIGHUP, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
            action = {};
            action.sa_handler = on_ending_signal;
            sigemptyset(&action.sa_mask);
            sigaction(SIGHUP, &action, nullptr);
        }
    }
    host.open = true;
    return true;
}

// Timer counts since the host started, suspensions included: the one
// reading of the real clock.
std::int64_t port_clock() {
    return counts_from_nanoseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - host.start).count());
}

void port_pass_time(std::int64_t until) {
    const std::int64_t now = port_clock();
    note_pending(now);
    if (until <= now) {
        if (host.pending && now - host.pending_since >= host.present_interval) present_if_due();
        return;
    }
    // What came since the last look (a controller's input is an event only
    // once SDL has looked) ends the wait before it begins.
    SDL_PumpEvents();
    host.last_pump = now;
    host.pumped = true;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    std::int64_t wake = until;
    if (picture_pending()) wake = std::min(wake, host.next_present);
    const std::int64_t longest = driver_is_away() ? AWAY_WAIT_MS : LONGEST_WAIT_MS;
    const std::int64_t ms = std::min(milliseconds_until(wake, now), longest);
    if (ms > 0) wait_for_events(ms);
    present_if_due();
}

std::int64_t port_next_input() { return FOREVER; }

// SDL asks the display server for events at most once a millisecond; those
// already in hand are taken every time.
void port_take_input() {
    const std::int64_t now = port_clock();
    if (!host.pumped || now - host.last_pump >= PUMP_INTERVAL) {
        SDL_PumpEvents();
        host.last_pump = now;
        host.pumped = true;
    }
    take_pumped_events();
    save_recording(false);
}

void port_show() {
    note_pending(port_clock());
    present_if_due();
}

void port_wait_for_player() { sdl_audio_wait_for_player(); }

void port_end(const RunEnd& end) {
    if (!end.words.empty()) std::fprintf(stderr, "plinkvort: the replay: %s\n", end.words.c_str());
    if (end.kind == RunEndKind::replay_end) stay_on_last_picture(end.status);
    int status = end.status;
    if (!save_recording(true, true) && status == 0) status = 2;
    close_program(status);
}

void host_note_bounce() {}
