// The sound owner's decisions (sound_owner.h), turn by turn. The owner has
// the speaker to itself: only sound_owner_fill and the clock run it.
#include "devices/sdl/sound_owner.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "devices/sound/note_queue.h"
#include "devices/sound/speaker.h"
#include "devices/sound/speaker_units.h"

namespace {

constexpr std::int64_t MS = 1000000;
// A playing output that has made no request for this long has stopped.
constexpr std::int64_t STALLED = 3000 * MS;
// A new output's first request may take longer: a sound server now and then
// takes a second or two to start a stream.
constexpr std::int64_t FIRST_REQUEST = 10000 * MS;
// A playing output that pauses in its requests this long (a server holding a
// new stream before it plays it) leaves the speaker to the clock until it asks
// again; a thread merely scheduled late on a busy machine asks well before.
constexpr std::int64_t GAP = 250 * MS;
// An output that has not answered in this long does not answer; one that
// answers and is not ready to play in this long (a server's sink that never
// asks for its first samples) is given up as well.
constexpr std::int64_t OPEN_TIMEOUT = 2000 * MS;
constexpr std::int64_t START_TIMEOUT = 5000 * MS;
// How long notes wait for an output on its way before the clock times them;
// the first open, as the program starts, has longer.
constexpr std::int64_t GRACE = 25 * MS;
constexpr std::int64_t FIRST_GRACE = 1000 * MS;
// An output that has played nothing but silence this long is let go: long
// enough for what it holds to be heard to its end, and for the next of a
// quick run of sounds to find it still playing.
constexpr std::int64_t LINGER = 150 * MS;
// After an output failed or was lost, notes are timed silently at least this
// long before it is tried again.
constexpr std::int64_t RETRY = 3000 * MS;
// How often the clock runs the speaker while a tune sounds: about as often as
// an output asks for samples.
constexpr std::int64_t CLOCK_STEP = 10 * MS;
// How often a playing output is looked at between its requests.
constexpr std::int64_t WATCH_STEP = 100 * MS;
// A sound cut short or joining mid-tone is faded over 5 ms, so that it starts
// and ends on silence.
constexpr int FADE_FRAMES = SAMPLE_RATE / 200;
constexpr std::int64_t UNITS_PER_SECOND = TIMER_HZ * UNITS_PER_COUNT;

enum class Link : std::uint8_t { none, opening, paused, playing };

struct Owner {
    const SoundOutput* const* outputs = nullptr;
    int count = 0;
    void (*say)(const char* line) = nullptr;
    // The output opened or on its way, and how far it has come.
    int current = -1;
    Link link = Link::none;
    std::int64_t link_since = 0;  // opening or playing since
    std::int64_t retry_at = 0;
    bool first_open = true;
    // What the game asked.
    bool notes = false;
    bool suspended = false;
    // The playing output.
    bool joining = false;        // its first request (or the first after a gap) still to come
    bool first_request = false;  // the very first after play
    bool output_drives = false;  // it runs the speaker
    std::int64_t last_request = 0;
    std::int64_t last_busy = 0;  // the last sound or note it played
    // The clock, while it runs the speaker: from `clock_start` on, the speaker
    // at `clock_base` (read when it first runs it).
    bool clock_timing = false;
    std::int64_t clock_start = 0;
    std::int64_t clock_base = 0;
    bool rebase = true;
    // Fades.
    bool voice_cut = false;  // the voice ran unheard, or was cut short: faded in when heard again
    int fade_in_left = 0;
    bool hushed = false;  // suspended, the output's sound faded out
    bool said_silent = false;
    // The output went away while paused: that is why, should the next open fail.
    bool lost_while_paused = false;
    SoundCounts counts;
};

Owner owner;

// Held whenever the speaker runs; `abandoned` once another thread has taken
// the speaker for good.
std::mutex speaker_lock;
std::atomic<bool> abandoned{false};
std::int64_t alone_start = 0;
std::int64_t alone_base = 0;
bool alone_started = false;

bool player_idle() {
    const NoteQueueView queue = note_queue_view();
    return !queue.sounding && queue.count == 0;
}

const SoundOutput& output() { return *owner.outputs[owner.current]; }

std::int64_t units_between(std::int64_t from, std::int64_t to) {
    const std::int64_t us = std::max<std::int64_t>(to - from, 0) / 1000;
    return us / 1000000 * UNITS_PER_SECOND + us % 1000000 * UNITS_PER_SECOND / 1000000;
}

void fade(std::int16_t* samples, int count, int from, bool in) {
    for (int i = 0; i < count; ++i) {
        const int step = from + i;
        const int gain = in ? step : FADE_FRAMES - step;
        samples[i] = static_cast<std::int16_t>(samples[i] * gain / FADE_FRAMES);
    }
}

bool any_sound(const std::int16_t* samples, int count) {
    return std::any_of(samples, samples + count, [](std::int16_t s) { return s != 0; });
}

void say_silent(const char* why) {
    if (!owner.said_silent && owner.say) owner.say(why);
    owner.said_silent = true;
}

// The speaker back to the clock, which runs it on from where it stands.
void clock_takes_over() {
    owner.output_drives = false;
    owner.clock_timing = false;
}

void open_failed(std::int64_t now, const char* why) {
    if (owner.lost_while_paused) why = "the sound device was lost";
    owner.lost_while_paused = false;
    owner.link = Link::none;
    owner.current = -1;
    owner.first_open = false;
    owner.retry_at = now + RETRY;
    ++owner.counts.failed_opens;
    say_silent(why);
}

// Begins opening the outputs from `first` on: false when none could begin.
bool begin_opening(int first, std::int64_t now) {
    for (int i = first; i < owner.count; ++i) {
        owner.current = i;
        if (!output().open()) continue;
        owner.link = Link::opening;
        owner.link_since = now;
        ++owner.counts.opens;
        return true;
    }
    owner.current = -1;
    return false;
}

const char* reason_of(const SoundOutput& out, const char* otherwise) {
    const char* why = out.why ? out.why() : nullptr;
    return why && *why ? why : otherwise;
}

// The output on its way: open, failed (the next is tried), or not answering.
void look_at_opening(std::int64_t now) {
    if (owner.link != Link::opening) return;
    switch (output().state()) {
        case OutputState::open:
            if (owner.said_silent && owner.say) owner.say("sound is back");
            owner.said_silent = false;
            owner.lost_while_paused = false;
            owner.first_open = false;
            owner.link = Link::paused;
            return;
        case OutputState::failed:
        case OutputState::lost: {
            const char* why = reason_of(output(), "no sound device was found");
            output().close();
            if (!begin_opening(owner.current + 1, now)) open_failed(now, why);
            look_at_opening(now);
            return;
        }
        case OutputState::opening:
        case OutputState::starting:
            // A server that takes the connection and never answers would hold
            // the outputs after it too (SDL's drivers go to the same server):
            // none is tried.
            if (now - owner.link_since < (output().state() == OutputState::starting ? START_TIMEOUT : OPEN_TIMEOUT))
                return;
            output().close();
            open_failed(now, "the sound server does not answer");
            return;
    }
}

void start_playing(std::int64_t now) {
    owner.link = Link::playing;
    owner.link_since = now;
    owner.joining = true;
    owner.first_request = true;
    owner.last_request = now;
    output().play();
}

// The output stops playing the speaker: paused (and kept) or closed.
void let_go(bool lost) {
    clock_takes_over();
    owner.joining = false;
    ++owner.counts.closes;
    if (lost) ++owner.counts.losses;
    if (output().pauses && !lost) {
        output().pause();
        owner.link = Link::paused;
        return;
    }
    output().close();
    owner.link = Link::none;
    owner.current = -1;
}

void lose(std::int64_t now, const char* why) {
    let_go(true);
    owner.retry_at = now + RETRY;
    say_silent(why);
}

void watch_playing(std::int64_t now) {
    if (owner.link == Link::paused && output().state() == OutputState::lost) {
        // Gone while paused: found again, or said, at the next open.
        output().close();
        owner.link = Link::none;
        owner.current = -1;
        owner.lost_while_paused = true;
        return;
    }
    if (owner.link != Link::playing) return;
    if (output().state() == OutputState::lost) return lose(now, "the sound device was lost");
    const std::int64_t quiet_for = now - owner.last_request;
    if (quiet_for >= (owner.first_request ? FIRST_REQUEST : STALLED))
        return lose(now, "the sound device stopped playing");
    if (owner.output_drives && quiet_for >= GAP) {
        clock_takes_over();
        owner.joining = true;
        ++owner.counts.gaps;
        return;
    }
    const bool quiet = owner.suspended || player_idle();
    if (!owner.joining && quiet && now - owner.last_busy >= LINGER) let_go(false);
}

// The first request of a playing output: it runs the speaker from here on,
// from where the speaker's clock stands.
void take_over(std::int64_t now) {
    owner.joining = false;
    owner.first_request = false;
    owner.first_open = false;
    owner.output_drives = true;
    owner.clock_timing = false;
    owner.last_busy = now;
    ++owner.counts.joins;
    if (owner.voice_cut) ++owner.counts.faded_joins;
    owner.fade_in_left = owner.voice_cut ? FADE_FRAMES : 0;
    owner.voice_cut = false;
}

bool output_on_its_way() {
    return owner.link == Link::opening || (owner.link == Link::playing && owner.joining && owner.first_request);
}

// The speaker on the time given, silently, while no output runs it: the
// next moment it wants to run again.
std::int64_t run_clock(std::int64_t now, bool notes) {
    if (owner.output_drives || owner.suspended || (player_idle() && !notes)) {
        owner.clock_timing = false;
        return OWNER_FOREVER;
    }
    if (!owner.clock_timing) {
        owner.clock_timing = true;
        owner.clock_start = now;
        owner.rebase = true;
    }
    // The output on its way: the notes wait for it a moment, then are timed
    // from when they came.
    const std::int64_t grace_ends = owner.link_since + (owner.first_open ? FIRST_GRACE : GRACE);
    if (output_on_its_way() && now < grace_ends) return grace_ends;
    {
        std::lock_guard<std::mutex> speaker(speaker_lock);
        if (abandoned) return OWNER_FOREVER;
        if (owner.rebase) owner.clock_base = speaker_clock();
        owner.rebase = false;
        speaker_run(owner.clock_base + units_between(owner.clock_start, now), nullptr, 0);
    }
    if (!player_idle()) owner.voice_cut = true;
    return now + CLOCK_STEP;
}

// When the output wants looking at next.
std::int64_t next_look(std::int64_t now) {
    switch (owner.link) {
        case Link::none:
        case Link::paused: return OWNER_FOREVER;
        case Link::opening: return owner.link_since + START_TIMEOUT;
        case Link::playing: break;
    }
    std::int64_t next = now + WATCH_STEP;
    if (owner.output_drives) next = std::min(next, owner.last_request + GAP);
    if (!owner.joining && (owner.suspended || player_idle())) next = std::min(next, owner.last_busy + LINGER);
    return std::max(next, now + MS / 10);
}

}  // namespace

