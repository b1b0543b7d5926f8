#pragma once
#include <cstdint>

// What the window program asks of the window, from its command line.
struct WindowOptions {
    bool fullscreen = false;
    int width = 0, height = 0;           // the first window size; 0: one that fits the display
    const char* app_id = nullptr;        // the window's class / app id, matching the desktop entry
    const std::uint8_t* icon = nullptr;  // RGBA rows of icon_size x icon_size, or none
    int icon_size = 0;
};
