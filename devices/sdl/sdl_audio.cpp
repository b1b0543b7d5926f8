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

#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// 512 frames at 48 kHz: about 11 ms a buffer, so a note is heard within about
// two buffers of play_music.
constexpr int FRAMES = 512;
// A device that has not called back for this long has stopped.
constexpr auto STALLED = std::chrono::seconds(1);
// How often the system clock runs the player when there is no device: about
// as often as a device would ask for a buffer, so a silent game still sleeps.
constexpr auto CLOCK_STEP = std::chrono::milliseconds(10);
constexpr std::int64_t UNITS_PER_SECOND = TIMER_HZ * UNITS_PER_COUNT;

struct SdlAudio {
    bool open = false;
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> on_clock{false};  // the system clock drives the player, not the device
    std::thread clock_thread;
    std::mutex lock;                 // guards ticks and closing
    std::condition_variable ticked;  // the player has had another tick
    std::condition_variable closed;  // wakes the clock thread to stop
    std::uint64_t ticks = 0;
    bool closing = false;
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

void run_on_clock() {
    SteadyClock::time_point start = SteadyClock::now();
    std::int64_t base = speaker_clock();
    std::unique_lock<std::mutex> hold(audio.lock);
    while (!audio.closing) {
        audio.closed.wait_for(hold, CLOCK_STEP, [] { return audio.closing; });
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

}  // namespace

void sdl_audio_open() {
    if (audio.open) return;
    audio.open = true;
    audio.closing = false;
    char why[256];
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
        run_on_clock_instead(why);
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
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.device == 0) {
        std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
        run_on_clock_instead(why);
        return;
    }
    SDL_PauseAudioDevice(audio.device, 0);
}

void sdl_audio_close() {
    if (!audio.open) return;
    sound_stop();
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.closing = true;
    }
    audio.closed.notify_all();
    audio.ticked.notify_all();
    if (audio.clock_thread.joinable()) audio.clock_thread.join();
    if (audio.device) SDL_CloseAudioDevice(audio.device);
    if (audio.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.device = 0;
    audio.subsystem = false;
    audio.on_clock = false;
    audio.open = false;
}

void sdl_audio_wait_for_player() {
    if (!audio.open) sdl_audio_open();
    std::unique_lock<std::mutex> hold(audio.lock);
    std::uint64_t seen = audio.ticks;
    bool moved = audio.ticked.wait_for(hold, STALLED, [&] { return audio.ticks != seen || audio.closing; });
    if (moved || audio.on_clock) return;
    hold.unlock();
    run_on_clock_instead("the audio device stopped playing");
}
