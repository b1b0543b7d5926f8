#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Measuring what the speaker played, from its samples alone.

// The pitch the PC speaker gives for a note of f Hz: its timer divides 1,193,180 Hz by a whole number.
double speaker_hz(double f);

// Times of the square wave's edges, in samples: the peaks of the difference
// from one sample to the next, placed between samples by a parabola.
std::vector<double> find_edges(const std::vector<std::int16_t>& samples);

// The edges cut into tunes wherever the speaker stays still longer than `gap` samples.
std::vector<std::vector<double>> split_at_silences(const std::vector<double>& edges, double gap);

struct MeasuredNote {
    double frequency;   // Hz
    double start, end;  // samples
};

// Measures the notes of one tune's edges, given the frequencies it should play
// in order (neighbours of the same pitch merged: they sound as one). Each half
// cycle belongs to the note it matches within 3 %; the half cycle a note
// change falls into is shared, and the change is placed where the phase of the
// old and the new wave meet. False, with a reason, when the edges do not fit.
bool measure_notes(const std::vector<double>& edges, const std::vector<double>& expected_hz, double rate,
                   std::vector<MeasuredNote>& notes, std::string& why);

// How far (dB) the strongest component that is not a harmonic of f0 lies
// below the fundamental, over `count` samples (a power of two) from `from`.
double alias_floor_db(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double f0,
                      double rate);
