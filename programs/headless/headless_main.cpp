// plinkvort-headless: the game on a virtual clock, driven by a script.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "devices/headless/headless_host.h"
#include "game/start_up.h"
#include "programs/headless/game_report.h"

namespace {

constexpr const char* USAGE =
    "usage: plinkvort-headless [--clock-start SECONDS] [--trace FILE] [--wav FILE] SCRIPT\n"
    "       plinkvort-headless --help | --version\n"
    "       SCRIPT is a file, or - for standard input\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "plinkvort-headless: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessOptions options;
    options.state_fields = state_fields;
    options.trace_fields = trace_fields;
    std::string script_path;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--clock-start") {
            const char* text = value();
            double seconds = -1;
            if (text) {
                auto [end, error] = std::from_chars(text, text + std::strlen(text), seconds);
                if (error != std::errc{} || *end != '\0') seconds = -1;
            }
            if (!(seconds >= 0 && seconds < 86400))
                return usage("--clock-start needs seconds since midnight, 0 to 86399.99");
            options.clock_start = seconds;
        } else if (arg == "--trace" || arg == "--wav") {
            const char* file = value();
            if (!file || !*file) return usage(arg + " needs a file name");
            (arg == "--trace" ? options.trace_path : options.wav_path) = file;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("plinkvort-headless " PLINKVORT_VERSION);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + arg + "'");
        } else if (!script_path.empty()) {
            return usage("only one script, please");
        } else {
            script_path = arg;
        }
    }
    if (script_path.empty()) return usage("no script given");

    std::stringstream text;
    if (script_path == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream file(script_path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "plinkvort-headless: cannot read script '%s'\n", script_path.c_str());
            return 2;
        }
        text << file.rdbuf();
    }
    Script script;
    std::string error;
    if (!parse_script(script_path == "-" ? "stdin" : script_path, text.str(), script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!headless_start(options, script, error)) {
        std::fprintf(stderr, "plinkvort-headless: %s\n", error.c_str());
        return 2;
    }
    start_up();
}