void sound_owner_start(const SoundOutput* const* outputs, int count, std::int64_t now, bool open_now,
                       void (*say)(const char* line)) {
    owner = Owner{};
    abandoned = false;
    owner.outputs = outputs;
    owner.count = count;
    owner.say = say;
    if (open_now && !begin_opening(0, now)) open_failed(now, "no sound device was found");
    look_at_opening(now);
}

void sound_owner_notes() { owner.notes = true; }

void sound_owner_suspend(bool suspended) {
    if (suspended == owner.suspended) return;
    owner.suspended = suspended;
    if (suspended) return;
    // Heard again from where it was cut: faded in, now if the output still
    // plays, or when it plays again.
    if (owner.hushed && owner.voice_cut && owner.output_drives) {
        owner.fade_in_left = FADE_FRAMES;
        owner.voice_cut = false;
    }
    owner.hushed = false;
}

std::int64_t sound_owner_turn(std::int64_t now) {
    const bool notes = owner.notes;
    owner.notes = false;
    const bool wanted = (notes || !player_idle()) && !owner.suspended;
    watch_playing(now);
    if (wanted && owner.link == Link::none && now >= owner.retry_at && !begin_opening(0, now))
        open_failed(now, "no sound device was found");
    look_at_opening(now);
    if (wanted && owner.link == Link::paused) start_playing(now);
    // An output that cannot pause (an SDL device streams silence while
    // paused) is not kept open for notes that have not come.
    if (!wanted && owner.link == Link::paused && !output().pauses) {
        output().close();
        owner.link = Link::none;
        owner.current = -1;
    }
    std::int64_t next = run_clock(now, notes);
    if (owner.link == Link::playing && output().serve) next = std::min(next, output().serve(now));
    return std::min(next, next_look(now));
}

