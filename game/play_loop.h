#pragma once

void play_game();   // one game, from the first level until quit or game over
bool play_frame();  // one frame of play; false when the game is over
