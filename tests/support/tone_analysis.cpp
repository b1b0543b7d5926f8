/*
 * Turns speaker samples into edge times, edge times into tunes, and a tune into notes with pitch,
 * start and end; a separate spectrum check weighs stray components against the fundamental. The
 * usual path is find_edges, then split_at_silences, then measure_notes on one run. Times stay in
 * fractional samples throughout, and the sample rate comes in only where a frequency is needed.
 * The functions share no state.
 */
#include "tests/support/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double EDGE_THRESHOLD = 0.025;  // of full scale per sample; a full edge peaks near 0.12

// The tolerance is relative to the target: 0.03 accepts 485 to 515 for a target of 500.
bool near(double value, double target, double tolerance) { return std::fabs(value / target - 1) <= tolerance; }

// In-place radix-2 transform; the size must be a power of two. The first loop puts the elements in
// bit-reversed order (of 8, element 1 swaps with 4), which lets the second combine neighbouring
// blocks of doubling length without a second array.
void fft(std::vector<std::complex<double>>& a) {
    std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

// For 440 Hz the divisor 2711.77 is cut to 2711, which gives about 440.125 Hz.
double speaker_hz(double f) { return 1193180.0 / std::floor(1193180.0 / f); }

std::vector<double> find_edges(const std::vector<std::int16_t>& s) {
    std::vector<double> edges;
    auto slope = [&](std::size_t n) { return std::fabs((s[n] - s[n - 1]) / 32768.0); };
    // The slopes either side of n read samples n - 2 to n + 1, hence both bounds.
    for (std::size_t n = 2; n + 1 < s.size(); ++n) {
        double a = slope(n - 1), b = slope(n), c = slope(n + 1);
        // Of two equal neighbouring slopes only the later passes, so a flat peak gives one edge.
        // Passing also means b >= a and b > c, which keeps the divisor below from being zero.
        if (b < EDGE_THRESHOLD || b < a || b <= c) continue;
        // Slopes 0.08, 0.12, 0.04 give -0.17: the peak leans towards the larger neighbour. The
        // further half sample is there because slope n lies between samples n - 1 and n.
        double offset = 0.5 * (a - c) / (a - 2 * b + c);
        edges.push_back(static_cast<double>(n) - 0.5 + offset);
    }
    return edges;
}

std::vector<std::vector<double>> split_at_silences(const std::vector<double>& edges, double gap) {
    std::vector<std::vector<double>> runs;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i == 0 || edges[i] - edges[i - 1] > gap) runs.emplace_back();
        runs.back().push_back(edges[i]);
    }
    return runs;
}

