#pragma once
#include <cstdint>

// The game's time while a host suspends it (the window lost focus, the page
// went away): real time less every suspension, so the clock the game reads,
// the typematic repeats and the presentation deadlines all stand still
// meanwhile and carry on from where they stood. Times are in any one unit
// (the hosts use timer counts since they started).
struct SuspendClock {
    std::int64_t suspended_total = 0;  // in earlier suspensions
    std::int64_t suspended_at = 0;     // real time the current one began
    bool suspended = false;
};

inline void suspend_clock_stop(SuspendClock& clock, std::int64_t real) {
    if (clock.suspended) return;
    clock.suspended = true;
    clock.suspended_at = real;
}

inline void suspend_clock_resume(SuspendClock& clock, std::int64_t real) {
    if (!clock.suspended) return;
    clock.suspended = false;
    if (real > clock.suspended_at) clock.suspended_total += real - clock.suspended_at;
}

inline std::int64_t suspend_clock_game_time(const SuspendClock& clock, std::int64_t real) {
    return (clock.suspended ? clock.suspended_at : real) - clock.suspended_total;
}
