#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/headless/output_file.h"
#include "devices/host_support/quoted_text.h"
#include "devices/replay/recorder.h"
#include "devices/replay/recording_file.h"
#include "devices/sdl/sdl_host.h"
#include "game/behaviour_version.h"
#include "game/start_up.h"
#include "programs/levels/run_levels.h"
#include "programs/window/command_line.h"
#include "programs/window/window_icon.h"

namespace {

// The recording's file, written as the runner writes its outputs: the whole
// recording so far to a fresh temporary beside it, moved onto the name, each
// time, the block in progress with it, still open. A stream (a pipe, a FIFO)
// gets only what it has not had yet, in closed blocks, as far as its reader
// takes it now: the game never waits on the reader, and what it has not
// taken waits for the next time. A FIFO that nothing reads yet is looked at
// again next time, and then gets the recording from its start.
std::string record_path;
OutputFile record_file;
std::size_t streamed = 0;
// At the end, a slow reader is given this long to take the rest.
constexpr int LAST_WAIT_MS = 500;

std::string write_failure(int error_number) {
    return "cannot write '" + quoted(record_path) +
           "': " + (error_number == EPIPE ? "its reader went away" : std::strerror(error_number));
}

bool write_all(const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), record_file.file) == bytes.size()) return true;
    const int failed = errno ? errno : EIO;
    record_file.discard();
    error = write_failure(failed);
    return false;
}

// What the stream has not had of `bytes`, as far as it takes it without
// waiting (at the `last`, waiting LAST_WAIT_MS at most): written in pieces no
// longer than a pipe takes at once, each only when poll says it will fit.
bool stream_out(const std::vector<std::uint8_t>& bytes, bool last, std::string& error) {
    const int fd = fileno(record_file.file);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(last ? LAST_WAIT_MS : 0);
    while (streamed < bytes.size()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) break;
        const ssize_t wrote =
            polled < 0 ? -1
                       : write(fd, bytes.data() + streamed, std::min<std::size_t>(bytes.size() - streamed, PIPE_BUF));
        if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (wrote < 0) {
            const int failed = errno;
            record_file.discard();
            error = write_failure(failed);
            return false;
        }
        streamed += static_cast<std::size_t>(wrote);
    }
    if (!last || streamed == bytes.size()) return true;
    error = "cannot write '" + quoted(record_path) + "': its reader did not take the last " +
            std::to_string(bytes.size() - streamed) + " bytes";
    return false;
}

bool save_recording(bool last, std::string& error) {
    if (!record_file.file) {
        if (!record_file.open(record_path, error, false)) return false;
        streamed = 0;
    }
    if (record_file.stream) return stream_out(recorder_bytes(), last, error);
    return write_all(recorder_closed_blocks(), error) && write_all(recorder_open_block(), error) &&
           record_file.commit(error);
}

// Writes an answer on standard output: 0, or 2 with a message when it is lost
// (standard output closed, or on a full device).
int print(const char* text) {
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "plinkvort: cannot write standard output: %s\n",
                 standard_stream_closed(1) ? "it is closed" : std::strerror(error));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = read_command_line(argc, argv);
    switch (line.action) {
        case CommandLine::Action::help: return print(WINDOW_USAGE);
        case CommandLine::Action::version: return print("plinkvort " PLINKVORT_VERSION "\n");
        case CommandLine::Action::refuse: std::fprintf(stderr, "plinkvort: %s\n", line.problem.c_str()); return 2;
        case CommandLine::Action::play: break;
    }
    line.window.app_id = PLINKVORT_APP_ID;
    line.window.icon = WINDOW_ICON_RGBA;
    line.window.icon_size = WINDOW_ICON_SIZE;
    std::string error;
    Recording recording;
    if (!line.replay_path.empty()) {
        if (!load_recording(line.replay_path, GAME_BEHAVIOUR_VERSION, recording, error)) {
            std::fprintf(stderr, "plinkvort: cannot replay '%s': %s\n", quoted(line.replay_path).c_str(),
                         error.c_str());
            return 2;
        }
        line.window.replay = &recording;
    }
    if (!set_up_run_levels(line.levels_path, line.window.replay, line.replay_path, line.window.record_header, error)) {
        std::fprintf(stderr, "plinkvort: %s\n", error.c_str());
        return 2;
    }
    if (!line.record_path.empty()) {
        if (std::string problem = output_path_problem(line.record_path); !problem.empty()) {
            std::fprintf(stderr, "plinkvort: cannot record: %s\n", problem.c_str());
            return 2;
        }
        record_path = line.record_path;
        // A reader of the recording that goes away is a failure to write,
        // said as such, not the end of the game.
        std::signal(SIGPIPE, SIG_IGN);
        line.window.record = true;
        line.window.record_header.behaviour = GAME_BEHAVIOUR_VERSION;
        line.window.record_header.program_version = PLINKVORT_VERSION;
        line.window.save_recording = save_recording;
    }
    if (!sdl_host_open(line.window, error)) {
        std::fprintf(stderr, "plinkvort: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    start_up();
}
