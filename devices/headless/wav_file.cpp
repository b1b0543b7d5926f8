#include "devices/headless/wav_file.h"

#include <algorithm>

#include "devices/host_support/quoted_text.h"

namespace {

constexpr std::uint64_t HEADER_BYTES = 44;
// The RIFF sizes are 32-bit: this many samples fill a file.
constexpr std::uint64_t MAX_SAMPLES = (0xFFFFFFFFull - HEADER_BYTES) / 2;

void put_u32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put_u16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// A stream cannot be rewound to fill the sizes in, so its header says what
// sox writes on a pipe for a length not known yet: data of 0x7FFFF000 bytes
// (a size sox takes as "not given"), RIFF size to match. sox reads such a
// stream to its end without complaint.
constexpr std::uint32_t UNKNOWN_DATA_BYTES = 0x7FFFF000;

void header(unsigned char* h, int sample_rate, std::uint64_t samples, bool stream) {
    auto data_bytes = static_cast<std::uint32_t>(samples * 2);
    const char* tags = "RIFF\0\0\0\0WAVEfmt ";
    for (int i = 0; i < 16; ++i) h[i] = static_cast<unsigned char>(tags[i]);
    put_u32(h + 4, (stream ? UNKNOWN_DATA_BYTES : data_bytes) + 36);
    put_u32(h + 16, 16);  // format block size
    put_u16(h + 20, 1);   // PCM
    put_u16(h + 22, 1);   // mono
    put_u32(h + 24, static_cast<std::uint32_t>(sample_rate));
    put_u32(h + 28, static_cast<std::uint32_t>(sample_rate * 2));  // bytes per second
    put_u16(h + 32, 2);                                            // bytes per frame
    put_u16(h + 34, 16);                                           // bits per sample
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    put_u32(h + 40, stream ? UNKNOWN_DATA_BYTES : data_bytes);
}

}  // namespace

bool WavFile::open(const std::string& path, int rate, std::string& error) {
    samples = 0;
    sample_rate = rate;
    if (!file.open(path, error)) return false;
    unsigned char h[HEADER_BYTES];
    header(h, sample_rate, 0, file.stream);
    std::fwrite(h, 1, HEADER_BYTES, file.file);
    return true;
}

void WavFile::write(const std::int16_t* data, int count) {
    if (!file.file || count <= 0) return;
    unsigned char bytes[2 * 1024];
    for (int done = 0; done < count;) {
        int n = std::min(count - done, 1024);
        for (int i = 0; i < n; ++i) put_u16(bytes + 2 * i, static_cast<std::uint16_t>(data[done + i]));
        if (file.stream || samples + static_cast<std::uint64_t>(n) <= MAX_SAMPLES)
            std::fwrite(bytes, 2, static_cast<std::size_t>(n), file.file);
        samples += static_cast<std::uint64_t>(n);
        done += n;
    }
}

bool WavFile::complete(std::string& error) {
    if (!file.file) return true;
    if (file.stream) return file.close_file(error);
    if (samples > MAX_SAMPLES) {
        error = "cannot write '" + quoted(file.path) + "': the run's sound is too long for a WAV file";
        file.discard();
        return false;
    }
    unsigned char h[HEADER_BYTES];
    header(h, sample_rate, samples, false);
    std::fseek(file.file, 0, SEEK_SET);
    std::fwrite(h, 1, HEADER_BYTES, file.file);
    return file.close_file(error);
}
