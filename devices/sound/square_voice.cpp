#include "devices/sound/square_voice.h"
#include "devices/clock/clock_host.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "devices/sound/band_limited_step.h"

namespace {

constexpr std::int64_t STEP_REACH = STEP_HALF_WIDTH * UNITS_PER_SAMPLE;
constexpr std::int64_t RING_MASK = STEP_RING - 1;

// The small speaker: a one-pole high pass at 90 Hz and a Butterworth low pass
// at 5.5 kHz that takes the edge off the square wave.
constexpr double HIGH_PASS_HZ = 90.0;
constexpr double LOW_PASS_HZ = 5500.0;

struct FilterCoefficients {
    float hp;
    float b0, b1, b2, a1, a2;
};

FilterCoefficients make_coefficients() {
    FilterCoefficients c{};
    double rc = 1.0 / (2 * std::numbers::pi * HIGH_PASS_HZ);
    c.hp = static_cast<float>(rc / (rc + 1.0 / SAMPLE_RATE));
    double w = 2 * std::numbers::pi * LOW_PASS_HZ / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * std::sqrt(0.5));
    double a0 = 1 + alpha;
    c.b0 = static_cast<float>((1 - std::cos(w)) / 2 / a0);
    c.b1 = static_cast<float>((1 - std::cos(w)) / a0);
    c.b2 = c.b0;
    c.a1 = static_cast<float>(-2 * std::cos(w) / a0);
    c.a2 = static_cast<float>((1 - alpha) / a0);
    return c;
}

const FilterCoefficients FILTER = make_coefficients();

float filter_sample(SpeakerFilter& f, float x) {
    float hp = FILTER.hp * (f.hp_out + x - f.hp_in);
    f.hp_in = x;
    f.hp_out = hp;
    float y = FILTER.b0 * hp + f.lp1;
    f.lp1 = FILTER.b1 * hp - FILTER.a1 * y + f.lp2;
    f.lp2 = FILTER.b2 * hp - FILTER.a2 * y;
    return y;
}

// Once the speaker has settled, tiny filter values are set to zero, which
// keeps the arithmetic out of denormal numbers and lets silence be written
// without computing it.
void settle(SpeakerFilter& f) {
    for (float* v : {&f.hp_in, &f.hp_out, &f.lp1, &f.lp2})
        if (std::fabs(*v) < 1e-7f) *v = 0.0f;
}

bool settled(const SpeakerFilter& f) { return f.hp_in == 0 && f.hp_out == 0 && f.lp1 == 0 && f.lp2 == 0; }

std::int16_t to_pcm(float y) {
    long v = std::lrint(y * 32767.0f);
    return static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::int64_t half_length(std::int32_t divisor, bool high) {
    return (high ? (divisor + 1) / 2 : divisor / 2) * UNITS_PER_COUNT;
}

// Lays down a step of `height` at time `edge`: the naive jump is in the
// samples after the edge, the band-limited correction in those around it.
void add_step(SquareVoice& v, std::int64_t edge, float height) {
    std::int64_t first = floor_div(edge - STEP_REACH, UNITS_PER_SAMPLE) + 1;
    std::int64_t last = floor_div(edge + STEP_REACH - 1, UNITS_PER_SAMPLE);
    for (std::int64_t m = first; m <= last; ++m) {
        std::int64_t distance = m * UNITS_PER_SAMPLE - edge;
        float correction =
            band_limited_step(static_cast<double>(distance) / UNITS_PER_SAMPLE) - (distance >= 0 ? 1.0f : 0.0f);
        v.ring[m & RING_MASK] += height * correction;
    }
    v.busy_until = std::max(v.busy_until, last);
}

void set_level(SquareVoice& v, std::int64_t time, float level) {
    add_step(v, time, level - v.level);
    v.level = level;
}

void flip(SquareVoice& v) {
    v.high = !v.high;
    v.next_edge += half_length(v.divisor, v.high);
}

// Plays the wave's edges up to `time`. The level of a sample includes every
// edge at or before its time.
void edges_until(SquareVoice& v, std::int64_t time) {
    while (v.divisor != 0 && v.next_edge <= time) {
        set_level(v, v.next_edge, v.high ? -VOICE_LEVEL : VOICE_LEVEL);
        flip(v);
    }
}

// Jumps to `until` without rendering: the wave runs on unheard. A silent
// voice whose ring and filter were cleared by the last skip, with no step
// laid down since, has nothing to clear.
int skip(SquareVoice& v, std::int64_t until) {
    std::int64_t end = std::max(v.next_sample, floor_div(until - 1, UNITS_PER_SAMPLE) + 1);
    int count = static_cast<int>(end - v.next_sample);
    if (v.divisor == 0 && v.level == 0 && v.busy_until == v.next_sample && settled(v.filter)) {
        v.next_sample = end;
        v.busy_until = end;
        return count;
    }
    if (v.divisor != 0 && v.next_edge < until) {
        std::int64_t period = static_cast<std::int64_t>(v.divisor) * UNITS_PER_COUNT;
        v.next_edge += (until - v.next_edge) / period * period;
        while (v.next_edge < until) flip(v);
        v.level = v.high ? VOICE_LEVEL : -VOICE_LEVEL;
    }
    std::fill(std::begin(v.ring), std::end(v.ring), 0.0f);
    v.filter = SpeakerFilter{};
    v.next_sample = end;
    v.busy_until = end;
    return count;
}

}  // namespace

std::int32_t divisor_for(std::uint16_t frequency) {
    if (frequency == 0) return 0;
    return std::max<std::int32_t>(2, static_cast<std::int32_t>(TIMER_HZ / frequency));
}

void voice_reset(SquareVoice& voice) { voice = SquareVoice{}; }

void voice_set_divisor(SquareVoice& v, std::int64_t time, std::int32_t divisor) {
    edges_until(v, time);
    if (divisor == v.divisor) return;
    if (divisor == 0) {
        set_level(v, time, 0.0f);
    } else if (v.divisor == 0) {
        v.high = true;
        set_level(v, time, VOICE_LEVEL);
        v.next_edge = time + half_length(divisor, true);
    } else {
        std::int64_t remaining = v.next_edge - time;
        v.next_edge = time + remaining * half_length(divisor, v.high) / half_length(v.divisor, v.high);
    }
    v.divisor = divisor;
}

int voice_render(SquareVoice& v, std::int64_t until, std::int16_t* out) {
    if (!out) return skip(v, until);
    int count = 0;
    std::int64_t n = v.next_sample;
    if (v.divisor == 0 && v.level == 0 && settled(v.filter)) {
        // Silence: once every step has left the ring there is nothing to compute.
        for (; n * UNITS_PER_SAMPLE < until && n - STEP_HALF_WIDTH > v.busy_until; ++n) out[count++] = 0;
    }
    for (; n * UNITS_PER_SAMPLE < until; ++n) {
        edges_until(v, n * UNITS_PER_SAMPLE);
        v.ring[n & RING_MASK] += v.level;
        float& built = v.ring[(n - STEP_HALF_WIDTH) & RING_MASK];
        out[count++] = to_pcm(filter_sample(v.filter, built));
        built = 0.0f;
    }
    edges_until(v, until);
    v.next_sample = n;
    settle(v.filter);
    return count;
}
