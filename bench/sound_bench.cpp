#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "ball/tunes.h"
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
// The lost ball's is queued in the background too, so that queuing does not
// wait for the player.
static_assert(LOST_BALL_TUNE.substr(0, 2) == "MF");
void BM_speaker_game_tunes(benchmark::State& state) {
    const std::string lost_ball_in_background = "MB" + std::string(LOST_BALL_TUNE.substr(2));
    std::int16_t buffer[FRAMES];
    for (auto _ : state) {
        state.PauseTiming();
        sound_reset();
        for (std::string_view tune :
             {BRICK_TUNE, WALL_TUNE, PADDLE_TUNE, EXTRA_BALL_TUNE, std::string_view(lost_ball_in_background)})
            play_music(tune);
        state.ResumeTiming();
        for (int i = 0; i < BUFFERS; ++i) speaker_render(buffer, FRAMES);
        benchmark::DoNotOptimize(buffer);
    }
}

// A day of the player's clock with no one listening, as the runner runs it
// without a WAV: in silence, and with the brick tune starting it.
void unheard_day(benchmark::State& state, bool tune) {
    constexpr std::int64_t DAY = 86400 * TIMER_HZ * UNITS_PER_COUNT;
    for (auto _ : state) {
        state.PauseTiming();
        sound_reset();
        if (tune) play_music(BRICK_TUNE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(speaker_run(DAY, nullptr, 0));
    }
}

void BM_speaker_unheard_day_of_silence(benchmark::State& state) { unheard_day(state, false); }
void BM_speaker_unheard_day_after_a_tune(benchmark::State& state) { unheard_day(state, true); }

}  // namespace

BENCHMARK(BM_speaker_unheard_day_of_silence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_unheard_day_after_a_tune)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_784_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_131_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_7902_hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_second_of_silence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_speaker_game_tunes)->Unit(benchmark::kMicrosecond);
