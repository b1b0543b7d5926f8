// The web host. Every keyboard and clock poll gives it a turn: it takes the
// keys the page queued, hands a new picture to the page when the page can show
// one, and runs the speaker on to the present. When the game is waiting (a run
// of polls with nothing drawn) it sleeps until the next moment that can change
// what a poll answers: a clock tick, a typematic repeat, a key from the page,
// or the page taking a picture it had to leave for later. While the page is
// hidden or without focus the game is suspended: the host sleeps and the
// game's clock stands still (host_clock.h), so no timer runs out
// meanwhile. The page's keys and pads come through web_input.cpp; the run's
// recording, or the recording it replays, through web_replay.cpp.
#include "devices/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_support/host_clock.h"
#include "devices/host_support/idle_watch.h"
#include "devices/host_support/shown_picture.h"
#include "devices/keyboard/keyboard_host.h"
#include "devices/picture/frame_convert.h"
#include "devices/replay/recorder.h"
#include "devices/replay/replayer.h"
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
constexpr int AUDIO_WAKE_MS = 5;
// The longest single sleep, so that nothing can hold the host for long.
constexpr std::int64_t LONGEST_WAIT_MS = 100;

struct HostState {
    HostClock clock;  // suspended while the page is hidden or without focus
    IdleWatch idle;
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

// Timer counts since the host started, suspensions included: the one
// reading of the real clock.
std::int64_t real_counts_now() { return counts_from_milliseconds(web_now_ms()); }

// The game's timer counts: suspensions left out. Every reading of the game's
// clock comes here, and so to the recorder.
std::int64_t counts_now() {
    const std::int64_t counts = host_clock_counts(host.clock, real_counts_now());
    recorder_clock(counts);
    return counts;
}

// The page's local time of day at the start, in timer counts: the one
// reading of the time of day.
std::int64_t local_time_of_day_counts() { return counts_from_milliseconds(web_start_of_day_ms()) % COUNTS_PER_DAY; }

// The keys the page queued since the last poll, up to the first press
// (web_input.h). A replay takes none.
void take_keys() {
    if (!web_replaying()) web_input_take_keys(counts_now());
}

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
    web_audio_advance(counts_now());
}

// Gives the browser its turn and takes what it had for the game. Keys still
// queued (a press ended the last poll's keys) are taken after the browser's
// turn at once, unless the page is away.
void yield_to_page(int ms) {
    if (web_input_keys_waiting() && !host.clock.suspension.suspended) ms = 0;
    web_wait(ms);
    host.last_yield_ms = web_now_ms();
    take_keys();
}

// While the page is hidden or without focus: nothing runs, the clock stands.
// The page still gets the last picture drawn before it went away.
void sit_out_suspension() {
    while (host.clock.suspension.suspended) {
        show_picture();
        yield_to_page(-1);
    }
}

// The game is waiting: sleep until something could change its next poll.
void wait_for_something() {
    const std::int64_t now = counts_now();
    const std::int64_t next_tick = now + counts_to_next_tick(host_time_of_day());
    std::int64_t ms = milliseconds_until(std::min(next_tick, keyboard_next_repeat()), now);
    ms = std::min(ms, LONGEST_WAIT_MS);
    if (web_audio_busy()) ms = std::min<std::int64_t>(ms, AUDIO_WAKE_MS);
    if (ms <= 0) return;
    yield_to_page(static_cast<int>(ms));
}

// The program ends: the last picture goes to the page, which offers to play
// again; this program run is over.
[[noreturn]] void end_program(int status) {
    sound_stop();
    while (picture_pending()) {
        show_picture();
        if (picture_pending()) web_wait(-1);
    }
    web_exit(status);
}

// A poll of a replay: it comes when the recording's clock says, and until
// then the page has its turns, the pictures drawn and the sound.
void replay_pump() {
    sit_out_suspension();
    show_picture();
    const std::int64_t due = replayer_next_poll_time();
    while (counts_now() < due) {
        std::int64_t ms = std::min(milliseconds_until(due, counts_now()), LONGEST_WAIT_MS);
        if (web_audio_busy()) ms = std::min<std::int64_t>(ms, AUDIO_WAKE_MS);
        yield_to_page(static_cast<int>(ms));
        sit_out_suspension();
        show_picture();
        advance_audio(false);
    }
    if (web_now_ms() - host.last_yield_ms >= YIELD_EVERY_MS) {
        yield_to_page(0);
        sit_out_suspension();
    }
    advance_audio(false);
    const ReplayStep step = replayer_poll(counts_now());
    if (step != ReplayStep::play) end_program(web_replay_end_at_poll(step));
}

}  // namespace

std::int64_t web_game_counts() { return counts_now(); }

void web_host_open(const RecordingHeader& header) {
    host.clock = host_clock_starting(local_time_of_day_counts());
    // Canvas pixels are bytes R, G, B, A in memory: a little-endian word.
    host.palette = make_window_palette(0, 8, 16, 0xff000000u);
    keyboard_reset();
    web_replay_open(header, host.clock.start_of_day);
    host.idle.last_change_count = screen_change_count();
    if (web_suspended()) web_page_away(1);
}

// The page went away (hidden or without focus) or came back: while it is
// away every key is let go and the game's clock stands still.
extern "C" EMSCRIPTEN_KEEPALIVE int web_page_away(int away) {
    const std::uint32_t before = web_input_keys_queued();
    web_input_away(away != 0);
    if (away)
        suspend_clock_stop(host.clock.suspension, real_counts_now());
    else
        suspend_clock_resume(host.clock.suspension, real_counts_now());
    return static_cast<int>(web_input_keys_queued() - before);
}

void host_pump() {
    if (web_replaying()) {
        replay_pump();
        return;
    }
    recorder_poll();
    take_keys();
    sit_out_suspension();
    const bool waiting = game_is_waiting(host.idle, screen_change_count());
    show_picture();
    if (waiting) {
        wait_for_something();
        sit_out_suspension();
        show_picture();
    } else if (web_now_ms() - host.last_yield_ms >= YIELD_EVERY_MS) {
        yield_to_page(0);
        sit_out_suspension();
    }
    advance_audio(false);
    feed_keyboard_update(counts_now());
}

std::int64_t host_time_of_day() {
    if (web_replaying()) return replayer_time_of_day(counts_now());
    return time_of_day_after(host.clock.start_of_day, counts_now());
}

void host_note_bounce() {}

// A tune holds the game: the page still shows the last picture and takes keys,
// and the player runs on the page's clock until it has had another tick.
void host_wait_for_player() {
    recorder_wait();
    const std::uint64_t seen = speaker_tick_count();
    take_keys();
    sit_out_suspension();
    show_picture();
    while (true) {
        advance_audio(true);
        if (speaker_tick_count() != seen) return;
        const std::int64_t next_sound_tick = counts_now() + COUNTS_PER_SOUND_TICK;
        yield_to_page(static_cast<int>(milliseconds_until(next_sound_tick, counts_now())));
        sit_out_suspension();
    }
}

// The game ended the program: the run's recording ends here, and a replay
// ends as recorded or says how it went otherwise.
void host_exit(int status) {
    recorder_finish(RecordingEnd::game_exit, status, counts_now());
    if (web_replaying()) status = web_replay_end_at_exit(status);
    end_program(status);
}
