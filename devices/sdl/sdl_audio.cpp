// The window's sound: one thread owns the speaker and what plays it.
//
// Who may touch what:
//  - The game thread queues notes (play_music, under the note queue's own
//    lock) and posts mail: notes came, suspend or go on, close. It waits in
//    the mailbox for the speaker's next tick, TICK_WAIT at most at a time. It
//    never touches the speaker, libpulse or SDL's audio.
//  - The sound thread takes the mail, gives the sound owner (sound_owner.h)
//    its turn, and sleeps in its libpulse main loop (the server's socket, and
//    a pipe the mail wakes) until the owner's next moment, a request of the
//    server's stream or new mail. It alone runs the speaker, libpulse and
//    SDL's audio.
//  - The mailbox's lock guards the mail, the ticks and the counts, and is
//    held only to read or write them: never while calling out, never while
//    the other thread waits for something else.
//  - In this order: the mail is written, then the sound thread woken; the
//    ticks and counts are written, then the game thread woken. Preparing the
//    main loop empties its wake-up pipe, so the sound thread looks at the
//    mail again once prepared and wakes its own poll for any that came.
//  - Should the sound thread stop answering (a driver holding it inside a
//    call), the game does not wait for it: after STUCK without a tick while
//    notes wait, the game thread takes the speaker from the owner for good
//    (sound_owner_abandon) and runs it itself, silently. Closing waits for
//    the sound thread half a second at most, and leaves it behind if it is
//    held: the program then ends without it.
#include "devices/sdl/sdl_audio.h"

#include <SDL.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "devices/sdl/pulse_audio.h"
#include "devices/sdl/sdl_device.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest the game waits for a tick at a time.
constexpr auto TICK_WAIT = std::chrono::milliseconds(250);
// No tick for this long while notes wait and the game goes on: the sound
// thread is held somewhere and the game runs the player itself.
constexpr std::int64_t STUCK = 3000000000;
// While the game runs the player itself, it sleeps this long between steps.
constexpr auto ALONE_STEP = std::chrono::milliseconds(2);

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

struct Mailbox {
    std::mutex lock;
    std::condition_variable changed;  // a tick, the sound thread ended
    pa_mainloop* loop = nullptr;      // the sound thread's, to wake it
    // From the game.
    bool notes = false;
    bool suspended = false;
    bool closing = false;
    // From the sound thread.
    std::uint64_t ticks = 0;
    std::int64_t last_progress = 0;  // steady ns: a tick, or notes queued
    SoundCounts counts;
    bool ended = false;
};

Mailbox mail;
std::thread sound_thread;
bool audio_open = false;  // the game thread's
bool verbose = false;

// Wakes the sound thread's main loop. Mailbox's lock held.
void wake_sound_thread() {
    if (mail.loop) pa_mainloop_wakeup(mail.loop);
}

void notes_queued() {
    std::lock_guard<std::mutex> hold(mail.lock);
    mail.notes = true;
    mail.last_progress = std::max(mail.last_progress, steady_ns());
    wake_sound_thread();
}

bool nothing_to_play() {
    const NoteQueueView queue = note_queue_view();
    return !queue.sounding && queue.count == 0;
}

void tell_player(const char* line) {
    if (std::strcmp(line, "sound is back") == 0)
        std::fprintf(stderr, "plinkvort: sound is back\n");
    else
        std::fprintf(stderr, "plinkvort: %s; the game plays on in silence\n", line);
}

void fill(std::int16_t* samples, int frames) { sound_owner_fill(samples, frames, steady_ns()); }

// The sound server's stream is tried first unless SDL_AUDIODRIVER names
// another of SDL's drivers (the disk driver's recordings, the dummy driver).
bool server_wanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0;
}

void publish() {
    const std::uint64_t ticks = speaker_tick_count();
    const SoundCounts counts = sound_owner_counts();
    bool ticked = false;
    {
        std::lock_guard<std::mutex> hold(mail.lock);
        mail.counts = counts;
        if (ticks != mail.ticks) {
            mail.ticks = ticks;
            mail.last_progress = steady_ns();
            ticked = true;
        }
    }
    if (ticked) mail.changed.notify_all();
}

