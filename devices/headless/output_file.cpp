#include "devices/headless/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "devices/host_support/quoted_text.h"

namespace {

// The temporaries now open, kept where a signal handler can reach them
// without allocating.
constexpr int SLOTS = 8;
char slot_names[SLOTS][PATH_MAX];
volatile std::sig_atomic_t slot_used[SLOTS];

// Standard streams that were closed when the runner started.
bool standard_closed[3];

sigset_t mask_before_hold;
bool signals_held = false;

// Whether a new output is first made without a name (O_TMPFILE).
bool unnamed_outputs = true;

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

std::string failure(const std::string& path, const std::string& why) {
    return "cannot write '" + quoted(path) + "': " + why;
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The descriptor a name stands for by itself: the standard streams' names in
// /dev, and N in /dev/fd/N, /proc/self/fd/N or any other name of this
// process's own descriptor folder in /proc; -1 for any other name.
int descriptor_in_name(const std::string& name) {
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos || !all_digits(name.substr(slash + 1))) return -1;
    int number = std::atoi(name.c_str() + slash + 1);
    std::string folder = name.substr(0, slash);
    if (folder == "/dev/fd" || folder == "/proc/self/fd" || folder == "/proc/thread-self/fd") return number;
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) return -1;
    std::string own = "/proc/" + std::to_string(getpid()) + "/";
    std::string found = real;
    bool own_folder = found == own + "fd" || (found.rfind(own + "task/", 0) == 0 && found.size() > 3 &&
                                              found.compare(found.size() - 3, 3, "/fd") == 0);
    return own_folder ? number : -1;
}

// The descriptor an output's name stands for, itself or through links; -1
// when it names no descriptor. The kernel would open such a name as the file
// behind the descriptor, afresh: the runner writes through the descriptor
// instead, so that what is written goes where that descriptor stands.
int named_descriptor(const std::string& path) {
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (int fd = descriptor_in_name(name); fd >= 0) return fd;
        struct stat info;
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
        char link[PATH_MAX];
        ssize_t length = readlink(name.c_str(), link, sizeof link - 1);
        if (length <= 0) return -1;
        std::string next(link, static_cast<std::size_t>(length));
        name = next[0] == '/' ? next : folder_of(name) + "/" + next;
    }
    return -1;
}

// Why descriptor `fd` cannot take an output named `path`; empty when it can.
// Only a descriptor the runner was started with counts: every one it opens
// itself is close-on-exec, and one it was handed cannot be.
std::string descriptor_problem(int fd, const std::string& path) {
    static const char* const STREAMS[] = {"standard input", "standard output", "standard error"};
    if (fd <= 2 && standard_closed[fd]) return failure(path, std::string(STREAMS[fd]) + " is closed");
    int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || (fd > 2 && (flags & FD_CLOEXEC))) return failure(path, EBADF);
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || (status & O_PATH) || (status & O_ACCMODE) == O_RDONLY) return failure(path, EBADF);
    return "";
}

// True for a folder where anyone may make a name, and only its owner or a
// name's owner may take that name away: /tmp and the like.
bool sticky_and_open_to_all(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The file a name stands for, symbolic links followed one by one, so that a
// link whose file does not exist yet leads to the name to create. A link in a
// sticky folder open to all is followed only when it is the writer's or the
// folder owner's, as the kernel follows links there: anyone may plant one.
// Returns why the chain cannot be followed; empty when it can.
std::string follow_links(const std::string& path, std::string& resolved) {
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(name.c_str(), &info) != 0) {
            if (errno != ENOENT) return failure(path, errno);
            resolved = name;
            return "";
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = name;
            return "";
        }
        struct stat folder;
        if (stat(folder_of(name).c_str(), &folder) != 0) return failure(path, errno);
        if (sticky_and_open_to_all(folder) && info.st_uid != geteuid() && info.st_uid != folder.st_uid)
            return failure(path, "the link '" + quoted(name) +
                                     "' belongs to another user in a sticky folder open to all; not followed");
        char link[PATH_MAX];
        ssize_t length = readlink(name.c_str(), link, sizeof link - 1);
        if (length <= 0) return failure(path, length < 0 ? errno : ENOENT);
        std::string next(link, static_cast<std::size_t>(length));
        name = next[0] == '/' ? next : folder_of(name) + "/" + next;
    }
    return failure(path, ELOOP);
}

