// The window host. Every keyboard and clock poll gives it a turn: it takes the
// pending SDL events, feeds keys to the keyboard device and presents the screen
// at the display's rate when something was drawn. When the game is waiting (a
// run of polls with nothing drawn) it sleeps until the next moment that can
// change what a poll answers: a clock tick, a typematic repeat, an input event
// or the next presentation. Window events are taken at most once a
// millisecond while the game polls, so a run of polls microseconds apart does
// not call into the display server each time.
//
// When the window loses focus every held key is released and the game is
// suspended: the host stops answering polls, sleeping in its event wait, until
// focus returns, and the game's clock stands still meanwhile.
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
#include "devices/host_support/alt_rule.h"
#include "devices/host_support/host_clock.h"
#include "devices/host_support/idle_watch.h"
#include "devices/host_support/key_holds.h"
#include "devices/keyboard/keyboard_host.h"
#include "devices/replay/recorder.h"
#include "devices/replay/replayer.h"
#include "devices/screen/screen_host.h"
#include "devices/sdl/sdl_audio.h"
#include "devices/sdl/sdl_keys.h"
#include "devices/sdl/sdl_pad.h"
#include "devices/sdl/sdl_window.h"
#include "devices/sdl/sdl_x11.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest single sleep, so that nothing can hold the host for long.
constexpr std::int64_t LONGEST_WAIT_MS = 100;
// While suspended: SDL settles a focus change a little after the X event, so
// the wait looks again now and then (four times a second, no CPU to speak of).
constexpr int SUSPENDED_WAIT_MS = 250;
// Window events are taken at most this often while the game polls.
constexpr std::int64_t PUMP_INTERVAL = TIMER_HZ / 1000;

struct HostState {
    SteadyClock::time_point start;
    HostClock clock;  // since `start`; suspended while the window has no focus
    IdleWatch idle;
    std::uint32_t presented_change_count = 0;
    bool redraw = true;              // the window needs its picture again
    bool pending = false;            // something new to show since the last presentation
    std::int64_t pending_since = 0;  // counts, since when
    bool sound_opened = false;
    std::int64_t next_present = 0;  // counts since start
    std::int64_t present_interval = TIMER_HZ / 60;
    // The PC key each SDL scancode sent when it went down, so that its release
    // matches even if the layout changed meanwhile.
    std::optional<Key> held[SDL_NUM_SCANCODES];
    SDL_Keycode keycode[SDL_NUM_SCANCODES];  // of each key as it went down
    HostKeys keys;                           // F11, Alt and Enter: the host's or the game's
    bool focus_lost = false;                 // suspend once the events in hand are taken
    std::int64_t last_pump = 0;              // real counts
    bool pumped = false;
    bool open = false;
    WindowOptions options;       // the recording and the replay
    std::int64_t last_save = 0;  // real counts, when the recording was last written
    bool save_failed = false;    // said once until a save succeeds again
    bool window_gone_said = false;
    bool ending = false;       // an end asked for in a tune's wait, taken at the next poll
    bool replay_over = false;  // the replay's end is shown
    int replay_status = 0;     // 1 once the replay went another way than recorded
};

// SIGHUP while recording: the program ends as a closed window does, the
// recording ended and written first, at the next turn of the host.
volatile std::sig_atomic_t ending_signal = 0;
void on_ending_signal(int number) { ending_signal = number; }

HostState host;
static_assert(SDL_NUM_SCANCODES <= HOST_KEY_COUNT, "every scancode has a place in the host's keys");

// Timer counts since the host started, suspensions included: the one
// reading of the real clock.
std::int64_t real_counts_now() {
    return counts_from_nanoseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - host.start).count());
}

// The game's timer counts since the host started: suspensions left out, a
// replay's speed put in. Every reading of the game's clock comes here, and so
// to the recorder.
std::int64_t counts_now() {
    const std::int64_t counts = host_clock_counts(host.clock, real_counts_now()) * host.options.replay_speed;
    recorder_clock(counts);
    return counts;
}

