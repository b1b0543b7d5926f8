#pragma once
#include <cstdint>

#include "devices/keyboard/keyboard_host.h"

// How many holders (the host's keyboard, each pad input) hold each PC key, by
// make code and prefix. A key held on the keyboard and on one or more pads
// goes down once, with its first holder, and up once, with its last.
struct KeyHolds {
    std::uint8_t count[256];
};
// True when this is the key's first holder: the key goes down.
bool hold_key(KeyHolds& holds, Key key);
// True when that was its last holder: the key goes up. A key nobody holds
// stays as it is.
bool let_go_key(KeyHolds& holds, Key key);

// The host's one count, which its keyboard and its pads share.
KeyHolds& shared_key_holds();
