#pragma once
#include <chrono>
#include <thread>

// Stand-ins until the speaker's SDL audio output lands: no sound, and a wait
// for the player is a short sleep.
inline void sdl_audio_open() {}
inline void sdl_audio_close() {}
inline void sdl_audio_wait_for_player() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
