#pragma once

#include <chrono>
#include <cstdint>

#include "devices/sdl/sound_owner.h"

// The speaker in the window: one sound thread owns it and whatever plays it
// (the sound server's stream, or an SDL device where there is no server),
// as sound_owner.h decides; the game thread only queues notes, asks for a
// pause and waits for the player's ticks, never for long. A missing,
// stopped or silent device is said once on stderr, and the game plays on.

// Starts the sound thread, which connects to the sound server at once (so
// that a missing device is said at the start) and keeps its stream corked
// until notes come. Does nothing when already open.
void sdl_audio_open();

// With `verbose`, what SDL's and ALSA's drivers say of a missing device is
// said too.
void sdl_audio_set_verbose(bool verbose);

// While the game is suspended (the window lost focus) the sound fades out and
// the output is let go; queued notes wait and the speaker's clock stands
// still until the game carries on.
void sdl_audio_suspend(bool suspended);

// At program end: drops what is queued, silences the speaker and ends the
// sound thread. False when the thread did not end within `wait` (a driver
// holding it): the program must then end without waiting for it. A program
// ends within half a second so; a test, which opens the sound again, waits
// as long as the thread takes.
bool sdl_audio_close(std::chrono::milliseconds wait = std::chrono::milliseconds(500));

// For host_wait_for_player: returns once the player has had at least one more
// sound tick, or after a moment without one; never spins. Opens the audio
// first if sdl_audio_open was never called. Should the sound thread stop
// answering altogether, the player runs on the system clock here instead.
void sdl_audio_wait_for_player();

// What the sound thread has done since the program started, for
// measurements and tests.
SoundCounts sdl_audio_counts();
