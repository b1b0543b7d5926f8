#pragma once

void get_ready();
void pause_game();
bool ask_quit();  // true: leave the game
void game_over();
void erase_prompt();
void wait_key_release();
