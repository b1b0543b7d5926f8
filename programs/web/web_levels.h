#pragma once
#include <cstdint>
#include <vector>

#include "devices/replay/replay_format.h"

// The levels a run of the page's program plays: a level file the page hands
// it, read and checked with the programs' own parser, so the page refuses a
// file with the window's and the runner's words; or the set a replay's
// recording carries. Either is handed to the game (use_level_data) before it
// starts, and kept for the program's life.

// Reads the level file the page handed this run, if any, and hands it to the
// game; answers it as a recording's header carries it (empty: the built-in
// levels play). A file the parser refuses is refused to the page (the line
// and what is wrong there) and the program ends here, with status 2.
std::vector<std::uint8_t> web_levels_read();

// The game plays the set a recording's header carries (`level_set`, empty
// for the built-in levels).
void web_levels_play_recorded(const std::vector<std::uint8_t>& level_set);
