/*
 * Slows play by polling the clock while emptying type-ahead. A wait leaves the counter at 1, so
 * every = 4 skips three calls.
 */
#include "input/pace.h"

#include "devices/clock/clock.h"
#include "input/keys.h"
#include "state/game_state.h"

void pace(single seconds, int16 every) {
    if (game.pace_counter >= every) {
        single start = read_clock();
        do {
            flush_keys();
        } while (clock_elapsed(start, read_clock()) < seconds);
        game.pace_counter = 0;
    }
    if (every > 0) ++game.pace_counter;
}
