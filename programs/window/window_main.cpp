#include <cerrno>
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
#include "programs/window/command_line.h"
#include "programs/window/window_icon.h"

namespace {

// The recording's file, written as the runner writes its outputs: the whole
// recording so far to a fresh temporary beside it, moved onto the name, each
// time, the block in progress with it, still open. A stream (a pipe, a FIFO)
// gets only what it has not had yet, in closed blocks.
std::string record_path;
OutputFile record_file;
std::size_t streamed = 0;

bool write_all(const std::vector<std::uint8_t>& bytes, std::size_t from, std::string& error) {
    if (bytes.size() <= from ||
        std::fwrite(bytes.data() + from, 1, bytes.size() - from, record_file.file) == bytes.size() - from)
        return true;
    record_file.discard();
    error = "cannot write '" + quoted(record_path) + "'";
    return false;
}

bool save_recording(std::string& error) {
    if (!record_file.file && !record_file.open(record_path, error)) return false;
    if (record_file.stream) {
        const std::vector<std::uint8_t>& bytes = recorder_bytes();
        if (!write_all(bytes, streamed, error)) return false;
        if (std::fflush(record_file.file) != 0) {
            error = "cannot write '" + quoted(record_path) + "'";
            return false;
        }
        streamed = bytes.size();
        return true;
    }
    return write_all(recorder_closed_blocks(), 0, error) && write_all(recorder_open_block(), 0, error) &&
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
    if (!line.record_path.empty()) {
        if (std::string problem = output_path_problem(line.record_path); !problem.empty()) {
            std::fprintf(stderr, "plinkvort: cannot record: %s\n", problem.c_str());
            return 2;
        }
        record_path = line.record_path;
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
