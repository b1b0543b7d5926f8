#pragma once
#include <cstdint>

#include "devices/sdl/sound_owner.h"

struct pa_mainloop_api;

// The sound server (PulseAudio, or PipeWire through its PulseAudio server) as
// one of the sound owner's outputs: one playback stream, connected once and
// corked while the game is silent, so that neither the server's sink nor the
// owner's thread wakes meanwhile. Everything runs on the owner's main loop
// (`api`): connecting is begun and answered through it, nothing waits for
// the server, and the stream's requests for samples come through `fill`.
const SoundOutput* pulse_output(pa_mainloop_api* api, void (*fill)(std::int16_t* samples, int frames));
