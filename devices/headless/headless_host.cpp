// The headless host: virtual time in timer counts, scripted keys, and the
// script's screenshots and state lines written when their time comes. Nothing
// depends on the real clock, so the same script gives the same bytes.
#include "devices/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "devices/clock/clock_host.h"
#include "devices/headless/headless_audio.h"
#include "devices/headless/output_file.h"
#include "devices/headless/png_shot.h"
#include "devices/host.h"
#include "devices/host_driver/host_port.h"
#include "devices/host_support/quoted_text.h"
#include "devices/replay/recorder.h"
#include "devices/replay/replayer.h"
#include "devices/screen/screen_host.h"
#include "devices/sound/speaker.h"

namespace {

struct HeadlessState {
    HeadlessOptions options;
    Script script;
    ScriptReader reader;
    ScriptEvent upcoming{};  // the next event, while has_upcoming
    bool has_upcoming = false;
    // When the next key or end comes (the script's end after the last), once
    // worked out: observations (shots, state lines) are passed over.
    std::int64_t next_input = 0;
    bool next_input_known = false;
    std::int64_t now = 0;  // since the run started
    std::int64_t bounce_calls = 0;
    OutputFile trace;
    OutputFile record;
    bool running = false;
    bool stdout_taken = false;  // an output writes to standard output itself
};

HeadlessState host;

void read_upcoming() { host.has_upcoming = next_script_event(host.script, host.reader, host.upcoming); }

// A shot or a state line only looks: the game is never told of it.
bool observation(const ScriptEvent& event) {
    return event.action == ScriptAction::shot || event.action == ScriptAction::state;
}

std::int64_t next_input_time() {
    if (host.next_input_known) return host.next_input;
    host.next_input_known = true;
    host.next_input = host.script.end_time;
    if (!host.has_upcoming) return host.next_input;
    ScriptReader reader = host.reader;
    ScriptEvent event = host.upcoming;
    do {
        if (!observation(event)) {
            host.next_input = event.time;
            break;
        }
    } while (next_script_event(host.script, reader, event));
    return host.next_input;
}

[[noreturn]] void stop(int status, const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "plinkvort-headless: %s\n", message.c_str());
    host.trace.discard();
    host.record.discard();
    recorder_stop();
    replayer_stop();
    std::string ignored;
    headless_audio_close(false, ignored);
    host.running = false;
    if (host.options.exit_process) std::exit(status);
    release_signals();
    throw HeadlessStop(status, message);
}

// Standard output carries the state lines: losing one fails the run.
void write_stdout(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return;
    const int error = errno ? errno : EIO;
    stop(2, std::string("cannot write standard output: ") +
                (standard_stream_closed(1) ? "it is closed" : std::strerror(error)));
}

std::string where(const ScriptEvent& event) { return host.script.name + ":" + std::to_string(event.line); }

