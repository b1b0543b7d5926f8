#pragma once

void set_up_level();  // clears, loads and draws the next level, counts it, serves
void draw_bricks();
void draw_walls();
