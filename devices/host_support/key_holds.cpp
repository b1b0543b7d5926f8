/*
 * Counts the holders of each key, so that only the first hold and the last release are reported as
 * the key moving.
 */
#include "devices/host_support/key_holds.h"

namespace {

KeyHolds holds_of_host;

// Left Alt is 56, right Alt 184.
int hold_index(Key key) { return key.make | (key.extended ? 128 : 0); }

}  // namespace

bool hold_key(KeyHolds& holds, Key key) {
    std::uint8_t& count = holds.count[hold_index(key)];
    if (count < UINT8_MAX) ++count;
    return count == 1;
}

bool let_go_key(KeyHolds& holds, Key key) {
    std::uint8_t& count = holds.count[hold_index(key)];
    if (count == 0) return false;
    return --count == 0;
}

KeyHolds& shared_key_holds() { return holds_of_host; }
