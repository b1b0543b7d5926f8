#pragma once
#include <cstdint>

#include "devices/clock/clock_host.h"

// The speaker's units of time and sound, shared by the player and the synthesis.
//
// The speaker keeps its own clock, counted in units of 1/48000 timer count, so
// that a sample (TIMER_HZ units) and a sound tick (2048 timer counts) are both
// whole numbers of units and tunes keep their exact length however the time is
// cut into pieces.

constexpr int SAMPLE_RATE = 48000;
constexpr std::int64_t UNITS_PER_COUNT = SAMPLE_RATE;
constexpr std::int64_t UNITS_PER_SAMPLE = TIMER_HZ;
constexpr std::int64_t COUNTS_PER_SOUND_TICK = 2048;
constexpr std::int64_t UNITS_PER_SOUND_TICK = COUNTS_PER_SOUND_TICK * UNITS_PER_COUNT;

// A band-limited step reaches this many samples either side of its edge.
constexpr int STEP_HALF_WIDTH = 16;
