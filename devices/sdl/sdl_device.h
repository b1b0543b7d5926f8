#pragma once
#include <cstdint>

#include "devices/sdl/sound_owner.h"

// An SDL2 audio device as one of the sound owner's outputs, for where there
// is no sound server (ALSA's devices) or where SDL_AUDIODRIVER names one of
// SDL's drivers (the disk driver's recordings, the dummy driver). The owner
// feeds it: at each of its turns the device's queue is topped up to four
// buffers, through `fill`, so that SDL's own thread never runs the
// speaker. SDL keeps an open device streaming, silence or not, so the owner
// closes it in silence. Opening and closing may wait for SDL's drivers: they
// are made on the owner's thread, which the game never waits on for long.

// A buffer of the device, what SDL plays at a time: 512 frames at 48 kHz,
// about 11 ms. Where the queue runs dry SDL plays silence to the end of the
// buffer under way.
constexpr int SDL_DEVICE_FRAMES = 512;

const SoundOutput* sdl_device_output(void (*fill)(std::int16_t* samples, int frames));

// With `verbose`, why no device could be opened is said in SDL's and ALSA's
// own words.
void sdl_device_verbose(bool verbose);
