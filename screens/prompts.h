#pragma once
#include "devices/numeric_types.h"

// The area every banner lies in, between the bricks and the paddle, and that
// erase_prompt clears; ends included.
constexpr int16 PROMPT_LEFT = 120, PROMPT_TOP = 145, PROMPT_RIGHT = 205, PROMPT_BOTTOM = 160;

void get_ready();
void pause_game();
bool ask_quit();  // true: leave the game
void game_over();
void erase_prompt();
void wait_key_release();
