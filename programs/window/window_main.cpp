#include <cstdio>
#include <string>

#include "devices/sdl/sdl_host.h"
#include "game/start_up.h"

int main() {
    std::string error;
    if (!sdl_host_open(error)) {
        std::fprintf(stderr, "plinkvort: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    start_up();
}