// Real milliseconds until the game's `counts`, at the replay's speed.
std::int64_t real_milliseconds_until(std::int64_t counts) {
    const std::int64_t speed = host.options.replay_speed;
    return (milliseconds_until(counts, counts_now()) + speed - 1) / speed;
}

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

KeyKind kind_of(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) return KeyKind::alt;
    if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) return KeyKind::enter;
    if (scancode == SDL_SCANCODE_F11) return KeyKind::full_screen;
    return KeyKind::other;
}

void end_program(int status);

void toggle_fullscreen() {
    window_toggle_fullscreen();
    host.redraw = true;
}

void press(SDL_Scancode scancode) {
    std::optional<Key> key = pc_key_for_sdl(scancode, host.keycode[scancode]);
    if (!key) return;
    host.held[scancode] = key;
    shared_key_down(*key, counts_now());
}

void release(SDL_Scancode scancode) {
    if (!host.held[scancode]) return;
    shared_key_up(*host.held[scancode]);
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
    // A replay takes no keys: one ends it (the full-screen keys still switch).
    if (host.options.replay) {
        if (kind_of(scancode) == KeyKind::full_screen)
            toggle_fullscreen();
        else if (kind_of(scancode) == KeyKind::other)
            end_program(host.replay_status);
        return;
    }
    carry_out(host_key_down(host.keys, scancode, kind_of(scancode)));
}

void key_up(const SDL_KeyboardEvent& event) {
    if (host.options.replay) return;
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    carry_out(host_key_up(host.keys, scancode, kind_of(scancode)));
}

// Every held key goes up at once, so the paddle never runs on by itself.
void release_every_key() {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) release(static_cast<SDL_Scancode>(scancode));
    host_keys_reset(host.keys);
}

// Writes the recording so far (the end, when there is one): at the end, or
// once a second when something new was recorded.
bool save_recording(bool now) {
    if (!host.options.save_recording || !recorder_on()) return true;
    const std::int64_t real = real_counts_now();
    if (!now && (!recorder_has_news() || real - host.last_save < TIMER_HZ)) return true;
    host.last_save = real;
    std::string error;
    if (host.options.save_recording(error)) {
        host.save_failed = false;
        return true;
    }
    if (!host.save_failed) std::fprintf(stderr, "plinkvort: cannot write the recording: %s\n", error.c_str());
    host.save_failed = true;
    return false;
}

[[noreturn]] void close_program(int status);

// The host ends the program: the window closed, a signal, the window
// destroyed. The recording ends there, as stopped from outside; while a tune
// holds the game the end waits for the next poll, when the game has drawn the
// picture that poll comes to, so that the replay ends on the same picture.
void end_program(int status) {
    if (host.options.replay && status == 0) status = host.replay_status;
    if (recorder_on()) {
        if (!recorder_stop_asked(status, counts_now())) {
            host.ending = true;
            return;
        }
        if (!save_recording(true) && status == 0) status = 2;
    }
    close_program(status);
}

// The display went away: the program ends with it, there and then. Inside a
// tune's wait the picture of the next poll is never drawn, so the recording
// is left as it stands, without an end, and replays to there.
void end_recording_at_display_gone() {
    if (!recorder_on()) return;
    if (!recorder_stop_asked(0, counts_now()))
        std::fprintf(stderr,
                     "plinkvort: the display went away while a tune held the game: the recording is kept without "
                     "its end\n");
    save_recording(true);
}

