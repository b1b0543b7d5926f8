#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/keyboard/keyboard_host.h"

// A headless run's script: timed key events, screenshots, state lines, end.
enum class ScriptAction { press, release, shot, state, end };

struct ScriptEvent {
    std::int64_t time;  // timer counts since the run started
    ScriptAction action;
    Key key;
    std::string file;  // shot
    int line;          // script line, for messages
};

struct Script {
    std::string name;                 // as given on the command line, for messages
    std::vector<ScriptEvent> events;  // in time order
    std::int64_t end_time;            // the run ends here
};

// Parses a whole script. On a bad line returns false with `error` set to
// "NAME:LINE: what is wrong".
bool parse_script(const std::string& name, const std::string& text, Script& script, std::string& error);

// Seconds in a script to timer counts.
std::int64_t seconds_to_counts(double seconds);
