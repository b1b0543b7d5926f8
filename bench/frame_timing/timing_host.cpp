// The host of the frame timing: no events, no picture, a clock standing at
// noon. The frames timed never wait for the clock, so only the game's own
// work per frame is measured, the same on every platform it is built for.
#include <cstdlib>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/sound/speaker.h"
#include "devices/sound/speaker_units.h"

#ifdef __EMSCRIPTEN__
// Compiled to WebAssembly the poll reaches an import that may sleep, as the
// web host's does, so that Asyncify instruments the same calls as in the
// page; it returns at once.
extern "C" void timing_yield();
void host_pump() { timing_yield(); }
#else
void host_pump() {}
#endif

std::int64_t host_time_of_day() { return 12 * 3600 * TIMER_HZ; }

void host_note_bounce() {}

void host_exit(int status) { std::exit(status); }

// Nobody listens: the player takes one more tick.
void host_wait_for_player() { speaker_run(speaker_clock() + UNITS_PER_SOUND_TICK, nullptr, 0); }
