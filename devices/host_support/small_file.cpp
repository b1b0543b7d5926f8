/*
 * Reads a whole file through one descriptor. The type check uses that descriptor, not the path, so
 * the file checked is the file read. After opening, a failure only sets `problem` and clears `ok`,
 * so every outcome reaches the close.
 */
#include "devices/host_support/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool read_small_file(const char* path, std::string& text, std::string& problem) {
    text.clear();
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat about {};
    bool ok = fstat(fd, &about) == 0;
    if (!ok) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(about.st_mode)) {
        problem = std::strerror(EISDIR);
        ok = false;
    } else if (!S_ISREG(about.st_mode)) {
        problem = "not a regular file";
        ok = false;
    }
    // Read to one byte past the limit, whatever the size said: the file may grow.
    char block[65536];
    while (ok) {
        const ssize_t got = read(fd, block, sizeof block);
        // A signal interrupting the read is no failure: try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            ok = false;
        } else if (got == 0) {
            // End of file: exactly 1048576 bytes still pass.
            break;
        } else if (text.size() + static_cast<std::size_t>(got) > SMALL_FILE_LIMIT) {
            problem = "larger than the limit of 1 MiB";
            ok = false;
        } else {
            text.append(block, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    // A part already read never reaches the caller.
    if (!ok) text.clear();
    return ok;
}
