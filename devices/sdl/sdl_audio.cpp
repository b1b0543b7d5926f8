// The speaker on a device that plays only while something sounds: the sound
// server's stream, connected once through libpulse and corked while silent,
// or where there is no server an SDL2 audio device. SDL keeps an open stream
// running (and filling it with silence) whether the device is paused or not,
// so an SDL device is closed once nothing has sounded for a while and opened
// again when the next notes come. "Opening" and "closing" below are uncorking
// and corking for the server's stream.
//
// Two threads of the host's own run beside the game and the device's
// callback:
//  - the device thread connects, opens and closes the device (a sound server
//    can take seconds to answer) and watches an open one for a stall or a
//    lost server;
//  - the clock thread runs the player on the system clock, silently, whenever
//    the device does not: while it opens, when it is closed and notes come,
//    when there is none at all.
// Exactly one of them drives the speaker at a time (`driver`), and the
// speaker's clock runs on continuously from one to the other. Notes that come
// to a closed device wait for it a moment (GRACE) before the clock thread
// times them, so that in the usual case the whole note is heard, a few
// milliseconds late; after a slow open the sound joins mid-tune, faded in.
#include "devices/sdl/sdl_audio.h"
#include "devices/clock/clock_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "devices/sdl/alsa_messages.h"
#include "devices/sdl/pulse_audio.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// 512 frames at 48 kHz: about 11 ms a buffer, so a note is heard within about
// two buffers of play_music.
constexpr int FRAMES = 512;
// A device that has not called back for this long has stopped (a sound
// server may hold a stream a second or two before it starts to play it).
constexpr auto STALLED = std::chrono::seconds(3);
// A new device's first callback may take longer: a sound server now and then
// takes a second or two to start a stream.
constexpr auto FIRST_CALLBACK = std::chrono::seconds(10);
// How often the system clock runs the player when a tune is playing: about as
// often as a device would ask for a buffer.
constexpr auto CLOCK_STEP = std::chrono::milliseconds(10);
// A playing device that has not called back for this long (a sound server
// holding a new stream before it starts to play it) leaves the player to the
// clock until it calls again, so that the game is not held meanwhile; a
// thread merely scheduled late on a busy machine calls again well before.
constexpr auto DEVICE_GAP = std::chrono::milliseconds(250);
// How long notes wait for the device to open before the clock times them;
// the first open, as the program starts, has longer.
constexpr auto GRACE = std::chrono::milliseconds(25);
constexpr auto FIRST_GRACE = std::chrono::seconds(1);
// An open device that has played nothing but silence for this long is closed:
// long enough for what the server holds to be heard to its end, and for the
// next of a quick run of sounds to find the device still open.
constexpr auto LINGER = std::chrono::milliseconds(150);
// How often the device thread looks at an open device.
constexpr auto WATCH_STEP = std::chrono::milliseconds(100);
// After a failed open, notes are played silently for at least this long
// before the device is tried again.
constexpr auto RETRY = std::chrono::seconds(3);
// A sound cut short or joining mid-tone is faded over 5 ms, so that it starts
// and ends on silence.
constexpr int FADE_FRAMES = SAMPLE_RATE / 200;
constexpr std::int64_t UNITS_PER_SECOND = TIMER_HZ * UNITS_PER_COUNT;

enum class Driver { clock, device };

