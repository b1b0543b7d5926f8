#pragma once

void title_screen();  // returns when Start Game is chosen

// The two halves of the title screen, for its tests and benchmark.
// draw_title paints the picture and restarts the menu: Start Game current, the
// outline colour at 17 and rising, the idle time from now.
void draw_title();
enum class TitlePass { stay, redraw, start_game };
// One pass of the menu: may run the attract mode or the options screen (then
// the title wants redrawing), or end the program from Exit.
TitlePass title_menu_pass();
