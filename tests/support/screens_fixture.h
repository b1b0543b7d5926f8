#pragma once
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/playfield_checks.h"

// A headless run with the game record as start-up leaves it (serving
// position, ball and paddle images, keys 75 and 77, speed 4) and a cleared screen.
class ScreensTest : public HeadlessTest {
protected:
    void begin(const std::string& script, double clock_start = 43200.0);
};

// True when every pixel of the rectangle, corners included, has the colour.
inline bool area_is(int x1, int y1, int x2, int y2, int colour) {
    return pixels_not_of(x1, y1, x2, y2, static_cast<int16>(colour)) == 0;
}
// True when every pixel of the rectangle's outline has the colour.
bool outline_is(int x1, int y1, int x2, int y2, int colour);
