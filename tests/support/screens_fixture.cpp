/*
 * Starts the scripted host, sets up the program and then clears what that drew; outlines are
 * checked as four one-pixel-wide areas that share their corners.
 */
#include "tests/support/screens_fixture.h"

#include "devices/screen/screen.h"
#include "game/set_up.h"
#include "playfield/images.h"
#include "state/game_state.h"

void ScreensTest::begin(const std::string& script, double clock_start) {
    start(script, clock_start);
    set_up_program();
    clear_screen();
}

bool outline_is(int x1, int y1, int x2, int y2, int colour) {
    return area_is(x1, y1, x2, y1, colour) && area_is(x1, y2, x2, y2, colour) && area_is(x1, y1, x1, y2, colour) &&
           area_is(x2, y1, x2, y2, colour);
}
