#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard_host.h"
#include "devices/replay/recorder.h"
#include "devices/replay/replay_format.h"
#include "devices/replay/replayer.h"
#include "devices/screen/screen.h"
#include "devices/screen/screen_host.h"
#include "tests/support/recording_events.h"

namespace {

Recording parsed(const std::vector<std::uint8_t>& bytes) {
    Recording recording;
    std::string reason;
    EXPECT_TRUE(parse_recording(bytes.data(), bytes.size(), recording, reason)) << reason;
    return recording;
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard_reset();
        RecordingHeader header;
        header.behaviour = 3;
        header.program_version = "9.8.7";
        header.start_of_day = 0;
        recorder_start(header);
    }
    void TearDown() override { recorder_stop(); }
};

// The run so far is taken as a whole recording that ends where the run
// stands, as if the host had stopped it, while the recording itself goes on
// and later ends as the game ends it.
TEST_F(RecorderTest, TheRunSoFarEndsWhereItStandsAndTheRecordingGoesOn) {
    const Key enter = key_for_make_code(28);
    recorder_poll();
    recorder_clock(COUNTS_PER_TICK);
    recorder_poll();
    feed_key_down(enter, COUNTS_PER_TICK);
    recorder_poll();

    const Recording so_far = parsed(recorder_bytes_stopped_now(2 * COUNTS_PER_TICK));
    ASSERT_TRUE(so_far.finished);
    EXPECT_EQ(so_far.finish.how, RecordingEnd::stopped);
    EXPECT_EQ(so_far.finish.poll, 3u);
    EXPECT_EQ(so_far.finish.counts, 2 * COUNTS_PER_TICK);
    EXPECT_EQ(so_far.header.program_version, "9.8.7");
    const std::vector<ReplayEvent> so_far_events = recording_events(so_far);
    ASSERT_EQ(so_far_events.size(), 3u);  // a tick, Enter, and the tick the end read
    EXPECT_EQ(so_far_events[1].kind, ReplayEventKind::key_down);
    EXPECT_EQ(so_far_events[1].poll, 2u);

    recorder_poll();
    feed_key_up(enter);
    recorder_finish(RecordingEnd::game_exit, 4, 3 * COUNTS_PER_TICK);
    const Recording whole = parsed(recorder_bytes());
    ASSERT_TRUE(whole.finished);
    EXPECT_EQ(whole.finish.how, RecordingEnd::game_exit);
    EXPECT_EQ(whole.finish.status, 4);
    EXPECT_EQ(whole.finish.poll, 4u);
    const std::vector<ReplayEvent> whole_events = recording_events(whole);
    ASSERT_EQ(whole_events.size(), 5u);
    for (std::size_t i = 0; i < so_far_events.size(); ++i) {
        EXPECT_EQ(whole_events[i].poll, so_far_events[i].poll) << i;
        EXPECT_EQ(whole_events[i].kind, so_far_events[i].kind) << i;
    }
    EXPECT_EQ(whole_events[3].kind, ReplayEventKind::key_up);
    EXPECT_EQ(whole_events[4].kind, ReplayEventKind::tick);  // read by the end

    // Once ended, the run so far is the whole recording.
    EXPECT_EQ(recorder_bytes_stopped_now(9 * COUNTS_PER_TICK), recorder_bytes());
}

// From the start of a wait for the player to the next poll the picture that
// poll comes to is not drawn yet: the run cannot be ended there, until the
// next poll, or once the game has ended it.
TEST_F(RecorderTest, NotStoppedDuringAWaitForThePlayer) {
    recorder_poll();
    EXPECT_TRUE(recorder_can_stop_now());
    recorder_wait();
    EXPECT_FALSE(recorder_can_stop_now());
    recorder_poll();
    EXPECT_TRUE(recorder_can_stop_now());
    recorder_wait();
    recorder_finish(RecordingEnd::game_exit, 0, COUNTS_PER_TICK);
    EXPECT_TRUE(recorder_can_stop_now());
    recorder_stop();
    EXPECT_FALSE(recorder_can_stop_now());
}