void window_gone() {
    if (!host.window_gone_said) std::fprintf(stderr, "plinkvort: the window was closed by another program\n");
    host.window_gone_said = true;
    end_program(0);
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: end_program(0); break;
        case SDL_KEYDOWN: key_down(event.key); break;
        case SDL_KEYUP: key_up(event.key); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    host.present_interval = TIMER_HZ / window_refresh_rate();
                    window_display_changed();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    release_every_key();
                    pad_focus(false);
                    host.focus_lost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    host.focus_lost = false;
                    pad_focus(true);
                    break;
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
            x11_note_event(event);
            if (x11_window_destroyed(event)) window_gone();
            break;
        default:
            if (!host.options.replay) pad_handle(event, counts_now());
            break;
    }
}

void take_pumped_events() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (x11_window_gone()) window_gone();
}

void suspend_until_focus();

// Sleeps until window events arrive or `ms` milliseconds have passed, and
// takes them.
void wait_for_events(int ms) {
    if (x11_wait_for_events(ms)) {
        SDL_PumpEvents();
    } else {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms)) handle(event);
    }
    host.last_pump = real_counts_now();
    take_pumped_events();
    if (ending_signal) end_program(0);
    save_recording(false);
}

// SDL asks the display server for events at most once a millisecond; those
// already in hand are taken at every poll.
void take_events() {
    const std::int64_t now = real_counts_now();
    if (!host.pumped || now - host.last_pump >= PUMP_INTERVAL) {
        SDL_PumpEvents();
        host.last_pump = now;
        host.pumped = true;
    }
    take_pumped_events();
    if (ending_signal) end_program(0);
    save_recording(false);
    if (host.focus_lost) suspend_until_focus();
}

bool picture_pending() { return host.redraw || screen_change_count() != host.presented_change_count; }

void note_pending(std::int64_t now) {
    if (host.pending || !picture_pending()) return;
    host.pending = true;
    host.pending_since = now;
}

void present_if_due() {
    if (!picture_pending()) return;
    std::int64_t now = counts_now();
    if (now < host.next_present) return;
    host.presented_change_count = screen_change_count();
    const bool whole = host.redraw;
    host.redraw = false;
    host.pending = false;
    if (!window_present(whole)) host.redraw = true;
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
    std::int64_t ms = std::min(real_milliseconds_until(until), LONGEST_WAIT_MS);
    if (ms <= 0) return;
    wait_for_events(static_cast<int>(ms));
    if (host.focus_lost) suspend_until_focus();
}

