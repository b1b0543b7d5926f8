#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devices/screen.h"
#include "devices/sdl/frame_convert.h"

namespace {

// What the window host does at every presentation: the 64,000 indexed pixels
// through the palette into the texture's XRGB pixels.
void BM_convert_graphics_frame(benchmark::State& state) {
    std::vector<std::uint8_t> indexed(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (std::size_t i = 0; i < indexed.size(); ++i) indexed[i] = static_cast<std::uint8_t>(i * 37 + i / 320);
    std::vector<std::uint32_t> out(SCREEN_WIDTH * SCREEN_HEIGHT);
    WindowPalette palette = make_window_palette();
    for (auto _ : state) {
        convert_graphics_frame(indexed.data(), palette, out.data(), SCREEN_WIDTH * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_convert_graphics_frame);

}  // namespace