struct SdlAudio {
    bool open = false;  // the game thread's: sdl_audio_open was called
    std::thread clock_thread;
    std::thread device_thread;
    // The speaker's lock, held by whoever runs it; taken before `lock`. The
    // driver and the suspension change only with both held.
    std::mutex speaker_lock;
    Driver driver = Driver::clock;
    bool suspended = false;
    bool hushed = false;                  // suspended, the device's sound faded out
    bool voice_cut = false;               // the voice ran unheard, or was cut short: fade in when heard again
    int fade_in_left = 0;                 // frames of the fade in still to go (the callback's)
    std::mutex lock;                      // guards what follows
    std::condition_variable ticked;       // the player has had another tick
    std::condition_variable clock_wake;   // notes, a change of driver, suspension over, closing
    std::condition_variable device_wake;  // the device is wanted, or closing
    std::uint64_t ticks = 0;
    bool closing = false;
    bool clock_notes = false;   // play_music queued notes since the clock thread last looked
    bool device_notes = false;  // and since the device thread last looked
    bool opening = false;       // the device is wanted and not yet playing
    bool first_open = false;    // that is the first open since sdl_audio_open
    SteadyClock::time_point opening_since;
    bool device_open = false;                    // the device thread holds an open device
    SteadyClock::time_point retry_at;            // no open before this
    bool said_silent = false;                    // the silence was explained on stderr
    std::atomic<bool> joining{false};            // opened: its first callback takes over
    std::atomic<std::uint64_t> callbacks{0};     // for the stall watch
    std::atomic<std::int64_t> last_busy{0};      // steady ns: the last sound or note the device played
    std::atomic<std::int64_t> last_callback{0};  // steady ns
    std::atomic<std::uintptr_t> generation{0};   // of the device now open: an older one's callbacks play nothing
    SdlAudioCounts counts;                       // under `lock`
};

SdlAudio audio;

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

bool player_idle() {
    NoteQueueView queue = note_queue_view();
    return !queue.sounding && queue.count == 0;
}

void publish_ticks() {
    std::uint64_t ticks = speaker_tick_count();
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        if (ticks == audio.ticks) return;
        audio.ticks = ticks;
    }
    audio.ticked.notify_all();
}

// The device is wanted: the device thread opens it, and the clock thread
// gives it a moment. `lock` held.
void want_device() {
    if (audio.device_open || audio.opening || audio.closing || SteadyClock::now() < audio.retry_at) return;
    audio.opening = true;
    audio.opening_since = SteadyClock::now();
    audio.device_wake.notify_all();
}

// The first callback of a newly opened device: the device drives from here
// on, from where the speaker's clock stands. Speaker lock held.
void take_over() {
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.joining = false;
        audio.opening = false;
        audio.first_open = false;
        audio.driver = Driver::device;
        audio.last_busy = steady_ns();
        ++audio.counts.joins;
        if (audio.voice_cut) ++audio.counts.faded_joins;
    }
    audio.fade_in_left = audio.voice_cut ? FADE_FRAMES : 0;
    audio.voice_cut = false;
    audio.clock_wake.notify_all();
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

void SDLCALL fill_buffer(void* generation, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = bytes / 2;
    std::lock_guard<std::mutex> speaker(audio.speaker_lock);
    if (reinterpret_cast<std::uintptr_t>(generation) != audio.generation.load()) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    audio.callbacks.fetch_add(1);
    audio.last_callback = steady_ns();
    if (audio.joining.load()) take_over();
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    if (audio.driver != Driver::device || audio.hushed) return;
    if (audio.suspended) {
        // One last stretch, faded out; the speaker stands still after it.
        const int last = std::min(frames, FADE_FRAMES);
        speaker_render(out, last);
        fade(out, last, 0, false);
        audio.hushed = true;
        if (any_sound(out, last)) {
            audio.voice_cut = true;
            audio.last_busy = steady_ns();
        }
        publish_ticks();
        return;
    }
    speaker_render(out, frames);
    if (audio.fade_in_left > 0) {
        const int count = std::min(frames, audio.fade_in_left);
        fade(out, count, FADE_FRAMES - audio.fade_in_left, true);
        audio.fade_in_left -= count;
    }
    publish_ticks();
    if (any_sound(out, frames) || !player_idle()) audio.last_busy = steady_ns();
}

std::int64_t units_since(SteadyClock::time_point start) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count();
    return us / 1000000 * UNITS_PER_SECOND + us % 1000000 * UNITS_PER_SECOND / 1000000;
}

