#pragma once
#include "devices/keyboard/keyboard_host.h"

// The page's raw input for the web host. The page hands over a key going down
// or up as a PC key (make code | 256 for the 224 prefix), each pad's state as
// it reads it, and the page going away or coming back; the rules the window
// host follows too apply here (devices/host_support/: F11 and Alt+Enter, one
// press and one release for a key held on the keyboard and on pads, the pads'
// keys with the stick's dead zone). The keys that reach the game go to the
// page's queue (web_send_key), which the host takes at its next poll. The
// page calls these between the game's steps, while the host sleeps.
extern "C" {
void web_key_event(int pc_key, int down);
// `buttons`: bit i for the standard mapping's button i; `x`, `y`: the left
// stick from -32768 to 32767 (negative: left, up).
void web_pad_state(int index, int buttons, int x, int y);
void web_pad_gone(int index);
}

// The key the page's PC key stands for, as the keyboard device takes it.
Key key_from_page(int pc_key);

// The page went away (every key and pad input is let go, and the pads count
// for nothing until it is back) or came back.
void web_input_away(bool away);
