#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "devices/clock/clock_host.h"
#include "devices/host.h"
#include "devices/sdl/sdl_audio.h"
#include "devices/sdl/sdl_device.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "tests/support/tone_analysis.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double TICK_SECONDS = static_cast<double>(COUNTS_PER_SOUND_TICK) / TIMER_HZ;
// The sound thread ends however long a loaded machine makes it take: the next
// test opens the sound afresh.
constexpr std::chrono::milliseconds WHOLE_CLOSE{60000};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each test opens the sound on the SDL audio driver named, with the player
// in its program-start state, and decides by what the device played (SDL's
// disk driver writes it to a file) and by what the game was held for: the
// sound thread's decisions themselves are sound_owner_test.cpp's, on a clock
// of its own. A tune can only take at least its length in real time, so the
// waits have a floor and no ceiling.
class SdlAudio : public ::testing::Test {
protected:
    // One file per process: other test runs (another build, another checkout)
    // may run the same test at the same time.
    std::string raw_path = testing::TempDir() + "plinkvort_" + std::to_string(getpid()) + "_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    void open_on(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", raw_path.c_str(), 1);
        sound_reset();
        sdl_audio_open();
    }
    // What the disk driver wrote, every sample the device played, less the
    // silences SDL played where the machine let the sound thread run so late
    // that the device's queue ran dry (tools/measure-sound-tests-under-load.sh
    // counts how often): the samples queued next carry on where the last
    // left off, so without those stretches the sound is what the thread made.
    std::vector<std::int16_t> heard() const {
        std::ifstream in(raw_path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return without_dry_spells(samples);
    }
    // A dry spell is exact silence between two sounds that ends on the edge
    // of one of the device's buffers and is longer than a tone's own passes
    // through zero.
    static std::vector<std::int16_t> without_dry_spells(const std::vector<std::int16_t>& samples) {
        constexpr std::size_t LONGEST_ZERO_OF_A_TONE = 32;
        std::vector<std::int16_t> kept;
        std::size_t at = 0;
        while (at < samples.size()) {
            std::size_t end = at;
            while (end < samples.size() && samples[end] == 0) ++end;
            const bool dry =
                at > 0 && end < samples.size() && end - at > LONGEST_ZERO_OF_A_TONE && end % SDL_DEVICE_FRAMES == 0;
            if (!dry)
                kept.insert(kept.end(), samples.begin() + static_cast<std::ptrdiff_t>(at),
                            samples.begin() + static_cast<std::ptrdiff_t>(end));
            if (end < samples.size()) kept.push_back(samples[end]);
            at = end + 1;
        }
        return kept;
    }
    void TearDown() override {
        sdl_audio_close(WHOLE_CLOSE);
        std::filesystem::remove(raw_path);
    }
    static void wait_until_silent() {
        while (note_queue_view().sounding) host_wait_for_player();
    }
    // Until the device, silent a while, is closed: it has played all it was
    // given. False if that never comes.
    static bool wait_until_closed(std::uint64_t closes_before) {
        for (int i = 0; i < 2000 && sdl_audio_counts().closes == closes_before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return sdl_audio_counts().closes != closes_before;
    }
};

}  // namespace

TEST_F(SdlAudio, TheDevicePlaysTheTunesWithTheirPitchesAndLengths) {
    open_on("disk");
    const std::uint64_t closes = sdl_audio_counts().closes;
    Clock::time_point start = Clock::now();
    play_music("MBT255O2L64GDAC");
    play_music("MFMLO2T230L16BDO1F");  // waits for the brick tune too
    EXPECT_GT(seconds_since(start), 0.8 * (24 + 77) * TICK_SECONDS);
    wait_until_silent();
    ASSERT_TRUE(wait_until_closed(closes));
    ASSERT_TRUE(sdl_audio_close(WHOLE_CLOSE));

    std::vector<std::vector<double>> tunes = split_at_silences(find_edges(heard()), 0.025 * SAMPLE_RATE);
    ASSERT_EQ(tunes.size(), 1u);
    const double hz[] = {392, 294, 440, 262, 494, 294, 175};
    const int ticks[] = {6, 6, 6, 6, 39, 39, 39};
    std::vector<double> want;
    for (double f : hz) want.push_back(speaker_hz(f));
    std::vector<MeasuredNote> got;
    std::string why;
    ASSERT_TRUE(measure_notes(tunes[0], want, SAMPLE_RATE, got, why)) << why;
    double samples_per_tick = static_cast<double>(UNITS_PER_SOUND_TICK) / UNITS_PER_SAMPLE;
    for (std::size_t n = 0; n < want.size(); ++n) {
        EXPECT_NEAR(got[n].frequency / want[n], 1.0, 0.005) << "note " << n;
        // The first note starts between two ticks of the device's clock and
        // loses the part of a tick before the first; the rest come out whole.
        double length = (got[n].end - got[n].start) / samples_per_tick;
        if (n == 0) {
            EXPECT_GT(length, ticks[n] - 1.05);
            EXPECT_LT(length, ticks[n] + 0.05);
        } else {
            EXPECT_NEAR(length, ticks[n], 0.5) << "note " << n;
        }
    }
}

