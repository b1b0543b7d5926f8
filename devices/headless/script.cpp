#include "devices/headless/script.h"
#include "devices/keyboard/keyboard_host.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "devices/clock/clock_host.h"
#include "devices/keyboard/key_table.h"

std::int64_t seconds_to_counts(double seconds) { return std::llround(seconds * static_cast<double>(TIMER_HZ)); }

namespace {

// Largest script time accepted: a week of virtual play.
constexpr double LONGEST_SCRIPT = 7 * 86400.0;

bool parse_seconds(const std::string& word, double& seconds) {
    const char* first = word.data();
    const char* last = first + word.size();
    auto [end, error] = std::from_chars(first, last, seconds);
    return error == std::errc{} && end == last && std::isfinite(seconds) && seconds >= 0 && seconds <= LONGEST_SCRIPT;
}

// A file the run will write must be in a folder that exists and can be written.
bool writable_path(const std::string& file) {
    auto slash = file.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    return access(folder.c_str(), W_OK | X_OK) == 0 &&
           (access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0);
}

}  // namespace

bool parse_script(const std::string& name, const std::string& text, Script& script, std::string& error) {
    script.name = name;
    script.events.clear();
    std::int64_t now = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word, argument, extra;
        if (!(words >> word)) continue;
        bool has_argument = static_cast<bool>(words >> argument);
        if (words >> extra) return fail("too many words after '" + word + "'");

        auto need_argument = [&](const char* what) {
            if (!has_argument) fail("'" + word + "' needs " + what);
            return has_argument;
        };
        auto no_argument = [&]() {
            if (has_argument) fail("'" + word + "' takes nothing after it");
            return !has_argument;
        };
        auto add = [&](ScriptAction action, Key key, const std::string& file) {
            script.events.push_back(ScriptEvent{now, action, key, file, number});
        };

        if (word == "at" || word == "wait") {
            if (!need_argument("a time in seconds")) return false;
            double seconds = 0;
            if (!parse_seconds(argument, seconds)) return fail("'" + argument + "' is not a time in seconds");
            std::int64_t t = word == "at" ? seconds_to_counts(seconds) : now + seconds_to_counts(seconds);
            if (t < now)
                return fail("time goes back from " + std::to_string(static_cast<double>(now) / TIMER_HZ) + " s to " +
                            argument + " s");
            now = t;
        } else if (word == "press" || word == "release" || word == "tap") {
            if (!need_argument("a key")) return false;
            auto key = key_for_name(argument);
            if (!key)
                return fail("'" + argument +
                            "' is not a key (a scan code 1-127, or left right up down enter esc space a-z 0-9 f1-f12)");
            if (word == "press") {
                add(ScriptAction::press, *key, "");
            } else if (word == "release") {
                add(ScriptAction::release, *key, "");
            } else {
                add(ScriptAction::press, *key, "");
                now += seconds_to_counts(0.1);
                add(ScriptAction::release, *key, "");
                now += seconds_to_counts(0.1);
            }
        } else if (word == "shot") {
            if (!need_argument("a file name")) return false;
            if (!writable_path(argument)) return fail("cannot write '" + argument + "'");
            add(ScriptAction::shot, Key{}, argument);
        } else if (word == "state") {
            if (!no_argument()) return false;
            add(ScriptAction::state, Key{}, "");
        } else if (word == "end") {
            if (!no_argument()) return false;
            add(ScriptAction::end, Key{}, "");
        } else {
            return fail("unknown word '" + word + "' (at wait press release tap shot state end)");
        }
    }
    script.end_time = now;
    return true;
}
