#include "devices/headless/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "devices/clock/clock_host.h"
#include "devices/headless/output_file.h"
#include "devices/host_support/quoted_text.h"
#include "devices/keyboard/key_table.h"

std::int64_t seconds_to_counts(double seconds) { return std::llround(seconds * static_cast<double>(TIMER_HZ)); }

std::string seconds_text(std::int64_t counts) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(counts) / static_cast<double>(TIMER_HZ)).ptr;
    return std::string(text, end);
}

bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    bool standard_input = path == "-";
    std::string what =
        standard_input ? "cannot read the script from standard input" : "cannot read script '" + path + "'";
    int fd = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = what + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = what + ": " + std::strerror(errno);
            if (!standard_input) close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standard_input) close(fd);
    return true;
}

namespace {

// Largest time one `at` or `wait` takes: a week of virtual play.
constexpr double LONGEST_STEP = 7 * 86400.0;
const std::int64_t LONGEST_RUN_COUNTS = seconds_to_counts(LONGEST_RUN);

bool parse_seconds(std::string_view word, double& seconds) {
    const char* first = word.data();
    const char* last = first + word.size();
    auto [end, error] = std::from_chars(first, last, seconds);
    return error == std::errc{} && end == last && std::isfinite(seconds) && seconds >= 0 && seconds <= LONGEST_STEP;
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of `line` from `at` on; empty at the end.
std::string_view next_word(std::string_view line, std::size_t& at) {
    while (at < line.size() && space(line[at])) ++at;
    std::size_t start = at;
    while (at < line.size() && !space(line[at])) ++at;
    return line.substr(start, at - start);
}

}  // namespace

bool parse_script(const std::string& name, const std::string& text, Script& script, std::string& error) {
    script.name = name;
    script.events.clear();
    script.files.clear();
    std::int64_t now = 0;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    // Moves the script's time on by `counts`, refusing a run past the longest.
    auto move_on = [&](std::int64_t counts) {
        if (counts > LONGEST_RUN_COUNTS - now)
            return fail("the script runs past 30 days of virtual time, the longest run");
        now += counts;
        return true;
    };
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t end_of_line = rest.find('\n');
        std::string_view line = rest.substr(0, end_of_line);
        rest.remove_prefix(end_of_line == std::string_view::npos ? rest.size() : end_of_line + 1);
        ++number;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::size_t at = 0;
        std::string_view word = next_word(line, at);
        if (word.empty()) continue;
        std::string_view argument = next_word(line, at);
        bool has_argument = !argument.empty();
        if (!next_word(line, at).empty()) return fail("too many words after '" + quoted(word) + "'");

        auto need_argument = [&](const char* what) {
            if (!has_argument) fail(in_quotes(word) + " needs " + what);
            return has_argument;
        };
        auto no_argument = [&]() {
            if (has_argument) fail(in_quotes(word) + " takes nothing after it");
            return !has_argument;
        };
        auto add = [&](ScriptAction action, Key key, std::uint32_t file) {
            script.events.push_back(ScriptEvent{now, number, file, action, key});
        };

        if (word == "at" || word == "wait") {
            if (!need_argument("a time in seconds")) return false;
            double seconds = 0;
            if (!parse_seconds(argument, seconds)) return fail(in_quotes(argument) + " is not a time in seconds");
            std::int64_t counts = seconds_to_counts(seconds);
            if (word == "wait") {
                if (!move_on(counts)) return false;
            } else if (counts < now) {
                return fail("time goes back from " + seconds_text(now) + " s to " + seconds_text(counts) + " s");
            } else {
                now = counts;
            }
        } else if (word == "press" || word == "release" || word == "tap") {
            if (!need_argument("a key")) return false;
            auto key = key_for_name(argument);
            if (!key)
                return fail(in_quotes(argument) +
                            " is not a key (a scan code 1-127, or left right up down enter esc space a-z 0-9 f1-f12)");
            if (word == "press") {
                add(ScriptAction::press, *key, 0);
            } else if (word == "release") {
                add(ScriptAction::release, *key, 0);
            } else {
                add(ScriptAction::press, *key, 0);
                if (!move_on(seconds_to_counts(0.1))) return false;
                add(ScriptAction::release, *key, 0);
                if (!move_on(seconds_to_counts(0.1))) return false;
            }
        } else if (word == "shot") {
            if (!need_argument("a file name")) return false;
            std::string file(argument);
            if (std::string problem = output_path_problem(file); !problem.empty()) return fail(problem);
            add(ScriptAction::shot, Key{}, static_cast<std::uint32_t>(script.files.size()));
            script.files.push_back(std::move(file));
        } else if (word == "state") {
            if (!no_argument()) return false;
            add(ScriptAction::state, Key{}, 0);
        } else if (word == "end") {
            if (!no_argument()) return false;
            add(ScriptAction::end, Key{}, 0);
        } else {
            return fail("unknown word '" + quoted(word) + "' (at wait press release tap shot state end)");
        }
    }
    script.end_time = now;
    return true;
}
