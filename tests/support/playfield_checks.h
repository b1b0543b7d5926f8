#pragma once
#include <cstdint>
#include <vector>

#include "devices/numeric_types.h"
#include "tests/support/headless_fixture.h"

// Checks on what the game has drawn, shared by the game's tests.

// The whole screen in background colour with the three walls, no bricks.
void draw_empty_playfield();

// The ball and paddle images made as at start-up, ball and paddle at their
// serving places (not drawn), on an empty playfield.
class PlayfieldTest : public HeadlessTest {
protected:
    void SetUp() override;
};

// True when the 8 x 8 cell of text row 1, column `column` (from 1), shows
// `character` in `colour` on black.
bool status_cell_shows(int column, unsigned char character, int16 colour);

// A copy of every pixel, to compare a screen before and after.
std::vector<std::uint8_t> screen_copy();

// Pixels of the box (x1, y1)-(x2, y2), ends included, that are not `colour`.
int pixels_not_of(int x1, int y1, int x2, int y2, int16 colour);
