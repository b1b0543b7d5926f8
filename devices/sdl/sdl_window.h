#pragma once
#include <string>

#include "devices/sdl/window_options.h"

// The game's window: the screen device's picture shown at 4:3, letterboxed.

// Opens the window and its renderer (video must be initialised), at the size
// (within the display) and in the state asked for, with the icon given. False
// with SDL's reason when that fails.
bool window_open(const WindowOptions& options, std::string& error);
void window_close();

// Shows what the screen device holds now: the rows that changed since the
// last presentation or, when `whole`, the window afresh (it was exposed,
// resized or moved to another display). False when nothing could be shown:
// the window is gone, or bigger than SDL can draw and being brought back.
bool window_present(bool whole);

// The window moved to another display (or was just opened): its largest size
// follows the display's.
void window_display_changed();

// Between the window and the whole display.
void window_toggle_fullscreen();

// The renderer lost its textures (a device reset): they are made anew at the
// next presentation.
void window_textures_lost();

// Presentations per second the display can show.
int window_refresh_rate();
