// Placeholder until the window host lands.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "devices/clock.h"
#include "devices/host.h"

void host_pump() {}
std::int64_t host_time_of_day() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() * TIMER_HZ / 1000000 % COUNTS_PER_DAY;
}
void host_note_bounce() {}
void host_wait_for_player() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
void host_exit(int status) { std::exit(status); }
