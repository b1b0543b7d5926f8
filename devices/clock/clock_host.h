#pragma once
#include <cstdint>

#include "devices/clock/clock.h"

// Time in the PC's own units, as the hosts keep it: the timer runs at
// 1,193,180 Hz, the BIOS clock ticks every 65,536 timer counts and restarts
// after 1,573,040 ticks (midnight).
constexpr std::int64_t TIMER_HZ = 1193180;
constexpr std::int64_t COUNTS_PER_TICK = 65536;
constexpr std::int64_t TICKS_PER_DAY = 1573040;
constexpr std::int64_t COUNTS_PER_DAY = TICKS_PER_DAY * COUNTS_PER_TICK;
constexpr single SECONDS_PER_DAY = 86400.0f;

// The reading the clock gives at a time of day in timer counts (any value; it
// is taken modulo one day).
single clock_reading(std::int64_t time_of_day_counts);

// Timer counts from a time of day to the next clock tick (1 to COUNTS_PER_TICK):
// the next moment a clock reading can change.
inline std::int64_t counts_to_next_tick(std::int64_t time_of_day_counts) {
    return COUNTS_PER_TICK - time_of_day_counts % COUNTS_PER_TICK;
}