void notes_queued() {
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.clock_notes = true;
        audio.device_notes = true;
        if (!audio.suspended) want_device();
    }
    audio.clock_wake.notify_all();
}

bool device_gap() { return std::chrono::nanoseconds(steady_ns() - audio.last_callback.load()) >= DEVICE_GAP; }

// The device has stopped calling back for a while: the clock drives until it
// calls again, and the next callback takes over as a new device's first does.
void take_back() {
    std::lock_guard<std::mutex> speaker(audio.speaker_lock);
    std::lock_guard<std::mutex> hold(audio.lock);
    if (audio.driver != Driver::device || !device_gap()) return;
    audio.driver = Driver::clock;
    audio.joining = true;
    ++audio.counts.gaps;
}

bool clock_may_run() { return audio.driver == Driver::clock && !audio.suspended; }

// The player on the system clock. While it sleeps (nothing to play, the game
// suspended, or the device driving) the speaker's clock stands still, and it
// carries on from where it stood, so a note queued after a long silence
// starts within a sound tick, as it would on a device. `lock` held throughout
// but for running the speaker.
void run_on_clock() {
    std::unique_lock<std::mutex> hold(audio.lock);
    SteadyClock::time_point start = SteadyClock::now();
    // The speaker's clock at `start`, read when the clock thread next runs it:
    // only its driver may read it.
    std::int64_t base = 0;
    bool rebase = true;
    while (!audio.closing) {
        if (audio.driver == Driver::device && !audio.suspended) {
            audio.clock_wake.wait_for(hold, DEVICE_GAP / 2,
                                      [] { return audio.closing || audio.driver != Driver::device; });
            if (audio.driver == Driver::device && !audio.closing && device_gap()) {
                hold.unlock();
                take_back();
                hold.lock();
                start = SteadyClock::now();
                rebase = true;
            }
            continue;
        }
        if (!clock_may_run() || (!audio.clock_notes && player_idle())) {
            audio.clock_wake.wait(hold, [] {
                return audio.closing || (clock_may_run() && (audio.clock_notes || !player_idle())) ||
                       (audio.driver == Driver::device && !audio.suspended);
            });
            if (!clock_may_run()) continue;
            audio.clock_notes = false;
            start = SteadyClock::now();
            // The device on its way: the notes wait for it a moment, then are
            // timed from when they came.
            if (audio.opening)
                audio.clock_wake.wait_until(hold, audio.opening_since + (audio.first_open ? FIRST_GRACE : GRACE),
                                            [] { return audio.closing || !audio.opening || !clock_may_run(); });
            rebase = true;
            continue;
        }
        audio.clock_notes = false;
        audio.clock_wake.wait_for(hold, CLOCK_STEP, [] { return audio.closing || !clock_may_run(); });
        if (audio.closing) break;
        if (!clock_may_run()) continue;
        hold.unlock();
        {
            std::lock_guard<std::mutex> speaker(audio.speaker_lock);
            if (clock_may_run()) {
                if (rebase) base = speaker_clock();
                rebase = false;
                speaker_run(base + units_since(start), nullptr, 0);
                if (!player_idle()) audio.voice_cut = true;
            }
        }
        publish_ticks();
        hold.lock();
    }
}

// --- The device thread. `lock` is held where a routine says so.

// Closing a device waits for SDL's thread, which a sound server can hold a
// second or two: it is done on a thread of its own, so that the next notes can
// open another device meanwhile. One close at a time.
struct Closer {
    std::thread thread;
    std::mutex lock;  // guards what follows
    std::condition_variable wake;
    std::condition_variable done;
    SDL_AudioDeviceID device = 0;  // to close
    bool stop = false;
};

struct DeviceThread {
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
    // The sound server's stream, connected once and corked while closed; the
    // SDL device is used only where there is no server to connect to.
    bool pulse = false;       // connected
    bool pulse_open = false;  // playing: uncorked
    std::uintptr_t pulse_generation = 0;
    bool had_sound = false;  // a device played since the silence was last explained
};

