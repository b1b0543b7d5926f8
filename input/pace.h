#pragma once
#include "devices/numeric_types.h"

// Waits `seconds` by the clock on every `every`-th call; every = 0 always waits.
void pace(single seconds, int16 every);
