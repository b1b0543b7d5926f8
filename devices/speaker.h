#pragma once
#include <cstdint>

#include "devices/clock.h"

// The PC speaker: the player stepping the note queue once per sound tick, and
// the tones rendered as 16-bit mono samples at 48 kHz.
//
// The speaker keeps its own clock, counted in units of 1/48000 timer count, so
// that a sample (TIMER_HZ units) and a sound tick (2048 timer counts) are both
// whole numbers of units and tunes keep their exact length however the time is
// cut into pieces. The clock starts at 0 with sound_reset. Only one thread at a
// time may drive it (the audio callback, or the headless host).

constexpr int SAMPLE_RATE = 48000;
constexpr std::int64_t UNITS_PER_COUNT = SAMPLE_RATE;
constexpr std::int64_t UNITS_PER_SAMPLE = TIMER_HZ;
constexpr std::int64_t COUNTS_PER_SOUND_TICK = 2048;
constexpr std::int64_t UNITS_PER_SOUND_TICK = COUNTS_PER_SOUND_TICK * UNITS_PER_COUNT;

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

// Sample count at which the clock stands: samples rendered (or skipped) so far.
std::int64_t speaker_samples();
