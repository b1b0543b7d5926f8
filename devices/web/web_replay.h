#pragma once
#include <cstdint>

#include "devices/replay/replay_format.h"

// Recordings on the page. Every run the page starts on its own is recorded
// in memory from its first poll, as the other hosts record; the page can take
// the run so far at any moment between the game's steps. A run the page
// starts with a recording replays it instead.

// The recording the page handed this run, read and checked: null when it
// handed none (the run is recorded). A recording this program does not play
// is refused: the page is told why and the program ends here.
const Recording* web_replay_read(std::uint32_t behaviour);

// For the page: hands it (web_take_recording) the run so far as a whole
// recording file, ended as if stopped now, or the whole run once it ended.
// Answers its length; 0 when nothing is recorded (a replay), and -1 while the
// game waits for a tune to play, when the page asks again after the host's
// next turn.
extern "C" int web_recording_take();
