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
#include "devices/replay/recording_file.h"
#include "game/behaviour_version.h"
#include "game/start_up.h"
#include "levels_file/level_file.h"
#include "programs/headless/game_report.h"
#include "programs/levels/run_levels.h"

namespace {

constexpr const char* USAGE =
    "usage: plinkvort-headless [--clock-start SECONDS] [--levels FILE] [OUTPUTS]\n"
    "                          [--record FILE] SCRIPT\n"
    "       plinkvort-headless [OUTPUTS] --replay FILE\n"
    "       plinkvort-headless --dump-levels\n"
    "       plinkvort-headless --help | --version\n"
    "       SCRIPT is a file, or - for standard input\n"
    "       OUTPUTS: --trace FILE (the collision trace), --wav FILE (the sound),\n"
    "                --end-shot PNG (the last picture)\n"
    "       --levels FILE plays a level set instead of the built-in levels;\n"
    "       --dump-levels writes the built-in levels as a level set\n"
    "       --record FILE records the run, its level set with it; --replay FILE\n"
    "       plays a recording made by plinkvort or plinkvort-headless on the\n"
    "       levels it was played on (no --levels needed; one given must be\n"
    "       those) and prints the state at its end\n";

// Returns the exit status, so that main can report a bad command line and leave in one statement.
int usage(const std::string& problem) {
    std::fprintf(stderr, "plinkvort-headless: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

// Writes an answer on standard output: 0, or 2 with a message when it is lost.
int print(const char* text) {
    // The flush matters: short text may sit in the buffer after fputs succeeds, and a failed write
    // would otherwise go unnoticed.
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    // Saved at once, since later library calls may change errno.
    const int error = errno;
    std::fprintf(stderr, "plinkvort-headless: cannot write standard output: %s\n",
                 standard_stream_closed(1) ? "it is closed" : std::strerror(error));
    return 2;
}

}  // namespace

// Reads the options, checks that they go together, loads the recording or the script, chooses the
// levels, and only then starts the host and the game. Each failure before the game starts prints a
// message and exits with 2.
int main(int argc, char** argv) {
    hold_standard_streams();
    HeadlessOptions options;
    options.state_fields = state_fields;
    options.trace_fields = trace_fields;
    std::string script_path;
    std::string replay_path;
    std::string levels_path;
    bool clock_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it again as an option or a script. Gives nullptr when the option comes last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--clock-start") {
            const char* text = value();
            // Stays -1, which the range test refuses, when the value is missing or isn't wholly a
            // number: 12x parses as 12 but leaves the x unread.
            double seconds = -1;
            if (text) {
                auto [end, error] = std::from_chars(text, text + std::strlen(text), seconds);
                if (error != std::errc{} || *end != '\0') seconds = -1;
            }
            // Written as a negated range so that a NaN, which from_chars accepts and which fails
            // both comparisons, is refused too.
            if (!(seconds >= 0 && seconds < 86400))
                return usage("--clock-start needs seconds since midnight, 0 to 86399.99");
            options.clock_start = seconds;
            clock_given = true;
        } else if (arg == "--trace" || arg == "--wav" || arg == "--end-shot" || arg == "--record" ||
                   arg == "--replay" || arg == "--levels") {
            const char* file = value();
            // An empty name is refused because an empty path stands for an option that was not
            // given. When an option is repeated, the last file wins.
            if (!file || !*file) return usage(arg + " needs a file name");
            (arg == "--trace"      ? options.trace_path
             : arg == "--wav"      ? options.wav_path
             : arg == "--end-shot" ? options.end_shot_path
             : arg == "--record"   ? options.record_path
             : arg == "--levels"   ? levels_path
                                   : replay_path) = file;
        } else if (arg == "--dump-levels") {
            // The dump must be the only argument, whereas help and version answer as soon as the
            // loop reaches them.
            if (argc != 2) return usage("--dump-levels takes nothing else");
            return print(write_level_file(built_in_level_set()).c_str());
        } else if (arg == "--help" || arg == "-h") {
            return print(USAGE);
        } else if (arg == "--version") {
            // Joined by the compiler, so PLINKVORT_VERSION has to be a string literal.
            return print("plinkvort-headless " PLINKVORT_VERSION "\n");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + quoted(arg) + "'");
        } else if (!script_path.empty()) {
            return usage("only one script, please");
        } else {
            script_path = arg;
        }
    }
    // Checked after the loop, so the order of the options makes no difference. A levels file is
    // let through with a replay; set_up_run_levels receives both.
    if (!replay_path.empty()) {
        if (!script_path.empty()) return usage("a replay takes no script");
        if (!options.record_path.empty()) return usage("--record records a script's run, not a replay");
        if (clock_given) return usage("a replay starts at the time of day it was recorded at");
    } else if (script_path.empty()) {
        return usage("no script given");
    }

    Script script;
    std::string error;
    Recording recording;
    if (!replay_path.empty()) {
        if (!load_recording(replay_path, GAME_BEHAVIOUR_VERSION, recording, error)) {
            std::fprintf(stderr, "plinkvort-headless: cannot replay '%s': %s\n", quoted(replay_path).c_str(),
                         error.c_str());
            return 2;
        }
        // Only a pointer is handed over. The recording is a local of main, so it remains valid
        // while start_up runs.
        options.replay = &recording;
        options.replay_name = replay_path;
        script.name = replay_path;
    } else {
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
    // Must come after the recording is loaded, since a replay is passed in here, and before
    // start_up, because the game's level data has to be chosen by then.
    if (!set_up_run_levels(levels_path, options.replay, replay_path, options.record_header, error)) {
        std::fprintf(stderr, "plinkvort-headless: %s\n", error.c_str());
        return 2;
    }
    options.record_header.behaviour = GAME_BEHAVIOUR_VERSION;
    options.record_header.program_version = PLINKVORT_VERSION;
    remove_temporaries_on_signals();
    // The script is moved from here and must not be used afterwards.
    if (!headless_start(options, std::move(script), error)) {
        std::fprintf(stderr, "plinkvort-headless: %s\n", error.c_str());
        return 2;
    }
    start_up();
}
