#pragma once
#include <cstdint>
#include <string>

#include "devices/replay/replay_format.h"

// The replayer, at the host boundary: a host replaying a recording calls
// replayer_poll where host_pump begins, instead of taking keys of its own,
// and answers host_time_of_day with replayer_time_of_day. The game then sees
// at each poll what it saw when it was recorded.

// Starts replaying `recording` (kept, not copied); the host's zero is the
// recording's start.
void replayer_start(const Recording* recording);
bool replayer_on();

// The earliest moment, in timer counts since the host's zero, at which the
// next poll can come: where the clock tick that the poll's events move on to
// begins (0 when they move nothing). A host that shows the replay waits for it.
std::int64_t replayer_next_poll_time();

enum class ReplayStep : std::uint8_t {
    play,         // go on: the game reads its poll
    finished,     // the recording ends at this poll, the host having ended it
    cut_off,      // the recording ends here without its end: it was cut off
    out_of_step,  // the game polls on where the recording has it end the program
};
// A poll begins, at `now` (timer counts since the host's zero): the keys and
// repeats due at it go to the keyboard, the clock moves on.
ReplayStep replayer_poll(std::int64_t now);

// Where the game's clock stands: the time of day in timer counts, within
// the tick the recording says, as near `now` as that tick allows.
std::int64_t replayer_time_of_day(std::int64_t now);

// The game ended the program with `status`: false, with the reason, when the
// recording says otherwise (the game went another way).
bool replayer_game_exit(int status, std::string& reason);

// At the end: false, with the reason, when the picture shown is not the one
// the recording ended on.
bool replayer_check_picture(std::string& reason);

// Why a replay that stopped at `step` did not end as recorded: the words the
// hosts print for a cut-off recording (which still replays to its cut) and
// for a game that polls on past the recording's end; empty for the others.
std::string replayer_step_words(ReplayStep step);

std::uint64_t replayer_polls();  // polls so far
void replayer_stop();
