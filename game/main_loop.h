#pragma once

[[noreturn]] void main_loop();  // title menu and game, for ever
// The first level drawn, 3 balls, score 0, status bar and paddle shown: the
// start of a game and of the demonstration alike.
void set_up_game();
void play_game();   // one game, from the first level until quit or game over
bool play_frame();  // one frame of play; false when the game is over
