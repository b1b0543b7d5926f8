/*
 * Loads the whole file, checks its fixed 44-byte header field by field and decodes the samples
 * after it. `samples` is changed only once every check has passed, whereas `sample_rate` is set
 * before the last two.
 */
#include "tests/support/wav_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Little-endian whatever the machine: 44 AC 00 00 (hex) is 44100. The top byte is widened first so
// that its shift stays unsigned.
std::uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool read_wav(const std::string& path, std::vector<std::int16_t>& samples, int& sample_rate, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return error = "cannot read " + path, false;
    // Must come before the header is read, since the offsets below reach byte 43.
    if (bytes.size() < 44) return error = "shorter than a WAV header", false;
    const unsigned char* h = bytes.data();
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVEfmt ", 8) != 0 || std::memcmp(h + 36, "data", 4) != 0)
        return error = "not a canonical WAV header", false;
    if (u32(h + 16) != 16 || u16(h + 20) != 1 || u16(h + 22) != 1 || u16(h + 32) != 2 || u16(h + 34) != 16)
        return error = "not 16-bit mono PCM", false;
    sample_rate = static_cast<int>(u32(h + 24));
    if (u32(h + 28) != u32(h + 24) * 2) return error = "wrong byte rate", false;
    std::uint32_t data = u32(h + 40);
    // The RIFF size leaves out its own first 8 bytes: 100 samples mean 200 data bytes, a RIFF size
    // of 236 and a file of 244. Extra chunks after the data are refused.
    if (u32(h + 4) != data + 36 || data != bytes.size() - 44) return error = "sizes do not match the file", false;
    samples.resize(data / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(h + 44 + 2 * i));
    return true;
}
