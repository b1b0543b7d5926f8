#pragma once
#include <string>

#include "devices/sdl/sdl_host.h"

// The window program's command line, read before the game starts (the game
// itself takes none).
struct CommandLine {
    enum class Action { play, help, version, refuse };
    Action action = Action::play;
    WindowOptions window;
    std::string record_path;  // --record
    std::string replay_path;  // --replay
    std::string levels_path;  // --levels
    std::string problem;      // when refused: one line naming the argument
};

CommandLine read_command_line(int argc, const char* const* argv);

// What --help prints: usage, options and keys, one screen.
extern const char* const WINDOW_USAGE;
