#pragma once
#include "devices/numeric_types.h"

int16 read_key();     // the most recent scan-code byte of 215 or less
void flush_keys();    // empties the type-ahead buffer
void wait_any_key();  // empties it, then waits for a newly typed key
