#pragma once
// The levels a desktop program's run plays and records: those of the
// recording it replays, else those of --levels, else the built-in ones. A
// recording's header holds a set only when it is not the built-in one, so
// that a recording of the built-in levels stays the file it always was.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/replay/replay_format.h"
#include "levels_file/level_file.h"

// The header's level_set for a game of `set`: its count and cells, or
// nothing when they are the built-in levels' (whatever its name says).
std::vector<std::uint8_t> recorded_level_set(const LevelSet& set);

// The levels a recording plays: those its header carries (untitled, with
// no name), or the built-in ones.
LevelSet recording_levels(const RecordingHeader& header);

// Why `replay_path` may not be replayed with `given`, the levels of
// `levels_path`, in words that follow "cannot replay 'FILE': "; empty when
// they are the levels it plays. Only the cells count: a set renamed or
// retitled plays the same.
std::string recording_levels_problem(const RecordingHeader& header, const LevelSet& given,
                                     const std::string& levels_path);

// Before start_up: reads `levels_path` when given and hands the game the
// levels the run plays: those `replay` carries when it is a replay (which
// needs no --levels, and refuses one of other levels), else that file's.
// A recording made of the run gets them in `record_header`. False, with
// one line for after the program's name, when the file cannot be read or
// does not go with the replay.
bool set_up_run_levels(const std::string& levels_path, const Recording* replay, const std::string& replay_path,
                       RecordingHeader& record_header, std::string& error);
