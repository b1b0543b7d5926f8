#include "devices/clock/clock_host.h"

#include <cmath>

#include "devices/host.h"

single read_clock() {
    host_pump();
    return clock_reading(host_time_of_day());
}

single clock_reading(std::int64_t time_of_day_counts) {
    std::int64_t ticks = (time_of_day_counts % COUNTS_PER_DAY + COUNTS_PER_DAY) % COUNTS_PER_DAY / COUNTS_PER_TICK;
    // The BIOS tick count as a time of day to hundredths of a second.
    std::int64_t hundredths = (ticks * COUNTS_PER_TICK * 100 + TIMER_HZ / 2) / TIMER_HZ;
    return static_cast<single>(static_cast<double>(hundredths) / 100.0);
}

single clock_elapsed(single from, single to) {
    single elapsed = to - from;
    if (elapsed < 0.0f) elapsed += SECONDS_PER_DAY;
    return elapsed;
}
