#include "devices/web/web_input.h"

#include <emscripten/emscripten.h>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/host_driver/host_driver.h"
#include "devices/host_driver/host_port.h"
#include "devices/host_support/alt_rule.h"
#include "devices/host_support/pad_map.h"
#include "devices/host_support/touch_press.h"
#include "devices/keyboard/key_table.h"
#include "devices/web/web_page.h"

namespace {

constexpr int EXTENDED = 256;

// The Gamepad API's standard mapping: button index and what it stands for.
struct PadButton {
    int button;
    PadInput input;
};
constexpr PadButton STANDARD_BUTTONS[] = {
    {0, PadInput::a},          {1, PadInput::b},          {3, PadInput::y},
    {8, PadInput::back},       {9, PadInput::start},      {12, PadInput::dpad_up},
    {13, PadInput::dpad_down}, {14, PadInput::dpad_left}, {15, PadInput::dpad_right},
};

// A pad and what it held when the page went away: those inputs, and any held
// at its first reading (once the game starts, once the page is back, once the
// pad is plugged in), count only once let go.
struct WebPad {
    PadHolds holds;
    bool stale[PAD_INPUT_COUNT];
    int stale_x, stale_y;   // stick directions
    bool returning = true;  // no reading yet
};

// Keys that reached the game and wait for the host's next poll: events
// [taken, queued) of the ring, each down << 16 | PC key. The counts only grow,
// so the page can tell from one call's return how many keys it queued. A
// touch button's release waits in the queue until its press has lasted
// (touch_press.h), and the keys after it with it.
constexpr std::uint32_t KEY_QUEUE_SIZE = 256;
struct KeyQueue {
    int event[KEY_QUEUE_SIZE];
    bool touch_release[KEY_QUEUE_SIZE];
    std::uint32_t queued = 0, taken = 0;
};

struct InputState {
    KeyQueue queue;
    HostKeys keys;
    bool held[HOST_KEY_COUNT];     // PC keys the keyboard pressed
    bool touched[HOST_KEY_COUNT];  // PC keys the touch buttons hold
    TouchPresses presses;          // the touch buttons' presses, timed by the polls
    int last_delivered = -1;       // the last event handed to the game
    WebPad pad[MOST_PADS];
    bool away;
};

InputState input;

// Hands the event to the host driver, as the host's poll does.
void deliver(int event) {
    const int pc_key = event & 0xffff;
    const Key key = key_from_page(pc_key);
    input.last_delivered = event;
    if (event >> 16) {
        touch_key_pressed(input.presses, pc_key);
        driver_key_down(key);
    } else {
        driver_key_up(key);
    }
}

// A touch release whose press has not lasted waits.
bool ready(std::uint32_t at) {
    const KeyQueue& queue = input.queue;
    const std::uint32_t i = at % KEY_QUEUE_SIZE;
    return !queue.touch_release[i] || touch_press_lasted(input.presses, queue.event[i] & 0xffff);
}

void queue_key(int pc_key, int down, bool touch_release = false) {
    KeyQueue& queue = input.queue;
    // More keys in one turn of the page than the ring holds (only a script
    // sends that many): the oldest goes to the keyboard at once, so no key
    // and no release is ever lost.
    if (queue.queued - queue.taken == KEY_QUEUE_SIZE) deliver(queue.event[queue.taken++ % KEY_QUEUE_SIZE]);
    queue.touch_release[queue.queued % KEY_QUEUE_SIZE] = touch_release;
    queue.event[queue.queued++ % KEY_QUEUE_SIZE] = (down << 16) | pc_key;
}

int pc_key_of(Key key) { return key.make | (key.extended ? EXTENDED : 0); }

KeyKind kind_of(int pc_key) {
    if ((pc_key & 0xff) == ALT_MAKE_CODE) return KeyKind::alt;
    if ((pc_key & 0xff) == ENTER_MAKE_CODE) return KeyKind::enter;
    if (pc_key == F11_MAKE_CODE) return KeyKind::full_screen;
    return KeyKind::other;
}

void press(int pc_key) {
    if (input.held[pc_key]) return;
    input.held[pc_key] = true;
    if (hold_key(shared_key_holds(), key_from_page(pc_key))) queue_key(pc_key, 1);
}

void release(int pc_key) {
    if (!input.held[pc_key]) return;
    input.held[pc_key] = false;
    if (let_go_key(shared_key_holds(), key_from_page(pc_key))) queue_key(pc_key, 0);
}

// The touch buttons hold a key or let it go, as one more holder of it.
void touch_hold(int pc_key) {
    if (input.touched[pc_key]) return;
    input.touched[pc_key] = true;
    if (hold_key(shared_key_holds(), key_from_page(pc_key))) queue_key(pc_key, 1);
}

void touch_let_go(int pc_key, bool lasting) {
    if (!input.touched[pc_key]) return;
    input.touched[pc_key] = false;
    if (let_go_key(shared_key_holds(), key_from_page(pc_key))) queue_key(pc_key, 0, lasting);
}

void touch(int pc_key, TouchHow how) {
    switch (how) {
        case TouchHow::let_go:
            if (touch_finger_up(input.presses, pc_key)) touch_let_go(pc_key, true);
            break;
        case TouchHow::again:
            // Pressed anew at once: the key stays down in the game throughout.
            if (input.touched[pc_key] && input.presses.finger[pc_key].down) {
                queue_key(pc_key, 0);
                queue_key(pc_key, 1);
            }
            break;
        case TouchHow::hold:
        case TouchHow::tap:
        case TouchHow::step:
            if (input.presses.finger[pc_key].down) break;
            touch_finger_down(input.presses, pc_key, how, port_clock());
            touch_hold(pc_key);
            break;
    }
}

// What is due for the fingers still down: a tap or a step that has lasted
// lets go, a step held half a second presses again. Only while nothing waits
// and the finger's key went down last: a key let go after another's press
// would hide that press from the game.
void touch_fingers_due() {
    if (input.presses.fingers == 0 || input.queue.taken != input.queue.queued) return;
    const std::int64_t now = port_clock();
    for (int i = 0; i < input.presses.fingers; ++i) {
        const int pc_key = input.presses.finger_key[i];
        const TouchDue due = touch_due(input.presses, pc_key, now);
        if (due == TouchDue::nothing) continue;
        if (due == TouchDue::let_go) {
            if (input.last_delivered != ((1 << 16) | pc_key)) continue;
            touch_let_go(pc_key, false);
        } else {
            touch_hold(pc_key);
        }
        touch_done(input.presses, pc_key, due);
    }
}

void carry_out(const KeySteps& steps) {
    for (int i = 0; i < steps.count; ++i) {
        switch (steps.step[i].action) {
            case KeyAction::press: press(steps.step[i].key); break;
            case KeyAction::release: release(steps.step[i].key); break;
            case KeyAction::toggle_full_screen: web_toggle_full_screen(); break;
        }
    }
}

void send(const KeyEdges& edges) {
    for (int i = 0; i < edges.count; ++i) queue_key(pc_key_of(edges.edge[i].key), edges.edge[i].down ? 1 : 0);
}

void read_button(WebPad& pad, PadInput which, bool down) {
    bool& stale = pad.stale[static_cast<int>(which)];
    if (down && pad.returning && !pad.holds.down[static_cast<int>(which)]) stale = true;
    if (!down) stale = false;
    if (!stale) send(pad_input_changed(pad.holds, shared_key_holds(), which, down));
}

void read_axis(WebPad& pad, StickAxis axis, int value) {
    int& stale = axis == StickAxis::x ? pad.stale_x : pad.stale_y;
    const int held = axis == StickAxis::x ? pad.holds.stick_x : pad.holds.stick_y;
    const int fresh = stick_direction(0, value);
    if (pad.returning && held == 0 && fresh != 0) stale = fresh;
    if (stale != 0 && fresh == stale) return;
    stale = 0;
    send(pad_stick_moved(pad.holds, shared_key_holds(), axis, value));
}

}  // namespace

