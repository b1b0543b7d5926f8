#pragma once

#include "devices/replay/replay_format.h"

// The browser host: the page's canvas, keys and clock, and the speaker through
// Web Audio. The game keeps its blocking loops; the host gives the browser its
// turn (an Asyncify sleep) whenever the game waits, and at least once a frame
// while it draws.

// Opens the host for one run of the program: recorded (unless `record` is
// false), `header` naming the program, the game's behaviour and the levels
// it plays, or replaying the recording the page hands it, which it answers
// (null when it replays none).
const Recording* web_host_open(const RecordingHeader& header, bool record = true);

// The page went away (1: hidden or without focus) or came back (0). Returns
// how many keys it queued for the game (the keys let go).
extern "C" int web_page_away(int away);
