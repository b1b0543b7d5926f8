#pragma once
#include <cstdint>

#include "devices/keyboard/keyboard_host.h"

// The page's raw input for the web host. The page hands over a key going down
// or up as a PC key (make code | 256 for the 224 prefix), each pad's state as
// it reads it, and the page going away or coming back; the rules the window
// host follows too apply here (devices/host_support/: F11 and Alt+Enter, one
// press and one release for a key held on the keyboard and on pads, the pads'
// keys with the stick's dead zone) and the page's touch buttons, which hold a
// key as one more holder beside the keyboard and the pads. The keys that reach the game wait in the
// host's own queue for its next poll, so a key crosses from the page to the
// wasm once. The page calls these between the game's steps, while the host
// sleeps; each returns how many keys it queued for the game (the page wakes
// the host when there are any).
extern "C" {
int web_key_event(int pc_key, int down);
// `buttons`: bit i for the standard mapping's button i; `x`, `y`: the left
// stick from -32768 to 32767 (negative: left, up).
int web_pad_state(int index, int buttons, int x, int y);
int web_pad_gone(int index);
// A touch button began or stopped holding its PC key: the touch controls are
// one holder of each key, whatever number of fingers the page counts on it.
// `how` is a TouchHow (devices/host_support/touch_press.h): 0 its last
// finger lifted, 1 a press held as long as the finger (the paddle's
// buttons), 2 a tap, one press of the same length however long the finger
// (Enter, Pause, Quit, Yes, No), 3 a step, a tap that holds on once the
// finger stays half a second (Up, Down), 4 a button still held let go and
// pressed anew at once (the paddle's, when a thumb rolls off the other).
int web_touch_key(int pc_key, int how);
// A key queued for the game, `back` keys before the end of the queue (1: the
// last), as down << 16 | PC key; -1 when it is no longer known; and how many
// keys were ever queued, the touch buttons' own timed releases and presses
// among them. For the page's test hooks, which show what reached the game.
int web_recent_key(int back);
std::uint32_t web_keys_queued();
}

// The host's poll takes the queued keys up to and including the first press,
// so that the game sees every key down for at least one poll even when its
// release came in the same moment (a quick tap while the game slept); a
// touch release waits, with the keys after it, until its press has lasted
// (touch_press.h), and the touch buttons' own releases and presses come
// here. Each poll reads the game's clock for that.
void web_input_take_keys();
// Keys wait for the next poll, ready to be taken.
bool web_input_keys_waiting();
// How many keys were ever queued: the difference across a call is what it
// queued.
std::uint32_t web_input_keys_queued();

// The key the page's PC key stands for, as the keyboard device takes it.
Key key_from_page(int pc_key);

// The page went away (every key, touch button and pad input is let go, and
// keys and pads count for nothing until it is back: nothing waits to be
// replayed) or came back.
void web_input_away(bool away);
