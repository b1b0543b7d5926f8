#pragma once
#include <cstdint>
#include <optional>

#include "devices/host_support/key_holds.h"
#include "devices/keyboard/keyboard_host.h"

// A game controller as PC keys, for every host that has one: the D-pad and
// the left stick are the arrow keys, A is Enter, B is N, Y is Y, Start is P
// and Back is Q. Keys held both on the keyboard and on one or more pads go
// down once and up once, when the last of them lets go (key_holds.h).

// More pads than anyone plugs in at once; any beyond are not read.
constexpr int MOST_PADS = 8;

enum class PadInput {
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    stick_up,
    stick_down,
    stick_left,
    stick_right,
    a,
    b,
    y,
    start,
    back,
};
constexpr int PAD_INPUT_COUNT = 13;

// The key a pad input stands for.
Key key_for_pad_input(PadInput input);

// The stick's dead zone with hysteresis, on an axis from -32768 to 32767: a
// direction goes down past half the travel and is let go below 35 % of it, so
// a resting or drifting stick presses nothing and a held one never flickers.
constexpr int STICK_TRAVEL = 32767;
constexpr int STICK_PRESS_PAST = STICK_TRAVEL / 2;            // 50 %
constexpr int STICK_RELEASE_BELOW = STICK_TRAVEL * 35 / 100;  // 35 %

// -1 (towards negative values), 0 or +1: the direction an axis holds after
// moving to `value`, given the direction it held before.
int stick_direction(int held, int value);

// What one pad holds: its inputs down and the stick's direction on each axis.
struct PadHolds {
    bool down[PAD_INPUT_COUNT];
    int stick_x, stick_y;
};

// The keys that go down or up after a change on a pad.
struct KeyEdge {
    Key key;
    bool down;
};
struct KeyEdges {
    int count;
    KeyEdge edge[PAD_INPUT_COUNT];
};

// A button or D-pad direction went down or up.
KeyEdges pad_input_changed(PadHolds& pad, KeyHolds& holds, PadInput input, bool down);
// The left stick moved on its horizontal (negative: left) or vertical
// (negative: up) axis.
enum class StickAxis { x, y };
KeyEdges pad_stick_moved(PadHolds& pad, KeyHolds& holds, StickAxis axis, int value);
// The pad went away or stopped counting: everything it held goes up.
KeyEdges pad_let_go(PadHolds& pad, KeyHolds& holds);