Closer closer;

void run_closer() {
    std::unique_lock<std::mutex> hold(closer.lock);
    while (true) {
        closer.wake.wait(hold, [] { return closer.stop || closer.device != 0; });
        if (closer.device == 0) {
            SDL_TLSCleanup();  // SDL keeps an error buffer for each thread that calls it
            return;
        }
        hold.unlock();
        SDL_CloseAudioDevice(closer.device);
        hold.lock();
        closer.device = 0;
        closer.done.notify_all();
    }
}

void say_silent(const char* why) {
    std::fprintf(stderr, "plinkvort: %s; the game plays on in silence, its music timed by the system clock\n", why);
}

// Returns once the device last handed to the closer is closed.
void finish_closing() {
    std::unique_lock<std::mutex> hold(closer.lock);
    closer.done.wait(hold, [] { return closer.device == 0; });
}

// The audio subsystem shut down, so that none of its threads (ALSA's hot-plug
// watch, a sound server's connection) stays behind; the next open starts it
// again and finds a server that has come back since.
void quit_subsystem(DeviceThread& d) {
    finish_closing();
    if (d.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.subsystem = false;
}

// The sound server's stream is tried first unless SDL_AUDIODRIVER names
// another of SDL's drivers (the disk driver's recordings, the dummy driver).
bool server_wanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0;
}

void fill_samples(void* generation, std::int16_t* samples, int frames) {
    fill_buffer(generation, reinterpret_cast<Uint8*>(samples), frames * 2);
}

// Opens the device, `lock` not held. False, with the reason on stderr the
// first time, when there is none.
bool open_device(DeviceThread& d) {
    // A server that went away while the stream was corked is connected to
    // afresh: it may have come back since.
    bool lost_server = false;
    if (d.pulse && !pulse_alive()) {
        pulse_disconnect();
        d.pulse = false;
        lost_server = true;
    }
    if (!d.pulse && server_wanted()) d.pulse = pulse_connect(fill_samples);
    if (d.pulse) {
        d.pulse_generation = audio.generation.fetch_add(1) + 1;
        d.pulse_open = true;
        return true;
    }
    alsa_messages_hold();
    if (!d.subsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) d.subsystem = true;
    if (d.subsystem) {
        SDL_AudioSpec want{};
        want.freq = SAMPLE_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = FRAMES;
        want.callback = fill_buffer;
        want.userdata = reinterpret_cast<void*>(audio.generation.fetch_add(1) + 1);
        SDL_AudioSpec have{};
        // The device last handed to the closer goes first: a driver with one
        // device only (the dummy one) refuses another while it is open.
        finish_closing();
        d.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (d.device != 0) {
        alsa_messages_release();
        return true;
    }
    bool say = false;
    char why[512];
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        say = !audio.said_silent;
        audio.said_silent = true;
    }
    if (say && lost_server) {
        // The server went away while the stream was corked: that is the
        // reason, not what SDL's drivers found without it.
        say_silent("the sound device was lost");
    } else if (say) {
        // ALSA's first complaint, if any, names the reason.
        const char* alsa = alsa_first_message();
        if (*alsa)
            std::snprintf(why, sizeof why, "no sound (%s; ALSA: %s)", SDL_GetError(), alsa);
        else
            std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
        say_silent(why);
    }
    // Said to be silent now, so that the open that finds the server again
    // says that the sound is back.
    if (lost_server) d.had_sound = false;
    quit_subsystem(d);
    alsa_messages_release();
    return false;
}

// The clock takes over from the device, `lock` not held. With `only_if_idle`
// nothing changes (false) if notes came meanwhile.
bool hand_to_clock(bool only_if_idle) {
    {
        std::lock_guard<std::mutex> speaker(audio.speaker_lock);
        std::lock_guard<std::mutex> hold(audio.lock);
        if (only_if_idle && !(audio.suspended || (!audio.device_notes && player_idle()))) return false;
        audio.driver = Driver::clock;
        audio.joining = false;
        audio.device_open = false;
        ++audio.counts.closes;
    }
    audio.clock_wake.notify_all();
    return true;
}

