#pragma once

// The first level drawn, 3 balls, score 0, status bar and paddle shown: the
// start of a game and of the demonstration alike.
void set_up_game();
