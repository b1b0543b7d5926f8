#include "devices/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "devices/clock/clock_host.h"
#include "devices/headless/output_file.h"
#include "devices/host_support/quoted_text.h"
#include "devices/keyboard/key_table.h"

std::int64_t seconds_to_counts(double seconds) { return std::llround(seconds * static_cast<double>(TIMER_HZ)); }

// Gives the shortest decimal that reads back as the same double, so 1.5 s shows as 1.5. to_chars
// writes no terminating NUL, hence the string built from both ends.
std::string seconds_text(std::int64_t counts) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(counts) / static_cast<double>(TIMER_HZ)).ptr;
    return std::string(text, end);
}

namespace {

const char* const TOO_LONG = "longer than 256 MB, the longest script";
const char* const TOO_FAR = "the script runs past 30 days of virtual time, the longest run";

// Largest time one `at` or `wait` takes: a week of virtual play.
constexpr double LONGEST_STEP = 7 * 86400.0;
const std::int64_t LONGEST_RUN_COUNTS = seconds_to_counts(LONGEST_RUN);

// What is wrong with `word` as the time an `at` or `wait` (`line_word`)
// takes; empty when it is one, in `seconds`.
std::string seconds_problem(std::string_view word, std::string_view line_word, double& seconds) {
    const char* first = word.data();
    const char* last = first + word.size();
    auto [end, error] = std::from_chars(first, last, seconds);
    // A number too large or too small to hold is read as infinite or 0.
    if (error == std::errc::result_out_of_range && end == last)
        seconds = std::strtod(std::string(word).c_str(), nullptr);
    else if (error != std::errc{} || end != last || !std::isfinite(seconds))
        seconds = -1;
    if (!(seconds >= 0)) return in_quotes(word) + " is not a time in seconds";
    if (seconds > LONGEST_STEP)
        return in_quotes(word) + " is past a week: " + in_quotes(line_word) + " takes at most " +
               std::to_string(static_cast<long>(LONGEST_STEP)) + " seconds";
    return "";
}

// A time of the script, in the shortest decimal that reads back as it: as a
// script would write it, not as the binary fraction it is kept in.
std::string script_seconds(std::int64_t counts) {
    const double seconds = static_cast<double>(counts) / static_cast<double>(TIMER_HZ);
    char text[64];
    for (int digits = 0;; ++digits) {
        auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, digits).ptr;
        double back = 0;
        std::from_chars(text, end, back);
        if (seconds_to_counts(back) == counts || digits >= 9) return std::string(text, end);
    }
}

// Counting '\r' as a blank lets lines ending in CR LF read like those ending in LF.
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of `line` from `at` on; empty at the end.
std::string_view next_word(std::string_view line, std::size_t& at) {
    while (at < line.size() && space(line[at])) ++at;
    std::size_t start = at;
    while (at < line.size() && !space(line[at])) ++at;
    return line.substr(start, at - start);
}

// One line's events (a tap gives two) and the script's time after it.
struct LineEvents {
    ScriptEvent events[2];
    int count = 0;
};

// Reads one line (its comment already cut off) at the script's time `now`,
// moving it on. Returns what is wrong with the line; empty when nothing is.
// Shot files are checked for writing, and `now_written` kept (the time an
// `at` last named, as written, until a line moves the time on), only when
// `check_files` is set.
std::string read_line(std::string_view line, std::int32_t number, std::int64_t& now, LineEvents& out, bool check_files,
                      std::string_view* now_written = nullptr) {
    out.count = 0;
    std::size_t at = 0;
    std::string_view word = next_word(line, at);
    if (word.empty()) return "";
    std::string_view argument = next_word(line, at);
    bool has_argument = !argument.empty();
    if (!next_word(line, at).empty()) return "too many words after '" + quoted(word) + "'";
    auto needs = [&](const char* what) { return in_quotes(word) + " needs " + what; };
    auto takes_nothing = [&]() { return in_quotes(word) + " takes nothing after it"; };
    auto add = [&](ScriptAction action, Key key, std::string_view file) {
        out.events[out.count++] = ScriptEvent{now, number, action, key, file};
    };
    // Moves the script's time on by `counts`, refusing a run past the longest.
    auto move_on = [&](std::int64_t counts) {
        if (counts > LONGEST_RUN_COUNTS - now) return false;
        if (counts > 0 && now_written) *now_written = {};
        now += counts;
        return true;
    };

    if (word == "at" || word == "wait") {
        if (!has_argument) return needs("a time in seconds");
        double seconds = 0;
        if (std::string problem = seconds_problem(argument, word, seconds); !problem.empty()) return problem;
        std::int64_t counts = seconds_to_counts(seconds);
        if (word == "wait") {
            if (!move_on(counts)) return TOO_FAR;
        } else if (counts < now) {
            const std::string from = now_written && !now_written->empty() ? quoted(*now_written) : script_seconds(now);
            return "time goes back from " + from + " s to " + quoted(argument) + " s";
        } else {
            if (now_written && counts > now) *now_written = argument;
            now = counts;
        }
    } else if (word == "press" || word == "release" || word == "tap") {
        if (!has_argument) return needs("a key");
        auto key = key_for_name(argument);
        if (!key)
            return in_quotes(argument) +
                   " is not a key (a scan code 1-127, or left right up down enter esc space a-z 0-9 f1-f12)";
        if (word == "press") {
            add(ScriptAction::press, *key, {});
        } else if (word == "release") {
            add(ScriptAction::release, *key, {});
        } else {
            add(ScriptAction::press, *key, {});
            if (!move_on(seconds_to_counts(0.1))) return TOO_FAR;
            add(ScriptAction::release, *key, {});
            if (!move_on(seconds_to_counts(0.1))) return TOO_FAR;
        }
    } else if (word == "shot") {
        if (!has_argument) return needs("a file name");
        if (check_files)
            if (std::string problem = output_path_problem(std::string(argument)); !problem.empty()) return problem;
        add(ScriptAction::shot, Key{}, argument);
    } else if (word == "state") {
        if (has_argument) return takes_nothing();
        add(ScriptAction::state, Key{}, {});
    } else if (word == "end") {
        if (has_argument) return takes_nothing();
        add(ScriptAction::end, Key{}, {});
    } else {
        return "unknown word '" + quoted(word) + "' (at wait press release tap shot state end)";
    }
    return "";
}

