// The sound owner's decisions, on outputs of the test's own and a clock the
// test moves: no thread, no device, no real time, so every case goes the same
// way however busy the machine is.
#include "devices/sdl/sound_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/clock/clock_host.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "devices/sound/speaker_units.h"

namespace {

constexpr std::int64_t MS = 1000000;
// The paddle's tune, in the background: 24 sound ticks, about 41 ms.
constexpr const char* TUNE = "MBT255O2L64BBGD";
constexpr const char* LONG_TUNE = "MBMLT120L4O2CDEF";  // four notes of half a second
// Samples of the paddle's tune that sound: most of its 24 ticks.
constexpr int TUNE_SAMPLES = static_cast<int>(24 * COUNTS_PER_SOUND_TICK * SAMPLE_RATE / TIMER_HZ * 9 / 10);

// An output that does what the test says: how its opening goes, whether it
// asks for samples while it plays (10 ms at a time, as a server's stream
// does), whether it is lost.
struct FakeOutput {
    OutputState opens_as = OutputState::open;  // what state() says after open()
    bool answers = true;                       // it asks for samples while playing
    OutputState now = OutputState::opening;
    bool playing = false;
    int opens = 0, plays = 0, pauses = 0, closes = 0;
};

template <int N>
struct Fake {
    static FakeOutput out;
    static bool open() {
        ++out.opens;
        out.now = out.opens_as;
        return true;
    }
    static OutputState state() { return out.now; }
    static void play() {
        ++out.plays;
        out.playing = true;
    }
    static void pause() {
        ++out.pauses;
        out.playing = false;
    }
    static void close() {
        ++out.closes;
        out.playing = false;
        out.now = OutputState::opening;
    }
};
template <int N>
FakeOutput Fake<N>::out;

// A server's stream (paused in silence, kept) and an SDL device (closed).
const SoundOutput SERVER{"server",       true,           Fake<0>::open, Fake<0>::state, Fake<0>::play,
                         Fake<0>::pause, Fake<0>::close, nullptr,       nullptr,        nullptr};
const SoundOutput DEVICE{"device",       false,          Fake<1>::open, Fake<1>::state, Fake<1>::play,
                         Fake<1>::pause, Fake<1>::close, nullptr,       nullptr,        nullptr};
FakeOutput& server = Fake<0>::out;
FakeOutput& device = Fake<1>::out;

std::vector<std::string> said;
void say(const char* line) { said.emplace_back(line); }

class SoundOwner : public ::testing::Test {
protected:
    const SoundOutput* outputs[2] = {&SERVER, &DEVICE};
    std::int64_t now = 1000 * MS;
    std::int64_t next_request = 0;
    std::vector<std::int16_t> heard;  // every sample the outputs were given, in order

    void SetUp() override {
        server = FakeOutput{};
        device = FakeOutput{};
        said.clear();
        sound_reset();
        sound_set_wake_player(sound_owner_notes);
    }
    void TearDown() override {
        sound_owner_stop();
        sound_set_wake_player(nullptr);
        sound_stop();
    }
    void start(bool open_now = true) { sound_owner_start(outputs, 2, now, open_now, say); }

    FakeOutput* playing_output() {
        if (server.playing) return &server;
        if (device.playing) return &device;
        return nullptr;
    }
    // Time passes in steps of a millisecond, the owner given a turn at each;
    // a playing output that answers asks for 10 ms of samples every 10 ms.
    void run_for(std::int64_t ms) {
        for (std::int64_t i = 0; i < ms; ++i) {
            now += MS;
            FakeOutput* out = playing_output();
            if (out && out->answers && now >= next_request) {
                std::int16_t samples[480];
                sound_owner_fill(samples, 480, now);
                heard.insert(heard.end(), samples, samples + 480);
                next_request = now + 10 * MS;
            }
            sound_owner_turn(now);
        }
    }
    static bool sounding() { return note_queue_view().sounding || note_queue_view().count > 0; }
    int sounding_samples() const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; }));
    }
};

}  // namespace

