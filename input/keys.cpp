#include "input/keys.h"

#include "devices/keyboard/keyboard.h"
#include "state/game_state.h"

// Bytes above 215 are prefixes, acknowledgements and the release codes of keys
// whose make code is above 87: the probe passes none of them on.
constexpr int16 HIGHEST_KEY_BYTE = 215;

int16 read_key() {
    game.last_scan = read_scan_port();
    if (game.last_scan > HIGHEST_KEY_BYTE) return game.last_make_code;
    game.last_make_code = game.last_scan;
    return game.last_scan;
}

void flush_keys() {
    while (poll_typeahead().length != 0) {
    }
}

void wait_any_key() {
    flush_keys();
    while (poll_typeahead().length == 0) {
    }
}
