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
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "tests/support/tone_analysis.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double TICK_SECONDS = static_cast<double>(COUNTS_PER_SOUND_TICK) / TIMER_HZ;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each test opens the device on the SDL audio driver named, with the player
// in its program-start state.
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
    void TearDown() override {
        sdl_audio_close();
        std::filesystem::remove(raw_path);
    }
    static void wait_until_silent() {
        while (note_queue_view().sounding) host_wait_for_player();
    }
};

}  // namespace

TEST_F(SdlAudio, DeviceCallbackPlaysTheTunesWithTheirPitchesAndLengths) {
    open_on("disk");
    Clock::time_point start = Clock::now();
    play_music("MBT255O2L64GDAC");
    play_music("MFMLO2T230L16BDO1F");  // waits for the brick tune too
    double waited = seconds_since(start);
    EXPECT_GT(waited, 0.8 * (24 + 77) * TICK_SECONDS);
    EXPECT_LT(waited, 1.0);
    wait_until_silent();
    for (int i = 0; i < 20; ++i) host_wait_for_player();
    sdl_audio_close();

    std::ifstream in(raw_path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    std::vector<std::vector<double>> tunes = split_at_silences(find_edges(samples), 0.025 * SAMPLE_RATE);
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

TEST_F(SdlAudio, WithoutADeviceThePlayerKeepsTimeOnTheSystemClock) {
    testing::internal::CaptureStderr();
    open_on("no-such-driver");
    Clock::time_point start = Clock::now();
    play_music("MFMLO2T230L16BDO1F");
    double waited = seconds_since(start);
    play_music("MFMLO2T230L16BDO1F");
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_GT(waited, 0.8 * 77 * TICK_SECONDS);
    EXPECT_LT(waited, 1.0);
    EXPECT_NE(message.find("no sound"), std::string::npos) << message;
    EXPECT_EQ(message.find("no sound"), message.rfind("no sound")) << "said once: " << message;
}

TEST_F(SdlAudio, ClosingDropsWhatIsQueued) {
    open_on("disk");
    play_music("MBMLT32L1O2CDEFGAB");
    EXPECT_TRUE(note_queue_view().sounding);
    sdl_audio_close();
    NoteQueueView q = note_queue_view();
    EXPECT_FALSE(q.sounding);
    EXPECT_EQ(q.count, 0);
}

// The silent player sleeps while nothing is queued; a tune queued after a long
// silence still takes its whole length, its notes not used up at once by a
// clock that ran on meanwhile.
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
    EXPECT_LT(waited, 1.0);
}

// Suspended, the silent player leaves the queue as it is; resumed, it plays on.
TEST_F(SdlAudio, WhileSuspendedQueuedNotesWait) {
    testing::internal::CaptureStderr();
    open_on("no-such-driver");
    play_music("MBMLT120L4O2CDEF");
    sdl_audio_suspend(true);
    NoteQueueView before = note_queue_view();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    NoteQueueView after = note_queue_view();
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.ticks_left, before.ticks_left);
    sdl_audio_suspend(false);
    Clock::time_point start = Clock::now();
    wait_until_silent();
    testing::internal::GetCapturedStderr();
    EXPECT_GT(seconds_since(start), 1.0);  // most of four notes of half a second
    EXPECT_FALSE(note_queue_view().sounding);
}

namespace {

// Waits (at most 5 s) until the device's counts pass `done`.
template <typename Done>
SdlAudioCounts counts_once(Done done) {
    Clock::time_point give_up = Clock::now() + std::chrono::seconds(5);
    SdlAudioCounts counts = sdl_audio_counts();
    while (!done(counts) && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        counts = sdl_audio_counts();
    }
    return counts;
}

}  // namespace

// Nothing sounding, the device is closed and the player is left to the
// clock; the next notes open it again, and it plays them from their start.
TEST_F(SdlAudio, TheDeviceClosesInSilenceAndOpensAgainForTheNextNotes) {
    open_on("disk");
    const SdlAudioCounts start = sdl_audio_counts();
    for (int round = 0; round < 3; ++round) {
        SdlAudioCounts open = counts_once([](const SdlAudioCounts& c) { return c.device_playing; });
        ASSERT_TRUE(open.device_playing) << "round " << round;
        SdlAudioCounts closed =
            counts_once([&](const SdlAudioCounts& c) { return !c.device_playing && c.closes > open.closes; });
        ASSERT_FALSE(closed.device_playing) << "round " << round;
        play_music("MBT255O2L64BBGD");
        wait_until_silent();
    }
    const SdlAudioCounts end = sdl_audio_counts();
    EXPECT_EQ(end.opens - start.opens, end.joins - start.joins) << "every open played";
    EXPECT_GE(end.joins - start.joins, 3u);
    EXPECT_EQ(end.losses, start.losses);
}

// Suspended mid-tune, the device fades out and closes with the notes still
// queued; resumed, it opens again and the tune plays on from where it stood,
// faded in.
TEST_F(SdlAudio, SuspendedTheDeviceClosesAndTheTunePlaysOnWhenResumed) {
    open_on("disk");
    play_music("MBMLT120L4O2CDEF");
    SdlAudioCounts playing = counts_once([](const SdlAudioCounts& c) { return c.device_playing; });
    ASSERT_TRUE(playing.device_playing);
    sdl_audio_suspend(true);
    SdlAudioCounts closed = counts_once([](const SdlAudioCounts& c) { return !c.device_playing; });
    ASSERT_FALSE(closed.device_playing);
    NoteQueueView before = note_queue_view();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    NoteQueueView after = note_queue_view();
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.ticks_left, before.ticks_left);
    EXPECT_TRUE(after.sounding);
    sdl_audio_suspend(false);
    wait_until_silent();
    const SdlAudioCounts end = sdl_audio_counts();
    EXPECT_GT(end.joins, closed.joins);
    EXPECT_GT(end.faded_joins, closed.faded_joins) << "the tone under way is faded in";
    EXPECT_EQ(end.losses, playing.losses);
}
