// plinkvort-headless: the game on a virtual clock, driven by a script.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "devices/headless/headless_host.h"
#include "devices/headless/output_file.h"
#include "devices/host_support/quoted_text.h"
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

// Writes an answer on standard output: 0, or 2 with a message when it is lost.
int print(const char* text) {
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "plinkvort-headless: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    hold_standard_streams();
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
            return print(USAGE);
        } else if (arg == "--version") {
            return print("plinkvort-headless " PLINKVORT_VERSION "\n");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + quoted(arg) + "'");
        } else if (!script_path.empty()) {
            return usage("only one script, please");
        } else {
            script_path = arg;
        }
    }
    if (script_path.empty()) return usage("no script given");

    Script script;
    std::string error;
    {
        std::string text;
        if (!read_script_file(script_path, text, options.script_identity, error)) {
            std::fprintf(stderr, "plinkvort-headless: %s\n", error.c_str());
            return 2;
        }
        if (!parse_script(script_path == "-" ? "stdin" : script_path, std::move(text), script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    remove_temporaries_on_signals();
    if (!headless_start(options, std::move(script), error)) {
        std::fprintf(stderr, "plinkvort-headless: %s\n", error.c_str());
        return 2;
    }
    start_up();
}
