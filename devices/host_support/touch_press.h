#pragma once
#include <cstdint>

#include "devices/host_support/alt_rule.h"

// How a host's touch buttons press their keys, so that a finger's tap acts
// once and a finger held down acts as a key held.
//
// The game reads the key held down, not the keys typed: a menu moves its
// item on the key it reads, waits a tenth of a second by the clock's ticks
// (55 to 110 ms), and reads again. A keyboard's press is as long as the
// player makes it, and a key let go between two reads is missed; a finger's
// tap lasts anything from 30 to 250 ms, and the browser may hold the host
// back for a while around a touch. So a touch press is timed by what the
// game's polls saw of the clock, not by the finger:
//   - every touch press lasts until the polls have seen the clock reach two
//     new ticks after the press reached the game: held through every poll
//     of one whole tick at least (a loop that reads once a tick sees it),
//     and let go at the first poll of the next, before the menu, which
//     waits two ticks from its read, reads again;
//   - a tap (Enter, Pause, Quit, Yes, No) and a step (Up, Down) let go at
//     that moment even while the finger stays down: whatever the finger's
//     length, the game sees one press of the same length;
//   - a step still held when the keyboard would begin repeating (half a
//     second) presses again and stays down until the finger lifts, as a key
//     held down: the menu moves on;
//   - a held press (the paddle's buttons) stays down for as long as the
//     finger does, and as long as that at least: the paddle moves at once
//     and on, and in the options one tap changes the speed once (the speed
//     changes again only after a fifth of a second held).
// The host keeps the order of every key: a touch release that has not
// lasted holds back the keys after it.

enum class TouchHow : std::uint8_t {
    let_go = 0,  // the last finger lifted off the button
    hold = 1,    // held for as long as the finger is down
    tap = 2,     // one press of the same length, however long the finger
    step = 3,    // a tap, then held once the finger has stayed half a second
    again = 4,   // still held, let go and pressed anew at once (a roll)
};

// The polls see a touch press through this many new clock ticks before it
// may let go.
constexpr int TOUCH_LASTING_TICKS = 2;

// More keys held by fingers at once than anyone has fingers: any beyond are
// held as long as their finger, without timing.
constexpr int MOST_TOUCH_FINGERS = 10;

struct TouchFinger {
    bool down = false;  // a finger holds the button
    TouchHow how = TouchHow::hold;
    bool let_go = false;     // the press went up while the finger stays
    std::int64_t since = 0;  // the host's clock when the finger came down
};

struct TouchPresses {
    TouchFinger finger[HOST_KEY_COUNT];
    // The ticks the polls have seen: how many different ones, the last, and
    // how many had been seen when each key last went down in the game.
    std::uint32_t ticks_seen = 0;
    std::int64_t last_tick = -1;
    std::uint32_t pressed_at[HOST_KEY_COUNT]{};
    // The keys a finger holds, the first `fingers` of them (a host has a
    // button or two a finger each, a handful in all).
    int fingers = 0;
    int finger_key[MOST_TOUCH_FINGERS];
};

// A poll saw the clock at `tick` (whole ticks of the time of day).
void touch_saw_clock(TouchPresses& presses, std::int64_t tick);

// A key went down in the game (from any holder), at the poll that delivered it.
void touch_key_pressed(TouchPresses& presses, int key);

// Whether a release of `key` may reach the game: its press has lasted.
bool touch_press_lasted(const TouchPresses& presses, int key);

// A finger comes down on a button of `key` (`how` one of hold, tap, step)
// at the host's clock `now`. The caller presses the key when the touch is
// its first holder. Beyond MOST_TOUCH_FINGERS keys, it is held.
void touch_finger_down(TouchPresses& presses, int key, TouchHow how, std::int64_t now);

// The finger lifts: true when the touch still holds the key (the caller lets
// go of it), false when it had already let go.
bool touch_finger_up(TouchPresses& presses, int key);

// What a poll at the host's clock `now` does for a finger still down on
// `key`: nothing, let go of the key (a tap or a step that has lasted), or
// press it again (a step held half a second).
enum class TouchDue : std::uint8_t { nothing, let_go, press };
TouchDue touch_due(const TouchPresses& presses, int key, std::int64_t now);

// The caller did what touch_due asked.
void touch_done(TouchPresses& presses, int key, TouchDue done);

// Every finger forgotten (the page went away: its keys were let go).
void touch_forget(TouchPresses& presses);
