#pragma once
#include <cstdio>
#include <string>

// An output of the run. A regular file (or a name not yet taken) is written to
// a fresh temporary and put in its place only when complete, so a failed run
// leaves no half-written output and a planted link or file cannot redirect
// the writing. The temporary has no name (O_TMPFILE) where the file system
// allows, so that even a run killed outright leaves nothing; complete, it is
// linked to the name when that is free, or else to a hidden name beside it
// (.NAME.XXXXXX) that is at once moved onto the file. Elsewhere it is that
// hidden name from the start, created exclusively. A symbolic link is followed
// to its file, which is replaced; the link stays; in a sticky world-writable
// folder only a link of the writer's or of the folder's owner is followed.
// A name for one of the runner's descriptors (/dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N) is written through that descriptor, where it
// stands. Anything else that can be written (a pipe, a FIFO, a terminal,
// /dev/null) is a stream: written straight through, never replaced.
struct OutputFile {
    std::string path;  // as given
    std::FILE* file = nullptr;
    bool stream = false;  // written straight through: no moving, no seeking back

    // A FIFO is opened as `cat > FIFO` opens it: waiting for a reader. Not
    // when `wait_for_reader` is false: a FIFO that nothing reads yet is then
    // refused ("nothing reads it yet"), and can be tried again later.
    bool open(const std::string& final_path, std::string& error, bool wait_for_reader = true);
    // Writes out what is buffered and closes; a temporary waits for put_in_place.
    bool close_file(std::string& error);
    bool put_in_place(std::string& error);  // moves a closed temporary onto the name
    bool commit(std::string& error);        // both
    void discard();

private:
    std::string target;  // the file the temporary replaces
    int unnamed = -1;    // the unnamed temporary, held open until it is named
    std::string temporary;
    int temporary_slot = -1;
    int name_unnamed();  // 0, or why the unnamed temporary could not be named
    std::string temporary_pattern() const;
    void close_unnamed();
    void remove_temporary();
};

// The descriptor of this process a name stands for, itself or through links
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N and the like); -1 for any other.
int descriptor_named(const std::string& path);

// Why `path` cannot be written as an output; empty when it can (as far as can
// be told before writing).
std::string output_path_problem(const std::string& path);

// What identifies the file `path` would write, so two outputs to one file can
// be told apart from two names: "" for a character device (/dev/null and the
// like take any number of writers).
std::string output_identity(const std::string& path);

// The same for the file open on descriptor `fd`.
std::string descriptor_identity(int fd);

// Run first: a standard stream that is closed gets /dev/null opened the wrong
// way round in its place, so that using it fails, as using the closed stream
// would, and no file the run opens can land on its number and take its
// writes. An output named for it is refused as closed.
void hold_standard_streams();

// Whether standard stream `fd` (0 to 2) is closed, or was when
// hold_standard_streams ran.
bool standard_stream_closed(int fd);

// Whether a regular file's temporary is made without a name where the file
// system allows (the default); off, it is named from the start, as on a file
// system without unnamed files. For the tests of both.
void make_outputs_unnamed(bool on);

// Removes every temporary still open; safe in a signal handler.
void remove_output_temporaries();

// On every signal that would end the process (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, ...): the temporaries are removed and
// the process exits with 128 + the signal; a fault (SIGSEGV, SIGABRT, ...)
// still ends it as the fault. A signal ignored when the program started stays
// ignored. SIGXFSZ is ignored: a write past the file-size limit fails instead,
// and is reported as a failed write.
void remove_temporaries_on_signals();

// Holds every signal off until release_signals (or for good, when the process
// exits first): for putting all the outputs in place as one step.
void hold_signals();
void release_signals();
