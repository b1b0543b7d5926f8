#pragma once
#include <cstdint>

#include "devices/replay/replay_format.h"
#include "devices/replay/replayer.h"

// Recordings on the page. Every run the page starts on its own is recorded
// in memory from its first poll, as the other hosts record (the recorder at
// the host's one clock reading, key delivery and tune wait); the page can
// take the run so far at any moment between the game's steps. A run the page
// starts with a recording replays it instead: the page then hands it no keys.

// The run begins. When the page handed it a recording, the recording is read
// and checked: refused, the page is told why and the program ends here;
// accepted, `start_of_day` becomes the recording's and the replay starts.
// Otherwise the run is recorded from here with `header`, starting at
// `start_of_day` (the page's time of day, timer counts).
void web_replay_open(RecordingHeader header, std::int64_t& start_of_day);
bool web_replaying();

// The game's timer counts now: the web host's one reading of its clock.
std::int64_t web_game_counts();

// A replay's end, told to the page; each answers the program's status. At a
// poll whose step is not ReplayStep::play, or where the game ended the
// program with `status`.
int web_replay_end_at_poll(ReplayStep step);
int web_replay_end_at_exit(int status);

// For the page: hands it (web_take_recording) the run so far as a whole
// recording file, ended as if stopped now, or the whole run once it ended.
// Answers its length; 0 when nothing is recorded (a replay), and -1 while the
// game waits for a tune to play, when the page asks again after the host's
// next turn.
extern "C" int web_recording_take();
