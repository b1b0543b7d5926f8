#include "devices/replay/recording_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool load_recording(const std::string& path, std::uint32_t behaviour, Recording& recording, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    // Read up to one byte more than the largest recording, which tells a
    // larger file apart without reading all of it.
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 14];
    std::size_t got = 0;
    while (bytes.size() <= LARGEST_RECORDING && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    const int error_number = errno;
    std::fclose(file);
    if (failed) {
        reason = std::string("cannot read it: ") + std::strerror(error_number ? error_number : EIO);
        return false;
    }
    return parse_recording(bytes.data(), bytes.size(), recording, reason) &&
           recording_playable(recording, behaviour, reason);
}
