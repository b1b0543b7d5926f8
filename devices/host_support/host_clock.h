#pragma once
#include <cstdint>

#include "devices/host_support/suspend_clock.h"

// The clock of a host that runs on real time (the window, the page), in timer
// counts. Each host reads its real clock in one function of its own, and the
// time of day at its start in another; what follows makes those readings
// into the game's time and the time of day, alike on every host.

struct HostClock {
    std::int64_t start_of_day = 0;  // the time of day at the host's start
    SuspendClock suspension;        // the window or the page away
};

// A starting clock: `start_of_day` is the time of day now, in timer counts.
HostClock host_clock_starting(std::int64_t start_of_day);

// The game's timer counts since the start at the real time `real` (timer
// counts since the start): suspensions left out.
std::int64_t host_clock_counts(const HostClock& clock, std::int64_t real);

// The time of day after `counts` of the game's time since a start at
// `start_of_day`, both in timer counts; it comes round at midnight.
std::int64_t time_of_day_after(std::int64_t start_of_day, std::int64_t counts);

// Readings of a host's real clock as timer counts, rounded down: nanoseconds
// (exact for any count of them) and milliseconds with a fraction.
std::int64_t counts_from_nanoseconds(std::int64_t nanoseconds);
std::int64_t counts_from_milliseconds(double milliseconds);

// The time of day in timer counts from the local clock's hour, minute,
// second (a leap second counts as the 59th) and nanoseconds into the second.
std::int64_t time_of_day_counts(int hour, int minute, int second, std::int64_t nanoseconds);

// Whole milliseconds from `now` until `counts`, rounded up so that a sleep of
// that long ends at or after that moment; 0 when it has come.
std::int64_t milliseconds_until(std::int64_t counts, std::int64_t now);