void run_sound_thread(pa_mainloop* loop) {
    const SoundOutput* outputs[2];
    int count = 0;
    if (server_wanted()) outputs[count++] = pulse_output(pa_mainloop_get_api(loop), fill);
    sdl_device_verbose(verbose);
    outputs[count++] = sdl_device_output(fill);
    // Opened at once, so that a missing device is said at the start; a
    // server's stream stays corked until notes come.
    sound_owner_start(outputs, count, steady_ns(), true, tell_player);
    while (!sound_owner_abandoned()) {
        bool notes = false, suspended = false;
        {
            std::lock_guard<std::mutex> hold(mail.lock);
            if (mail.closing) break;
            notes = mail.notes;
            suspended = mail.suspended;
            mail.notes = false;
        }
        if (notes) sound_owner_notes();
        sound_owner_suspend(suspended);
        const std::int64_t now = steady_ns();
        const std::int64_t next = sound_owner_turn(now);
        publish();
        const int timeout_us =
            next == OWNER_FOREVER ? -1 : static_cast<int>(std::clamp<std::int64_t>((next - now) / 1000, 0, 1000000));
        if (pa_mainloop_prepare(loop, timeout_us) < 0) break;
        // Preparing empties the loop's wake-up pipe, so mail posted since it
        // was taken above would not wake the poll: such mail wakes it here,
        // where a wake-up stays until the poll has seen it.
        {
            std::lock_guard<std::mutex> hold(mail.lock);
            if (mail.closing || mail.notes || mail.suspended != suspended) pa_mainloop_wakeup(loop);
        }
        if (pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) break;
        publish();
    }
    sound_owner_stop();
    {
        std::lock_guard<std::mutex> hold(mail.lock);
        mail.loop = nullptr;
    }
    pa_mainloop_free(loop);
    SDL_TLSCleanup();  // SDL keeps an error buffer for each thread that calls it
    {
        std::lock_guard<std::mutex> hold(mail.lock);
        mail.ended = true;
    }
    mail.changed.notify_all();
}

}  // namespace

void sdl_audio_set_verbose(bool on) { verbose = on; }

void sdl_audio_open() {
    if (audio_open) return;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) {
        std::fprintf(stderr, "plinkvort: cannot start the sound; the game plays on in silence\n");
        sound_owner_abandon();
        audio_open = true;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(mail.lock);
        mail.loop = loop;
        mail.notes = false;
        mail.suspended = false;
        mail.closing = false;
        mail.ended = false;
        mail.ticks = speaker_tick_count();
        mail.last_progress = steady_ns();
        mail.counts = SoundCounts{};
    }
    audio_open = true;
    sound_set_wake_player(notes_queued);
    sound_thread = std::thread(run_sound_thread, loop);
}

bool sdl_audio_close(std::chrono::milliseconds wait) {
    if (!audio_open) return true;
    sound_stop();
    sound_set_wake_player(nullptr);
    audio_open = false;
    if (!sound_thread.joinable()) return true;
    std::unique_lock<std::mutex> hold(mail.lock);
    mail.closing = true;
    wake_sound_thread();
    const bool ended = mail.changed.wait_for(hold, wait, [] { return mail.ended; });
    hold.unlock();
    if (ended) {
        sound_thread.join();
        return true;
    }
    sound_thread.detach();
    return false;
}

void sdl_audio_suspend(bool suspended) {
    if (!audio_open) return;
    std::lock_guard<std::mutex> hold(mail.lock);
    mail.suspended = suspended;
    if (!suspended) mail.last_progress = std::max(mail.last_progress, steady_ns());
    wake_sound_thread();
}

SoundCounts sdl_audio_counts() {
    std::lock_guard<std::mutex> hold(mail.lock);
    return mail.counts;
}

void sdl_audio_wait_for_player() {
    if (!audio_open) sdl_audio_open();
    // A player with nothing to play has no tick to wait for.
    if (nothing_to_play()) return;
    if (sound_owner_abandoned()) {
        std::this_thread::sleep_for(ALONE_STEP);
        sound_owner_run_alone(steady_ns());
        return;
    }
    std::unique_lock<std::mutex> hold(mail.lock);
    const std::uint64_t seen = mail.ticks;
    if (mail.changed.wait_for(hold, TICK_WAIT, [&] { return mail.ticks != seen || mail.ended; })) return;
    const bool stuck = !mail.suspended && steady_ns() - mail.last_progress >= STUCK;
    hold.unlock();
    if (!stuck) return;
    std::fprintf(stderr, "plinkvort: the sound stopped answering; the game plays on in silence\n");
    sound_owner_abandon();
}
