#pragma once
#include <string>

#include "devices/sdl/window_options.h"

// The window host: SDL2 video and events, the real clock, the speaker's audio.
// Opens everything the game needs; false with a one-line reason when there is
// no display to open a window on.
bool sdl_host_open(const WindowOptions& options, std::string& error);
