#pragma once
#include <cstdint>

#include "devices/sound/speaker_units.h"

// The PC speaker: the player stepping the note queue once per sound tick, and
// the tones rendered as 16-bit mono samples at 48 kHz.
// Its clock (in the units of speaker_units.h) starts at 0 with sound_reset.
// Only one thread at a time may drive it (the window's sound thread, or the headless
// host).

// Silent, clock at 0 (called by sound_reset).
void speaker_reset();

// Runs the speaker's clock on to `until`, at most far enough to render
// `capacity` samples into `out`: the player ticks at every sound tick up to
// and including the new clock, and the samples before it are rendered.
// Returns the number of samples written. With `out` null nothing is rendered
// and only the player runs (no one is listening).
int speaker_run(std::int64_t until, std::int16_t* out, int capacity);

// Renders exactly `frames` samples, running the player on the way.
void speaker_render(std::int16_t* out, int frames);

std::int64_t speaker_clock();        // units
std::uint64_t speaker_tick_count();  // sound ticks the player has had
