#include <cstdio>
#include <string>

#include "devices/sdl/sdl_host.h"
#include "game/start_up.h"
#include "programs/window/command_line.h"
#include "programs/window/window_icon.h"

int main(int argc, char** argv) {
    CommandLine line = read_command_line(argc, argv);
    switch (line.action) {
        case CommandLine::Action::help: std::fputs(WINDOW_USAGE, stdout); return 0;
        case CommandLine::Action::version: std::puts("plinkvort " PLINKVORT_VERSION); return 0;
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
