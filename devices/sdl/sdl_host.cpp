// Placeholder until the window host lands.
#include <chrono>
#include <cstdlib>

#include "devices/clock.h"
#include "devices/host.h"
#include "devices/sdl/sdl_audio.h"

void host_pump() { sdl_audio_open(); }
std::int64_t host_time_of_day() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() * TIMER_HZ / 1000000 % COUNTS_PER_DAY;
}
void host_note_bounce() {}
void host_wait_for_player() { sdl_audio_wait_for_player(); }
void host_exit(int status) {
    sdl_audio_close();
    std::exit(status);
}
