#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/keyboard/keyboard_host.h"

// A headless run's script: timed key events, screenshots, state lines, end.
enum class ScriptAction : std::uint8_t { press, release, shot, state, end };

// Kept small: a long script holds millions of these.
struct ScriptEvent {
    std::int64_t time;   // timer counts since the run started
    std::int32_t line;   // script line, for messages
    std::uint32_t file;  // shot: index into Script::files
    ScriptAction action;
    Key key;
};

struct Script {
    std::string name;                 // as given on the command line, for messages
    std::vector<ScriptEvent> events;  // in time order
    std::int64_t end_time;            // the run ends here
    std::vector<std::string> files;   // the shots' file names
};

// The longest run a script may ask for, in seconds of virtual time: 30 days.
constexpr double LONGEST_RUN = 30 * 86400.0;

// Parses a whole script. On a bad line returns false with `error` set to
// "NAME:LINE: what is wrong".
bool parse_script(const std::string& name, const std::string& text, Script& script, std::string& error);

// Reads a whole script file, or standard input for "-". False, with the
// reason, when it cannot be read to its end.
bool read_script_file(const std::string& path, std::string& text, std::string& error);

// Seconds in a script to timer counts.
std::int64_t seconds_to_counts(double seconds);

// Virtual time as seconds, in the shortest form that reads back exactly.
std::string seconds_text(std::int64_t counts);