void sound_owner_fill(std::int16_t* out, int frames, std::int64_t now) {
    std::memset(out, 0, static_cast<std::size_t>(frames) * sizeof *out);
    std::lock_guard<std::mutex> speaker(speaker_lock);
    if (owner.link != Link::playing || abandoned) return;
    owner.last_request = now;
    if (owner.joining) take_over(now);
    if (!owner.output_drives || owner.hushed) return;
    if (owner.suspended) {
        // One last stretch, faded out; the speaker stands still after it.
        const int last = std::min(frames, FADE_FRAMES);
        speaker_render(out, last);
        fade(out, last, 0, false);
        owner.hushed = true;
        if (any_sound(out, last)) {
            owner.voice_cut = true;
            owner.last_busy = now;
        }
        return;
    }
    speaker_render(out, frames);
    if (owner.fade_in_left > 0) {
        const int count = std::min(frames, owner.fade_in_left);
        fade(out, count, FADE_FRAMES - owner.fade_in_left, true);
        owner.fade_in_left -= count;
    }
    if (any_sound(out, frames) || !player_idle()) owner.last_busy = now;
}

void sound_owner_stop() {
    if (owner.current >= 0) output().close();
    for (int i = 0; i < owner.count; ++i)
        if (owner.outputs[i]->finish) owner.outputs[i]->finish();
    owner.link = Link::none;
    owner.current = -1;
    owner.output_drives = false;
}

void sound_owner_abandon() {
    std::lock_guard<std::mutex> speaker(speaker_lock);
    abandoned = true;
    alone_started = false;
}

bool sound_owner_abandoned() { return abandoned; }

void sound_owner_run_alone(std::int64_t now) {
    std::lock_guard<std::mutex> speaker(speaker_lock);
    if (player_idle()) {
        alone_started = false;
        return;
    }
    if (!alone_started) {
        alone_started = true;
        alone_start = now;
        alone_base = speaker_clock();
    }
    speaker_run(alone_base + units_between(alone_start, now), nullptr, 0);
}

SoundCounts sound_owner_counts() {
    SoundCounts counts = owner.counts;
    counts.output_playing = owner.output_drives;
    return counts;
}
