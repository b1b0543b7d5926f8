// The recorder: every poll counted, and what the outside world handed the
// game between two polls written as an event of the poll at which the game
// sees it. The clock is kept in whole ticks: the game reads nothing finer.
#include "devices/replay/recorder.h"

#include "devices/screen/screen_host.h"

namespace {

struct RecorderState {
    bool on = false;
    RecordingWriter writer;
    std::uint64_t polls = 0;        // host_pump calls begun
    bool waiting = false;           // in a wait for the player since the last poll began
    std::int64_t start_of_day = 0;  // time of day at the host's zero, counts
    std::int64_t ticks = 0;         // clock ticks passed since the host's zero
    bool news = false;
    std::vector<std::uint8_t> open_block;
};

RecorderState recorder;

// What the host hands over now reaches the game at this poll, or at the next
// one when it comes during a wait, after the game has read its poll.
std::uint64_t poll_now() { return recorder.polls + (recorder.waiting ? 1 : 0); }

void add(ReplayEvent event) {
    if (!recorder.on) return;
    event.poll = poll_now();
    recorder.writer.add(event);
    recorder.news = true;
}

}  // namespace

void recorder_start(const RecordingHeader& header) {
    recorder = RecorderState{};
    recorder.on = true;
    recorder.writer.bytes.reserve(1 << 16);
    recorder.writer.block.reserve(LARGEST_BLOCK);
    recorder.writer.start(header);
    recorder.start_of_day = header.start_of_day;
    recorder.news = true;
}

bool recorder_on() { return recorder.on; }

void recorder_poll() {
    ++recorder.polls;
    recorder.waiting = false;
}

void recorder_wait() { recorder.waiting = true; }

void recorder_clock(std::int64_t counts) {
    if (!recorder.on) return;
    const std::int64_t ticks =
        (recorder.start_of_day + counts) / COUNTS_PER_TICK - recorder.start_of_day / COUNTS_PER_TICK;
    while (ticks > recorder.ticks) {
        const std::int64_t step = std::min<std::int64_t>(ticks - recorder.ticks, TICKS_PER_DAY - 1);
        add(ReplayEvent{0, ReplayEventKind::tick, Key{}, static_cast<std::uint32_t>(step)});
        recorder.ticks += step;
    }
}

void feed_key_down(Key key, std::int64_t now) {
    add(ReplayEvent{0, ReplayEventKind::key_down, key, 0});
    keyboard_key_down(key, now);
}

void feed_key_up(Key key) {
    add(ReplayEvent{0, ReplayEventKind::key_up, key, 0});
    keyboard_key_up(key);
}

// The repeats one by one, each recorded: keyboard_update(now) as a series.
void feed_keyboard_update(std::int64_t now) {
    while (keyboard_next_repeat() <= now) {
        add(ReplayEvent{0, ReplayEventKind::repeat, Key{}, 0});
        keyboard_update(keyboard_next_repeat());
    }
}

namespace {

// The end of the run now, at `counts`, with the picture shown.
RecordingFinish end_now(RecordingEnd how, int status, std::int64_t counts) {
    recorder_clock(counts);
    RecordingFinish end;
    end.how = how;
    end.status = static_cast<std::uint8_t>(status);
    end.poll = poll_now();
    end.counts = counts;
    end.text_mode = screen_mode() == ScreenMode::text;
    end.picture = recording_picture_crc(end.text_mode, screen_pixels(), text_mode_cells());
    return end;
}

}  // namespace

void recorder_finish(RecordingEnd how, int status, std::int64_t counts) {
    if (!recorder.on || recorder.writer.finished) return;
    recorder.writer.finish(end_now(how, status, counts));
    recorder.news = true;
}

bool recorder_can_stop_now() { return recorder.on && (recorder.writer.finished || !recorder.waiting); }

std::vector<std::uint8_t> recorder_bytes_stopped_now(std::int64_t counts) {
    if (!recorder.on) return {};
    if (recorder.writer.finished) return recorder.writer.bytes;
    const RecordingFinish end = end_now(RecordingEnd::stopped, 0, counts);
    RecordingWriter copy = recorder.writer;
    copy.finish(end);
    return copy.bytes;
}

const std::vector<std::uint8_t>& recorder_bytes() {
    recorder.writer.end_block();
    recorder.news = false;
    return recorder.writer.bytes;
}

const std::vector<std::uint8_t>& recorder_closed_blocks() {
    recorder.news = false;
    return recorder.writer.bytes;
}

const std::vector<std::uint8_t>& recorder_open_block() {
    recorder.writer.tail(recorder.open_block);
    return recorder.open_block;
}

bool recorder_has_news() { return recorder.on && recorder.news; }

void recorder_stop() { recorder = RecorderState{}; }