// A stop asked for from outside during a tune's wait is kept for the next
// poll, when the game has drawn what comes after the tune: the end is that
// poll's, with that picture, as a replay comes to it. Asked for at a poll it
// ends the recording there and then.
TEST_F(RecorderTest, AStopAskedDuringAWaitEndsAtTheNextPollOnItsPicture) {
    enter_graphics_mode();
    int status = -1;
    recorder_poll();
    set_pixel(1, 1, 4);  // the lost ball erased, then the tune
    recorder_wait();
    EXPECT_FALSE(recorder_stop_asked(7, COUNTS_PER_TICK));
    EXPECT_FALSE(recorder_stop_asked(0, COUNTS_PER_TICK));  // the first status stays
    EXPECT_FALSE(recorder_stop_due(status));
    recorder_wait();
    EXPECT_FALSE(recorder_stop_due(status));
    ASSERT_TRUE(recording_events(parsed(recorder_bytes())).empty());  // no end written yet
    EXPECT_FALSE(parsed(recorder_bytes()).finished);

    set_pixel(2, 2, 9);  // after the tune, before the next poll
    recorder_poll();
    ASSERT_TRUE(recorder_stop_due(status));
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(recorder_stop_asked(status, 2 * COUNTS_PER_TICK));
    const Recording whole = parsed(recorder_bytes());
    ASSERT_TRUE(whole.finished);
    EXPECT_EQ(whole.finish.how, RecordingEnd::stopped);
    EXPECT_EQ(whole.finish.status, 7);
    EXPECT_EQ(whole.finish.poll, 2u);
    EXPECT_EQ(whole.finish.picture, recording_picture_crc(false, screen_pixels(), text_mode_cells()));

    recorder_start(RecordingHeader{});
    recorder_poll();
    EXPECT_TRUE(recorder_stop_asked(0, 0));
    EXPECT_TRUE(parsed(recorder_bytes()).finished);
    EXPECT_FALSE(recorder_stop_due(status));
}

// A clock read a whole day or more after the last is recorded in steps of
// less than a day each, as the reader takes them, and replays every tick.
TEST_F(RecorderTest, ADayOfTicksBetweenTwoReadingsIsRecordedAsTheReaderTakesIt) {
    const std::int64_t day = TICKS_PER_DAY * COUNTS_PER_TICK;
    recorder_poll();
    recorder_clock(day);
    recorder_finish(RecordingEnd::game_exit, 0, day);
    std::int64_t ticks = 0;
    for (const ReplayEvent& event : recording_events(parsed(recorder_bytes())))
        if (event.kind == ReplayEventKind::tick) ticks += event.ticks;
    EXPECT_EQ(ticks, TICKS_PER_DAY);
}

// Replaying, the time of day stays within the tick the recording has reached,
// however far the host's own clock runs ahead or lags.
TEST_F(RecorderTest, TheReplaysTimeOfDayStaysInTheRecordedTick) {
    recorder_poll();
    recorder_poll();
    recorder_clock(COUNTS_PER_TICK);
    recorder_finish(RecordingEnd::game_exit, 0, COUNTS_PER_TICK);
    const Recording recording = parsed(recorder_bytes());
    recorder_stop();
    replayer_start(&recording);
    ASSERT_EQ(replayer_poll(0), ReplayStep::play);
    EXPECT_EQ(replayer_time_of_day(7), 7);
    EXPECT_EQ(replayer_time_of_day(COUNTS_PER_TICK), COUNTS_PER_TICK - 1) << "the next tick is not recorded yet";
    ASSERT_EQ(replayer_poll(COUNTS_PER_TICK), ReplayStep::play);
    EXPECT_EQ(replayer_time_of_day(3), COUNTS_PER_TICK);
    EXPECT_EQ(replayer_time_of_day(2 * COUNTS_PER_TICK), 2 * COUNTS_PER_TICK - 1);
    replayer_stop();
}

}  // namespace
