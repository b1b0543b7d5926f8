#include "devices/replay/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Reads up to `room` bytes at `out`, as many as there are; -1 on an error.
ssize_t read_some(int fd, std::uint8_t* out, std::size_t room) {
    for (;;) {
        const ssize_t got = read(fd, out, room);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Reads the whole file into `bytes`, never holding more than the largest
// recording: a regular file into room for its size, known first (and one
// larger than any recording not read past its magic); anything else (a pipe,
// a FIFO) into room that doubles as it comes, up to that size (only the
// bytes written into it take memory, though the room counted in allocations
// may be three times the bytes the moment it doubles). False, with the
// reason, on a read error or when the file can be no recording.
bool read_whole(int fd, std::vector<std::uint8_t>& bytes, std::string& reason) {
    auto failed = [&]() {
        reason = std::string("cannot read it: ") + std::strerror(errno ? errno : EIO);
        return false;
    };
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && static_cast<std::uint64_t>(info.st_size) > LARGEST_RECORDING) {
        std::uint8_t head[sizeof RECORDING_MAGIC] = {};
        std::size_t got = 0;
        for (ssize_t more = 1; got < sizeof head && more > 0; got += static_cast<std::size_t>(more))
            if ((more = read_some(fd, head + got, sizeof head - got)) < 0) return failed();
        reason = recording_size_problem(head, got, static_cast<std::uint64_t>(info.st_size));
        return false;
    }
    bytes.clear();
    if (regular) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[1 << 14];
    for (;;) {
        const ssize_t got = read_some(fd, chunk, sizeof chunk);
        if (got < 0) return failed();
        if (got == 0) return true;
        const std::size_t size = static_cast<std::size_t>(got);
        if (size > LARGEST_RECORDING - bytes.size()) {
            std::uint8_t head[sizeof RECORDING_MAGIC] = {};
            for (std::size_t i = 0; i < sizeof head; ++i)
                head[i] = i < bytes.size() ? bytes[i] : chunk[i - bytes.size()];
            reason = recording_size_problem(head, sizeof head, std::uint64_t{LARGEST_RECORDING} + 1);
            return false;
        }
        // Room doubles as a pipe's bytes come, never past the largest recording.
        if (bytes.capacity() - bytes.size() < size)
            bytes.reserve(std::min(LARGEST_RECORDING, std::max(bytes.size() + size, bytes.capacity() * 2)));
        bytes.insert(bytes.end(), chunk, chunk + size);
    }
}

}  // namespace

bool load_recording(const std::string& path, std::uint32_t behaviour, Recording& recording, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    const bool read = read_whole(fd, bytes, reason);
    close(fd);
    return read && parse_recording(std::move(bytes), recording, reason) &&
           recording_playable(recording, behaviour, reason);
}
