#pragma once

void rewind_levels();  // the next value read is level 1's first
void load_level();     // bricks[1..180] from the next level; wraps after the last
void clear_bricks();   // every cell BACKGROUND_COLOUR
void count_bricks();   // bricks_left = cells that are not BACKGROUND_COLOUR