// Two outputs to one file would leave a mixture of both, and an output on
// the script would write over what it is reading: refused before the run,
// naming both. Shots may share a file (each replaces the last); an output may
// be standard output unless the script writes state lines there.
bool outputs_apart(std::string& error) {
    std::map<std::string, std::string> users;  // identity -> first use; "" for the script
    if (!host.options.script_identity.empty()) users.emplace(host.options.script_identity, "");
    std::string stdout_file = descriptor_identity(1);
    std::string stdout_user;
    const std::string replayed = host.options.replay ? output_identity(host.options.replay_name) : "";
    auto use = [&](const std::string& path, const std::string& who, bool shot) {
        std::string identity = output_identity(path);
        if (identity.empty()) return true;
        if (identity == replayed) {
            error = in_quotes(path) + " is the recording replayed: " + who + " would overwrite it";
            return false;
        }
        if (identity == stdout_file && stdout_user.empty()) stdout_user = who;
        auto place = users.find(identity);
        if (place == users.end()) {
            if (!shot) users.emplace(identity, who);
            return true;
        }
        if (place->second.empty())
            error = in_quotes(path) + " is both the script and written by " + who;
        else
            error = in_quotes(path) + " is written by both " + place->second + " and " + who;
        return false;
    };
    if (!host.options.trace_path.empty() && !use(host.options.trace_path, "--trace", false)) return false;
    if (!host.options.wav_path.empty() && !use(host.options.wav_path, "--wav", false)) return false;
    if (!host.options.record_path.empty() && !use(host.options.record_path, "--record", false)) return false;
    if (!host.options.end_shot_path.empty() && !use(host.options.end_shot_path, "--end-shot", false)) return false;
    if (host.script.shots) {
        ScriptReader reader;
        ScriptEvent event;
        while (next_script_event(host.script, reader, event))
            if (event.action == ScriptAction::shot &&
                !use(std::string(event.file), "the shot at " + where(event), true))
                return false;
    }
    host.stdout_taken = !stdout_user.empty();
    if (host.stdout_taken && host.options.replay) {
        error = "standard output is written by both " + stdout_user + " and the replay's state line";
        return false;
    }
    if (!host.stdout_taken || !host.script.first_state_line) return true;
    error = "standard output is written by both " + stdout_user + " and the state line at " + host.script.name + ":" +
            std::to_string(host.script.first_state_line);
    return false;
}

// A state line: the time, the screen's mode and the game's own fields.
void write_state_line() {
    std::string line = "{\"t\":" + seconds_text(host.now) + ",\"mode\":\"" +
                       (screen_mode() == ScreenMode::text ? "text" : "graphics") + "\"";
    if (host.options.state_fields) host.options.state_fields(line);
    line += "}\n";
    write_stdout(line);
}

void fire(const ScriptEvent& event) {
    std::string error;
    if (!observation(event)) host.next_input_known = false;
    switch (event.action) {
        case ScriptAction::press: driver_key_down(event.key); break;
        case ScriptAction::release: driver_key_up(event.key); break;
        case ScriptAction::shot:
            if (!write_png_shot(std::string(event.file), error)) stop(2, where(event) + ": " + error);
            break;
        case ScriptAction::state: write_state_line(); break;
        case ScriptAction::end: driver_stop(0); break;
    }
}

// Moves virtual time on to `when`, the speaker's samples with it.
void advance_to(std::int64_t when) {
    if (when > host.options.time_limit) stop(3, "headless run passed its time limit");
    host.now = std::max(host.now, when);
    headless_audio_advance(host.now);
}

}  // namespace

bool headless_start(const HeadlessOptions& options, Script script, std::string& error) {
    host.trace.discard();
    host = HeadlessState{};
    host.options = options;
    host.script = std::move(script);
    read_upcoming();
    if (!outputs_apart(error)) return false;
    if (!options.trace_path.empty() && !host.trace.open(options.trace_path, error)) return false;
    if (!options.record_path.empty() && !host.record.open(options.record_path, error)) {
        host.trace.discard();
        return false;
    }
    if (!headless_audio_open(options.wav_path, error)) {
        host.trace.discard();
        host.record.discard();
        return false;
    }
    RunStart run;
    run.start_of_day = std::llround(options.clock_start * static_cast<double>(TIMER_HZ)) % COUNTS_PER_DAY;
    run.record = !options.record_path.empty();
    run.record_header = options.record_header;
    run.replay = options.replay;
    if (options.replay) {
        host.script.end_time = INT64_MAX;
        host.has_upcoming = false;
    }
    driver_start(run);
    host.running = true;
    return true;
}

std::int64_t headless_now() { return host.now; }

