#pragma once
#include <SDL.h>

#include <string>

// An SDL virtual joystick, plugged into this process as a player plugs in a
// controller, and the keyboard's events pushed into SDL's queue: what the pad
// tests drive the window host with.

// A joystick SDL takes for a game controller by itself, or a plain one that
// only a mapping makes one.
enum class PadKind { controller, plain };

// False, with SDL's reason in SDL_GetError, when it cannot be plugged in.
bool plug_in(PadKind kind);
void unplug_pad();
// The plugged-in joystick's GUID in SDL's mapping format.
std::string pad_guid();

// A button (an SDL_GameControllerButton on a controller, a joystick button
// on a plain one) and the left stick across (percent of its travel, negative
// to the left).
void pad_button(int button, bool down);
void pad_stick_x(int percent);
// The program has opened it as a game controller.
bool pad_opened();
// SDL has taken the last change, and the host its event, in the last host turn.
bool pad_button_taken();
bool pad_stick_taken();

void keyboard_key(SDL_Scancode scancode, bool down);
// The host has taken the keyboard events pushed.
bool keys_taken();
