#pragma once

void print_status_text();  // "Score:" and "Balls Left:" on text row 1
void draw_status_bar();    // the text, then the spare-ball icons
