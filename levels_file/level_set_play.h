#pragma once
// A level set handed to the game.
#include "levels_file/level_file.h"

// Makes the game play `set` (one level_set_problem passes) instead of its
// built-in levels: its level data, kept here for the program's life, goes
// to use_level_data. Called before start_up, once.
void play_level_set(const LevelSet& set);
