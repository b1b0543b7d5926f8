// The SDL audio device, fed from the sound owner's thread through SDL's
// queue of samples.
#include "devices/sdl/sdl_device.h"

#include <SDL.h>

#include <cstdio>

#include "devices/sdl/alsa_messages.h"
#include "devices/sound/speaker_units.h"

namespace {

// The queue is kept four buffers deep (43 ms), so that the device runs dry
// mid-tune only when the machine lets the sound thread run more than 33 ms
// late; the first note of a tune is heard at once, the queue being empty
// then, and a note queued while one plays within 43 ms.
constexpr int FRAMES = SDL_DEVICE_FRAMES;
constexpr int QUEUE_FRAMES = 4 * FRAMES;
// How often the queue is topped up while the device plays: 10 ms, a quarter
// of its depth.
constexpr std::int64_t SERVE_STEP = 10000000;

struct Device {
    void (*fill)(std::int16_t*, int) = nullptr;
    SDL_AudioDeviceID id = 0;
    bool subsystem = false;
    bool failed = false;
    bool verbose = false;
    char why[512] = "";
    std::int16_t samples[QUEUE_FRAMES];
};

Device device;

void quit_subsystem() {
    // The audio subsystem shut down, so that none of its threads (ALSA's
    // hot-plug watch) stays behind; the next open starts it again.
    if (device.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.subsystem = false;
}

bool open() {
    device.failed = false;
    device.why[0] = '\0';
    alsa_messages_hold();
    if (!device.subsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device.subsystem = true;
    if (device.subsystem) {
        SDL_AudioSpec want{};
        want.freq = SAMPLE_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = FRAMES;
        want.callback = nullptr;  // fed through SDL_QueueAudio
        SDL_AudioSpec have{};
        device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (device.id == 0) {
        device.failed = true;
        // What SDL and ALSA say is for the curious: the player is told that
        // there is no sound device.
        const char* alsa = alsa_first_message();
        if (device.verbose && *alsa)
            std::snprintf(device.why, sizeof device.why, "no sound device was found (%s; ALSA: %s)", SDL_GetError(),
                          alsa);
        else if (device.verbose)
            std::snprintf(device.why, sizeof device.why, "no sound device was found (%s)", SDL_GetError());
        quit_subsystem();
    }
    alsa_messages_release();
    return true;
}

OutputState state() {
    if (device.failed) return OutputState::failed;
    if (device.id != 0 && SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_STOPPED) return OutputState::lost;
    return OutputState::open;
}

void play() {
    if (device.id != 0) SDL_PauseAudioDevice(device.id, 0);
}

void pause() {}

// A device that was lost takes the subsystem with it, so that the next open
// finds the drivers afresh; otherwise the subsystem stays for the next open.
void close() {
    const bool lost = device.id != 0 && SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_STOPPED;
    if (device.id != 0) SDL_CloseAudioDevice(device.id);
    device.id = 0;
    if (lost) quit_subsystem();
}

std::int64_t serve(std::int64_t now) {
    if (device.id == 0) return now + SERVE_STEP;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device.id) / sizeof(std::int16_t));
    const int wanted = QUEUE_FRAMES - queued;
    // Only whole halves of a buffer: a device that has stopped taking
    // samples asks for none.
    if (wanted >= FRAMES / 2) {
        device.fill(device.samples, wanted);
        SDL_QueueAudio(device.id, device.samples, static_cast<Uint32>(wanted * sizeof(std::int16_t)));
    }
    return now + SERVE_STEP;
}

const char* why() { return device.why; }

const SoundOutput SDL_OUTPUT{"an SDL audio device", false, open, state, play, pause, close, serve, why, quit_subsystem};

}  // namespace

const SoundOutput* sdl_device_output(void (*fill)(std::int16_t* samples, int frames)) {
    device.fill = fill;
    return &SDL_OUTPUT;
}

void sdl_device_verbose(bool verbose) { device.verbose = verbose; }
