#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a 16-bit mono PCM WAV file as the headless runner writes it; false
// with a reason when the file or its header is not that.
bool read_wav(const std::string& path, std::vector<std::int16_t>& samples, int& sample_rate, std::string& error);
