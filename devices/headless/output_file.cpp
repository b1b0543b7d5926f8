#include "devices/headless/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "devices/host_support/quoted_text.h"

namespace {

// The temporaries now open, kept where a signal handler can reach them
// without allocating.
constexpr int SLOTS = 8;
char slot_names[SLOTS][PATH_MAX];
volatile std::sig_atomic_t slot_used[SLOTS];

int take_slot(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < SLOTS; ++i) {
        if (slot_used[i]) continue;
        std::memcpy(slot_names[i], name.c_str(), name.size() + 1);
        slot_used[i] = 1;
        return i;
    }
    return -1;
}

void release_slot(int& slot) {
    if (slot >= 0) slot_used[slot] = 0;
    slot = -1;
}

std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const std::string& path, int error_number) {
    return "cannot write '" + quoted(path) + "': " + std::strerror(error_number);
}

// The file a name stands for, symbolic links followed one by one, so that a
// link whose file does not exist yet leads to the name to create. False, with
// errno set, when the chain cannot be read.
bool follow_links(const std::string& path, std::string& resolved) {
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(name.c_str(), &info) != 0) {
            if (errno != ENOENT) return false;
            resolved = name;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = name;
            return true;
        }
        char link[PATH_MAX];
        ssize_t length = readlink(name.c_str(), link, sizeof link - 1);
        if (length < 0) return false;
        std::string next(link, static_cast<std::size_t>(length));
        name = next[0] == '/' ? next : folder_of(name) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

bool is_stream(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

// The mode a new file gets: what the umask leaves of rw-rw-rw-.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void on_signal(int number) {
    remove_output_temporaries();
    _exit(128 + number);
}

}  // namespace

std::string output_path_problem(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return failure(path, EISDIR);
        if (access(path.c_str(), W_OK) != 0) return failure(path, errno);
        if (is_stream(info)) return "";
    }
    std::string target;
    if (!follow_links(path, target)) return failure(path, errno);
    if (access(folder_of(target).c_str(), W_OK | X_OK) != 0) return failure(path, errno);
    return "";
}

std::string output_identity(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode)) return "";
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    std::string target;
    if (!follow_links(path, target)) target = path;
    char folder[PATH_MAX];
    if (!realpath(folder_of(target).c_str(), folder)) return "name " + target;
    return "name " + std::string(folder) + "/" + target.substr(target.rfind('/') + 1);
}

bool OutputFile::open(const std::string& final_path, std::string& error) {
    discard();
    path = final_path;
    stream = false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && is_stream(info)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 || !(file = fdopen(fd, "wb"))) {
            error = failure(path, errno);
            if (fd >= 0) close(fd);
            return false;
        }
        stream = true;
        return true;
    }
    if (std::string problem = output_path_problem(path); !problem.empty()) {
        error = problem;
        return false;
    }
    if (!follow_links(path, target)) {
        error = failure(path, errno);
        return false;
    }
    std::string base = target.substr(target.rfind('/') + 1).substr(0, 200);
    std::string pattern = folder_of(target) + "/." + base + ".XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    temporary = pattern;
    temporary_slot = take_slot(temporary);
    // The new file keeps the mode and owner of the one it replaces.
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        fchmod(fd, info.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
        if (geteuid() == 0 && fchown(fd, info.st_uid, info.st_gid) != 0) {
        }
    } else {
        fchmod(fd, new_file_mode());
    }
    file = fdopen(fd, "wb");
    if (!file) {
        error = failure(path, errno);
        close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (!file) return true;
    errno = 0;
    int failed = std::fflush(file) != 0 || std::ferror(file) ? (errno ? errno : EIO) : 0;
    if (std::fclose(file) != 0 && !failed) failed = errno;
    file = nullptr;
    if (!failed && !stream) {
        struct stat info;
        if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            failed = EEXIST;  // something else took the name while the run wrote
        else if (std::rename(temporary.c_str(), target.c_str()) != 0)
            failed = errno;
        else
            temporary.clear();
    }
    remove_temporary();
    if (!failed) return true;
    error = failure(path, failed);
    return false;
}

void OutputFile::discard() {
    if (file) std::fclose(file);
    file = nullptr;
    remove_temporary();
}

void OutputFile::remove_temporary() {
    if (!temporary.empty()) unlink(temporary.c_str());
    temporary.clear();
    release_slot(temporary_slot);
}

void remove_output_temporaries() {
    for (int i = 0; i < SLOTS; ++i)
        if (slot_used[i]) unlink(slot_names[i]);
}

void remove_temporaries_on_signals() {
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}
