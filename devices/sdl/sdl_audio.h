#pragma once

#include <cstdint>

// The speaker on the sound server's stream (libpulse) or, without a server,
// on the SDL2 audio device: the device's callback runs the player and renders
// its samples, so tunes keep the device's own clock. The device plays only
// while something sounds (and a moment after; the server's stream is corked
// meanwhile, an SDL device closed): a sound server costs nothing while the
// game is silent. Whenever the device does not play (while
// it opens, when it is closed, when none can be opened or one stops calling
// back or loses its server) the player runs on the system clock instead,
// silently, so no wait can hang; a missing device is said once on stderr, and
// tried again with later notes.

// Initialises SDL's audio subsystem and starts the player. Does nothing when
// already open.
void sdl_audio_open();

// While the game is suspended (the window lost focus) the sound fades out and
// the device closes, or the silent player sleeps; either way queued notes wait
// and the speaker's clock stands still until the game carries on.
void sdl_audio_suspend(bool suspended);

// At program end: drops what is queued, silences the speaker, stops the player
// and closes the device and the audio subsystem.
void sdl_audio_close();

// For host_wait_for_player: returns once the player has had at least one more
// sound tick. Blocks on a condition, never spins. Opens the audio first if
// sdl_audio_open was never called.
void sdl_audio_wait_for_player();

// What the device has done since the program started, for measurements and
// tests.
struct SdlAudioCounts {
    std::uint64_t opens = 0;         // tries to open a device, failed ones included
    std::uint64_t failed_opens = 0;  // no device
    std::uint64_t joins = 0;         // an opened device started playing the speaker
    std::uint64_t faded_joins = 0;   // of those, joining a tone under way (the clock had timed it unheard)
    std::uint64_t closes = 0;        // a playing device handed the speaker back to the clock
    std::uint64_t losses = 0;        // of those, because it stopped or lost its server
    std::uint64_t gaps = 0;          // a playing device paused in its callbacks: the clock drove meanwhile
    bool device_playing = false;     // a device drives the speaker now
};
SdlAudioCounts sdl_audio_counts();
