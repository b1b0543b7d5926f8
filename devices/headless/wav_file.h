#pragma once
#include <cstdint>
#include <string>

#include "devices/headless/output_file.h"

// A 16-bit mono PCM WAV file written as the samples come, its sizes filled in
// when it is completed.
struct WavFile {
    OutputFile file;
    int sample_rate = 0;
    std::uint64_t samples = 0;

    bool open(const std::string& path, int rate, std::string& error);
    void write(const std::int16_t* data, int count);
    // Fills the sizes in and closes; put_in_place then moves the file onto its name.
    bool complete(std::string& error);
    bool put_in_place(std::string& error) { return file.put_in_place(error); }
    void discard() { file.discard(); }
};
