#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/sdl/sdl_host.h"
#include "game/start_up.h"
#include "programs/window/command_line.h"
#include "programs/window/window_icon.h"

namespace {

// Writes an answer on standard output: 0, or 2 with a message when it is lost
// (standard output closed, or on a full device).
int print(const char* text) {
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "plinkvort: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = read_command_line(argc, argv);
    switch (line.action) {
        case CommandLine::Action::help: return print(WINDOW_USAGE);
        case CommandLine::Action::version: return print("plinkvort " PLINKVORT_VERSION "\n");
        case CommandLine::Action::refuse: std::fprintf(stderr, "plinkvort: %s\n", line.problem.c_str()); return 2;
        case CommandLine::Action::play: break;
    }
    line.window.app_id = PLINKVORT_APP_ID;
    line.window.icon = WINDOW_ICON_RGBA;
    line.window.icon_size = WINDOW_ICON_SIZE;
    std::string error;
    if (!sdl_host_open(line.window, error)) {
        std::fprintf(stderr, "plinkvort: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    start_up();
}
