/*
 * Keeps a record per key of the finger on it and works out when its press ends. A poll reports the
 * clock, asks touch_due what a key needs, acts, then calls touch_done, which moves the record on;
 * touch_due itself changes nothing.
 */
#include "devices/host_support/touch_press.h"

#include "devices/keyboard/keyboard_host.h"

namespace {

// A step held this long holds its key, as a keyboard's key begins repeating.
constexpr std::int64_t STEP_HELD_AFTER = TYPEMATIC_DELAY;

}  // namespace

void touch_saw_clock(TouchPresses& presses, std::int64_t tick) {
    // A smaller tick counts as new too, since the time of day restarts at midnight.
    if (tick == presses.last_tick) return;
    presses.last_tick = tick;
    ++presses.ticks_seen;
}

void touch_key_pressed(TouchPresses& presses, int key) { presses.pressed_at[key] = presses.ticks_seen; }

bool touch_press_lasted(const TouchPresses& presses, int key) {
    // Pressed at 7 ticks seen, a key has lasted at 9; the unsigned difference survives the counter
    // wrapping.
    return presses.ticks_seen - presses.pressed_at[key] >= TOUCH_LASTING_TICKS;
}

void touch_finger_down(TouchPresses& presses, int key, TouchHow how, std::int64_t now) {
    TouchFinger& finger = presses.finger[key];
    if (finger.down) return;
    // A key that finds the list full gets no entry in finger_key; as a hold, touch_due asks
    // nothing for it.
    if (presses.fingers == MOST_TOUCH_FINGERS) how = TouchHow::hold;
    finger = TouchFinger{true, how, false, now};
    if (presses.fingers < MOST_TOUCH_FINGERS) presses.finger_key[presses.fingers++] = key;
}

bool touch_finger_up(TouchPresses& presses, int key) {
    TouchFinger& finger = presses.finger[key];
    if (!finger.down) return false;
    const bool holds = !finger.let_go;
    finger = TouchFinger{};
    for (int i = 0; i < presses.fingers; ++i) {
        if (presses.finger_key[i] != key) continue;
        // The last entry fills the gap, so the list stays dense but not in order.
        presses.finger_key[i] = presses.finger_key[--presses.fingers];
        break;
    }
    return holds;
}

TouchDue touch_due(const TouchPresses& presses, int key, std::int64_t now) {
    const TouchFinger& finger = presses.finger[key];
    if (!finger.down || finger.how == TouchHow::hold) return TouchDue::nothing;
    if (!finger.let_go) return touch_press_lasted(presses, key) ? TouchDue::let_go : TouchDue::nothing;
    // Measured from the finger coming down, not from the release.
    if (finger.how == TouchHow::step && now - finger.since >= STEP_HELD_AFTER) return TouchDue::press;
    return TouchDue::nothing;
}

void touch_done(TouchPresses& presses, int key, TouchDue done) {
    TouchFinger& finger = presses.finger[key];
    if (done == TouchDue::let_go) finger.let_go = true;
    if (done == TouchDue::press) {
        // Held from now on, as a key held down, until the finger lifts.
        finger.let_go = false;
        finger.how = TouchHow::hold;
    }
}

void touch_forget(TouchPresses& presses) {
    for (TouchFinger& finger : presses.finger) finger = TouchFinger{};
    presses.fingers = 0;
}
