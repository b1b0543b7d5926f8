#include <benchmark/benchmark.h>

#include "ball/scoring.h"
#include "devices/screen/screen.h"
#include "game/play_loop.h"
#include "game/set_up.h"
#include "playfield/images.h"
#include "playfield/levels.h"
#include "playfield/new_game.h"
#include "playfield/playfield.h"
#include "playfield/status_bar.h"
#include "state/game_state.h"

namespace {

void start_level_one() {
    set_up_program();
    set_up_game();
}

// One frame of play on level 1 that never waits for the clock: the ball in
// open space under the bricks, where every collision test is evaluated and
// none fires (the most pixel reads a frame makes).
void BM_play_frame(benchmark::State& state) {
    start_level_one();
    game.speed = 10;
    for (auto _ : state) {
        game.pace_counter = 0;
        game.ball_x = 100.0f;
        game.ball_y = 140.0f;
        benchmark::DoNotOptimize(play_frame());
    }
}
BENCHMARK(BM_play_frame);

// Knocking out one brick: flood fill, counters, points and the status bar.
// Every brick of level 1 in turn, the level drawn again between rounds.
void BM_hit_brick(benchmark::State& state) {
    start_level_one();
    int cell = 0;
    for (auto _ : state) {
        const int row = 2 + cell / 15, column = cell % 15;
        hit_brick(static_cast<single>(15 + 20 * column), static_cast<single>(24 + 10 * row));
        if (++cell == 120) {
            state.PauseTiming();
            cell = 0;
            draw_bricks();
            game.bricks_left = 120;
            game.score = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_hit_brick);

// Setting up a level: clear, load, background fill, bricks, walls, count.
// Levels follow one another as in play.
void BM_set_up_level(benchmark::State& state) {
    start_level_one();
    for (auto _ : state) set_up_level();
}
BENCHMARK(BM_set_up_level);

}  // namespace
