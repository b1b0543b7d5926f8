#pragma once

#include "devices/numeric_types.h"

// The time of day as the game reads it.

single read_clock();  // time of day in seconds, to hundredths, advancing per tick

// Seconds from one reading to a later one. A later reading that is smaller has
// passed midnight, so a day is added: waits and timers that span midnight end
// on time instead of hanging for a day.
single clock_elapsed(single from, single to);
