#include <benchmark/benchmark.h>

#include "devices/screen/screen.h"
#include "playfield/images.h"
#include "playfield/serve.h"
#include "state/game_state.h"

namespace {

void prepare() {
    enter_graphics_mode();
    reset_serve();
    make_images();
    fill_box(0, 0, 319, 199, BACKGROUND_COLOUR);
}

// What one frame of play asks of the screen: both puts, a collision test's 20
// pixel reads, and the ball's erase.
void BM_frame_drawing_and_reads(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        put_ball();
        put_paddle();
        int sum = 0;
        for (int i = 0; i < 20; ++i)
            sum += read_pixel(game.ball_x + (i & 1 ? 6.0f : -6.0f), game.ball_y + static_cast<single>(i % 5 - 2));
        benchmark::DoNotOptimize(sum);
        erase_ball();
    }
}
BENCHMARK(BM_frame_drawing_and_reads);

// Removing one brick: a 19 x 9 bevelled block flood-filled to the background.
void BM_brick_flood_fill(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        fill_box(10, 20, 28, 28, 1);
        fill_region(11, 21, BACKGROUND_COLOUR, BACKGROUND_COLOUR);
    }
}
BENCHMARK(BM_brick_flood_fill);

}  // namespace
