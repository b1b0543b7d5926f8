#include <benchmark/benchmark.h>

#include <cstdint>

#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"

namespace {

constexpr int FRAMES = 512;  // one buffer of the audio device
constexpr int BUFFERS = SAMPLE_RATE / FRAMES + 1;

// Each iteration renders one second of audio (48,128 frames) as the audio
// device asks for it, so the time per iteration is the speaker's cost per
// second of sound: under 10 ms keeps it under 1 % of one core.

// A second with `hz` sounding throughout (0: silence).
void render_second(benchmark::State& state, std::uint16_t hz) {
    std::int16_t buffer[FRAMES];
    for (auto _ : state) {
        state.PauseTiming();
        sound_reset();
        if (hz) {
            note_queue_append({hz, 4500});
            note_queue_start();
        }
        state.ResumeTiming();
        for (int i = 0; i < BUFFERS; ++i) speaker_render(buffer, FRAMES);
        benchmark::DoNotOptimize(buffer);
    }
}

void BM_speaker_second_of_784_hz(benchmark::State& state) { render_second(state, 784); }
void BM_speaker_second_of_131_hz(benchmark::State& state) { render_second(state, 131); }
void BM_speaker_second_of_7902_hz(benchmark::State& state) { render_second(state, 7902); }
void BM_speaker_second_of_silence(benchmark::State& state) { render_second(state, 0); }

// The five tunes back to back, as a busy stretch of play would queue them.
void BM_speaker_game_tunes(benchmark::State& state) {
    std::int16_t buffer[FRAMES];
    for (auto _ : state) {
        state.PauseTiming();
        sound_reset();
        for (const char* tune : {"MBT255O2L64GDAC", "MBT255O1L64ABCD", "MBT255O2L64BBGD", "MBMLO3T180L32CEG",
                                 "MBMLO2T230L16BDO1F"})
            play_music(tune);
        state.ResumeTiming();
        for (int i = 0; i < BUFFERS; ++i) speaker_render(buffer, FRAMES);
        benchmark::DoNotOptimize(buffer);
    }
}

}  // namespace

BENCHMARK(BM_speaker_second_of_784_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_131_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_7902_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_silence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_game_tunes)->Unit(benchmark::kMicrosecond);
