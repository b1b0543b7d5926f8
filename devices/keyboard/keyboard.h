#pragma once
#include <cstdint>

#include "devices/numeric_types.h"

// The keyboard as the game sees it: the controller's data-port latch (the last
// set-1 byte the keyboard sent) and the BIOS type-ahead buffer.

struct TypedKey {
    int16 length;  // 0 (buffer empty), 1 (character) or 2 (0, then the scan code)
    char text[2];
};

int16 read_scan_port();     // 0-255, not consumed
TypedKey poll_typeahead();  // removes the oldest typed key; never waits
