#pragma once
#include <cstdint>

#include "devices/host_driver/host_driver.h"

// What each host provides to the host driver (host_driver.h): only what is
// its own. Exactly one host is linked into a program. Times are the host's
// clock: timer counts since the run began (FOREVER for never).

// The host's clock. A real host reads its real clock here and nowhere else;
// the runner answers its virtual time.
std::int64_t port_clock();

// A poll's time passes, up to `until`. When `until` is ahead the game waits
// for it: a real host sleeps until then at most, woken early by its input,
// showing the picture when its display is due one; the runner moves its
// virtual time on to it. When `until` has come the game goes on drawing: a
// real host shows the picture if it has waited long, and gives the browser
// its turn now and then. The runner's every poll costs it a little virtual
// time either way.
void port_pass_time(std::int64_t until);

// The next moment at which input is known to come: the runner's next
// scripted key; FOREVER for a real host, whose input wakes its sleep.
std::int64_t port_next_input();

// Hands the driver what came from outside since the last call: keys
// (driver_key_down, driver_key_up), the player away or back (driver_away),
// an end asked for (driver_stop).
void port_take_input();

// The game waits: the host shows what it drew.
void port_show();

// A tune holds the game: returns once the speaker's player has had another
// sound tick, or early when the player went away; never spins, never blocks
// for long.
void port_wait_for_player();

// The run is over: the host puts its outputs in place and ends the program
// with end.status.
[[noreturn]] void port_end(const RunEnd& end);
