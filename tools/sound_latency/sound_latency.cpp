// How long the first note after a silence waits for the sound device, which
// closes while nothing sounds: plays the paddle's tune after each of N
// silences, on the SDL audio device the environment names (SDL_AUDIODRIVER,
// PULSE_SERVER), and prints the distribution of the time from play_music to
// the first sound tick: for a tune the device played from its start, the
// device's first buffer holds that tick; for one the silent player timed
// (while the device was opening or not yet playing) it is the clock's. Each
// tune is counted as heard whole, joined mid-tune (faded in) or not heard.
// The times of the play_music calls are listed last, so that a recording of
// the server's sink can be laid beside them. With -a, once the device has
// been lost, the tunes go on past SILENCES until AGAIN of them have been heard
// after the loss (at most 20 times SILENCES in all), however long the device
// takes to come back. It is a measurement, not a test: it reports, it checks
// nothing.
//
//   sound-latency [-n SILENCES] [-s SILENCE_MS] [-a AGAIN]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "devices/sdl/sdl_audio.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// The paddle's tune: the sound heard most often after a silence.
constexpr const char* TUNE = "MBT255O2L64BBGD";

double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [-n SILENCES] [-s SILENCE_MS] [-a AGAIN]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int silences = 100;
    int silence_ms = 500;
    int again = 0;
    int option;
    while ((option = getopt(argc, argv, "n:s:a:")) != -1) {
        char* end = nullptr;
        const long value = optarg ? std::strtol(optarg, &end, 10) : 0;
        if (!optarg || *end != '\0' || value < 1 || value > 100000) return usage(argv[0]);
        if (option == 'n')
            silences = static_cast<int>(value);
        else if (option == 's')
            silence_ms = static_cast<int>(value);
        else if (option == 'a')
            again = static_cast<int>(value);
        else
            return usage(argv[0]);
    }
    if (optind != argc) return usage(argv[0]);

    sound_reset();
    sdl_audio_open();
    std::vector<double> waits;
    std::vector<double> whole_waits;
    std::vector<double> starts;  // ms from the first play_music
    std::string outcomes;        // each tune: W heard whole, F faded in, S not heard
    Clock::time_point first{};
    std::uint64_t whole = 0, faded = 0, silent = 0;
    int heard_again = 0;  // tunes heard since the device was last lost
    const auto more = [&](int played) {
        if (played < silences) return true;
        return again > 0 && sdl_audio_counts().losses > 0 && heard_again < again && played < 20 * silences;
    };
    int i = 0;
    for (; more(i); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(silence_ms));
        const SoundCounts before = sdl_audio_counts();
        const Clock::time_point start = Clock::now();
        if (i == 0) first = start;
        starts.push_back(std::chrono::duration<double, std::milli>(start - first).count());
        play_music(TUNE);
        sdl_audio_wait_for_player();
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        while (note_queue_view().sounding) sdl_audio_wait_for_player();
        const SoundCounts after = sdl_audio_counts();
        if (after.losses != before.losses) heard_again = 0;
        if (after.faded_joins != before.faded_joins) {
            ++heard_again;
            ++faded;
            outcomes += 'F';
        } else if (after.joins != before.joins || before.output_playing) {
            ++whole;
            ++heard_again;
            whole_waits.push_back(waits.back());
            outcomes += 'W';
        } else {
            ++silent;
            outcomes += 'S';
        }
    }
    const SoundCounts counts = sdl_audio_counts();
    sdl_audio_close(std::chrono::seconds(10));

    std::vector<double> sorted = waits;
    std::sort(sorted.begin(), sorted.end());
    const auto within = std::count_if(waits.begin(), waits.end(), [](double ms) { return ms <= 30.0; });
    std::printf("%d silences of %d ms, then the paddle's tune; ms from play_music to its first sound tick:\n", i,
                silence_ms);
    std::printf("min %.1f  median %.1f  90%% %.1f  99%% %.1f  max %.1f  within 30 ms: %ld of %d\n", sorted.front(),
                percentile(sorted, 0.5), percentile(sorted, 0.9), percentile(sorted, 0.99), sorted.back(),
                static_cast<long>(within), i);
    if (!whole_waits.empty()) {
        std::sort(whole_waits.begin(), whole_waits.end());
        std::printf("of those heard whole: min %.1f  median %.1f  90%% %.1f  max %.1f\n", whole_waits.front(),
                    percentile(whole_waits, 0.5), percentile(whole_waits, 0.9), whole_waits.back());
    }
    std::printf("heard whole: %llu, joined mid-tune (faded in): %llu, not heard: %llu\n",
                static_cast<unsigned long long>(whole), static_cast<unsigned long long>(faded),
                static_cast<unsigned long long>(silent));
    std::printf("device: %llu opens (%llu failed), %llu closes (%llu lost)\n",
                static_cast<unsigned long long>(counts.opens), static_cast<unsigned long long>(counts.failed_opens),
                static_cast<unsigned long long>(counts.closes), static_cast<unsigned long long>(counts.losses));
    std::printf("each tune (W heard whole, F faded in, S not heard): %s\n", outcomes.c_str());
    std::printf("each wait, ms:");
    for (double ms : waits) std::printf(" %.1f", ms);
    std::printf("\neach play_music, ms after the first:");
    for (double ms : starts) std::printf(" %.1f", ms);
    std::printf("\n");
    return 0;
}