Key key_from_page(int pc_key) {
    const auto make = static_cast<std::uint8_t>(pc_key & 0xff);
    if (!(pc_key & EXTENDED)) return key_for_make_code(make);
    return extended_key_for_make_code(make).value_or(Key{make, true, TYPES_NOTHING});
}

void web_input_take_keys() {
    touch_saw_clock(input.presses, host_time_of_day() / COUNTS_PER_TICK);
    touch_fingers_due();
    KeyQueue& queue = input.queue;
    while (queue.taken != queue.queued && ready(queue.taken)) {
        const int event = queue.event[queue.taken++ % KEY_QUEUE_SIZE];
        deliver(event);
        if (event >> 16) return;
    }
}

bool web_input_keys_waiting() { return input.queue.taken != input.queue.queued && ready(input.queue.taken); }

std::uint32_t web_input_keys_queued() { return input.queue.queued; }

void web_input_away(bool away) {
    input.away = away;
    if (!away) return;
    // Everything goes up at once: the touch releases waiting too.
    for (std::uint32_t at = input.queue.taken; at != input.queue.queued; ++at)
        input.queue.touch_release[at % KEY_QUEUE_SIZE] = false;
    for (int key = 0; key < HOST_KEY_COUNT; ++key) {
        release(key);
        touch_let_go(key, false);
    }
    touch_forget(input.presses);
    host_keys_reset(input.keys);
    for (WebPad& pad : input.pad) {
        for (int i = 0; i < PAD_INPUT_COUNT; ++i) pad.stale[i] |= pad.holds.down[i];
        if (pad.holds.stick_x != 0) pad.stale_x = pad.holds.stick_x;
        if (pad.holds.stick_y != 0) pad.stale_y = pad.holds.stick_y;
        send(pad_let_go(pad.holds, shared_key_holds()));
        pad.returning = true;
    }
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_key_event(int pc_key, int down) {
    if (pc_key < 0 || pc_key >= HOST_KEY_COUNT || input.away) return 0;
    const std::uint32_t before = input.queue.queued;
    if (down)
        carry_out(host_key_down(input.keys, pc_key, kind_of(pc_key)));
    else
        carry_out(host_key_up(input.keys, pc_key, kind_of(pc_key)));
    return static_cast<int>(input.queue.queued - before);
}

EMSCRIPTEN_KEEPALIVE int web_pad_state(int index, int buttons, int x, int y) {
    if (index < 0 || index >= MOST_PADS || input.away) return 0;
    const std::uint32_t before = input.queue.queued;
    WebPad& pad = input.pad[index];
    for (const PadButton& b : STANDARD_BUTTONS) read_button(pad, b.input, ((buttons >> b.button) & 1) != 0);
    read_axis(pad, StickAxis::x, x);
    read_axis(pad, StickAxis::y, y);
    pad.returning = false;
    return static_cast<int>(input.queue.queued - before);
}

EMSCRIPTEN_KEEPALIVE int web_pad_gone(int index) {
    if (index < 0 || index >= MOST_PADS) return 0;
    const std::uint32_t before = input.queue.queued;
    WebPad& pad = input.pad[index];
    send(pad_let_go(pad.holds, shared_key_holds()));
    pad = WebPad{};
    return static_cast<int>(input.queue.queued - before);
}

EMSCRIPTEN_KEEPALIVE int web_touch_key(int pc_key, int how) {
    if (pc_key < 0 || pc_key >= HOST_KEY_COUNT || how < 0 || how > static_cast<int>(TouchHow::again)) return 0;
    const std::uint32_t before = input.queue.queued;
    touch(pc_key, static_cast<TouchHow>(how));
    return static_cast<int>(input.queue.queued - before);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t web_keys_queued() { return input.queue.queued; }

EMSCRIPTEN_KEEPALIVE int web_recent_key(int back) {
    if (back < 1 || back > static_cast<int>(KEY_QUEUE_SIZE) || static_cast<std::uint32_t>(back) > input.queue.queued)
        return -1;
    return input.queue.event[(input.queue.queued - static_cast<std::uint32_t>(back)) % KEY_QUEUE_SIZE];
}
}