void close_device(DeviceThread& d) {
    if (d.pulse_open) pulse_cork();
    d.pulse_open = false;
    if (!d.device) return;
    finish_closing();
    {
        std::lock_guard<std::mutex> hold(closer.lock);
        closer.device = d.device;
    }
    closer.wake.notify_all();
    d.device = 0;
}

void disconnect_server(DeviceThread& d) {
    if (d.pulse) pulse_disconnect();
    d.pulse = false;
}

// The device starts to play, `lock` not held.
void start_device(DeviceThread& d) {
    if (d.pulse_open)
        pulse_play(reinterpret_cast<void*>(d.pulse_generation));
    else
        SDL_PauseAudioDevice(d.device, 0);
}

bool device_stopped(const DeviceThread& d) {
    if (d.pulse_open) return !pulse_alive();
    return SDL_GetAudioDeviceStatus(d.device) == SDL_AUDIO_STOPPED;
}

// The device has stopped (its server went away, or it stopped calling back):
// the game plays on silently, and the device is tried again with the next
// notes after a while.
void lose_device(DeviceThread& d, const char* why) {
    hand_to_clock(false);
    close_device(d);
    disconnect_server(d);
    quit_subsystem(d);
    std::lock_guard<std::mutex> hold(audio.lock);
    audio.retry_at = SteadyClock::now() + RETRY;
    ++audio.counts.losses;
    if (d.had_sound && !audio.said_silent) say_silent(why);
    audio.said_silent = true;
    d.had_sound = false;
    if (!player_idle()) want_device();
}

// Watches the open device until it is closed, `lock` held.
void watch_device(DeviceThread& d, std::unique_lock<std::mutex>& hold) {
    std::uint64_t seen = audio.callbacks.load();
    SteadyClock::time_point moved = SteadyClock::now();
    auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(WATCH_STEP);
    while (!audio.closing) {
        audio.device_wake.wait_for(hold, step, [] { return audio.closing; });
        if (audio.closing) return;
        audio.device_notes = false;
        const SteadyClock::time_point now = SteadyClock::now();
        if (audio.callbacks.load() != seen) {
            seen = audio.callbacks.load();
            moved = now;
        }
        const bool stopped = device_stopped(d);
        // A sound server may take a second or two to start a new stream.
        const auto stall = audio.joining ? FIRST_CALLBACK : STALLED;
        if (stopped || now - moved >= stall) {
            hold.unlock();
            lose_device(d, stopped ? "the sound device was lost" : "the audio device stopped playing");
            hold.lock();
            return;
        }
        const bool quiet = audio.suspended || player_idle();
        const auto since_busy = std::chrono::nanoseconds(steady_ns() - audio.last_busy.load());
        if (!audio.joining && quiet && since_busy >= LINGER) {
            hold.unlock();
            const bool handed = hand_to_clock(true);
            if (handed) close_device(d);
            hold.lock();
            if (handed) return;
        }
        // A silence is looked at again as soon as it has lasted long enough,
        // so that the stream stops no later than it must.
        step = WATCH_STEP;
        if (!audio.joining && quiet && since_busy < LINGER)
            step =
                std::min(step, std::max(LINGER - since_busy, std::chrono::nanoseconds(std::chrono::milliseconds(1))));
    }
}