// The window lost focus: the game waits here, its clock standing still and
// the speaker's queue with it, until focus returns. The window still shows
// the picture when it is exposed, and closing it still ends the program (in
// a tune's wait, once the tune has played on to the next poll).
void suspend_until_focus() {
    suspend_clock_stop(host.clock.suspension, real_counts_now());
    sdl_audio_suspend(true);
    while (host.focus_lost && !host.ending) {
        wait_for_events(SUSPENDED_WAIT_MS);
        if (host.redraw) {
            host.redraw = false;
            host.presented_change_count = screen_change_count();
            if (!window_present(true)) host.redraw = true;
        }
    }
    suspend_clock_resume(host.clock.suspension, real_counts_now());
    host.last_pump = real_counts_now();
    sdl_audio_suspend(false);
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
    host.clock = host_clock_starting(local_time_of_day_counts());
    host.present_interval = TIMER_HZ / window_refresh_rate();
    host.options = options;
    if (options.replay_speed < 1 || !options.replay) host.options.replay_speed = 1;
    keyboard_reset();
    if (options.replay) {
        host.clock.start_of_day = options.replay->header.start_of_day;
        replayer_start(options.replay);
        // Faster than real time the tunes would pile up: the speaker plays
        // on SDL's silent device, on time, and nothing is heard.
        if (host.options.replay_speed > 1) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else if (options.record) {
        RecordingHeader header = options.record_header;
        header.start_of_day = host.clock.start_of_day;
        recorder_start(header);
        save_recording(true);
    }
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
    host.idle.last_change_count = screen_change_count();
    return true;
}

// The game draws its frames in bursts between two waits (at speed 4, four
// frames after each clock tick): what it drew is shown when it starts to wait,
// so a burst costs one presentation and no extra wake-up. A game that keeps
// drawing is shown at the display's rate.
namespace {

// The replay's end: the last picture stays until the window is closed or a
// key pressed, with a word on stderr when the end is not the recording's own.
[[noreturn]] void show_replay_end(ReplayStep step) {
    std::string why = replayer_step_words(step);
    if (step == ReplayStep::finished) replayer_check_picture(why);
    if (!why.empty()) std::fprintf(stderr, "plinkvort: the replay: %s\n", why.c_str());
    host.replay_status = step == ReplayStep::cut_off || why.empty() ? 0 : 1;
    host.replay_over = true;
    sdl_audio_suspend(true);
    host.redraw = true;
    for (;;) {
        if (picture_pending()) {
            host.presented_change_count = screen_change_count();
            host.redraw = !window_present(true);
        }
        wait_for_events(SUSPENDED_WAIT_MS);
    }
}

// A poll of the replay: it comes when the recording's clock says, and in the
// meantime the host shows what was drawn and takes the window's events.
void replay_pump() {
    take_events();
    const std::int64_t due = replayer_next_poll_time();
    note_pending(counts_now());
    while (counts_now() < due) {
        present_if_due();
        std::int64_t until = due;
        if (picture_pending()) until = std::min(until, host.next_present);
        const std::int64_t ms = std::min(real_milliseconds_until(until), LONGEST_WAIT_MS);
        if (ms > 0) wait_for_events(static_cast<int>(ms));
        if (host.focus_lost) suspend_until_focus();
    }
    const std::int64_t now = counts_now();
    if (host.pending && now - host.pending_since >= host.present_interval) present_if_due();
    const ReplayStep step = replayer_poll(now);
    if (step != ReplayStep::play) show_replay_end(step);
    if (!host.sound_opened && !host.redraw) {
        host.sound_opened = true;
        sdl_audio_open();
    }
}

}  // namespace

// The game draws its frames in bursts between two waits (at speed 4, four
// frames after each clock tick): what it drew is shown when it starts to wait,
// so a burst costs one presentation and no extra wake-up. A game that keeps
// drawing is shown at the display's rate.
void host_pump() {
    if (host.options.replay) {
        replay_pump();
        return;
    }
    recorder_poll();
    int status = 0;
    if (recorder_stop_due(status)) end_program(status);
    take_events();
    bool waiting = game_is_waiting(host.idle, screen_change_count());
    const std::int64_t now = counts_now();
    note_pending(now);
    if (waiting || (host.pending && now - host.pending_since >= host.present_interval)) present_if_due();
    // Frames that draw never wait; a game that polls without drawing does.
    if (waiting) {
        wait_for_something();
        present_if_due();
    }
    // The sound device and the controllers take a while to open (or to fail
    // to): after the first picture.
    if (!host.sound_opened && !host.redraw) {
        host.sound_opened = true;
        sdl_audio_open();
        pad_open();
    }
    feed_keyboard_update(counts_now());
}

std::int64_t host_time_of_day() {
    if (host.options.replay) return replayer_time_of_day(counts_now());
    return time_of_day_after(host.clock.start_of_day, counts_now());
}

void host_note_bounce() {}

// A tune holds the game: the window still shows the last frame and takes its events.
void host_wait_for_player() {
    recorder_wait();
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
    if (recorder_on()) {
        recorder_finish(RecordingEnd::game_exit, status, counts_now());
        if (!save_recording(true) && status == 0) status = 2;
    }
    if (host.options.replay) {
        std::string error;
        if (!replayer_game_exit(status, error) || !replayer_check_picture(error)) {
            std::fprintf(stderr, "plinkvort: the replay: %s\n", error.c_str());
            status = 1;
        }
    }
    close_program(status);
}

namespace {

void close_program(int status) {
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

}  // namespace