// Corked in silence and kept, played while something sounds, corked again
// once nothing has sounded for a moment: each tune heard from its first note.
TEST_F(SoundOwner, TheServersStreamPlaysEachTuneWholeAndIsCorkedInSilence) {
    start();
    run_for(5);
    EXPECT_EQ(server.opens, 1) << "connected at the start";
    EXPECT_EQ(server.plays, 0) << "corked until notes come";
    for (int round = 1; round <= 3; ++round) {
        heard.clear();
        play_music(TUNE);
        run_for(1);
        EXPECT_TRUE(server.playing) << "round " << round;
        run_for(400);
        EXPECT_FALSE(sounding());
        EXPECT_FALSE(server.playing) << "corked again in silence, round " << round;
        EXPECT_EQ(server.pauses, round);
        // The whole tune, 24 ticks of square wave, went to the stream.
        EXPECT_GT(sounding_samples(), TUNE_SAMPLES) << "round " << round;
    }
    EXPECT_EQ(server.opens, 1) << "connected once";
    const SoundCounts counts = sound_owner_counts();
    EXPECT_EQ(counts.joins, 3u);
    EXPECT_EQ(counts.faded_joins, 0u);
    EXPECT_EQ(counts.losses, 0u);
    EXPECT_TRUE(said.empty());
}

// Without a server the SDL device is tried; it is closed in silence, not
// kept, and opened again for the next notes.
TEST_F(SoundOwner, WithoutAServerTheDeviceIsOpenedForNotesAndClosedInSilence) {
    server.opens_as = OutputState::failed;
    start();
    run_for(5);
    EXPECT_EQ(device.opens, 1);
    EXPECT_EQ(device.closes, 1) << "not kept open for notes to come";
    for (int round = 1; round <= 3; ++round) {
        play_music(TUNE);
        run_for(2);
        EXPECT_TRUE(device.playing) << "round " << round;
        run_for(400);
        EXPECT_FALSE(device.playing);
        EXPECT_EQ(device.closes, round + 1) << "closed in silence, round " << round;
    }
    EXPECT_EQ(sound_owner_counts().joins, 3u);
    EXPECT_EQ(server.opens, 4) << "a server is looked for at every open";
    EXPECT_EQ(device.opens, 4);
    EXPECT_TRUE(said.empty());
}

// A server that takes the connection and never answers: given up after a
// while, said once, and SDL's drivers (which would go to the same server)
// are not tried. The tunes keep their time on the clock meanwhile.
TEST_F(SoundOwner, AServerThatNeverAnswersIsGivenUpOnceAndTheTunesKeepTime) {
    server.opens_as = OutputState::opening;
    start();
    play_music(LONG_TUNE);
    const std::uint64_t ticks = speaker_tick_count();
    run_for(3000);
    EXPECT_EQ(said, std::vector<std::string>{"the sound server does not answer"});
    EXPECT_EQ(device.opens, 0) << "SDL's drivers are left alone";
    EXPECT_GT(speaker_tick_count() - ticks, 1000u) << "the player ran on the clock";
    // Tried again with the notes after a while, still silent, said no more.
    run_for(3000);
    play_music(TUNE);
    run_for(2500);
    EXPECT_EQ(server.opens, 2);
    EXPECT_EQ(said.size(), 1u);
}

// A server that answers and is getting its sink ready is given longer, but
// not for ever.
TEST_F(SoundOwner, AServerGettingReadyIsGivenLongerButNotForEver) {
    server.opens_as = OutputState::starting;
    start();
    run_for(3000);
    EXPECT_TRUE(said.empty()) << "still getting ready after three seconds";
    server.now = OutputState::open;
    play_music(TUNE);
    run_for(300);
    EXPECT_EQ(sound_owner_counts().joins, 1u);
    EXPECT_TRUE(said.empty());

    sound_owner_stop();
    server = FakeOutput{};
    server.opens_as = OutputState::starting;
    start();
    run_for(6000);
    EXPECT_EQ(said, std::vector<std::string>{"the sound server does not answer"});
}

// While the output opens, notes wait a moment for it; when it opens within
// that moment, they are played from their first note.
TEST_F(SoundOwner, NotesWaitAMomentForTheOutputAndArePlayedFromTheirStart) {
    server.opens_as = OutputState::opening;
    start(false);
    run_for(1);
    play_music(TUNE);
    run_for(10);
    EXPECT_EQ(speaker_tick_count(), 0u) << "the notes wait";
    server.now = OutputState::open;
    run_for(300);
    const SoundCounts counts = sound_owner_counts();
    EXPECT_EQ(counts.joins, 1u);
    EXPECT_EQ(counts.faded_joins, 0u);
    EXPECT_GT(sounding_samples(), TUNE_SAMPLES);
}

