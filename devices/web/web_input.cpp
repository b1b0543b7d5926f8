#include "devices/web/web_input.h"

#include <emscripten/emscripten.h>

#include "devices/host_driver/host_driver.h"
#include "devices/host_support/alt_rule.h"
#include "devices/host_support/pad_map.h"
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
// so the page can tell from one call's return how many keys it queued.
constexpr std::uint32_t KEY_QUEUE_SIZE = 256;
struct KeyQueue {
    int event[KEY_QUEUE_SIZE];
    std::uint32_t queued = 0, taken = 0;
};

struct InputState {
    KeyQueue queue;
    HostKeys keys;
    bool held[HOST_KEY_COUNT];     // PC keys the keyboard pressed
    bool touched[HOST_KEY_COUNT];  // PC keys the touch buttons hold
    WebPad pad[MOST_PADS];
    bool away;
};

InputState input;

// Hands the event to the host driver, as the host's poll does.
void deliver(int event) {
    const Key key = key_from_page(event & 0xffff);
    if (event >> 16)
        driver_key_down(key);
    else
        driver_key_up(key);
}

void queue_key(int pc_key, int down) {
    KeyQueue& queue = input.queue;
    // More keys in one turn of the page than the ring holds (only a script
    // sends that many): the oldest goes to the keyboard at once, so no key
    // and no release is ever lost.
    if (queue.queued - queue.taken == KEY_QUEUE_SIZE) deliver(queue.event[queue.taken++ % KEY_QUEUE_SIZE]);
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
void touch(int pc_key, bool down) {
    if (input.touched[pc_key] == down) return;
    input.touched[pc_key] = down;
    const Key key = key_from_page(pc_key);
    if (down ? hold_key(shared_key_holds(), key) : let_go_key(shared_key_holds(), key)) queue_key(pc_key, down ? 1 : 0);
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
    KeyQueue& queue = input.queue;
    while (queue.taken != queue.queued) {
        const int event = queue.event[queue.taken++ % KEY_QUEUE_SIZE];
        deliver(event);
        if (event >> 16) return;
    }
}

bool web_input_keys_waiting() { return input.queue.taken != input.queue.queued; }

std::uint32_t web_input_keys_queued() { return input.queue.queued; }

void web_input_away(bool away) {
    input.away = away;
    if (!away) return;
    for (int key = 0; key < HOST_KEY_COUNT; ++key) {
        release(key);
        touch(key, false);
    }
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

EMSCRIPTEN_KEEPALIVE int web_touch_key(int pc_key, int down) {
    if (pc_key < 0 || pc_key >= HOST_KEY_COUNT) return 0;
    const std::uint32_t before = input.queue.queued;
    touch(pc_key, down != 0);
    return static_cast<int>(input.queue.queued - before);
}

EMSCRIPTEN_KEEPALIVE int web_recent_key(int back) {
    if (back < 1 || back > static_cast<int>(KEY_QUEUE_SIZE) || static_cast<std::uint32_t>(back) > input.queue.queued)
        return -1;
    return input.queue.event[(input.queue.queued - static_cast<std::uint32_t>(back)) % KEY_QUEUE_SIZE];
}
}
