#pragma once
#include <cstdint>
#include <string>

#include "devices/replay/replay_format.h"

// What the window program asks of the window, from its command line.
struct WindowOptions {
    bool fullscreen = false;
    bool verbose = false;                // the sound drivers' own words of a missing device said too
    int width = 0, height = 0;           // the first window size; 0: one that fits the display
    const char* app_id = nullptr;        // the window's class / app id, matching the desktop entry
    const std::uint8_t* icon = nullptr;  // RGBA rows of icon_size x icon_size, or none
    int icon_size = 0;
    // --record: the header to record under, and what writes the recording
    // (from devices/replay/recorder.h): called at least once a second while
    // something new was recorded, and at the end (`last`); false, with the
    // reason, when it could not be written. It never waits long: a reader
    // that is slow to take the recording is given what it takes now, and at
    // the end a moment more.
    bool record = false;
    RecordingHeader record_header;
    bool (*save_recording)(bool last, std::string& error) = nullptr;
    // --replay: the recording shown instead of the player's game (kept, not
    // copied), at this many times the speed (1 to 16; silent above 1).
    const Recording* replay = nullptr;
    int replay_speed = 1;
};
