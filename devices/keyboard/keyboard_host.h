#pragma once
#include <cstdint>

#include "devices/keyboard/keyboard.h"

// The keyboard as the hosts feed it: physical keys going down and up, raw
// bytes, and the typematic repeats the keyboard makes itself.

// A physical key: its set-1 make code, whether it sends the 224 prefix, and
// what it types into the buffer: a character code, TYPES_SCAN_CODE (0, then
// the scan code, as cursor and function keys do) or TYPES_NOTHING (shift keys).
constexpr int16 TYPES_SCAN_CODE = 0;
constexpr int16 TYPES_NOTHING = -1;
struct Key {
    std::uint8_t make;
    bool extended;
    int16 character;
};

constexpr int TYPEAHEAD_CAPACITY = 15;
// PC typematic defaults: 500 ms before the first repeat, then 10.9 per second.
constexpr std::int64_t TYPEMATIC_DELAY = 596590;   // timer counts
constexpr std::int64_t TYPEMATIC_PERIOD = 109466;  // timer counts
constexpr std::int64_t NO_REPEAT = INT64_MAX;

void keyboard_reset();
void keyboard_send_byte(std::uint8_t byte);         // a raw byte to the data port, as the keyboard sends it
void keyboard_key_down(Key key, std::int64_t now);  // now in timer counts
void keyboard_key_up(Key key);
std::int64_t keyboard_next_repeat();     // when the held key repeats next, or NO_REPEAT
void keyboard_update(std::int64_t now);  // delivers the typematic repeats due by now
