// The measuring tool's host: no window and no clock; the speaker's waits go
// to the SDL audio device.
#include <cstdlib>

#include "devices/host.h"
#include "devices/sdl/sdl_audio.h"

void host_pump() {}
std::int64_t host_time_of_day() { return 0; }
void host_note_bounce() {}
void host_wait_for_player() { sdl_audio_wait_for_player(); }
[[noreturn]] void host_exit(int status) { std::_Exit(status); }