namespace {

// Ends the run: the recording finished and written, the end shot taken, the
// outputs completed and put in place together, the process ended with `status`.
[[noreturn]] void finish_run(RecordingEnd how, int status) {
    std::string error;
    write_stdout("");
    if (recorder_on()) {
        recorder_finish(how, status, host.now);  // when not already ended
        const std::vector<std::uint8_t>& bytes = recorder_bytes();
        if (host.record.file) std::fwrite(bytes.data(), 1, bytes.size(), host.record.file);
        if (!host.record.close_file(error)) stop(2, error);
        recorder_stop();
    }
    if (!host.options.end_shot_path.empty() && !write_png_shot(host.options.end_shot_path, error)) stop(2, error);
    if (!host.trace.close_file(error)) stop(2, error);
    if (!headless_audio_close(true, error)) stop(2, error);
    replayer_stop();
    // The outputs go into place as one step, with signals held off: either a
    // signal came first and every old file stays, or every new one is in
    // place and the run ends with its own status, the held signal dying with
    // the process.
    hold_signals();
    if (!host.trace.put_in_place(error) || !host.record.put_in_place(error) || !headless_audio_put_in_place(error))
        stop(2, error);
    host.running = false;
    if (host.options.exit_process) std::exit(status);
    release_signals();
    throw HeadlessStop(status, "");
}

std::string replay_name() { return in_quotes(host.options.replay_name); }

}  // namespace

void headless_finish(int status) { finish_run(RecordingEnd::stopped, status); }

std::int64_t port_clock() { return host.now; }

// Every poll costs POLL_COST; a waiting one skips on to `until`. The shots and
// state lines due on the way are taken at their own times, and the wait goes
// on past them to its end: they only look, and the game, waiting, draws
// nothing meanwhile, so they see what it showed then. Were the wait cut at
// each of them, the game's next polls would come at other times than
// unobserved, and a clock tick or a key would reach it at another poll.
void port_pass_time(std::int64_t until) {
    const std::int64_t first = host.now + POLL_COST;
    const std::int64_t target = std::max(first, until);
    while (host.has_upcoming && observation(host.upcoming) && host.upcoming.time < target) {
        advance_to(std::max(first, host.upcoming.time));
        ScriptEvent event = host.upcoming;
        read_upcoming();
        fire(event);
    }
    advance_to(target);
}

std::int64_t port_next_input() { return next_input_time(); }

// The script's lines that have come due, in order; its end ends the run.
void port_take_input() {
    while (host.has_upcoming && host.upcoming.time <= host.now) {
        ScriptEvent event = host.upcoming;
        read_upcoming();
        fire(event);
    }
    if (!host.has_upcoming && host.now >= host.script.end_time && host.options.exit_process) driver_stop(0);
}

void port_show() {}

void port_wait_for_player() { advance_to((host.now / COUNTS_PER_SOUND_TICK + 1) * COUNTS_PER_SOUND_TICK); }

// The exit line when the game ends the program; for a replay, a word on
// stderr when it did not end as recorded, and its last state line.
void port_end(const RunEnd& end) {
    if (end.kind == RunEndKind::game_exit) {
        std::string line = "{\"event\":\"exit\",\"status\":" + std::to_string(end.status) +
                           ",\"t\":" + seconds_text(host.now) + ",\"mode\":\"" +
                           (screen_mode() == ScreenMode::text ? "text" : "graphics") + "\"}\n";
        // With an output on standard output the exit line goes to stderr, beside
        // the messages, rather than into the middle of that output.
        if (host.stdout_taken)
            std::fputs(line.c_str(), stderr);
        else
            write_stdout(line);
    }
    if (!end.words.empty())
        std::fprintf(stderr, "plinkvort-headless: %s: %s\n", replay_name().c_str(), end.words.c_str());
    if (end.replay != ReplayOutcome::none) write_state_line();
    finish_run(end.kind == RunEndKind::game_exit ? RecordingEnd::game_exit : RecordingEnd::stopped, end.status);
}

void host_note_bounce() {
    ++host.bounce_calls;
    if (!host.trace.file) return;
    char line[256];
    char* p = line;
    char* end = line + sizeof line;
    p = std::to_chars(p, end - 1, host.bounce_calls).ptr;
    *p++ = ' ';
    if (host.options.trace_fields) p = host.options.trace_fields(p, end - 1);
    p[-1] = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(p - line), host.trace.file);
}