// An output later than the notes' moment: the clock times them from when
// they came, and the output joins the tone under way, faded in.
TEST_F(SoundOwner, AfterASlowOpenTheClockTimesTheNotesAndTheOutputJoinsFadedIn) {
    server.opens_as = OutputState::opening;
    start(false);
    run_for(1);
    play_music(LONG_TUNE);
    run_for(1500);  // past the first open's second of grace
    const std::uint64_t ticks = speaker_tick_count();
    EXPECT_GT(ticks, 400u) << "timed on the clock from when the notes came";
    server.now = OutputState::open;
    run_for(50);
    EXPECT_EQ(sound_owner_counts().faded_joins, 1u);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), 0) << "faded in from silence";
}

// A stream that stops asking: the clock times the tune after a quarter of a
// second, and after three seconds the output is lost, said once.
TEST_F(SoundOwner, AStalledOutputLeavesTheTuneToTheClockAndIsThenLost) {
    start();
    run_for(5);
    play_music(LONG_TUNE);
    run_for(100);
    server.answers = false;
    const std::uint64_t ticks = speaker_tick_count();
    run_for(500);
    EXPECT_EQ(sound_owner_counts().gaps, 1u);
    EXPECT_GT(speaker_tick_count() - ticks, 100u) << "the clock ran the player";
    run_for(3000);
    EXPECT_EQ(sound_owner_counts().losses, 1u);
    EXPECT_EQ(said, std::vector<std::string>{"the sound device stopped playing"});
}

// The server goes away and comes back, many times over: each loss is said
// once, each return once, and the tunes are heard again each time.
TEST_F(SoundOwner, AServerLostAndBackIsSaidOnceEachWayEveryTime) {
    start();
    run_for(5);
    for (int round = 0; round < 20; ++round) {
        play_music(LONG_TUNE);
        run_for(50);
        server.now = OutputState::lost;
        run_for(50);
        play_music(TUNE);
        run_for(3100);  // retried with the notes after three seconds: the server is back
        server.opens_as = OutputState::open;
        play_music(TUNE);
        run_for(50);
        ASSERT_TRUE(server.playing) << "round " << round;
        sound_stop();
        run_for(400);
    }
    std::vector<std::string> expected;
    for (int round = 0; round < 20; ++round) {
        expected.emplace_back("the sound device was lost");
        expected.emplace_back("sound is back");
    }
    EXPECT_EQ(said, expected);
    EXPECT_EQ(sound_owner_counts().losses, 20u);
}

// The server goes away while its stream is corked, and the next open finds
// no server and no device: that is said as the device lost.
TEST_F(SoundOwner, AServerGoneWhileCorkedIsSaidAsLostAtTheNextOpen) {
    start();
    run_for(5);
    server.now = OutputState::lost;
    run_for(5);
    server.opens_as = OutputState::failed;
    device.opens_as = OutputState::failed;
    play_music(TUNE);
    run_for(5);
    EXPECT_EQ(said, std::vector<std::string>{"the sound device was lost"});
}

// Suspended mid-tune the output fades out and is let go with the notes
// still queued, the queue standing still; going on, the tune plays on from
// where it stood, faded in.
TEST_F(SoundOwner, SuspendedTheTuneWaitsAndPlaysOnFadedIn) {
    start();
    run_for(5);
    play_music(LONG_TUNE);
    run_for(100);
    sound_owner_suspend(true);
    run_for(300);
    EXPECT_FALSE(server.playing);
    const NoteQueueView before = note_queue_view();
    run_for(700);
    const NoteQueueView after = note_queue_view();
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.ticks_left, before.ticks_left);
    EXPECT_TRUE(after.sounding);
    sound_owner_suspend(false);
    run_for(50);
    EXPECT_TRUE(server.playing);
    EXPECT_EQ(sound_owner_counts().faded_joins, 1u) << "the tone under way is faded in";
}

// Once another thread has taken the speaker, the owner never runs it again.
TEST_F(SoundOwner, AbandonedTheOwnerLeavesTheSpeakerAlone) {
    start();
    run_for(5);
    play_music(LONG_TUNE);
    run_for(50);
    sound_owner_abandon();
    const std::uint64_t ticks = speaker_tick_count();
    run_for(200);
    EXPECT_EQ(speaker_tick_count(), ticks);
    sound_owner_run_alone(now);
    sound_owner_run_alone(now + 100 * MS);
    EXPECT_GT(speaker_tick_count() - ticks, 50u);
}