// Closed in silence, the device is opened again for each tune, and the tune
// is heard: a note of half a second, so that it is heard even when the
// device opens late on a busy machine.
TEST_F(SdlAudio, TheDeviceClosesInSilenceAndOpensAgainForTheNextNotes) {
    open_on("disk");
    for (int round = 0; round < 3; ++round) {
        const SoundCounts before = sdl_audio_counts();
        play_music("MBMLT120L4O3C");
        wait_until_silent();
        ASSERT_TRUE(wait_until_closed(before.closes)) << "round " << round;
        EXPECT_GT(sdl_audio_counts().joins, before.joins) << "round " << round;
        // Each open writes the disk driver's file afresh: this round's tune.
        const auto tunes = split_at_silences(find_edges(heard()), 0.1 * SAMPLE_RATE);
        EXPECT_EQ(tunes.size(), 1u) << "round " << round;
    }
}

TEST_F(SdlAudio, WithoutADeviceThePlayerKeepsTimeOnTheSystemClock) {
    testing::internal::CaptureStderr();
    open_on("no-such-driver");
    Clock::time_point start = Clock::now();
    play_music("MFMLO2T230L16BDO1F");
    double waited = seconds_since(start);
    play_music("MFMLO2T230L16BDO1F");
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_GT(waited, 0.8 * 77 * TICK_SECONDS);
    EXPECT_NE(message.find("no sound device was found; the game plays on in silence"), std::string::npos) << message;
    EXPECT_EQ(message.find("no sound"), message.rfind("no sound")) << "said once: " << message;
}

// Told to the player in one line; the drivers' own words only when asked for.
TEST_F(SdlAudio, WithoutADeviceTheDriversWordsAreSaidOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        testing::internal::CaptureStderr();
        sdl_audio_set_verbose(verbose);
        open_on("no-such-driver");
        play_music("MFMLO2T230L16BDO1F");
        ASSERT_TRUE(sdl_audio_close(WHOLE_CLOSE));
        const std::string message = testing::internal::GetCapturedStderr();
        if (verbose)
            EXPECT_NE(message.find("no sound device was found (Audio target 'no-such-driver' not available"),
                      std::string::npos)
                << message;
        else
            EXPECT_EQ(message, "plinkvort: no sound device was found; the game plays on in silence\n");
    }
    sdl_audio_set_verbose(false);
}

TEST_F(SdlAudio, ClosingDropsWhatIsQueued) {
    open_on("disk");
    play_music("MBMLT32L1O2CDEFGAB");
    EXPECT_TRUE(note_queue_view().sounding);
    EXPECT_TRUE(sdl_audio_close(WHOLE_CLOSE));
    NoteQueueView q = note_queue_view();
    EXPECT_FALSE(q.sounding);
    EXPECT_EQ(q.count, 0);
}

// The silent player stands while nothing is queued; a tune queued after a
// long silence still takes its whole length, its notes not used up at once by
// a clock that ran on meanwhile.
TEST_F(SdlAudio, AfterALongSilenceTheSilentPlayerStillTakesATuneAtItsPace) {
    testing::internal::CaptureStderr();
    open_on("no-such-driver");
    play_music("MFMLO2T230L16BDO1F");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Clock::time_point start = Clock::now();
    play_music("MFMLO2T230L16BDO1F");
    double waited = seconds_since(start);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(waited, 0.8 * 77 * TICK_SECONDS);
}

// Suspended and going on again, on the device and on the clock, the tune
// still plays to its end and the thread ends when asked.
TEST_F(SdlAudio, ASuspendedTunePlaysOnToItsEnd) {
    for (const char* driver : {"disk", "no-such-driver"}) {
        testing::internal::CaptureStderr();
        open_on(driver);
        play_music("MBMLT120L4O2CDEF");
        sdl_audio_suspend(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(note_queue_view().sounding) << driver;
        sdl_audio_suspend(false);
        wait_until_silent();
        EXPECT_FALSE(note_queue_view().sounding) << driver;
        EXPECT_TRUE(sdl_audio_close(WHOLE_CLOSE)) << driver;
        testing::internal::GetCapturedStderr();
    }
}
