#pragma once
#include <cstdint>

#include "devices/sound/speaker_units.h"

// One square-wave voice, as the PC's timer channel 2 drives the speaker with
// divisor d: high for ceil(d/2) timer counts, low for floor(d/2). Every edge is
// laid down as a band-limited step (a windowed-sinc integral), so no harmonic
// above the Nyquist frequency folds back into the audible band; the result
// then goes through a gentle small-speaker filter.
//
// Times are in the speaker's units (1/48000 timer count); sample n lies at
// n * UNITS_PER_SAMPLE. The output runs STEP_HALF_WIDTH samples behind, the
// time each step needs to see its edge coming.

constexpr int STEP_RING = 64;         // power of two, more than 2 * STEP_HALF_WIDTH
constexpr float VOICE_LEVEL = 0.15f;  // of full scale, either side of rest: about -17 dBFS RMS

struct SpeakerFilter {
    float hp_in, hp_out;  // one-pole high pass: the small cone has no bass
    float lp1, lp2;       // biquad low pass, transposed direct form II
};

struct SquareVoice {
    std::int64_t next_sample;  // next sample whose level is laid down
    std::int32_t divisor;      // 0: silent
    bool high;                 // which half of the wave is sounding
    float level;               // the wave's level now (0 when silent)
    std::int64_t next_edge;    // time of the next edge, when sounding
    std::int64_t busy_until;   // last sample any step reaches
    float ring[STEP_RING];     // samples being built, indexed by sample & (STEP_RING - 1)
    SpeakerFilter filter;
};

void voice_reset(SquareVoice& voice);

// From `time` on, sound divisor d (0: fall silent). The wave keeps its phase:
// the half-cycle under way is stretched or shrunk in proportion, so changing
// pitch makes no click, and the same divisor simply continues the wave.
void voice_set_divisor(SquareVoice& voice, std::int64_t time, std::int32_t divisor);

// Renders every sample before `until` into `out` and returns how many. With
// `out` null the samples are skipped unrendered.
int voice_render(SquareVoice& voice, std::int64_t until, std::int16_t* out);

// Divisor of timer channel 2 for a tone of `frequency` Hz.
std::int32_t divisor_for(std::uint16_t frequency);
