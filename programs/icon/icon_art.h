#pragma once
#include <cstdint>
#include <vector>

// The game's icon: a corner of the playfield drawn by the game's own routines
// (two rows of bevelled bricks, one knocked out, the ball under the gap and
// the paddle below), 48 x 40 screen pixels, which at the screen's 1.2 : 1
// pixel shape make a square.

// Draws the scene on the screen device (in graphics mode).
void draw_icon_scene();

// The scene as size x size RGBA pixels, rows top first: each icon pixel the
// average of the screen pixels it covers, background clear.
std::vector<std::uint8_t> icon_pixels(int size);
