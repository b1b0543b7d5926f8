#pragma once
#include <SDL.h>
#include <poll.h>

#include <cstdint>

#include "devices/keyboard/keyboard_host.h"

// SDL's game controllers as PC keys (devices/host_support/pad_map.h): every
// controller present at start and any plugged in later, with SDL's mapping
// database and the files and mappings named by SDL_GAMECONTROLLERCONFIG_FILE
// and SDL_GAMECONTROLLERCONFIG. Unplugging one lets go of every key it held.

// Starts SDL's controller subsystem and opens the controllers present. Without
// it the game goes on with the keyboard alone, having said why on stderr.
void pad_open();

// Takes a controller event (plugged in, unplugged, a button, an axis): the
// keys go to the host driver. False for any other event.
bool pad_handle(const SDL_Event& event);

// Controllers that are Linux event devices wake the host's event wait: it
// waits on these descriptors (the device opened a second time, read only) as
// well as on the display's. Fills at most `capacity`; returns how many.
// Others (Bluetooth and USB pads that SDL reads as HID reports, sent many
// times a second whether or not anything changed) are taken at the host's
// next turn, at the latest at the next clock tick.
int pad_wake_fds(pollfd* fds, int capacity);
// Empties those descriptors; true when anything had arrived on them. What it
// takes is only the wake-up: SDL reads the same input on its own descriptor.
bool pad_drain_wake_fds();

// While the window is in the background the pads hold no key and press none.
void pad_focus(bool focused);