void run_device() {
    DeviceThread d;
    {
        std::lock_guard<std::mutex> hold(closer.lock);
        closer.stop = false;
        closer.device = 0;
    }
    closer.thread = std::thread(run_closer);
    std::unique_lock<std::mutex> hold(audio.lock);
    while (!audio.closing) {
        audio.device_wake.wait(hold, [] { return audio.closing || audio.opening; });
        if (audio.closing) break;
        audio.device_notes = false;
        hold.unlock();
        const bool opened = open_device(d);
        hold.lock();
        ++audio.counts.opens;
        if (!opened) {
            ++audio.counts.failed_opens;
            audio.opening = false;
            audio.first_open = false;
            audio.retry_at = SteadyClock::now() + RETRY;
            audio.clock_wake.notify_all();
            continue;
        }
        if (audio.said_silent && !d.had_sound) std::fprintf(stderr, "plinkvort: sound is back\n");
        audio.said_silent = false;
        d.had_sound = true;
        if (d.pulse_open && !audio.device_notes && player_idle()) {
            // Connected, with nothing to play yet (the open as the program
            // starts): the stream stays corked, the server's sink untouched.
            d.pulse_open = false;
            audio.opening = false;
            audio.first_open = false;
            audio.clock_wake.notify_all();
            continue;
        }
        audio.device_open = true;
        audio.joining = true;
        hold.unlock();
        start_device(d);
        hold.lock();
        watch_device(d, hold);
    }
    hold.unlock();
    hand_to_clock(false);
    close_device(d);
    disconnect_server(d);
    quit_subsystem(d);
    {
        std::lock_guard<std::mutex> stop(closer.lock);
        closer.stop = true;
    }
    closer.wake.notify_all();
    closer.thread.join();
    SDL_TLSCleanup();  // SDL keeps an error buffer for each thread that calls it
}

}  // namespace

void sdl_audio_open() {
    if (audio.open) return;
    audio.open = true;
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.closing = false;
        audio.suspended = false;
        audio.hushed = false;
        audio.driver = Driver::clock;
        audio.said_silent = false;
        audio.retry_at = SteadyClock::time_point{};
        audio.device_open = false;
        audio.opening = false;
        // Opened at once, so that a missing device is reported at the start;
        // it closes again soon if nothing plays.
        want_device();
        audio.first_open = true;
    }
    sound_set_wake_player(notes_queued);
    audio.clock_thread = std::thread(run_on_clock);
    audio.device_thread = std::thread(run_device);
}

void sdl_audio_close() {
    if (!audio.open) return;
    sound_stop();
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.closing = true;
    }
    audio.clock_wake.notify_all();
    audio.device_wake.notify_all();
    audio.ticked.notify_all();
    if (audio.device_thread.joinable()) audio.device_thread.join();
    if (audio.clock_thread.joinable()) audio.clock_thread.join();
    audio.open = false;
    sound_set_wake_player(nullptr);
}

void sdl_audio_suspend(bool suspended) {
    if (!audio.open) return;
    {
        std::lock_guard<std::mutex> speaker(audio.speaker_lock);
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.suspended = suspended;
        if (!suspended) {
            // Heard again from where it was cut: faded in, now if the device
            // is still open, or when it has opened again.
            if (audio.hushed && audio.voice_cut && audio.driver == Driver::device) {
                audio.fade_in_left = FADE_FRAMES;
                audio.voice_cut = false;
            }
            audio.hushed = false;
            if (!player_idle()) want_device();
        }
    }
    audio.clock_wake.notify_all();
    audio.device_wake.notify_all();
}

SdlAudioCounts sdl_audio_counts() {
    std::lock_guard<std::mutex> hold(audio.lock);
    SdlAudioCounts counts = audio.counts;
    counts.device_playing = audio.driver == Driver::device;
    return counts;
}

void sdl_audio_wait_for_player() {
    if (!audio.open) sdl_audio_open();
    std::unique_lock<std::mutex> hold(audio.lock);
    // A silent player with nothing to play has no tick to wait for.
    if (audio.driver == Driver::clock && player_idle()) return;
    std::uint64_t seen = audio.ticks;
    // Should no tick come (a device stalled), the device thread hands the
    // player to the clock meanwhile.
    audio.ticked.wait_for(hold, STALLED, [&] { return audio.ticks != seen || audio.closing; });
}
