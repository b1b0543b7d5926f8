#include "devices/host_support/host_clock.h"

#include <algorithm>
#include <cmath>

#include "devices/clock/clock_host.h"

namespace {

constexpr std::int64_t NS_PER_SECOND = 1000000000;
constexpr std::int64_t MS_PER_SECOND = 1000;

}  // namespace

HostClock host_clock_starting(std::int64_t start_of_day) { return HostClock{start_of_day, SuspendClock{}}; }

std::int64_t host_clock_counts(const HostClock& clock, std::int64_t real) {
    return suspend_clock_game_time(clock.suspension, real);
}

std::int64_t time_of_day_after(std::int64_t start_of_day, std::int64_t counts) {
    return (start_of_day + counts) % COUNTS_PER_DAY;
}

// Whole seconds and the rest apart, so that the product never overflows.
std::int64_t counts_from_nanoseconds(std::int64_t nanoseconds) {
    return nanoseconds / NS_PER_SECOND * TIMER_HZ + nanoseconds % NS_PER_SECOND * TIMER_HZ / NS_PER_SECOND;
}

std::int64_t counts_from_milliseconds(double milliseconds) {
    return static_cast<std::int64_t>(std::floor(milliseconds * (static_cast<double>(TIMER_HZ) / MS_PER_SECOND)));
}

std::int64_t time_of_day_counts(int hour, int minute, int second, std::int64_t nanoseconds) {
    const std::int64_t second_of_day = hour * 3600 + minute * 60 + std::min(second, 59);
    return (second_of_day * TIMER_HZ +
            std::clamp<std::int64_t>(nanoseconds, 0, NS_PER_SECOND - 1) * TIMER_HZ / NS_PER_SECOND) %
           COUNTS_PER_DAY;
}

// Whole seconds and the rest apart, so that a moment however far ahead (a
// key that never repeats) gives no overflow.
std::int64_t milliseconds_until(std::int64_t counts, std::int64_t now) {
    if (counts <= now) return 0;
    const std::int64_t ahead = counts - now;
    return ahead / TIMER_HZ * MS_PER_SECOND + (ahead % TIMER_HZ * MS_PER_SECOND + TIMER_HZ - 1) / TIMER_HZ;
}