bool is_stream(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

// Why an output at `path` cannot be written, its links followed to `target`;
// empty when it can. `stream` tells whether the target is written through.
std::string path_problem(const std::string& path, std::string& target, bool& stream) {
    stream = false;
    if (std::string problem = follow_links(path, target); !problem.empty()) return problem;
    struct stat info;
    bool exists = stat(target.c_str(), &info) == 0;
    if (exists) {
        if (S_ISDIR(info.st_mode)) return failure(path, EISDIR);
        if (access(target.c_str(), W_OK) != 0) return failure(path, errno);
        if (is_stream(info)) {
            stream = true;
            return "";
        }
    }
    std::string folder_name = folder_of(target);
    if (access(folder_name.c_str(), W_OK | X_OK) != 0) return failure(path, errno);
    // Another user's file in a sticky folder, found out now rather than
    // after the whole run: one the writer may not replace (only its owner,
    // the folder's owner or root may), and, even to root, one in a folder
    // open to all that is not the folder owner's either, as the kernel's
    // fs.protected_regular refuses to open it: anyone may have put it there
    // for the run to write, and root's new file would be given to them.
    struct stat folder;
    if (exists && info.st_uid != geteuid() && stat(folder_name.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX)) {
        const bool not_ours_to_replace = geteuid() != 0 && folder.st_uid != geteuid();
        const bool planted = sticky_and_open_to_all(folder) && info.st_uid != folder.st_uid;
        if (not_ours_to_replace || planted)
            return failure(path, "another user's file in a sticky folder, which only its owner may replace");
    }
    return "";
}

// Six letters or digits, for a temporary's name.
std::string random_suffix() {
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 5);
    }
    std::string suffix;
    for (unsigned char b : bytes) suffix += LETTERS[b % (sizeof LETTERS - 1)];
    return suffix;
}

// Gives the unnamed file open on `fd` the name `name`, which must be free:
// through the descriptor's name in /proc, or, without /proc, straight from
// the descriptor (which needs the privilege to find any file by its number).
int link_unnamed(int fd, const std::string& name) {
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int failed = errno;
    if (failed != ENOENT) return failed;
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno == ENOENT ? failed : errno;
}

// An unnamed file in `folder`, open for writing; -1 where the file system
// (or the kernel) makes none, or where it could not be named afterwards.
int open_unnamed(const std::string& folder) {
    if (!unnamed_outputs) return -1;
    if (access("/proc/self/fd", X_OK) != 0 && geteuid() != 0) return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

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

// A fault: the temporaries go, and the fault ends the process as it would
// have (the handler was reset on entry; the signal raised again waits for
// the handler's return).
void on_fault(int number) {
    remove_output_temporaries();
    raise(number);
}

}  // namespace

int descriptor_named(const std::string& path) { return named_descriptor(path); }

std::string output_path_problem(const std::string& path) {
    if (int fd = named_descriptor(path); fd >= 0) return descriptor_problem(fd, path);
    std::string target;
    bool stream = false;
    return path_problem(path, target, stream);
}

std::string descriptor_identity(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISCHR(info.st_mode)) return "";
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string output_identity(const std::string& path) {
    if (int fd = named_descriptor(path); fd >= 0) return descriptor_identity(fd);
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode)) return "";
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    std::string target;
    if (!follow_links(path, target).empty()) target = path;
    char folder[PATH_MAX];
    if (!realpath(folder_of(target).c_str(), folder)) return "name " + target;
    return "name " + std::string(folder) + "/" + target.substr(target.rfind('/') + 1);
}

void hold_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        standard_closed[fd] = true;
        if (open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY) < 0) std::exit(2);
    }
}

bool standard_stream_closed(int fd) {
    if (fd < 0 || fd > 2) return false;
    return standard_closed[fd] || (fcntl(fd, F_GETFD) < 0 && errno == EBADF);
}