// The next line of `text` from `at` on, without its comment; false at the end.
bool next_line(const std::string& text, std::size_t& at, std::string_view& line) {
    // A final newline opens no further line. An empty line in the middle still returns true, which
    // keeps line numbers right.
    if (at >= text.size()) return false;
    std::string_view rest = std::string_view(text).substr(at);
    std::size_t end_of_line = rest.find('\n');
    line = rest.substr(0, end_of_line);
    // For "wait 1\nend" the position goes from 0 to 7, past the newline, then to 10, the end of
    // the text.
    at += end_of_line == std::string_view::npos ? rest.size() : end_of_line + 1;
    // The cut is made at the first '#' anywhere, so a shot's file name cannot contain one.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    return true;
}

}  // namespace

namespace {

const char* const OUTPUT_STREAMS[] = {"", "standard output", "standard error"};

// Why the script at `path` is one of this program's outputs, which reading
// would wait on for ever (a pipe, whose only writer is this program) or read
// back what it writes: its standard output or error, or a descriptor it has
// open only for writing, named as such; empty when it is none.
std::string output_named(const std::string& path) {
    const int fd = descriptor_named(path);
    if (fd == 1 || fd == 2) return std::string("it is this program's own ") + OUTPUT_STREAMS[fd];
    const int status = fd > 2 ? fcntl(fd, F_GETFL) : -1;
    if (status >= 0 && (status & O_ACCMODE) == O_WRONLY)
        return "it is this program's descriptor " + std::to_string(fd) + ", open only for writing";
    return "";
}

// The same for the pipe or FIFO open on `fd` under another name: the one
// this program's standard output or error goes to.
std::string output_pipe(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return "";
    for (int stream = 1; stream <= 2; ++stream)
        if (!standard_stream_closed(stream) && descriptor_identity(fd) == descriptor_identity(stream))
            return std::string("it is the pipe this program's ") + OUTPUT_STREAMS[stream] + " goes to";
    return "";
}

}  // namespace

bool read_script_file(const std::string& path, std::string& text, std::string& identity, std::string& error) {
    bool standard_input = path == "-";
    std::string what =
        standard_input ? "cannot read the script from standard input" : "cannot read script '" + quoted(path) + "'";
    if (std::string problem = standard_input ? "" : output_named(path); !problem.empty()) {
        error = what + ": " + problem;
        return false;
    }
    int fd = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = what + ": " + std::strerror(errno);
        return false;
    }
    auto give_up = [&](const std::string& why) {
        error = what + ": " + why;
        if (!standard_input) close(fd);
        text.clear();
        return false;
    };
    if (std::string problem = output_pipe(fd); !problem.empty()) return give_up(problem);
    identity = descriptor_identity(fd);
    text.clear();
    // A file's size is known: read into room for it, not into room doubled.
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (static_cast<std::uint64_t>(info.st_size) > LONGEST_SCRIPT) return give_up(TOO_LONG);
        text.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return give_up(std::strerror(errno));
        if (got == 0) break;
        if (static_cast<std::size_t>(got) > LONGEST_SCRIPT - text.size()) return give_up(TOO_LONG);
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standard_input) close(fd);
    return true;
}

bool parse_script(const std::string& name, std::string text, Script& script, std::string& error) {
    script = Script{name, std::move(text), 0, 0, false};
    std::int64_t now = 0;
    std::int32_t number = 0;
    std::size_t at = 0;
    std::string_view line;
    std::string_view now_written;
    LineEvents out;
    while (next_line(script.text, at, line)) {
        ++number;
        if (std::string fault = read_line(line, number, now, out, true, &now_written); !fault.empty()) {
            error = name + ":" + std::to_string(number) + ": " + fault;
            script.text.clear();
            return false;
        }
        for (int i = 0; i < out.count; ++i) {
            if (out.events[i].action == ScriptAction::state && !script.first_state_line)
                script.first_state_line = number;
            if (out.events[i].action == ScriptAction::shot) script.shots = true;
        }
    }
    script.end_time = now;
    return true;
}

// Gives the next event, or false when the text is used up. A tap's release is held back in the
// reader and handed out before another line is read, so events come in time order.
bool next_script_event(const Script& script, ScriptReader& reader, ScriptEvent& event) {
    if (reader.release_due) {
        reader.release_due = false;
        event = reader.release;
        return true;
    }
    std::string_view line;
    LineEvents out;
    while (next_line(script.text, reader.at, line)) {
        ++reader.line;
        read_line(line, reader.line, reader.now, out, false);  // checked whole by parse_script
        // Blank lines, `at` and `wait` give no event; the last two have already moved the reader's
        // time on.
        if (out.count == 0) continue;
        event = out.events[0];
        if (out.count == 2) {
            reader.release = out.events[1];
            reader.release_due = true;
        }
        return true;
    }
    return false;
}
