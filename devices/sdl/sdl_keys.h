#pragma once
#include <SDL.h>

#include <optional>

#include "devices/keyboard/keyboard_host.h"

// The PC key an SDL key event stands for. Letter keys follow the keyboard
// layout (the key that types y is Y, make code 21, wherever it sits); every
// other key is taken by its position, as the US PC keyboard's key in that place.
// No value for keys the PC keyboard does not have.
std::optional<Key> pc_key_for_sdl(SDL_Scancode scancode, SDL_Keycode keycode);
