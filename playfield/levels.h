#pragma once
#include "devices/numeric_types.h"

// The level data the game plays from now on: levels of 180 cells (0 for an
// empty cell, else the brick's colour), then the end marker -1, kept for the
// program's life. A program calls it before start_up to play a set of its
// own; without it, or given nullptr, the game plays its fifteen built-in
// levels (LEVEL_DATA).
void use_level_data(const int16* data);

void rewind_levels();  // the next value read is level 1's first
void load_level();     // bricks[1..180] from the next level; wraps after the last
void clear_bricks();   // every cell BACKGROUND_COLOUR
void count_bricks();   // bricks_left = cells that are not BACKGROUND_COLOUR
