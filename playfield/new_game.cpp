/*
 * Starts a fresh game: levels are rewound before set_up_level reads one, and balls and score set
 * before draw_status_bar shows them.
 */
#include "playfield/new_game.h"

#include "playfield/images.h"
#include "playfield/levels.h"
#include "playfield/playfield.h"
#include "playfield/status_bar.h"
#include "state/game_state.h"

namespace {

constexpr int16 BALLS_AT_START = 3;

}  // namespace

void set_up_game() {
    rewind_levels();
    set_up_level();
    game.balls = BALLS_AT_START;
    game.score = 0;
    draw_status_bar();
    put_paddle();
}
