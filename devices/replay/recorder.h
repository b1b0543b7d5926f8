#pragma once
#include <cstdint>
#include <vector>

#include "devices/keyboard/keyboard_host.h"
#include "devices/replay/replay_format.h"

// The recorder, at the host boundary: a host hands the keyboard its keys and
// repeats through the feed_ routines below, tells the recorder where each poll
// and each wait for the player begin and shows it every reading of the game's
// clock. While no recording runs they do only what the keyboard routines do.

// Starts recording the run that begins now; `header.start_of_day` is the time
// of day at the host's zero.
void recorder_start(const RecordingHeader& header);
bool recorder_on();

// host_pump begins (every keyboard and clock poll).
void recorder_poll();
// host_wait_for_player begins: what comes before the next poll is seen by
// the game at that poll.
void recorder_wait();
// The game's clock as the host reads it, in timer counts since its zero
// (never less than at the last reading).
void recorder_clock(std::int64_t counts);

// keyboard_key_down, keyboard_key_up and keyboard_update, recorded.
void feed_key_down(Key key, std::int64_t now);
void feed_key_up(Key key);
void feed_keyboard_update(std::int64_t now);

// The run ends: how, at `counts` since the host's zero, the picture shown.
void recorder_finish(RecordingEnd how, int status, std::int64_t counts);

// The recording so far as a whole file, ended as if the host stopped the
// run now, at `counts` (the picture shown its last): a copy, the recording
// itself going on. The finished recording once it has its end; empty while
// no recording runs.
std::vector<std::uint8_t> recorder_bytes_stopped_now(std::int64_t counts);
// Whether the run can be ended so now, its end replaying exactly: not from
// the start of a wait for the player to the next poll, when the game has yet
// to draw the picture that poll comes to.
bool recorder_can_stop_now();

// The recording so far, in whole blocks: the block in progress is closed
// first. Empty while no recording runs.
const std::vector<std::uint8_t>& recorder_bytes();
// The recording so far without closing the block in progress: the closed
// blocks, and that block as it would be closed now. For a writer that
// rewrites the whole file each time, so that a block holds many seconds.
const std::vector<std::uint8_t>& recorder_closed_blocks();
const std::vector<std::uint8_t>& recorder_open_block();
// True when something was recorded since the last call of recorder_bytes.
bool recorder_has_news();
void recorder_stop();  // forgets the recording
