#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/keyboard/keyboard_host.h"

// A headless run's script: timed key events, screenshots, state lines, end.
enum class ScriptAction : std::uint8_t { press, release, shot, state, end };

struct ScriptEvent {
    std::int64_t time;  // timer counts since the run started
    std::int32_t line;  // script line, for messages
    ScriptAction action;
    Key key;
    std::string_view file;  // shot: the file name, within the script's text
};

// A script checked whole and kept as its text: its events are read from the
// text again, one by one, as the run reaches them, so that a long script
// costs its own size and little more.
struct Script {
    std::string name;                   // as given on the command line, for messages
    std::string text;                   // the script itself
    std::int64_t end_time = 0;          // the run ends here
    std::int32_t first_state_line = 0;  // 0 when the script has no state line
    bool shots = false;                 // whether it has a shot line
};

// Where reading a script's events has got to.
struct ScriptReader {
    std::size_t at = 0;        // the next line's start in the text
    std::int32_t line = 0;     // the last line read
    std::int64_t now = 0;      // the script's time after it
    bool release_due = false;  // a tap's release follows its press
    ScriptEvent release{};
};

// The next event of a script parse_script accepted, in time order; false
// after the last.
bool next_script_event(const Script& script, ScriptReader& reader, ScriptEvent& event);

// The longest run a script may ask for, in seconds of virtual time: 30 days.
constexpr double LONGEST_RUN = 30 * 86400.0;

// The longest script read, in bytes: 256 MB.
constexpr std::size_t LONGEST_SCRIPT = std::size_t{256} << 20;

// Parses a whole script, which keeps `text`. On a bad line returns false with
// `error` set to "NAME:LINE: what is wrong".
bool parse_script(const std::string& name, std::string text, Script& script, std::string& error);

// Reads a whole script file, or standard input for "-", and what identifies
// the file read, as output_identity does. False, with the reason, when it
// cannot be read to its end or is longer than LONGEST_SCRIPT.
bool read_script_file(const std::string& path, std::string& text, std::string& identity, std::string& error);

// Seconds in a script to timer counts.
std::int64_t seconds_to_counts(double seconds);

// Virtual time as seconds, in the shortest form that reads back exactly.
std::string seconds_text(std::int64_t counts);