// Works in passes: give each half cycle to a note, take doubtful halves away at the changes,
// measure pitch over what remains, then place the changes. Neighbouring expected pitches must
// differ, or placing a change inside a half would divide by zero.
bool measure_notes(const std::vector<double>& e, const std::vector<double>& expected, double rate,
                   std::vector<MeasuredNote>& notes, std::string& why) {
    std::size_t count = expected.size();
    if (e.size() < 3 || count == 0) return why = "too few edges", false;
    // Half cycles i (edge i to edge i + 1), all but the last, which the stop cuts short.
    std::size_t halves = e.size() - 2;
    std::vector<int> owner(halves, -1);  // note index, or -1 for a shared half
    std::size_t j = 0;
    bool after_stray = false;  // the last half cycle fitted no note
    for (std::size_t i = 0; i < halves; ++i) {
        // A half cycle of 50 samples at a rate of 48000 is 480 Hz.
        double f = rate / (2 * (e[i + 1] - e[i]));
        bool stray = false;
        // The next note is tried before the current one. After a stray half only the next note
        // will do, so a stray is accepted just where one note gives way to another.
        if (j + 1 < count && near(f, expected[j + 1], 0.03))
            owner[i] = static_cast<int>(++j);
        else if (near(f, expected[j], 0.03) && !after_stray)
            owner[i] = static_cast<int>(j);
        else
            stray = true;
        if (stray && (after_stray || i == 0))
            return why = "a half cycle fits no note near sample " + std::to_string(e[i]), false;
        after_stray = stray;
    }
    if (after_stray) return why = "the last half cycle fits no note", false;
    if (j + 1 != count) return why = "found " + std::to_string(j + 1) + " notes", false;
    notes.assign(count, MeasuredNote{0, 0, 0});
    // A first index equal to `halves` marks a note that owns no half cycle.
    std::vector<std::size_t> first(count, halves), last(count, 0);
    for (std::size_t i = 0; i < halves; ++i) {
        if (owner[i] < 0) continue;
        auto n = static_cast<std::size_t>(owner[i]);
        first[n] = std::min(first[n], i);
        last[n] = std::max(last[n], i);
    }
    // A half cycle the change fell into may still lie within 3 % of a note; it
    // is shared when it strays from the note's own half cycles.
    auto strays = [&](std::size_t i, std::size_t n) {
        std::vector<double> lengths;
        for (std::size_t k = first[n]; k <= last[n]; ++k) lengths.push_back(e[k + 1] - e[k]);
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        // Against a median of 50 samples, 50.2 belongs to the note and 50.3 strays.
        return !near(e[i + 1] - e[i], lengths[lengths.size() / 2], 0.005);
    };
    for (std::size_t n = 0; n + 1 < count; ++n) {
        // Leaves the pair alone when a note is empty or a shared half already lies between them;
        // otherwise at most one half is given up, and only by a note with three or more.
        if (first[n] == halves || first[n + 1] == halves || first[n + 1] != last[n] + 1) continue;
        if (last[n] - first[n] >= 2 && strays(last[n], n))
            --last[n];
        else if (last[n + 1] - first[n + 1] >= 2 && strays(first[n + 1], n + 1))
            ++first[n + 1];
    }
    for (std::size_t n = 0; n < count; ++n) {
        if (first[n] == halves) return why = "note " + std::to_string(n) + " has no whole half cycle", false;
        double span = e[last[n] + 1] - e[first[n]];
        // The pitch is averaged over the note's whole run: 4 halves spanning 200 samples at 48000
        // give 480 Hz.
        notes[n].frequency = rate * static_cast<double>(last[n] - first[n] + 1) / (2 * span);
    }
    notes.front().start = e.front();
    notes.back().end = e.back();
    for (std::size_t n = 0; n + 1 < count; ++n) {
        double change = e[first[n + 1]];
        std::size_t shared = first[n + 1] - 1;
        if (shared > last[n]) {
            // The change fell inside this half: a part at the old pace, the rest at the new.
            double h_old = rate / (2 * notes[n].frequency), h_new = rate / (2 * notes[n + 1].frequency);
            double length = e[shared + 1] - e[shared];
            // Solves a / h_old + (length - a) / h_new = 1, the two parts making up one half cycle.
            // With halves of 50 and 40 and a shared length of 45, a is 25: 25/50 + 20/40 = 1.
            double a = (1 - length / h_new) / (1 / h_old - 1 / h_new);
            change = e[shared] + std::clamp(a, 0.0, length);
        }
        notes[n].end = change;
        notes[n + 1].start = change;
    }
    return true;
}

// The caller must keep `from + count` within the samples.
double alias_floor_db(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, double f0, double rate) {
    std::vector<std::complex<double>> a(count);
    for (std::size_t i = 0; i < count; ++i) {
        double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        // A four-term Blackman-Harris window: its very low side lobes keep strong harmonics from
        // leaking into bins counted as stray.
        double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = s[from + i] / 32768.0 * w;
    }
    fft(a);
    double bin_hz = rate / static_cast<double>(count);
    constexpr double GUARD = 6;  // bins either side of a harmonic: the window's main lobe and more
    double fundamental = 0, strongest = 0;
    // The input is real, so the upper half of the spectrum mirrors the lower and is left out.
    for (std::size_t k = 1; k < count / 2; ++k) {
        double p = std::norm(a[k]);
        double f = static_cast<double>(k) * bin_hz;
        double harmonic = std::round(f / f0);
        if (harmonic >= 1 && std::fabs(f - harmonic * f0) <= GUARD * bin_hz) {
            if (harmonic == 1) fundamental = std::max(fundamental, p);
            continue;
        }
        if (f <= GUARD * bin_hz) continue;  // what is left of the direct current
        strongest = std::max(strongest, p);
    }
    // The values are powers, hence 10 and not 20; the tiny minimum avoids dividing by zero when
    // nothing stray is found.
    return 10 * std::log10(fundamental / std::max(strongest, 1e-300));
}
