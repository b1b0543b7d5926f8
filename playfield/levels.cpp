#include "playfield/levels.h"

#include "playfield/level_data.h"
#include "state/game_state.h"

constexpr int16 END_MARKER = -1;
constexpr int16 EMPTY_CELL = 0;

namespace {

// The data load_level reads: the program's choice, set once before the game
// starts, never during play.
const int16* level_data = LEVEL_DATA;

}  // namespace

void use_level_data(const int16* data) { level_data = data ? data : LEVEL_DATA; }

void rewind_levels() { game.level_position = 0; }

// Reads on from wherever the previous level ended; meeting the end marker
// starts the first level again from the first cell.
void load_level() {
    int16 i = 1;
    while (i <= BRICK_CELLS) {
        game.bricks[i] = level_data[game.level_position++];
        if (game.bricks[i] == END_MARKER) {
            rewind_levels();
            i = 1;
            continue;
        }
        if (game.bricks[i] == EMPTY_CELL) game.bricks[i] = BACKGROUND_COLOUR;
        ++i;
    }
}

void clear_bricks() {
    for (int16 i = 1; i <= BRICK_CELLS; ++i) game.bricks[i] = BACKGROUND_COLOUR;
}

void count_bricks() {
    game.bricks_left = 0;
    for (int16 i = 1; i <= BRICK_CELLS; ++i)
        if (game.bricks[i] != BACKGROUND_COLOUR) ++game.bricks_left;
}
