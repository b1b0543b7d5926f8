#include <benchmark/benchmark.h>

#include "devices/screen/screen.h"
#include "screens/big_text.h"
#include "screens/title.h"

namespace {

// The whole title picture: two region fills, six big texts (the title word's
// 4 x 10 boxes among them), the frame and the fill outside it.
void BM_title_picture(benchmark::State& state) {
    enter_graphics_mode();
    for (auto _ : state) draw_title();
}
BENCHMARK(BM_title_picture)->Unit(benchmark::kMicrosecond);

// One menu label of the options screen, as it is drawn and erased.
void BM_options_label(benchmark::State& state) {
    enter_graphics_mode();
    for (auto _ : state) draw_big_text("Right Key:  77", 65, 81, 1.2f, 1.0f, 138, 14);
}
BENCHMARK(BM_options_label)->Unit(benchmark::kMicrosecond);

}  // namespace
