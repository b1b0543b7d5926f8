#pragma once
#include <cstdint>

// What the page (web/page.js, through devices/web/web_bridge.js) provides to
// the web host. Single-threaded: every call runs on the browser's main thread,
// between the game's own steps.
extern "C" {
double web_now_ms();
double web_start_of_day_ms();
// Whether the page is away (hidden or without focus) as the host starts.
int web_suspended();
void web_toggle_full_screen();
int web_wants_frame();
// Rows [first_row, end_row) of a width x height picture changed.
void web_show_frame(const std::uint32_t* rgba, int width, int height, int first_row, int end_row);
int web_audio_running();
// Samples ending at `end_seconds` of game time, handed over at `now_seconds`.
void web_play_samples(const std::int16_t* samples, int count, double end_seconds, double now_seconds);
void web_wait(int ms);
// The recording the page hands this run to replay (web_replay.h): its whole
// length in bytes (-1: none, the run is recorded), and its first `count`
// bytes copied to `to`.
int web_replay_size();
void web_replay_copy(std::uint8_t* to, int count);
// The recording is accepted (""), or refused for `reason`, in words that
// follow "cannot replay 'FILE': ".
void web_replay_checked(const char* reason);
// The replay has ended: `how` 0 as recorded, 1 early (the recording was cut
// off), 2 another way than recorded; `words` say how for 1 and 2.
void web_replay_ended(int how, const char* words);
// The run's recording so far, a whole file, for the page to take a copy of.
void web_take_recording(const std::uint8_t* bytes, int size);
// The level file the page hands this run to play instead of the built-in
// levels: its length in bytes (-1: none), and its first `count` bytes copied
// to `to`; then the file accepted (""), or refused for `reason`, in words
// that follow "cannot play 'FILE': ".
int web_levels_size();
void web_levels_copy(std::uint8_t* to, int count);
void web_levels_checked(const char* reason);
// Whether this run is a play-test: the game starts on the set's first level,
// with no title, and the program ends with that game.
int web_plays_test();
// What the level file service (a module of the program that runs no game)
// answers the page.
void web_level_file_out(const std::uint8_t* bytes, int size);
[[noreturn]] void web_exit(int status);
}
