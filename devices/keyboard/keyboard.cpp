// The keyboard controller's latch and the BIOS type-ahead buffer, fed by the
// host with physical key presses and releases. As on the PC, a key going down
// sends its make code (after the 224 prefix for extended keys) and types its
// key into the buffer; holding it repeats both at the typematic rate; letting
// go sends the make code + 128. A full buffer drops further keys.
#include "devices/keyboard/keyboard_host.h"

#include "devices/host.h"

namespace {

struct KeyboardState {
    std::uint8_t latch;
    TypedKey ring[TYPEAHEAD_CAPACITY];
    int head, count;
    bool repeating;
    Key held;
    std::int64_t next_repeat;
};

KeyboardState keyboard;

void type_key(Key key) {
    if (key.character == TYPES_NOTHING || keyboard.count == TYPEAHEAD_CAPACITY) return;
    TypedKey typed{};
    if (key.character != TYPES_SCAN_CODE) {
        typed.length = 1;
        typed.text[0] = static_cast<char>(key.character);
    } else {
        typed.length = 2;
        typed.text[0] = 0;
        typed.text[1] = static_cast<char>(key.make);
    }
    keyboard.ring[(keyboard.head + keyboard.count) % TYPEAHEAD_CAPACITY] = typed;
    ++keyboard.count;
}

void make(Key key) {
    if (key.extended) keyboard_send_byte(224);
    keyboard_send_byte(key.make);
    type_key(key);
}

}  // namespace

int16 read_scan_port() {
    host_pump();
    return keyboard.latch;
}

TypedKey poll_typeahead() {
    host_pump();
    if (keyboard.count == 0) return TypedKey{0, {0, 0}};
    TypedKey typed = keyboard.ring[keyboard.head];
    keyboard.head = (keyboard.head + 1) % TYPEAHEAD_CAPACITY;
    --keyboard.count;
    return typed;
}

void keyboard_send_byte(std::uint8_t byte) { keyboard.latch = byte; }

void keyboard_reset() {
    keyboard = KeyboardState{};
    keyboard.next_repeat = NO_REPEAT;
}

void keyboard_key_down(Key key, std::int64_t now) {
    make(key);
    keyboard.repeating = true;
    keyboard.held = key;
    keyboard.next_repeat = now + TYPEMATIC_DELAY;
}

void keyboard_key_up(Key key) {
    if (key.extended) keyboard_send_byte(224);
    keyboard_send_byte(static_cast<std::uint8_t>(key.make + 128));
    if (keyboard.repeating && keyboard.held.make == key.make && keyboard.held.extended == key.extended) {
        keyboard.repeating = false;
        keyboard.next_repeat = NO_REPEAT;
    }
}

std::int64_t keyboard_next_repeat() { return keyboard.next_repeat; }

void keyboard_update(std::int64_t now) {
    while (keyboard.repeating && keyboard.next_repeat <= now) {
        make(keyboard.held);
        keyboard.next_repeat += TYPEMATIC_PERIOD;
    }
}
