#include "devices/sdl/sdl_audio.h"
#include "devices/clock/clock_host.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "devices/sdl/alsa_messages.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// 512 frames at 48 kHz: about 11 ms a buffer, so a note is heard within about
// two buffers of play_music.
constexpr int FRAMES = 512;
// A device that has not called back for this long has stopped.
constexpr auto STALLED = std::chrono::seconds(1);
// How often the system clock runs the player when there is no device and a
// tune is playing: about as often as a device would ask for a buffer. With
// nothing queued or sounding the player sleeps until play_music wakes it.
constexpr auto CLOCK_STEP = std::chrono::milliseconds(10);
constexpr std::int64_t UNITS_PER_SECOND = TIMER_HZ * UNITS_PER_COUNT;

struct SdlAudio {
    bool open = false;
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> on_clock{false};  // the system clock drives the player, not the device
    std::thread clock_thread;
    std::mutex lock;                 // guards what follows
    std::condition_variable ticked;  // the player has had another tick
    std::condition_variable wake;    // for the clock thread: notes, suspension over, closing
    std::uint64_t ticks = 0;
    bool closing = false;
    bool notes_queued = false;  // play_music queued notes since the clock thread last looked
    bool suspended = false;
};

SdlAudio audio;

void publish_ticks() {
    std::uint64_t ticks = speaker_tick_count();
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        if (ticks == audio.ticks) return;
        audio.ticks = ticks;
    }
    audio.ticked.notify_all();
}

void SDLCALL fill_buffer(void*, Uint8* stream, int bytes) {
    if (audio.on_clock.load()) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    speaker_render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
    publish_ticks();
}

std::int64_t units_since(SteadyClock::time_point start) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count();
    return us / 1000000 * UNITS_PER_SECOND + us % 1000000 * UNITS_PER_SECOND / 1000000;
}

bool player_idle() {
    NoteQueueView queue = note_queue_view();
    return !queue.sounding && queue.count == 0;
}

void notes_queued() {
    if (!audio.on_clock.load()) return;
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.notes_queued = true;
    }
    audio.wake.notify_all();
}

// The player on the system clock. While it sleeps (nothing to play, or the
// game suspended) the speaker's clock stands still, and it carries on from
// where it stood, so a note queued after a long silence starts within a sound
// tick, as it would on a device.
void run_on_clock() {
    std::unique_lock<std::mutex> hold(audio.lock);
    SteadyClock::time_point start = SteadyClock::now();
    std::int64_t base = speaker_clock();
    while (!audio.closing) {
        if (audio.suspended || (!audio.notes_queued && player_idle())) {
            audio.wake.wait(
                hold, [] { return audio.closing || (!audio.suspended && (audio.notes_queued || !player_idle())); });
            audio.notes_queued = false;
            start = SteadyClock::now();
            base = speaker_clock();
            continue;
        }
        audio.notes_queued = false;
        audio.wake.wait_for(hold, CLOCK_STEP, [] { return audio.closing || audio.suspended; });
        if (audio.closing) break;
        hold.unlock();
        speaker_run(base + units_since(start), nullptr, 0);
        publish_ticks();
        hold.lock();
    }
}

void run_on_clock_instead(const char* why) {
    std::fprintf(stderr, "plinkvort: %s; the game plays on in silence, its music timed by the system clock\n", why);
    if (audio.device) SDL_LockAudioDevice(audio.device);
    audio.on_clock = true;
    if (audio.device) SDL_UnlockAudioDevice(audio.device);
    audio.clock_thread = std::thread(run_on_clock);
}

// No device opened: the audio subsystem is shut down again, so that none of
// its threads (ALSA's hot-plug watch) stays behind, and the player runs on the
// system clock. ALSA's first complaint, if any, names the reason.
void play_in_silence() {
    char why[512];
    const char* alsa = alsa_first_message();
    if (*alsa)
        std::snprintf(why, sizeof why, "no sound (%s; ALSA: %s)", SDL_GetError(), alsa);
    else
        std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
    if (audio.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.subsystem = false;
    alsa_messages_release();
    run_on_clock_instead(why);
}

}  // namespace

void sdl_audio_open() {
    if (audio.open) return;
    audio.open = true;
    audio.closing = false;
    audio.suspended = false;
    sound_set_wake_player(notes_queued);
    alsa_messages_hold();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        play_in_silence();
        return;
    }
    audio.subsystem = true;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = FRAMES;
    want.callback = fill_buffer;
    SDL_AudioSpec have{};
    // The reason a device would not open is among the messages from here on.
    alsa_messages_hold();
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.device == 0) {
        play_in_silence();
        return;
    }
    alsa_messages_release();
    SDL_PauseAudioDevice(audio.device, 0);
}

void sdl_audio_close() {
    if (!audio.open) return;
    sound_stop();
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.closing = true;
    }
    audio.wake.notify_all();
    audio.ticked.notify_all();
    if (audio.clock_thread.joinable()) audio.clock_thread.join();
    if (audio.device) SDL_CloseAudioDevice(audio.device);
    if (audio.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.device = 0;
    audio.subsystem = false;
    audio.on_clock = false;
    audio.open = false;
    sound_set_wake_player(nullptr);
}

void sdl_audio_suspend(bool suspended) {
    if (!audio.open) return;
    if (audio.device && !audio.on_clock.load()) SDL_PauseAudioDevice(audio.device, suspended ? 1 : 0);
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.suspended = suspended;
    }
    audio.wake.notify_all();
}

void sdl_audio_wait_for_player() {
    if (!audio.open) sdl_audio_open();
    // A silent player with nothing to play has no tick to wait for.
    if (audio.on_clock.load() && player_idle()) return;
    std::unique_lock<std::mutex> hold(audio.lock);
    std::uint64_t seen = audio.ticks;
    bool moved = audio.ticked.wait_for(hold, STALLED, [&] { return audio.ticks != seen || audio.closing; });
    if (moved || audio.on_clock) return;
    hold.unlock();
    run_on_clock_instead("the audio device stopped playing");
}