bool OutputFile::open(const std::string& final_path, std::string& error, bool wait_for_reader) {
    discard();
    path = final_path;
    stream = false;
    if (int fd = named_descriptor(path); fd >= 0) {
        if (std::string problem = descriptor_problem(fd, path); !problem.empty()) {
            error = problem;
            return false;
        }
        // A copy of the descriptor shares its place in the file: the output
        // goes on from where it stands, and closing it closes only the copy.
        int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0 || !(file = fdopen(copy, "wb"))) {
            error = failure(path, errno);
            if (copy >= 0) close(copy);
            return false;
        }
        stream = true;
        return true;
    }
    if (std::string problem = path_problem(path, target, stream); !problem.empty()) {
        error = problem;
        return false;
    }
    if (stream) {
        const int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::open(target.c_str(), flags | (wait_for_reader ? 0 : O_NONBLOCK));
        if (fd < 0 && errno == ENXIO) {
            error = failure(path, "nothing reads it yet");
            stream = false;
            return false;
        }
        // Opened, it is written as any other: the open file is this
        // program's own, so its flags are too.
        if (fd >= 0 && !wait_for_reader) fcntl(fd, F_SETFL, O_WRONLY);
        if (fd < 0 || !(file = fdopen(fd, "wb"))) {
            error = failure(path, errno);
            if (fd >= 0) close(fd);
            stream = false;
            return false;
        }
        return true;
    }
    // Made without a name where the file system allows, so that a run killed
    // outright leaves nothing; otherwise a hidden temporary beside the file,
    // made and listed for the signal handler as one step.
    int fd = open_unnamed(folder_of(target));
    if (fd >= 0) {
        unnamed = fcntl(fd, F_DUPFD_CLOEXEC, 3);  // keeps the file while the stream is closed
        if (unnamed < 0) {
            error = failure(path, errno);
            close(fd);
            return false;
        }
    } else {
        std::string pattern = temporary_pattern();
        hold_signals();
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        int made = errno;
        if (fd >= 0) {
            temporary = pattern;
            temporary_slot = take_slot(temporary);
        }
        release_signals();
        if (fd < 0) {
            error = failure(path, made);
            return false;
        }
    }
    // The new file keeps the mode and owner of the one it replaces.
    struct stat info;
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

bool OutputFile::close_file(std::string& error) {
    if (!file) return true;
    errno = 0;
    int failed = std::fflush(file) != 0 || std::ferror(file) ? (errno ? errno : EIO) : 0;
    if (std::fclose(file) != 0 && !failed) failed = errno;
    file = nullptr;
    if (!failed) return true;
    close_unnamed();
    remove_temporary();
    error = failure(path, failed);
    return false;
}

bool OutputFile::put_in_place(std::string& error) {
    if (unnamed < 0 && temporary.empty()) return true;
    // From the unnamed file's link to the move onto the file, signals wait:
    // the temporary name it may take is gone again before the handler runs.
    const bool held_here = !signals_held;
    if (unnamed >= 0) hold_signals();
    int failed = unnamed >= 0 ? name_unnamed() : 0;
    if (!failed && !temporary.empty()) {
        struct stat info;
        if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            failed = EEXIST;  // something else took the name while the run wrote
        else if (std::rename(temporary.c_str(), target.c_str()) != 0)
            failed = errno;
        else
            temporary.clear();
    }
    remove_temporary();
    close_unnamed();
    if (held_here) release_signals();
    if (!failed) return true;
    error = failure(path, failed);
    return false;
}

int OutputFile::name_unnamed() {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return errno;
        // Nothing to replace: the file gets its name in one step.
        if (int failed = link_unnamed(unnamed, target); failed != EEXIST) return failed;
    } else if (!S_ISREG(info.st_mode)) {
        return EEXIST;  // something else took the name while the run wrote
    }
    // A name cannot be linked over: a temporary's first, moved onto the file.
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = temporary_pattern();
        name.replace(name.size() - 6, 6, random_suffix());
        int failed = link_unnamed(unnamed, name);
        if (failed == EEXIST) continue;
        if (failed == 0) {
            temporary = name;
            temporary_slot = take_slot(temporary);
        }
        return failed;
    }
    return EEXIST;
}

std::string OutputFile::temporary_pattern() const {
    std::string base = target.substr(target.rfind('/') + 1).substr(0, 200);
    return folder_of(target) + "/." + base + ".XXXXXX";
}

void OutputFile::close_unnamed() {
    if (unnamed >= 0) close(unnamed);
    unnamed = -1;
}

bool OutputFile::commit(std::string& error) { return close_file(error) && put_in_place(error); }

void OutputFile::discard() {
    if (file) std::fclose(file);
    file = nullptr;
    close_unnamed();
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
    // Every signal whose default is to end the process. A handler already in
    // place (a sanitizer's) is left to do its work.
    static const int ENDING[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                                 SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
    static const int FAULTS[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
    auto install = [](int number, void (*handler)(int), int flags) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;
        action = {};
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigfillset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    };
    for (int number : ENDING) install(number, on_signal, 0);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) install(number, on_signal, 0);
    for (int number : FAULTS) install(number, on_fault, SA_RESETHAND);
    signal(SIGXFSZ, SIG_IGN);
}

void hold_signals() {
    if (signals_held) return;
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &mask_before_hold);
    signals_held = true;
}

void make_outputs_unnamed(bool on) { unnamed_outputs = on; }

void release_signals() {
    if (!signals_held) return;
    signals_held = false;
    sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}
