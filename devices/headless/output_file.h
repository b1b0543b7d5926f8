#pragma once
#include <cstdio>
#include <string>

// An output of the run. A regular file (or a name not yet taken) is written to
// a fresh temporary beside it, created exclusively, and moved onto the name
// only when complete, so a failed run leaves no half-written output and a
// planted link or file cannot redirect the writing. A symbolic link is followed
// to its file, which is replaced; the link stays. Anything else that can be
// written (a pipe, a FIFO, a terminal, /dev/null) is a stream: written
// straight through, never replaced.
struct OutputFile {
    std::string path;  // as given
    std::FILE* file = nullptr;
    bool stream = false;  // written straight through: no moving, no seeking back

    bool open(const std::string& final_path, std::string& error);
    bool commit(std::string& error);  // closes, and moves a temporary into place
    void discard();

private:
    std::string target;  // the file the temporary replaces
    std::string temporary;
    int temporary_slot = -1;
    void remove_temporary();
};

// Why `path` cannot be written as an output; empty when it can (as far as can
// be told before writing).
std::string output_path_problem(const std::string& path);

// What identifies the file `path` would write, so two outputs to one file can
// be told apart from two names: "" for a character device (/dev/null and the
// like take any number of writers).
std::string output_identity(const std::string& path);

// Removes every temporary still open; safe in a signal handler.
void remove_output_temporaries();

// On SIGINT, SIGTERM, SIGHUP and SIGPIPE: the temporaries are removed and the
// process exits with 128 + the signal. A signal ignored when the program
// started stays ignored.
void remove_temporaries_on_signals();
