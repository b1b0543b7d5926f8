#pragma once
#include <cstdint>

// What each host (the SDL2 window, the headless runner or the web page)
// provides to the devices. Exactly one host is linked into a program.

// Gives the host a turn: events, presentation, due script events. Called by
// every keyboard and clock poll. A host may block here when the game is waiting.
void host_pump();

// Time of day in timer counts since midnight (0 to COUNTS_PER_DAY - 1).
std::int64_t host_time_of_day();

// Called by the game just before every bounce_ball (the headless trace).
void host_note_bounce();

// Ends the program: the speaker falls silent, the window closes, status returned.
[[noreturn]] void host_exit(int status);

// Called by play_music when it must wait for the speaker's player (a full
// queue, or a foreground tune): returns once the player has had at least one
// more sound tick, so the caller can look again. Never spins.
void host_wait_for_player();
