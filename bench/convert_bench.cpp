#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devices/picture/frame_convert.h"
#include "devices/screen/screen.h"

namespace {

std::vector<std::uint8_t> busy_screen() {
    std::vector<std::uint8_t> indexed(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (std::size_t i = 0; i < indexed.size(); ++i) indexed[i] = static_cast<std::uint8_t>(i * 37 + i / 320);
    return indexed;
}

// What the window host does when the whole screen changed: the 64,000 indexed
// pixels through the palette, enlarged to a picture of width x height window
// pixels (320 x 200 is the bare conversion, 960 x 720 the default window,
// 1280 x 960 full screen on a 5:4 display, 1600 x 1200 a whole factor on both axes).
void BM_enlarge_whole_frame(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<std::uint8_t> indexed = busy_screen();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    WindowPalette palette = make_window_palette();
    Enlargement enlargement;
    set_enlargement(enlargement, SCREEN_WIDTH, SCREEN_HEIGHT, width, height);
    for (auto _ : state) {
        enlarge_rows(enlargement, indexed.data(), palette, 0, height, out.data(), width * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_enlarge_whole_frame)->Args({320, 200})->Args({960, 720})->Args({1280, 960})->Args({1600, 1200});

// The title menu's highlight outline, twelve screen rows, in the default window.
void BM_enlarge_outline_rows(benchmark::State& state) {
    std::vector<std::uint8_t> indexed = busy_screen();
    std::vector<std::uint32_t> out(960 * 720);
    WindowPalette palette = make_window_palette();
    Enlargement enlargement;
    set_enlargement(enlargement, SCREEN_WIDTH, SCREEN_HEIGHT, 960, 720);
    const int first = 128 * 36 / 10, end = (140 * 36 + 9) / 10;
    for (auto _ : state) {
        enlarge_rows(enlargement, indexed.data(), palette, first, end, out.data(), 960 * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_enlarge_outline_rows);

}  // namespace
