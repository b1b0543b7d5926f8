#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "devices/headless/script.h"
#include "devices/replay/replay_format.h"

// The headless host: the game on a virtual clock, fed by a script.
struct HeadlessOptions {
    double clock_start = 43200.0;  // time of day at which the run starts, seconds
    std::string trace_path;        // --trace
    std::string wav_path;          // --wav
    std::string end_shot_path;     // --end-shot: the last picture, as a script's shot
    // --record: the run recorded, the header's program and game behaviour
    // versions given by the program.
    std::string record_path;
    RecordingHeader record_header;
    // --replay: the recording played instead of a script (kept, not copied),
    // and its name for messages.
    const Recording* replay = nullptr;
    std::string replay_name;
    // What the script was read from (descriptor_identity): no output may write it.
    std::string script_identity;
    // The runner ends the process at the script's end and on host_exit; tests
    // get a HeadlessStop exception instead, and one when time_limit passes.
    bool exit_process = true;
    std::int64_t time_limit = INT64_MAX;  // virtual timer counts
    // What the program running the game adds to the outputs, from the game
    // record the host knows nothing of: the state line's fields after "mode"
    // (each as ,"name":value), and the trace line's numbers after the frame
    // number (each followed by a blank), written from `out` on, returning the
    // end. Without them the lines carry only the host's own part.
    void (*state_fields)(std::string& line) = nullptr;
    char* (*trace_fields)(char* out, char* end) = nullptr;
};

struct HeadlessStop : std::runtime_error {
    int status;
    HeadlessStop(int code, const std::string& why) : std::runtime_error(why), status(code) {}
};

// Resets the devices and the virtual clock and arms the script (kept, not
// copied, when moved in). False, with a message, when an output file cannot be
// opened, two outputs would write the same file or one would write the script.
bool headless_start(const HeadlessOptions& options, Script script, std::string& error);

// Virtual time since the run started, in timer counts.
std::int64_t headless_now();

// Ends the run as the script's end does: output files completed, status returned.
[[noreturn]] void headless_finish(int status);

// Each poll costs this much virtual time (about 10 microseconds).
constexpr std::int64_t POLL_COST = 12;
