// The web host, as the host driver's port (host_port.h): the page's clock and
// sleeps, the keys the page queued, the picture handed to the page and the
// speaker run on to the present. The driver runs the game's polls; while the
// game waits the host gives the browser its turn (an Asyncify sleep) until
// the next moment that can change what a poll answers, or until the page
// wakes it (a key, the page back, a picture taken). While the game draws
// without waiting the browser still gets a turn every few milliseconds, the
// picture drawn so far with it. The page's keys and pads come through
// web_input.cpp; the recording a run replays, and the run's own recording for
// the page, through web_replay.cpp.
#include "devices/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_driver/host_port.h"
#include "devices/host_support/host_clock.h"
#include "devices/host_support/shown_picture.h"
#include "devices/picture/frame_convert.h"
#include "devices/screen/screen_host.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "devices/web/web_audio.h"
#include "devices/web/web_input.h"
#include "devices/web/web_page.h"
#include "devices/web/web_replay.h"

namespace {

// While the game draws without waiting, the browser still gets a turn this
// often, so that it can show pictures and take events.
constexpr double YIELD_EVERY_MS = 8.0;
// How often the player's samples are handed over while sound plays (the
// page plays them 40 ms behind the game's clock, output included).
constexpr double AUDIO_EVERY_MS = 4.0;
constexpr std::int64_t AUDIO_WAKE_MS = 5;
// The longest single sleep, so that nothing can hold the host for long.
constexpr std::int64_t LONGEST_WAIT_MS = 100;

struct HostState {
    std::uint32_t shown_change_count = 0;
    ScreenMode shown_mode = ScreenMode::graphics;
    bool shown_any = false;
    double last_yield_ms = 0;
    double last_audio_ms = 0;
    WindowPalette palette{};
    std::uint8_t text_pixels[MOST_PICTURE_PIXELS];
    ShownPicture shown;  // the picture last handed over
    std::uint32_t rgba[MOST_PICTURE_PIXELS];
};

HostState host;

// The page's local time of day at the start, in timer counts: the one
// reading of the time of day.
std::int64_t local_time_of_day_counts() { return counts_from_milliseconds(web_start_of_day_ms()) % COUNTS_PER_DAY; }

bool picture_pending() {
    return !host.shown_any || screen_change_count() != host.shown_change_count || screen_mode() != host.shown_mode;
}

// The screen as RGBA pixels for the page's canvas: 320 x 200, or the text
// mode's 640 x 200. Only the rows that differ from the picture last handed
// over are converted and handed over again.
void show_picture() {
    if (!picture_pending() || !web_wants_frame()) return;
    const bool whole = !host.shown_any || screen_mode() != host.shown_mode;
    host.shown_change_count = screen_change_count();
    host.shown_mode = screen_mode();
    host.shown_any = true;
    const Picture source = current_picture(host.text_pixels);
    if (!mark_changed_rows(host.shown, source, whole)) return;
    const RowSpan rows = changed_row_span(host.shown);
    for (int i = rows.first * source.width; i < rows.end * source.width; ++i)
        host.rgba[i] = host.palette.colour[source.pixels[i]];
    web_show_frame(host.rgba, source.width, source.height, rows.first, rows.end);
}

void advance_audio(bool now_anyway) {
    const double ms = web_now_ms();
    if (!now_anyway && ms - host.last_audio_ms < AUDIO_EVERY_MS) return;
    host.last_audio_ms = ms;
    web_audio_advance(driver_game_counts());
}

// Gives the browser its turn: back after `ms` milliseconds, sooner when the
// page wakes the host, never while `ms` is negative until it does.
void yield_to_page(std::int64_t ms) {
    web_wait(static_cast<int>(ms));
    host.last_yield_ms = web_now_ms();
}

}  // namespace

const Recording* web_host_open(const RecordingHeader& header, bool record) {
    // Canvas pixels are bytes R, G, B, A in memory: a little-endian word.
    host.palette = make_window_palette(0, 8, 16, 0xff000000u);
    RunStart run;
    run.start_of_day = local_time_of_day_counts();
    run.replay = web_replay_read(header.behaviour);
    run.record = record && run.replay == nullptr;
    run.record_header = header;
    driver_start(run);
    if (web_suspended()) web_page_away(1);
    return run.replay;
}

// The page went away (hidden or without focus) or came back: while it is
// away every key is let go and the game's clock stands still.
extern "C" EMSCRIPTEN_KEEPALIVE int web_page_away(int away) {
    const std::uint32_t before = web_input_keys_queued();
    web_input_away(away != 0);
    driver_away(away != 0);
    return static_cast<int>(web_input_keys_queued() - before);
}

// Timer counts since the host started, suspensions included: the one
// reading of the real clock.
std::int64_t port_clock() { return counts_from_milliseconds(web_now_ms()); }

void port_pass_time(std::int64_t until) {
    const std::int64_t now = port_clock();
    if (until <= now) {
        if (web_now_ms() - host.last_yield_ms >= YIELD_EVERY_MS) {
            show_picture();
            yield_to_page(0);
        }
    } else if (driver_is_away()) {
        show_picture();
        yield_to_page(-1);
    } else {
        std::int64_t ms = std::min(milliseconds_until(until, now), LONGEST_WAIT_MS);
        if (web_audio_busy()) ms = std::min(ms, AUDIO_WAKE_MS);
        // Keys left queued (a press ended the last poll's keys) are taken at
        // once, after the browser's turn.
        if (web_input_keys_waiting()) ms = 0;
        yield_to_page(ms);
    }
    advance_audio(false);
}

std::int64_t port_next_input() { return FOREVER; }

// The keys the page queued since the last poll, up to the first press
// (web_input.h).
void port_take_input() { web_input_take_keys(); }

void port_show() { show_picture(); }

// The player runs on the page's clock until it has had another tick.
void port_wait_for_player() {
    const std::uint64_t seen = speaker_tick_count();
    while (!driver_is_away()) {
        advance_audio(true);
        if (speaker_tick_count() != seen) return;
        const std::int64_t now = driver_game_counts();
        yield_to_page(milliseconds_until(now + COUNTS_PER_SOUND_TICK - now % COUNTS_PER_SOUND_TICK, now));
    }
}

// The program ends: a replay says how it ended, the last picture goes to the
// page, which offers to play again; this program run is over.
void port_end(const RunEnd& end) {
    switch (end.replay) {
        case ReplayOutcome::none: break;
        case ReplayOutcome::as_recorded: web_replay_ended(0, ""); break;
        case ReplayOutcome::cut_off: web_replay_ended(1, end.words.c_str()); break;
        case ReplayOutcome::differs: web_replay_ended(2, end.words.c_str()); break;
    }
    sound_stop();
    while (picture_pending()) {
        show_picture();
        if (picture_pending()) web_wait(-1);
    }
    web_exit(end.status);
}

void host_note_bounce() {}
