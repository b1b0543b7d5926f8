#include "devices/sound/band_limited_step.h"

#include <array>
#include <cmath>
#include <numbers>

#include "devices/sound/speaker_units.h"

namespace {

constexpr double CUTOFF = 0.4;       // of the sample rate
constexpr double KAISER_BETA = 9.0;  // stop band about 90 dB down
constexpr int OVERSAMPLE = 128;      // table points per sample
constexpr int POINTS = 2 * STEP_HALF_WIDTH * OVERSAMPLE + 1;

double bessel_i0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The windowed-sinc impulse response at `u` samples from its centre.
double kernel(double u) {
    double r = u / STEP_HALF_WIDTH;
    if (r <= -1 || r >= 1) return 0;
    double a = 2 * std::numbers::pi * CUTOFF * u;
    double sinc = a == 0 ? 1 : std::sin(a) / a;
    return sinc * bessel_i0(KAISER_BETA * std::sqrt(1 - r * r));
}

// The running integral of the kernel, normalised to end at 1.
std::array<float, POINTS> build_table() {
    constexpr int SUBSTEPS = 8;
    constexpr double H = 1.0 / (OVERSAMPLE * SUBSTEPS);
    std::array<double, POINTS> sum{};
    double total = 0;
    for (int i = 1; i < POINTS; ++i) {
        double u0 = -STEP_HALF_WIDTH + static_cast<double>(i - 1) / OVERSAMPLE;
        for (int s = 0; s < SUBSTEPS; ++s) {  // Simpson's rule on each substep
            double a = u0 + s * H;
            total += H / 6 * (kernel(a) + 4 * kernel(a + H / 2) + kernel(a + H));
        }
        sum[i] = total;
    }
    std::array<float, POINTS> table{};
    for (int i = 0; i < POINTS; ++i) table[i] = static_cast<float>(sum[i] / total);
    table[POINTS - 1] = 1.0f;
    return table;
}

const std::array<float, POINTS> STEP_TABLE = build_table();

}  // namespace

float band_limited_step(double x) {
    double pos = (x + STEP_HALF_WIDTH) * OVERSAMPLE;
    if (pos <= 0) return 0.0f;
    if (pos >= POINTS - 1) return 1.0f;
    int i = static_cast<int>(pos);
    float frac = static_cast<float>(pos - i);
    return STEP_TABLE[i] + frac * (STEP_TABLE[i + 1] - STEP_TABLE[i]);
}
