#pragma once
#include <cstdint>

#include "devices/numeric_types.h"

// Time in the PC's own units: the timer runs at 1,193,180 Hz, the BIOS clock
// ticks every 65,536 timer counts and restarts after 1,573,040 ticks (midnight).
constexpr std::int64_t TIMER_HZ = 1193180;
constexpr std::int64_t COUNTS_PER_TICK = 65536;
constexpr std::int64_t TICKS_PER_DAY = 1573040;
constexpr std::int64_t COUNTS_PER_DAY = TICKS_PER_DAY * COUNTS_PER_TICK;
constexpr single SECONDS_PER_DAY = 86400.0f;

single read_clock();  // time of day in seconds, to hundredths, advancing per tick

// The reading the clock gives at a time of day in timer counts (any value; it
// is taken modulo one day).
single clock_reading(std::int64_t time_of_day_counts);

// Seconds from one reading to a later one. A later reading that is smaller has
// passed midnight, so a day is added: waits and timers that span midnight end
// on time instead of hanging for a day.
single clock_elapsed(single from, single to);
