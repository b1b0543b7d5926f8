/*
 * Translates controller input into key edges. Each change passes two filters: the pad's own record
 * drops repeats, then the shared hold count decides whether the key itself moves. The stick is
 * first reduced to a direction per axis, then handled as two opposite inputs.
 */
#include "devices/host_support/pad_map.h"

#include "devices/contract.h"
#include "devices/keyboard/key_table.h"

namespace {

Key letter_key(char letter) { return key_for_make_code(make_code_for_letter(letter)); }

void change(PadHolds& pad, KeyHolds& holds, PadInput input, bool down, KeyEdges& edges) {
    bool& held = pad.down[static_cast<int>(input)];
    // Without this a repeated report would count the same input twice, and one release would leave
    // the key down.
    if (held == down) return;
    held = down;
    const Key key = key_for_pad_input(input);
    if (down ? hold_key(holds, key) : let_go_key(holds, key)) edges.edge[edges.count++] = KeyEdge{key, down};
}

}  // namespace

Key key_for_pad_input(PadInput input) {
    switch (input) {
        case PadInput::dpad_up:
        case PadInput::stick_up: return KEY_UP;
        case PadInput::dpad_down:
        case PadInput::stick_down: return KEY_DOWN;
        case PadInput::dpad_left:
        case PadInput::stick_left: return KEY_LEFT;
        case PadInput::dpad_right:
        case PadInput::stick_right: return KEY_RIGHT;
        case PadInput::a: return key_for_make_code(ENTER_MAKE_CODE);
        case PadInput::b: return letter_key('n');
        case PadInput::y: return letter_key('y');
        case PadInput::start: return letter_key('p');
        case PadInput::back: return letter_key('q');
    }
    contract_fault("no key for pad input %d", static_cast<int>(input));
}

// With the limits at 16383 and 11468, a value of 12000 keeps a held direction but does not start
// one from rest. A swing from held +1 to -20000 fails the first test and returns -1 at once.
int stick_direction(int held, int value) {
    if (held > 0 && value >= STICK_RELEASE_BELOW) return 1;
    if (held < 0 && -value >= STICK_RELEASE_BELOW) return -1;
    if (value > STICK_PRESS_PAST) return 1;
    if (-value > STICK_PRESS_PAST) return -1;
    return 0;
}

KeyEdges pad_input_changed(PadHolds& pad, KeyHolds& holds, PadInput input, bool down) {
    KeyEdges edges{};
    change(pad, holds, input, down, edges);
    return edges;
}

KeyEdges pad_stick_moved(PadHolds& pad, KeyHolds& holds, StickAxis axis, int value) {
    int& held = axis == StickAxis::x ? pad.stick_x : pad.stick_y;
    const int now = stick_direction(held, value);
    KeyEdges edges{};
    if (now == held) return edges;
    const PadInput negative = axis == StickAxis::x ? PadInput::stick_left : PadInput::stick_up;
    const PadInput positive = axis == StickAxis::x ? PadInput::stick_right : PadInput::stick_down;
    // The old direction goes up before the new one goes down.
    change(pad, holds, held < 0 ? negative : positive, false, edges);
    // From the centre, the release above names the positive input, which is already up, so it adds
    // no edge.
    if (now != 0) change(pad, holds, now < 0 ? negative : positive, true, edges);
    held = now;
    return edges;
}

KeyEdges pad_let_go(PadHolds& pad, KeyHolds& holds) {
    KeyEdges edges{};
    // With D-pad up and stick up both down, the first only lowers the count; the key's edge comes
    // with the second, if nothing else holds it.
    for (int i = 0; i < PAD_INPUT_COUNT; ++i) change(pad, holds, static_cast<PadInput>(i), false, edges);
    // A stale direction here would make the next move the same way look unchanged and press
    // nothing.
    pad.stick_x = 0;
    pad.stick_y = 0;
    return edges;
}
