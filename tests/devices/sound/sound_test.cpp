#include <string>

#include "devices/host.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr const char* BRICK = "MBT255O2L64GDAC";
constexpr const char* EXTRA_BALL = "MBMLO3T180L32CEG";
constexpr const char* BALL_LOST = "MFMLO2T230L16BDO1F";

class PlayMusic : public HeadlessTest {
protected:
    // Sound ticks since the run started (each play_music here starts on one).
    static std::int64_t ticks_now() { return headless_now() / COUNTS_PER_SOUND_TICK; }
    static void wait_ticks(int n) {
        for (int i = 0; i < n; ++i) host_wait_for_player();
    }
    // Ticks until the speaker falls silent.
    static int ticks_until_silent() {
        int ticks = 0;
        for (; note_queue_view().sounding; ++ticks) host_wait_for_player();
        return ticks;
    }
};

}  // namespace

TEST_F(PlayMusic, BackgroundTuneIsQueuedAndStartsAtOnce) {
    play_music(BRICK);
    EXPECT_EQ(headless_now(), 0);
    NoteQueueView q = note_queue_view();
    ASSERT_TRUE(q.sounding);
    EXPECT_EQ(q.now.frequency, 392);
    EXPECT_EQ(q.ticks_left, 6);
    ASSERT_EQ(q.count, 3);
    EXPECT_EQ(q.waiting[0].frequency, 294);
    EXPECT_EQ(q.waiting[2].frequency, 262);
    EXPECT_EQ(ticks_until_silent(), 24);
}

TEST_F(PlayMusic, BrickTunesLastLongerAfterTheFirstLegatoStringForTheRestOfTheRun) {
    play_music(BRICK);
    EXPECT_EQ(ticks_until_silent(), 24);
    play_music(EXTRA_BALL);
    EXPECT_EQ(ticks_until_silent(), 72);
    for (int game = 0; game < 2; ++game) {
        play_music(BRICK);
        EXPECT_EQ(ticks_until_silent(), 28);
        play_music("MBT255O2L64BBGD");
        EXPECT_EQ(ticks_until_silent(), 28);
    }
    start("");  // a new program run starts from the defaults again
    play_music(BRICK);
    EXPECT_EQ(ticks_until_silent(), 24);
}

TEST_F(PlayMusic, JingleAfterABrickHitFollowsTheBrickTunesLastNote) {
    play_music(BRICK);
    play_music(EXTRA_BALL);
    NoteQueueView q = note_queue_view();
    ASSERT_EQ(q.count, 6);
    EXPECT_EQ(q.waiting[2].frequency, 262);
    EXPECT_EQ(q.waiting[3].frequency, 523);
    wait_ticks(23);
    EXPECT_EQ(note_queue_view().now.frequency, 262);
    wait_ticks(1);
    EXPECT_EQ(note_queue_view().now.frequency, 523);
    EXPECT_EQ(note_queue_view().ticks_left, 24);
}

TEST_F(PlayMusic, FullQueueBlocksEvenInBackground) {
    // 45 notes of 6 ticks: 38 wait, the 39th starts the player and takes the
    // room the first leaves; each further note waits for the player to take one.
    play_music("MBT255O2L64" + std::string(45, 'C'));
    EXPECT_EQ(ticks_now(), 6 * 6);
    EXPECT_EQ(headless_now(), 36 * COUNTS_PER_SOUND_TICK);
    NoteQueueView q = note_queue_view();
    EXPECT_EQ(q.count, NOTE_QUEUE_CAPACITY);
    EXPECT_EQ(q.ticks_left, 6);
    EXPECT_EQ(ticks_until_silent(), 39 * 6);
}

TEST_F(PlayMusic, BallLostReturnsOneTickBeforeItsThirdNote) {
    play_music(BALL_LOST);
    EXPECT_EQ(ticks_now(), 39 + 38);
    NoteQueueView q = note_queue_view();
    EXPECT_EQ(q.now.frequency, 294);
    EXPECT_EQ(q.ticks_left, 1);
    ASSERT_EQ(q.count, 1);
    EXPECT_EQ(q.waiting[0].frequency, 175);
    wait_ticks(1);
    EXPECT_EQ(note_queue_view().now.frequency, 175);
    EXPECT_EQ(note_queue_view().ticks_left, 39);
}

TEST_F(PlayMusic, ForegroundStringAlsoWaitsForEarlierBackgroundNotes) {
    play_music(BRICK);
    play_music(BALL_LOST);
    EXPECT_EQ(ticks_now(), 24 + 39 + 38);
    EXPECT_EQ(note_queue_view().now.frequency, 294);
}

TEST_F(PlayMusic, ForegroundWaitDoesNotCountSilentRemainders) {
    // Two normal quarter notes: 262 ticks sounding and 37 silent each. With the
    // first sounding, the silences and one tone wait: the call returns when
    // the first has one tick left.
    play_music("MFT120L4O4CC");
    EXPECT_EQ(ticks_now(), 261);
    NoteQueueView q = note_queue_view();
    EXPECT_EQ(q.ticks_left, 1);
    EXPECT_EQ(q.count, 3);
}

TEST_F(PlayMusic, ForegroundStringWhileTheSpeakerIsStillReturnsAfterItsLastNoteBegins) {
    play_music("MFMLT255L64O2C");
    EXPECT_EQ(ticks_now(), 6);  // 7 ticks: returns with one left
    EXPECT_EQ(note_queue_view().ticks_left, 1);
}

TEST_F(PlayMusic, UnplayableStringStopsTheProgramSayingWhereItWent) {
    play_music(BRICK);
    EXPECT_DEATH(play_music("MFMLO2T230L16BDO1F#"),
                 "play_music: \"MFMLO2T230L16BDO1F#\" not played: sharps and flats are not played, at position 19");
}

TEST_F(PlayMusic, ProgramEndDropsTheQueueAndSilencesTheSpeaker) {
    play_music(BRICK);
    play_music(EXTRA_BALL);
    EXPECT_THROW(headless_finish(0), HeadlessStop);
    NoteQueueView q = note_queue_view();
    EXPECT_EQ(q.count, 0);
    EXPECT_FALSE(q.sounding);
    EXPECT_EQ(note_queue_sounding(), 0);
}

TEST_F(PlayMusic, PlayerTicksEverySoundTickOfVirtualTime) {
    wait_ticks(600);
    EXPECT_EQ(speaker_tick_count(), 600u);
    EXPECT_EQ(speaker_clock(), 600 * UNITS_PER_SOUND_TICK);
    // The player's ticks are the timer's 2048-count steps, 582.6 a second.
    EXPECT_EQ(headless_now(), 600 * 2048);
}
