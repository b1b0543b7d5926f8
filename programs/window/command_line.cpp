/*
 * Turns the arguments into one CommandLine in a single pass from left to right. The first help,
 * version or refusal ends the pass, so later arguments go unread. Rules that involve two options
 * wait until the loop is over, because the options may come in any order. Values are parsed
 * strictly: a number with anything left after it is refused.
 */
#include "programs/window/command_line.h"

#include <charconv>
#include <cstring>

#include "devices/host_support/quoted_text.h"

const char* const WINDOW_USAGE =
    "usage: plinkvort [--fullscreen] [--window WIDTHxHEIGHT] [--levels FILE]\n"
    "                 [--record FILE]\n"
    "       plinkvort [--fullscreen] [--window WIDTHxHEIGHT] --replay FILE\n"
    "                 [--replay-speed N]\n"
    "       plinkvort --help | --version\n"
    "A brick-breaking game for one player; plinkvort-headless plays it scripted.\n"
    "\n"
    "options:\n"
    "  --fullscreen            start on the whole display\n"
    "  --window WIDTHxHEIGHT   the window's first size, at least 320x240\n"
    "  --levels FILE           play a level set instead of the built-in levels\n"
    "  --record FILE           record the run, levels and all, into FILE as it goes\n"
    "  --replay FILE           show a recording (--replay-speed N: N times as fast)\n"
    "  --verbose               say too what the sound drivers report of a device\n"
    "\n"
    "keys:\n"
    "  Up, Down, Enter         choose in the menus\n"
    "  Left, Right             move the paddle (other keys can be set in Options)\n"
    "  P, Q                    pause (P again resumes); quit the game (Y or N)\n"
    "  F11, Alt+Enter          switch between window and full screen\n"
    "\n"
    "game controller: D-pad or left stick for the arrow keys, A Enter, B N, Y Y,\n"
    "Start P, Back Q (the paddle stays on Left and Right of the pad whatever keys\n"
    "Options set); mappings: SDL_GAMECONTROLLERCONFIG, SDL_GAMECONTROLLERCONFIG_FILE.\n";

namespace {

constexpr int MIN_WIDTH = 320, MIN_HEIGHT = 240;
constexpr int MAX_SIDE = 16384;

// A whole number of 1 to 5 digits filling [begin, end).
bool read_side(const char* begin, const char* end, int& side) {
    // Five digits are enough for MAX_SIDE and cannot overflow an int. A minus sign gets past this
    // function, but read_size then refuses the negative number as below the minimum.
    if (begin == end || end - begin > 5) return false;
    auto [stop, error] = std::from_chars(begin, end, side);
    return error == std::errc{} && stop == end;
}

// WIDTHxHEIGHT, both within the sizes a window can take.
bool read_size(const std::string& text, int& width, int& height) {
    // The first x splits the text. In 640x480x2 the height part is 480x2, where the parse stops at
    // the second x short of the end, so the size is refused.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const char* s = text.c_str();
    return read_side(s, s + x, width) && read_side(s + x + 1, s + text.size(), height) && width >= MIN_WIDTH &&
           height >= MIN_HEIGHT && width <= MAX_SIDE && height <= MAX_SIDE;
}

// Starts from a fresh CommandLine, so nothing parsed before the problem reaches the caller.
CommandLine refuse(const std::string& problem) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.problem = problem + " (see plinkvort --help)";
    return line;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::help;
            return line;
        }
        if (arg == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        }
        if (arg == "--fullscreen") {
            line.window.fullscreen = true;
        } else if (arg == "--verbose") {
            line.window.verbose = true;
        } else if (arg == "--window" || arg.rfind("--window=", 0) == 0) {
            // Only --window also takes its value after an equals sign; --record=FILE ends up as an
            // unknown option.
            const bool joined = arg != "--window";
            if (!joined && i + 1 >= argc) return refuse("--window needs a size, WIDTHxHEIGHT");
            const std::string size = joined ? arg.substr(std::strlen("--window=")) : argv[++i];
            if (!read_size(size, line.window.width, line.window.height))
                return refuse("--window needs WIDTHxHEIGHT of at least 320x240, not '" + quoted(size) + "'");
        } else if (arg == "--record" || arg == "--replay" || arg == "--levels") {
            // An empty name is refused because an empty path means the option was not given.
            // Otherwise the next argument is the name even if it begins with a dash, and a
            // repeated option keeps the last name.
            if (i + 1 >= argc || !*argv[i + 1]) return refuse(arg + " needs a file name");
            (arg == "--record"   ? line.record_path
             : arg == "--replay" ? line.replay_path
                                 : line.levels_path) = argv[++i];
        } else if (arg == "--replay-speed") {
            int speed = 0;
            // A missing value becomes empty text, which from_chars rejects, so it gets the same
            // message as 0, 17 or 4x.
            const char* text = i + 1 < argc ? argv[++i] : "";
            auto [stop, error] = std::from_chars(text, text + std::strlen(text), speed);
            if (error != std::errc{} || *stop || speed < 1 || speed > 16)
                return refuse("--replay-speed needs a whole number from 1 to 16");
            line.window.replay_speed = speed;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refuse("unknown option '" + quoted(arg) + "'");
        } else {
            return refuse("unexpected argument '" + quoted(arg) + "'");
        }
    }
    // --levels with --replay passes here; set_up_run_levels compares the two sets later.
    if (!line.record_path.empty() && !line.replay_path.empty())
        return refuse("--record records a game played, not a replay");
    // Only a speed other than 1 needs a replay, so --replay-speed 1 on its own is accepted.
    if (line.window.replay_speed != 1 && line.replay_path.empty()) return refuse("--replay-speed needs --replay");
    return line;
}
